/*
 * Shows the cart as a list of lines grouped by merchant, with a footer for the coupon, the totals
 * and the checkout button. build() creates the widgets, firstFrame() starts the loading, and
 * rebuild() writes the state of CartProvider into them. The page keeps no cart of its own: row
 * callbacks and the coupon button pass a change to the provider, and the new amounts arrive with a
 * later rebuild. Until there are lines to show, PageStates decides the view and rebuild() stops
 * early. Changes to lines are dropped while the provider is busy, whereas coupon calls go through
 * a GuardedAction.
 */
#include "uis/screens/customer/cart_screen.h"

#include "providers/cart_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "toolkit/app_bar.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A label and an amount at the two ends of one row.
QWidget *amountRow(const QString &name, QLabel **label, QLabel **amount, TextRole role, Tone labelTone,
                   Tone amountTone)
{
    // The row has no parent yet, so the caller has to put it into a layout. Both out pointers are
    // written without a null check. The part names derive from the row's: "cartBlockTotal" gives
    // "cartBlockTotalLabel" and "cartBlockTotalAmount".
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    *label = themedlabel::create(role, name + u"Label"_s, row, labelTone);
    *amount = themedlabel::create(role, name + u"Amount"_s, row, amountTone);
    (*amount)->setWordWrap(false);
    // The label takes the spare width and pushes the amount to the far end, which is the left one
    // in a right-to-left layout.
    layout->addWidget(*label, 1);
    layout->addWidget(*amount, 0, Qt::AlignTrailing | Qt::AlignVCenter);
    return row;
}

} // namespace

// Flattens the cart into one list in which a heading entry comes before the lines of its merchant.
// Merchants follow the order of their first item, and lines keep their order within the group:
// items A1, B1, A2 become heading A, A1, A2, heading B, B1. An empty cart gives an empty list.
QList<CartScreen::Entry> CartScreen::groupByMerchant(const QList<CartItemModel> &items)
{
    // A QHash has no dependable order, so the order of first appearance is kept in a list beside
    // it.
    QList<QString> order;
    QHash<QString, QList<const CartItemModel *>> groups;
    for (const CartItemModel &item : items) {
        const QString key = item.merchantId.isEmpty() ? u"__unknown__"_s : item.merchantId;
        auto found = groups.find(key);
        if (found == groups.end()) {
            order.append(key);
            found = groups.insert(key, {});
        }
        // Stores a pointer into the caller's list to avoid a copy; this holds because the list
        // does not change during the call and the pointers do not leave it.
        found->append(&item);
    }
    QList<Entry> entries;
    // One entry for each item and one for each heading, so 3 items from 2 merchants need 5.
    entries.reserve(items.size() + order.size());
    for (const QString &key : order) {
        const QList<const CartItemModel *> &lines = groups[key];
        // An entry without an item is a heading. Name and logo come from the group's first line,
        // which exists because a group is created only when an item is about to be added to it.
        entries.append({ lines.first()->merchantName, lines.first()->merchantLogo, std::nullopt });
        for (const CartItemModel *line : lines)
            entries.append({ {}, {}, *line });
    }
    return entries;
}

CartScreen::CartScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"cartScreen"_s);
}

// Sets up the bar and the state views, then the list with its footer. Texts are left out here and
// set in rebuild(), so they can follow the language.
void CartScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);
    _states = new PageStates(this);
    _states->setPartNames(u"cart"_s);
    _states->setLoadingView(new LoadingBlock(220));
    // A retry makes the same call as firstFrame(), so both follow the same path back through
    // rebuild().
    _states->setOnRetry([this] { detach(read<CartProvider>().loadCart()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"cartList"_s);
    _list->setSpacing(appspacing::md);
    _list->setContentMargins(QMargins(24, 24, 24, 24));
    // Makes a blank row, which gets its entry from the bind function in rebuild(). The callbacks
    // receive the line's id from the row at the time of the call, so nothing here is tied to one
    // entry.
    _list->setRowFactory([this]() -> QWidget * {
        auto *row = new CartEntryRow;
        row->onQuantity = [this](const QString &id, qint64 quantity) { _changeQuantity(id, quantity); };
        row->onRemove = [this](const QString &id) { _remove(id); };
        return row;
    });
    _states->setContent(_list);

    // The footer is handed to the list, not to the page's layout, so it belongs to the content
    // view and not to the loading, error or empty one.
    auto *footer = new QWidget;
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, appspacing::md, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppCard(_buildCoupon(), footer));
    column->addSpacing(appspacing::xl);
    column->addWidget(new AppCard(_buildTotals(), footer));
    column->addSpacing(appspacing::xl);

    _checkout = new PrimaryButton(
        {}, [this] { navigator().pushNamed(routenames::checkout); }, footer);
    _checkout->setObjectName(u"cartCheckout"_s);
    column->addWidget(_checkout);
    _list->setFooter(footer);
}

// The coupon: the field with the button that applies or removes it, and the one applied.
QWidget *CartScreen::_buildCoupon()
{
    auto *coupon = new QWidget;
    auto *couponColumn = new QVBoxLayout(coupon);
    couponColumn->setContentsMargins(0, 0, 0, 0);
    couponColumn->setSpacing(appspacing::md);
    _couponHeading = themedlabel::create(TextRole::titleSmall, u"cartCouponHeading"_s, coupon, Tone::text);
    _couponHeading->setFont(themedlabel::weighted(_couponHeading->font(), QFont::Bold));
    couponColumn->addWidget(_couponHeading);
    auto *couponRow = new QHBoxLayout;
    couponRow->setSpacing(appspacing::md);
    _couponField = new AppTextField({}, coupon);
    _couponField->setObjectName(u"cartCouponField"_s);
    // These are hints for an on-screen keyboard and do not convert anything: a code typed in small
    // letters reaches the provider in small letters.
    if (QLineEdit *edit = _couponField->lineEdit())
        edit->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    couponRow->addWidget(_couponField, 1);
    _couponButton = new QPushButton(coupon);
    _couponButton->setObjectName(u"cartCouponButton"_s);
    _couponButton->setCursor(Qt::PointingHandCursor);
    _couponButton->setMinimumHeight(48);
    // Applying and removing share this one action, so _showCoupon() has a single place to ask
    // whether a coupon call is running.
    _couponAction = new GuardedAction(this, _couponButton);
    connect(_couponButton, &QPushButton::clicked, this, [this] { detach(_couponPressed()); });
    couponRow->addWidget(_couponButton, 0, Qt::AlignVCenter);
    couponColumn->addLayout(couponRow);
    _appliedCoupon = themedlabel::create(TextRole::bodySmall, u"cartAppliedCoupon"_s, coupon, Tone::muted);
    couponColumn->addWidget(_appliedCoupon);
    return coupon;
}

// The totals: one set in the cart's currency, or a block for each currency.
QWidget *CartScreen::_buildTotals()
{
    // Builds both forms, the plain lines and the holder for the blocks, and _showTotals() makes
    // one of them visible. The discount stands outside both, so it can appear with either.
    auto *totals = new QWidget;
    auto *totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(0, 0, 0, 0);
    totalsColumn->setSpacing(appspacing::sm);
    _discount = themedlabel::create(TextRole::bodyMedium, u"cartDiscount"_s, totals, Tone::success);
    totalsColumn->addWidget(_discount);
    _plainTotals = new QWidget(totals);
    auto *plain = new QVBoxLayout(_plainTotals);
    plain->setContentsMargins(0, 0, 0, 0);
    plain->setSpacing(appspacing::sm);
    _subtotal = themedlabel::create(TextRole::bodyMedium, u"cartSubtotal"_s, _plainTotals, Tone::text);
    _deliveryFee = themedlabel::create(TextRole::bodyMedium, u"cartDeliveryFee"_s, _plainTotals, Tone::text);
    _total = themedlabel::create(TextRole::titleMedium, u"cartTotal"_s, _plainTotals, Tone::text);
    _total->setFont(themedlabel::weighted(_total->font(), QFont::ExtraBold));
    plain->addWidget(_subtotal);
    plain->addWidget(_deliveryFee);
    plain->addWidget(_total);
    totalsColumn->addWidget(_plainTotals);
    _currencyBlocks = new QWidget(totals);
    _currencyBlocks->setObjectName(u"cartCurrencyBlocks"_s);
    _currencyBlocksLayout = new QVBoxLayout(_currencyBlocks);
    _currencyBlocksLayout->setContentsMargins(0, 0, 0, 0);
    _currencyBlocksLayout->setSpacing(appspacing::lg);
    totalsColumn->addWidget(_currencyBlocks);
    _currencyNote = themedlabel::create(TextRole::bodySmall, u"cartCurrencyNote"_s, totals, Tone::muted);
    totalsColumn->addWidget(_currencyNote);
    return totals;
}

void CartScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const CartProvider &provider = watch<CartProvider>();
    const CartModel &cart = provider.cart();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.locale();
    _appBar->setTitle(texts.t(u"cart"_s));

    // An applied coupon comes back into an emptied field.
    if (_couponField->text().isEmpty() && cart.couponCode)
        _couponField->setText(*cart.couponCode);

    // follow() chooses the view from these facts and returns it. For any view other than the
    // content the method ends here, and rows, coupon and totals keep their earlier values until
    // there are lines again.
    if (_states->follow(
            { .hasData = !cart.items.isEmpty(),
              .busy = provider.isBusy(),
              .started = provider.hasStarted(),
              .error = provider.loadError(),
              .empty = { .icon = u"inbox"_s, .titleKey = u"cart"_s, .messageKey = u"empty_state"_s } })
        != PageStates::State::content)
        return;
    // Holds what the rows have in common. The bind function captures it by value, so it does not
    // depend on this method's local variables.
    const CartEntryRow::Context context { language, provider.isBusy(), darkModeActive, texts.t(u"store"_s),
                                          texts.t(u"meters_value"_s) };
    _list->setRecords<CartEntryRow>(
        groupByMerchant(cart.items),
        [context](CartEntryRow &row, const Entry &entry) { row.bind(entry, context); }, context);

    _showCoupon(cart);
    _showTotals(cart);
    _checkout->setLabel(texts.t(u"checkout"_s));
}

// Sets the texts and the button for one of two states. A missing code and an empty one both count
// as no coupon, so the button offers "apply" and the line below is hidden; with a code such as
// "SAVE10" it offers "remove" and the line names the code.
void CartScreen::_showCoupon(const CartModel &cart)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _couponHeading->setText(texts.t(u"coupon_code"_s));
    _couponField->setHint(texts.t(u"coupon_code_hint"_s));
    const bool applied = cart.couponCode && !cart.couponCode->isEmpty();
    _couponButton->setText(texts.t(applied ? u"remove"_s : u"apply"_s));
    // The outlined look for "remove"; the style is applied again only when it changes.
    const QString look = applied ? u"outlined"_s : QString();
    // A property that was never set reads as an empty string, so a first pass without a coupon
    // leaves the style alone.
    if (_couponButton->property("buttonStyle").toString() != look) {
        // Qt does not evaluate style sheet rules again when a property they test changes, so the
        // style is taken off and put on by hand.
        _couponButton->setProperty("buttonStyle", look);
        _couponButton->style()->unpolish(_couponButton);
        _couponButton->style()->polish(_couponButton);
    }
    // A rebuild can come in the middle of a coupon call, and it must not enable the button before
    // the call is over.
    _couponButton->setEnabled(!_couponAction->isRunning());
    _appliedCoupon->setVisible(applied);
    if (applied)
        _appliedCoupon->setText(bidicontrols::labelled(texts.t(u"applied_coupon"_s), *cart.couponCode));
}

// Every amount in the currency of the record it belongs to: the cart's own for the
// single-currency lines, each block's for the blocks.
void CartScreen::_showTotals(const CartModel &cart)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.locale();
    // The discount is held as a positive number, so the minus sign is added as text. At 0 the line
    // is hidden, though its text is still set.
    _discount->setVisible(cart.discountMinor > 0);
    _discount->setText(bidicontrols::labelled(
        texts.t(u"discount"_s),
        u"- "_s + MoneyFormatter::format(cart.discountMinor, cart.currency, language)));
    const bool multi = cart.isMultiCurrency();
    _plainTotals->setVisible(!multi);
    _currencyBlocks->setVisible(multi);
    _currencyNote->setVisible(multi);
    // The plain lines are hidden in this case, so they are not updated and the method ends once
    // the blocks are filled.
    if (multi) {
        _fillCurrencyBlocks(cart);
        _currencyNote->setText(texts.t(u"multi_currency_checkout_note"_s));
        return;
    }
    _subtotal->setText(bidicontrols::labelled(
        texts.t(u"subtotal"_s), MoneyFormatter::format(cart.subtotalMinor, cart.currency, language)));
    _deliveryFee->setText(bidicontrols::labelled(
        texts.t(u"delivery_fee"_s), MoneyFormatter::format(cart.deliveryFeeMinor, cart.currency, language)));
    _total->setText(bidicontrols::labelled(texts.t(u"total"_s),
                                           MoneyFormatter::format(cart.totalMinor, cart.currency, language)));
}

// Throws away the old blocks and builds new ones on each call, so a changed number or order of
// currencies needs no matching.
void CartScreen::_fillCurrencyBlocks(const CartModel &cart)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.locale();
    // takeAt() returns the layout item and leaves the widget a child of _currencyBlocks, where it
    // would stay visible, so both are deleted. The loop ends when the empty layout returns null.
    while (QLayoutItem *item = _currencyBlocksLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CartCurrencyTotal &block : cart.currencyTotals) {
        auto *blockWidget = new QWidget(_currencyBlocks);
        blockWidget->setObjectName(u"cartCurrencyBlock"_s);
        auto *blockColumn = new QVBoxLayout(blockWidget);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(appspacing::xs);
        // With the currency "USD" an English label reads "Subtotal (USD)", which tells the blocks
        // apart.
        const QString suffix = u" ("_s + block.currency + u")"_s;
        // amountRow() overwrites both pointers, so one pair serves all three rows; the texts of a
        // row have to be set before the next call.
        QLabel *label = nullptr;
        QLabel *amount = nullptr;
        blockColumn->addWidget(amountRow(u"cartBlockSubtotal"_s, &label, &amount, TextRole::bodySmall,
                                         Tone::muted, Tone::muted));
        label->setText(texts.t(u"subtotal"_s) + suffix);
        amount->setText(MoneyFormatter::format(block.subtotalMinor, block.currency, language));
        blockColumn->addWidget(amountRow(u"cartBlockDeliveryFee"_s, &label, &amount, TextRole::bodySmall,
                                         Tone::muted, Tone::muted));
        label->setText(texts.t(u"delivery_fee"_s) + suffix);
        amount->setText(MoneyFormatter::format(block.deliveryFeeMinor, block.currency, language));
        blockColumn->addWidget(
            amountRow(u"cartBlockTotal"_s, &label, &amount, TextRole::bodyLarge, Tone::text, Tone::accent));
        // The total's amount in the label's face, heavier.
        label->setFont(themedlabel::weighted(label->font(), QFont::Bold));
        amount->setFont(themedlabel::weighted(label->font(), QFont::ExtraBold));
        label->setText(texts.t(u"total"_s) + suffix);
        amount->setText(MoneyFormatter::format(block.totalMinor, block.currency, language));
        _currencyBlocksLayout->addWidget(blockWidget);
    }
}

// Starts the loading without waiting for it; the result reaches the page through the watched
// provider. It does not ask whether a cart is already held, so a newly opened page requests it
// again.
void CartScreen::firstFrame()
{
    detach(read<CartProvider>().loadCart());
}

// A quantity below 1 is ignored and not taken as a wish to remove the line, which has its own
// callback. A change made while the provider is busy is dropped, not queued.
void CartScreen::_changeQuantity(const QString &lineId, qint64 quantity)
{
    CartProvider &cart = read<CartProvider>();
    if (cart.isBusy() || quantity < 1)
        return;
    // The provider is given an int, so a larger value is capped instead of wrapping around: with a
    // 32-bit int, 3000000000 becomes 2147483647.
    detach(cart.updateQuantity(lineId, int(qMin<qint64>(quantity, std::numeric_limits<int>::max()))));
}

// Here too a press during another cart call is lost, and the customer has to press again.
void CartScreen::_remove(const QString &lineId)
{
    CartProvider &cart = read<CartProvider>();
    if (cart.isBusy())
        return;
    detach(cart.removeItem(lineId));
}

// One button serves both ways, and the cart at the moment of the press decides which: a code in
// the cart is removed, otherwise the one in the field is applied.
QCoro::Task<> CartScreen::_couponPressed()
{
    QPointer self(this);
    CartProvider &provider = read<CartProvider>();
    // A reference into the provider, read only before the first await, since the cart may have
    // changed when the coroutine resumes.
    const CartModel &cart = provider.cart();
    if (cart.couponCode && !cart.couponCode->isEmpty()) {
        // run() receives a function and not a started task, so building this line does not yet
        // call the provider.
        const auto remove = [&provider] { return provider.removeCoupon(); };
        const bool removed = co_await _couponAction->run(remove);
        if (!self || !removed)
            co_return;
        // The field is emptied only after a successful removal. With the code still in the cart,
        // rebuild() would put it straight back into the empty field.
        _couponField->setText({});
        markNeedsRebuild();
        co_return;
    }
    // Spaces around a pasted code are cut off, and a blank field ends the method without a
    // message.
    const QString code = _couponField->text().trimmed();
    if (code.isEmpty())
        co_return;
    const auto apply = [&provider, code] { return provider.applyCoupon(code); };
    // The result is not examined, because a rebuild is due either way: it sets the button's
    // enabled state from the action again and shows the coupon if the cart now has one.
    co_await _couponAction->run(apply);
    if (self)
        markNeedsRebuild();
}
