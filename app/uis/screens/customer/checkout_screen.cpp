/*
 * Prices the customer's cart for an address, a delivery method, a payment method and a coupon, and
 * places the order on exactly that price. _currentChoices() gathers these inputs into one
 * comparable value. _refreshSummary() sends them, and remembers them as _requested when it asks
 * and as _shownFor when the answer is in. rebuild() draws everything from the fields and
 * providers, and asks again when the current choices differ from the requested ones. _placeOrder()
 * goes ahead only while the current choices equal _shownFor. Requests are numbered, so that a late
 * answer to an older one cannot replace a newer one.
 */
#include "uis/screens/customer/checkout_screen.h"

#include "providers/auth_provider.h"
#include "providers/cart_provider.h"
#include "providers/locale_provider.h"
#include "providers/orders_provider.h"
#include "providers/theme_provider.h"
#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/segmented_control.h"
#include "toolkit/server_text.h"
#include "toolkit/tap_widget.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/divider.h"
#include "uis/widgets/common/form_page_frame.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used by both the address card and the picker, so an address reads the same in both places.
QString addressLine(const AddressModel &address)
{
    return bidicontrols::joined({ address.city, address.district, address.street }, u", "_s);
}

// A label and a value at the two ends of one row, 4 above and below; the emphasised
// form in the title style at extra-bold weight.
QWidget *summaryRow(const QString &name, const QString &label, const QString &value, bool emphasised,
                    QFont::Weight weight = QFont::Normal)
{
    // The row has no parent yet; the layout it is added to takes it over.
    auto *row = new QWidget;
    // The two labels get names derived from the row's: "checkoutSubtotal" holds
    // "checkoutSubtotalLabel" and "checkoutSubtotalValue".
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, appspacing::xs, 0, appspacing::xs);
    const TextRole role = emphasised ? TextRole::titleMedium : TextRole::bodyMedium;
    // The emphasised form overrides the weight argument, which therefore matters for plain rows
    // only.
    const QFont::Weight shown = emphasised ? QFont::ExtraBold : weight;
    QLabel *left = themedlabel::create(role, name + u"Label"_s, row, Tone::text, shown);
    QLabel *right = themedlabel::create(role, name + u"Value"_s, row, Tone::text, shown);
    // An amount must not break over two lines; the label takes the remaining width instead.
    right->setWordWrap(false);
    left->setText(label);
    right->setText(value);
    layout->addWidget(left, 1);
    layout->addWidget(right, 0, Qt::AlignTrailing | Qt::AlignVCenter);
    return row;
}

// One address of the picker: a radio mark, the label and the address line.
class AddressOption : public TapWidget
{
public:
    // The selected state is fixed when the row is made. That is enough, because a tap closes the
    // picker and the next opening makes new rows.
    AddressOption(const AddressModel &address, bool selected, QWidget *parent)
        : TapWidget(parent)
    {
        setObjectName(u"checkoutAddressOption"_s);
        setAccessibleRole(QAccessible::RadioButton);
        setSelected(selected);
        setCursor(Qt::PointingHandCursor);
        setVeilRadius(12);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(appspacing::md, appspacing::md, appspacing::md, appspacing::md);
        row->setSpacing(appspacing::lg);
        row->addWidget(new ToneIcon(selected ? u"radio_button_checked"_s : u"radio_button_unchecked"_s,
                                    selected ? Tone::accent : Tone::muted, 24, this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title
            = themedlabel::create(TextRole::bodyLarge, u"checkoutAddressOptionTitle"_s, this, Tone::text);
        servertext::setLine(title, address.label);
        QLabel *subtitle
            = themedlabel::create(TextRole::bodySmall, u"checkoutAddressOptionLine"_s, this, Tone::muted);
        servertext::setLine(subtitle, addressLine(address));
        // The labels are aligned by the page's direction, so an address written in the other
        // script still begins at the same edge as the rest.
        for (QLabel *label : { title, subtitle })
            themedlabel::alignToStart(label, layoutDirection());
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
    }
};

// The address picker: a title and one row per address; a tap gives its id back.
class AddressPicker : public QWidget
{
public:
    // Makes one row per address and marks the one whose id equals `selected`; with no value, or an
    // id that is not in the list, no row is marked.
    AddressPicker(const QList<AddressModel> &addresses, const std::optional<QString> &selected,
                  const QString &title, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"checkoutAddressPicker"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(appspacing::xl, appspacing::sm, appspacing::xl, appspacing::xl);
        column->setSpacing(appspacing::sm);
        QLabel *heading = themedlabel::create(TextRole::titleLarge, u"checkoutAddressPickerTitle"_s, this,
                                              Tone::text, QFont::ExtraBold);
        heading->setText(title);
        column->addWidget(heading);
        for (const AddressModel &address : addresses) {
            auto *option = new AddressOption(address, selected && *selected == address.id, this);
            // The id is copied into the handler, because the reference to the address ends with
            // the loop. Completing the overlay with it is what gives _showAddressPicker() its
            // result.
            connect(option, &TapWidget::clicked, this, [this, id = address.id] {
                if (ModalOverlay *overlay = ModalOverlay::of(this))
                    overlay->complete(id);
            });
            column->addWidget(option);
        }
    }
};

// The cart's lines and quantities in one text: what a summary was priced for.
QString checkoutCartKey(const CartModel &cart)
{
    // Two units of line "a" and one of line "b" give "a:2,b:1". A changed quantity, an added or
    // removed line or another order of the lines gives another text, and so a new pricing. Prices
    // are not part of it.
    QStringList parts;
    parts.reserve(cart.items.size());
    for (const auto &item : cart.items)
        parts.append(item.id + u':' + QString::number(item.quantity));
    return parts.join(u',');
}

// Finds the one currency the totals can be shown in. Stores with "USD" and "usd" count as sharing
// it and give "USD", the first spelling; "USD" and "EUR" give the fallback, as does a summary
// without stores.
QString summaryCurrency(const CheckoutSummaryModel &summary, const QString &fallback)
{
    if (summary.merchants.isEmpty())
        return fallback;
    const QString first = summary.merchants.first().currency;
    for (const MerchantCheckoutSummary &part : summary.merchants)
        if (part.currency.compare(first, Qt::CaseInsensitive) != 0)
            return fallback;
    return first;
}

} // namespace

CheckoutScreen::CheckoutScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"checkoutScreen"_s);
}

// Creates the cards from top to bottom and connects them. Texts, values and visibility are left to
// rebuild(), which runs again for each change.
void CheckoutScreen::build()
{
    const FormPageFrame frame = buildFormPage(
        this, QMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl), appspacing::lg);
    _appBar = frame.appBar;
    frame.scroll->setObjectName(u"checkoutScroll"_s);
    QWidget *page = frame.page;
    QVBoxLayout *column = frame.column;

    column->addWidget(new AppCard(_buildAddress(), page));
    // The delivery and payment methods: a heading over the choices.
    column->addWidget(new AppCard(_buildChoices(u"checkoutDelivery"_s, _deliveryHeading, _delivery), page));
    column->addWidget(new AppCard(_buildChoices(u"checkoutPayment"_s, _paymentHeading, _payment), page));
    // The controls exist only once _buildChoices() has filled the pointers, so the connections
    // come after both calls. Each passes _choose() its own field to write to.
    connect(_delivery, &SegmentedControl::selectionChanged, this,
            [this] { _choose(_delivery, _deliveryMethod); });
    connect(_payment, &SegmentedControl::selectionChanged, this,
            [this] { _choose(_payment, _paymentMethod); });

    _debtNote = themedlabel::create(TextRole::bodyMedium, u"checkoutDebtNote"_s, nullptr, Tone::accent);
    _debtCard = new AppCard(_debtNote, page);
    column->addWidget(_debtCard);
    column->addWidget(new AppCard(_buildCoupon(), page));
    column->addWidget(new AppCard(_buildSummary(), page));

    _notes = new AppTextField({ .maxLines = 3 }, page);
    _notes->setObjectName(u"checkoutNotes"_s);
    column->addWidget(_notes);

    _placeOrderButton = new PrimaryButton({}, {}, page);
    _placeOrderButton->setObjectName(u"checkoutPlaceOrder"_s);
    // Runs the order request and tells through isRunning() whether one is under way, which the
    // button, the hint and the automatic pricing all ask.
    _placing = new GuardedAction(this);
    column->addWidget(_placeOrderButton);
    _placeHint = themedlabel::create(TextRole::bodySmall, u"checkoutPlaceOrderHint"_s, page, Tone::muted);
    _placeHint->setAlignment(Qt::AlignCenter);
    column->addWidget(_placeHint);
    _itemCount = themedlabel::create(TextRole::bodySmall, u"checkoutItemCount"_s, page, Tone::muted);
    _itemCount->setAlignment(Qt::AlignCenter);
    column->addWidget(_itemCount);
    column->addStretch(1);
}

// The address shown with the way to change it; the prompt to add one when there is
// none; the address book's failed load with a retry.
QWidget *CheckoutScreen::_buildAddress()
{
    // Holds three alternatives in one card, and _showAddress() decides which of them is visible.
    // None is shown while the address book loads and there is no address yet.
    auto *address = new QWidget;
    auto *addressColumn = new QVBoxLayout(address);
    addressColumn->setContentsMargins(0, 0, 0, 0);
    _addressShown = new QWidget(address);
    auto *shownColumn = new QVBoxLayout(_addressShown);
    shownColumn->setContentsMargins(0, 0, 0, 0);
    shownColumn->setSpacing(appspacing::xs);
    auto *labelRow = new QHBoxLayout;
    _addressLabel
        = themedlabel::create(TextRole::titleMedium, u"checkoutAddressLabel"_s, _addressShown, Tone::text);
    labelRow->addWidget(_addressLabel, 1);
    _changeAddress = new QPushButton(_addressShown);
    _changeAddress->setObjectName(u"checkoutChangeAddress"_s);
    _changeAddress->setProperty("buttonStyle", u"text"_s);
    _changeAddress->setCursor(Qt::PointingHandCursor);
    connect(_changeAddress, &QPushButton::clicked, this, [this] { detach(_showAddressPicker()); });
    labelRow->addWidget(_changeAddress);
    shownColumn->addLayout(labelRow);
    _addressLines
        = themedlabel::create(TextRole::bodyMedium, u"checkoutAddressLines"_s, _addressShown, Tone::muted);
    shownColumn->addWidget(_addressLines);
    _addressNotes
        = themedlabel::create(TextRole::bodySmall, u"checkoutAddressNotes"_s, _addressShown, Tone::muted);
    shownColumn->addWidget(_addressNotes);
    addressColumn->addWidget(_addressShown);
    _noAddress = new QWidget(address);
    _noAddress->setObjectName(u"checkoutNoAddress"_s);
    auto *noAddressColumn = new QVBoxLayout(_noAddress);
    noAddressColumn->setContentsMargins(0, 0, 0, 0);
    noAddressColumn->setSpacing(appspacing::md);
    _noAddressText
        = themedlabel::create(TextRole::bodyMedium, u"checkoutNoAddressText"_s, _noAddress, Tone::text);
    noAddressColumn->addWidget(_noAddressText);
    _manageAddresses = new QPushButton(_noAddress);
    _manageAddresses->setObjectName(u"checkoutManageAddresses"_s);
    _manageAddresses->setCursor(Qt::PointingHandCursor);
    connect(_manageAddresses, &QPushButton::clicked, this, [this] { _openAddressBook(); });
    noAddressColumn->addWidget(_manageAddresses, 0, Qt::AlignLeading);
    addressColumn->addWidget(_noAddress);
    _addressesFailed = new QWidget(address);
    _addressesFailed->setObjectName(u"checkoutAddressesFailed"_s);
    auto *addressesFailedRow = new QHBoxLayout(_addressesFailed);
    addressesFailedRow->setContentsMargins(0, 0, 0, 0);
    _addressesFailedText = themedlabel::create(TextRole::bodyMedium, u"checkoutAddressesFailedText"_s,
                                               _addressesFailed, Tone::danger);
    addressesFailedRow->addWidget(_addressesFailedText, 1);
    _addressesRetry = new QPushButton(_addressesFailed);
    _addressesRetry->setObjectName(u"checkoutAddressesRetry"_s);
    _addressesRetry->setProperty("buttonStyle", u"text"_s);
    _addressesRetry->setCursor(Qt::PointingHandCursor);
    // Reloads the address book only. When an address arrives, rebuild() sees choices that were
    // never priced and asks for the summary itself.
    connect(_addressesRetry, &QPushButton::clicked, this,
            [this] { detach(read<AuthProvider>().reloadAddresses()); });
    addressesFailedRow->addWidget(_addressesRetry);
    addressColumn->addWidget(_addressesFailed);
    return address;
}

// Hands the heading and the control back through the two reference parameters, which are the
// screen's own members. The control has no segments yet; _showChoices() sets them, since their
// labels depend on the language and the debt choice on the summary.
QWidget *CheckoutScreen::_buildChoices(const QString &name, QLabel *&heading, SegmentedControl *&choices)
{
    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(appspacing::md);
    heading
        = themedlabel::create(TextRole::titleSmall, name + u"Heading"_s, content, Tone::text, QFont::Bold);
    contentColumn->addWidget(heading);
    choices = new SegmentedControl(content);
    choices->setObjectName(name);
    contentColumn->addWidget(choices);
    return content;
}

// A new choice asks for the summary again.
void CheckoutScreen::_choose(const SegmentedControl *choices, QString &chosen)
{
    // `chosen` refers to _deliveryMethod or _paymentMethod. An unchanged value is ignored, so a
    // rebuild that writes the current value back into the control starts no new pricing.
    const std::optional<QString> value = choices->value();
    if (!value || *value == chosen)
        return;
    // Stored before the summary is asked for, because _refreshSummary() reads the fields through
    // _currentChoices().
    chosen = *value;
    markNeedsRebuild();
    detach(_refreshSummary());
}

// Builds the field with its two buttons. The remove button is shown by rebuild() only after the
// server has refused the coupon.
QWidget *CheckoutScreen::_buildCoupon()
{
    auto *coupon = new QWidget;
    auto *couponColumn = new QVBoxLayout(coupon);
    couponColumn->setContentsMargins(0, 0, 0, 0);
    couponColumn->setSpacing(appspacing::md);
    _couponHeading = themedlabel::create(TextRole::titleSmall, u"checkoutCouponHeading"_s, coupon, Tone::text,
                                         QFont::Bold);
    couponColumn->addWidget(_couponHeading);
    auto *couponRow = new QHBoxLayout;
    couponRow->setSpacing(appspacing::md);
    _couponField = new AppTextField({}, coupon);
    _couponField->setObjectName(u"checkoutCouponField"_s);
    // The hints guide an on-screen keyboard only; they do not change what is typed.
    if (QLineEdit *edit = _couponField->lineEdit())
        edit->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    couponRow->addWidget(_couponField, 1);
    _applyCoupon = new QPushButton(coupon);
    _applyCoupon->setObjectName(u"checkoutApplyCoupon"_s);
    _applyCoupon->setCursor(Qt::PointingHandCursor);
    _applyCoupon->setMinimumHeight(48);
    connect(_applyCoupon, &QPushButton::clicked, this, [this] {
        // The text becomes part of the choices when the button is pressed, not while typing, so an
        // unfinished code is never priced. An empty field is valid too and prices the cart without
        // a coupon.
        _appliedCoupon = _couponField->text().trimmed();
        // The same coupon already being priced: a second press asks nothing more.
        if (_summaryState == SummaryState::loading && _currentChoices() == _requested)
            return;
        detach(_refreshSummary());
    });
    couponRow->addWidget(_applyCoupon, 0, Qt::AlignVCenter);
    _removeCouponButton = new QPushButton(coupon);
    _removeCouponButton->setObjectName(u"checkoutRemoveCoupon"_s);
    _removeCouponButton->setProperty("buttonStyle", u"text"_s);
    _removeCouponButton->setCursor(Qt::PointingHandCursor);
    connect(_removeCouponButton, &QPushButton::clicked, this, [this] { _removeCoupon(); });
    couponRow->addWidget(_removeCouponButton, 0, Qt::AlignVCenter);
    couponColumn->addLayout(couponRow);
    return coupon;
}

// The summary's lines, or why there is none with a retry or the way to the cart.
QWidget *CheckoutScreen::_buildSummary()
{
    // Places the lines and the failure row under each other, not as alternatives: the last summary
    // can stay in view while the row below tells that a newer request did not succeed.
    auto *summaryCard = new QWidget;
    auto *summaryColumn = new QVBoxLayout(summaryCard);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(0);
    _summary = new QWidget(summaryCard);
    _summary->setObjectName(u"checkoutSummary"_s);
    _summaryLayout = new QVBoxLayout(_summary);
    _summaryLayout->setContentsMargins(0, 0, 0, 0);
    _summaryLayout->setSpacing(0);
    summaryColumn->addWidget(_summary);
    _summaryFailed = new QWidget(summaryCard);
    _summaryFailed->setObjectName(u"checkoutSummaryFailed"_s);
    auto *failedRow = new QHBoxLayout(_summaryFailed);
    failedRow->setContentsMargins(0, appspacing::sm, 0, 0);
    failedRow->addWidget(new ToneIcon(u"error_outline"_s, Tone::danger, 20, _summaryFailed));
    _summaryFailedText = themedlabel::create(TextRole::bodySmall, u"checkoutSummaryFailedText"_s,
                                             _summaryFailed, Tone::danger);
    failedRow->addWidget(_summaryFailedText, 1);
    _summaryRetry = new QPushButton(_summaryFailed);
    _summaryRetry->setObjectName(u"checkoutSummaryRetry"_s);
    _summaryRetry->setProperty("buttonStyle", u"text"_s);
    _summaryRetry->setCursor(Qt::PointingHandCursor);
    connect(_summaryRetry, &QPushButton::clicked, this, [this] { detach(_refreshSummary()); });
    failedRow->addWidget(_summaryRetry);
    _editCart = new QPushButton(_summaryFailed);
    _editCart->setObjectName(u"checkoutEditCart"_s);
    _editCart->setProperty("buttonStyle", u"text"_s);
    _editCart->setCursor(Qt::PointingHandCursor);
    // The cart's own page changes the quantities; this page prices the new cart when
    // the customer comes back.
    connect(_editCart, &QPushButton::clicked, this, [this] { navigator().pushNamed(routenames::cart); });
    failedRow->addWidget(_editCart);
    summaryColumn->addWidget(_summaryFailed);
    return summaryCard;
}

// Collects everything the price depends on, or nothing when there is no address to deliver to.
// Both the request and the order start from this value, so a further input that changes the price
// has to be added here.
std::optional<CheckoutScreen::Choices> CheckoutScreen::_currentChoices() const
{
    const AuthProvider &auth = read<AuthProvider>();
    std::optional<AddressModel> shown;
    if (_selectedAddressId) {
        for (const AddressModel &address : auth.addresses())
            if (address.id == *_selectedAddressId) {
                shown = address;
                break;
            }
    }
    // The chosen address may have been deleted since; the default one then takes its place.
    // _showAddress() follows the same rule, so the address on the page is the one that is priced.
    if (!shown)
        shown = auth.defaultAddress();
    if (!shown)
        return std::nullopt;
    // The cart's key is part of the choices, so a quantity changed on the cart page makes them
    // differ from those priced before.
    return Choices { shown->id, _appliedCoupon, _deliveryMethod, _paymentMethod,
                     checkoutCartKey(read<CartProvider>().cart()) };
}

// Redraws the page from the providers and fields, and starts a new pricing when the choices have
// moved on. It can run before firstFrame(), and then only draws.
void CheckoutScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AuthProvider &auth = watch<AuthProvider>();
    const OrdersProvider &orders = watch<OrdersProvider>();
    const CartProvider &cartProvider = watch<CartProvider>();
    const CartModel &cart = cartProvider.cart();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.locale();
    _appBar->setTitle(texts.t(u"checkout"_s));

    _showAddress(auth);
    _showChoices(language);

    _couponHeading->setText(texts.t(u"coupon_code"_s));
    _couponField->setHint(texts.t(u"coupon_code_hint"_s));
    _applyCoupon->setText(texts.t(u"apply"_s));
    // _couponRefused describes the latest answer, so it counts only while the state is still
    // "refused". During a new request the state is "loading" and the message at the field goes
    // away.
    const bool couponRefused = _summaryState == SummaryState::refused && _couponRefused;
    _couponField->setError(couponRefused ? _summaryError : QString());
    _removeCouponButton->setVisible(couponRefused);
    _removeCouponButton->setText(texts.t(u"remove_coupon"_s));

    _rebuildSummary(language);
    // A refusal of the coupon is told at the coupon; any other reason, or a failure to
    // reach the server, here. Only the failure is worth a retry: the same refused
    // request would be refused again.
    const bool failed = _summaryState == SummaryState::failed;
    // A refused coupon keeps this row hidden, since its reason already stands at the field. A cart
    // refused for its items shows the row with the edit button; a failed request shows it with the
    // retry button.
    _summaryFailed->setVisible(failed || (_summaryState == SummaryState::refused && !couponRefused));
    _summaryFailedText->setText(_summaryError);
    _summaryRetry->setVisible(failed);
    _summaryRetry->setText(texts.t(u"retry"_s));
    _editCart->setVisible(_summaryState == SummaryState::refused && _cartRefused);
    _editCart->setText(texts.t(u"edit_cart"_s));

    _notes->setLabel(texts.t(u"notes"_s));
    // Compared below with _requested, which _refreshSummary() sets as soon as it starts. The
    // rebuild it causes then finds both equal, so the automatic request does not repeat itself.
    // While an order is being placed, no new pricing is started either.
    const std::optional<Choices> current = _currentChoices();
    _showPlaceOrder(current, orders.isBusy() || auth.isLoadingAddresses());

    // Anything the summary depends on changed since it was asked (an address added or
    // deleted, a line changed in the cart): ask again. A refused or failed request is
    // not repeated on its own.
    if (_started && current && current != _requested && !cart.items.isEmpty() && !_placing->isRunning())
        detach(_refreshSummary());

    // Counts lines, not pieces: one line with quantity 3 and one with quantity 1 give 2.
    _itemCount->setVisible(!cart.items.isEmpty());
    _itemCount->setText(countText(texts, u"checking_out_items"_s, cart.items.size()));
}

// Shows the address in use, the prompt to add one or the failed load. An address that is known
// wins over both others, even when a later reload of the book has failed.
void CheckoutScreen::_showAddress(const AuthProvider &auth)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // The address shown: the one chosen while it still exists, else the default one.
    std::optional<AddressModel> shown;
    if (_selectedAddressId)
        for (const AddressModel &address : auth.addresses())
            if (address.id == *_selectedAddressId) {
                shown = address;
                break;
            }
    if (!shown)
        shown = auth.defaultAddress();
    _addressShown->setVisible(shown.has_value());
    // The address book's own load: an empty book is said only once it answered.
    const bool addressesLoading = auth.isLoadingAddresses();
    // An error counts only once no load is running, so pressing retry hides the failure at once.
    const bool addressesFailed = !addressesLoading && auth.addressesError().has_value();
    _noAddress->setVisible(!shown && !addressesLoading && !addressesFailed);
    _addressesFailed->setVisible(!shown && addressesFailed);
    _addressesFailedText->setText(texts.t(u"checkout_addresses_failed"_s));
    _addressesRetry->setText(texts.t(u"retry"_s));
    // Without an address the labels keep their old texts, which is harmless because their
    // container is hidden.
    if (shown) {
        servertext::setLine(_addressLabel, shown->label);
        servertext::setLine(_addressLines, addressLine(*shown));
        _addressNotes->setVisible(!shown->deliveryNotes.isEmpty());
        servertext::setFull(_addressNotes, shown->deliveryNotes);
        for (QLabel *label : { _addressLabel, _addressLines, _addressNotes })
            themedlabel::alignToStart(label, layoutDirection());
    }
    _changeAddress->setText(texts.t(u"change"_s));
    _noAddressText->setText(texts.t(u"add_delivery_address_prompt"_s));
    _manageAddresses->setText(texts.t(u"manage_addresses"_s));
    // The icon is made on each pass so that its colour follows the theme.
    _manageAddresses->setIcon(appicons::icon(u"location_on"_s, toneColor(Tone::onAccent)));
}

// The delivery and payment methods; debt only when this visit's summary allows it for
// every store.
void CheckoutScreen::_showChoices(const QString &language)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _deliveryHeading->setText(texts.t(u"delivery_method"_s));
    // Before the first summary there is none to ask, so debt is not offered. While a new one is
    // being priced the previous answer still decides, which keeps the segment from disappearing
    // and coming back at each change.
    const bool debtAllowed = _shownSummary && _shownSummary->merchantCanSellOnDebt();
    // The segments are made again only when their labels, icons or set change.
    const QString segmentsKey
        = language + (darkModeActive ? u"d"_s : u"l"_s) + (debtAllowed ? u"+"_s : u"-"_s);
    const bool remake = segmentsKey != _segmentsKey;
    _segmentsKey = segmentsKey;
    if (remake)
        _delivery->setSegments({ { u"merchant_delivery"_s, texts.t(u"merchant_delivery"_s),
                                   appicons::icon(u"storefront"_s, toneColor(Tone::text)) },
                                 { u"platform_delivery"_s, texts.t(u"platform_delivery"_s),
                                   appicons::icon(u"local_shipping"_s, toneColor(Tone::text)) } });
    // Set on every pass, not only after a remake, because the method can also change without a
    // press.
    _delivery->setValue(_deliveryMethod);

    // The list is put together each time but handed over only on a remake. Cash on delivery is
    // always in it, which makes it the method to fall back to when debt is refused.
    QList<SegmentedControl::Segment> payments { { u"cash_on_delivery"_s, texts.t(u"cash_on_delivery"_s),
                                                  appicons::icon(u"payments"_s, toneColor(Tone::text)) } };
    if (debtAllowed)
        payments.append({ u"debt"_s, texts.t(u"debt_payment"_s),
                          appicons::icon(u"calendar_today"_s, toneColor(Tone::text)) });
    _paymentHeading->setText(texts.t(u"payment_method"_s));
    if (remake)
        _payment->setSegments(payments);
    // When debt is no longer allowed, _refreshSummary() has already changed the method to cash, so
    // the value is among the segments.
    _payment->setValue(_paymentMethod);
    _debtCard->setVisible(debtAllowed);
    _debtNote->setText(texts.t(u"sell_on_debt_available"_s));
}

// An order is placed only on the summary of the current choices, once it is in; the
// hint says why not yet when the page does not show it in its place.
void CheckoutScreen::_showPlaceOrder(const std::optional<Choices> &current, bool waiting)
{
    // Decides whether the order button has a handler and which hint stands below it. `waiting`
    // covers work in the providers; an order started from this page is asked from _placing.
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool addressesLoading = read<AuthProvider>().isLoadingAddresses();
    _placeOrderButton->setLabel(texts.t(u"place_order"_s));
    // The state alone is not enough: right after a change in the cart it is still "ready", but for
    // the old choices. Comparing _shownFor with the current ones takes the handler away until the
    // new price is in.
    const bool priced = current && _summaryState == SummaryState::ready && _shownFor == current;
    _placeOrderButton->setLoading(waiting || _placing->isRunning());
    // The handler is replaced on each pass; an empty one means a press places no order.
    if (priced)
        _placeOrderButton->setOnPressed([this] { detach(_placeOrder()); });
    else
        _placeOrderButton->setOnPressed({});
    QString hint;
    // While the address book loads or a price is being asked for there is no hint, since the wait
    // ends by itself. A missing address is named before a missing summary, because without one no
    // summary is requested.
    if (!priced && !_placing->isRunning()) {
        if (!current && !addressesLoading)
            hint = texts.t(u"checkout_hint_address"_s);
        else if (_summaryState == SummaryState::failed || _summaryState == SummaryState::refused)
            hint = texts.t(u"checkout_hint_summary"_s);
    }
    _placeHint->setVisible(!hint.isEmpty());
    _placeHint->setText(hint);
}

// Makes the lines anew on each rebuild. They come from the cart until the first summary is in, and
// from the last summary afterwards, also while a newer one is loading or has failed.
void CheckoutScreen::_rebuildSummary(const QString &language)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // takeAt() gives up the item without deleting it or its widget, so both are deleted here.
    // Spacing items have no widget, and deleting a null pointer does nothing.
    while (QLayoutItem *item = _summaryLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const CartModel &cart = read<CartProvider>().cart();
    // These are the cart's own amounts, shown so that the card is not empty. They allow no order,
    // as _shownFor is still unset.
    if (!_shownSummary) {
        _summaryLayout->addWidget(
            summaryRow(u"checkoutSubtotal"_s, texts.t(u"subtotal"_s),
                       MoneyFormatter::format(cart.subtotalMinor, cart.currency, language), false));
        _summaryLayout->addWidget(
            summaryRow(u"checkoutDeliveryFee"_s, texts.t(u"delivery_fee"_s),
                       MoneyFormatter::format(cart.deliveryFeeMinor, cart.currency, language), false));
        _summaryLayout->addWidget(new Divider);
        _summaryLayout->addWidget(summaryRow(u"checkoutGrandTotal"_s, texts.t(u"grand_total"_s),
                                             MoneyFormatter::format(cart.totalMinor, cart.currency, language),
                                             true));
        return;
    }
    const CheckoutSummaryModel &summary = *_shownSummary;
    QLabel *heading = themedlabel::create(TextRole::titleSmall, u"checkoutSummaryHeading"_s, nullptr,
                                          Tone::text, QFont::Bold);
    heading->setText(texts.t(u"order_summary"_s));
    _summaryLayout->addWidget(heading);
    _summaryLayout->addSpacing(appspacing::sm);
    // With a single store its block would repeat the totals below, so blocks are made from two
    // stores on. Each block is formatted in its own store's currency, which may differ from the
    // one used for the totals.
    if (summary.merchants.size() > 1) {
        for (const MerchantCheckoutSummary &part : summary.merchants) {
            auto *block = new QWidget;
            block->setObjectName(u"checkoutMerchantBlock"_s);
            auto *blockColumn = new QVBoxLayout(block);
            blockColumn->setContentsMargins(0, 0, 0, appspacing::sm);
            blockColumn->setSpacing(0);
            auto *nameRow = new QHBoxLayout;
            QLabel *name = themedlabel::create(TextRole::bodyLarge, u"checkoutMerchantName"_s, block,
                                               Tone::text, QFont::Bold);
            name->setText(part.merchantName);
            themedlabel::alignToStart(name, layoutDirection());
            nameRow->addWidget(name, 1);
            auto *currency = new Pill(part.currency, block);
            currency->setObjectName(u"checkoutMerchantCurrency"_s);
            currency->setTone(Tone::accent);
            nameRow->addWidget(currency, 0, Qt::AlignVCenter);
            blockColumn->addLayout(nameRow);
            blockColumn->addWidget(
                summaryRow(u"checkoutMerchantSubtotal"_s, texts.t(u"subtotal"_s),
                           MoneyFormatter::format(part.subtotalMinor, part.currency, language), false));
            blockColumn->addWidget(
                summaryRow(u"checkoutMerchantDeliveryFee"_s, texts.t(u"delivery_fee"_s),
                           MoneyFormatter::format(part.deliveryFeeMinor, part.currency, language), false));
            blockColumn->addWidget(
                summaryRow(u"checkoutMerchantGrandTotal"_s, texts.t(u"grand_total"_s),
                           MoneyFormatter::format(part.grandTotalMinor, part.currency, language), false,
                           QFont::DemiBold));
            blockColumn->addWidget(new Divider);
            _summaryLayout->addWidget(block);
        }
    }
    // The totals in the stores' currency when they share one, else the cart's.
    const QString currency = summaryCurrency(summary, cart.currency);
    // Lines without an amount are left out. A subtotal of 5000, no delivery fee, a discount of 500
    // and a total of 4500 give three rows: subtotal, discount and grand total.
    if (summary.subtotalMinor > 0)
        _summaryLayout->addWidget(
            summaryRow(u"checkoutSubtotal"_s, texts.t(u"subtotal"_s),
                       MoneyFormatter::format(summary.subtotalMinor, currency, language), false));
    if (summary.deliveryFeeMinor > 0)
        _summaryLayout->addWidget(
            summaryRow(u"checkoutDeliveryFee"_s, texts.t(u"delivery_fee"_s),
                       MoneyFormatter::format(summary.deliveryFeeMinor, currency, language), false));
    // The discount arrives as a positive amount, so the minus sign is added to the text here.
    if (summary.discountMinor > 0)
        _summaryLayout->addWidget(
            summaryRow(u"checkoutDiscount"_s, texts.t(u"discount"_s),
                       u"- "_s + MoneyFormatter::format(summary.discountMinor, currency, language), false));
    // The divider belongs to the total, so it is left out together with it.
    if (summary.grandTotalMinor > 0) {
        _summaryLayout->addWidget(new Divider);
        _summaryLayout->addWidget(
            summaryRow(u"checkoutGrandTotal"_s, texts.t(u"grand_total"_s),
                       MoneyFormatter::format(summary.grandTotalMinor, currency, language), true));
    }
}

// Takes over the starting values from the account and the cart, then asks for the first price.
// From here on rebuild() may ask by itself.
void CheckoutScreen::firstFrame()
{
    const AuthProvider &auth = read<AuthProvider>();
    const std::optional<AddressModel> address = auth.defaultAddress();
    _selectedAddressId = address ? std::optional<QString>(address->id) : std::nullopt;
    const std::optional<QString> &coupon = read<CartProvider>().cart().couponCode;
    if (coupon && !coupon->isEmpty()) {
        // The field shows the cart's coupon as it is kept, while the trimmed text is what gets
        // priced. It has to be set before the first request, or the cart would first be priced
        // without its coupon.
        _couponField->setText(*coupon);
        _appliedCoupon = coupon->trimmed();
    }
    // Until this is set rebuild() starts no pricing. An earlier one would go out without the
    // coupon taken from the cart just above.
    _started = true;
    markNeedsRebuild();
    // An empty address book may be one that failed to load at sign-in: ask again; the
    // summary follows from the rebuild once an address is there.
    if (auth.addresses().isEmpty() && auth.user())
        detach(read<AuthProvider>().reloadAddresses());
    else
        detach(_refreshSummary());
}

void CheckoutScreen::_removeCoupon()
{
    // A refused coupon kept in the cart would come back on the next visit.
    CartProvider &cart = read<CartProvider>();
    // The cart's coupon is removed only when it is the refused one, compared without regard to
    // case or outer spaces. With "SAVE" in the cart and "xyz" refused on this page, the cart keeps
    // its coupon.
    const std::optional<QString> &kept = cart.cart().couponCode;
    if (kept && kept->trimmed().compare(_appliedCoupon, Qt::CaseInsensitive) == 0)
        detach(cart.removeCoupon());
    // Cleared after the comparison above, which still needs the old code, and before the request
    // below, which must go out without it.
    _couponField->setText({});
    _appliedCoupon.clear();
    detach(_refreshSummary());
}

// Prices the current choices and sorts the outcome into ready, refused or failed. It can be
// started again while an earlier call is still waiting; each call compares its own number after
// the wait.
QCoro::Task<> CheckoutScreen::_refreshSummary()
{
    // The page may be closed during the wait, so this is taken before it and tested before any
    // member is touched again.
    QPointer self(this);
    const std::optional<Choices> choices = _currentChoices();
    // Without an address nothing can be priced; the state and the summary shown stay as they are.
    if (!choices)
        co_return;
    // When request 4 is still waiting as request 5 starts, _sequence becomes 5. The answer to 4
    // then finds a different number and is dropped, whichever of the two arrives first.
    const int number = ++_sequence;
    // Set before the rebuild is asked for. Otherwise that rebuild would see choices not yet
    // requested and start another pricing, and so on without end.
    _requested = choices;
    _summaryState = SummaryState::loading;
    markNeedsRebuild();
    OrdersProvider &orders = read<OrdersProvider>();
    // The exceptions are copied out of the handlers, because the checks that the page is still
    // open and the request still the latest come after the try block.
    std::optional<ApiException> refusal;
    std::optional<ApiException> failure;
    bool failed = false;
    try {
        co_await orders.buildCheckoutSummary(choices->addressId, choices->coupon, choices->deliveryMethod,
                                             choices->paymentMethod);
    } catch (const ApiException &error) {
        // A 4xx answer is the server's refusal of these choices; no answer, or a 5xx
        // one, is a failure that a retry may mend. Worded below, once the page is known
        // to be still open.
        const std::optional<int> status = error.statusCode();
        // A 422 becomes a refusal and a 503 a failure with the server's error text. A network
        // error sets neither, so it is worded as a failed connection further down.
        if (!error.isNetworkError() && status && *status >= 400 && *status < 500)
            refusal = error;
        else if (!error.isNetworkError())
            failure = error;
        failed = true;
    } catch (const std::exception &) {
        // A pricing of the choices, not an action: its failure shows in the summary's own
        // place with a retry.
        failed = true;
    }
    // Only the answer to the latest request counts; an earlier one that arrives late
    // changes nothing on the page.
    if (!self || number != _sequence)
        co_return;
    // Cleared only for the latest answer, so a dropped one leaves the messages on the page alone.
    _couponRefused = false;
    _cartRefused = false;
    if (refusal) {
        const FieldErrors &fields = refusal->fieldErrors();
        // A complaint about the coupon counts as a coupon refusal only when one was sent. Without
        // a code there is nothing to remove, and the reason then appears in the summary's own row.
        _couponRefused = !choices->coupon.isEmpty() && fields.contains(u"coupon_code"_s);
        _cartRefused = fields.contains(u"items"_s);
        const QStringList couponReason = fields.value(u"coupon_code"_s);
        const QStringList cartReason = fields.value(u"items"_s);
        // The server's own reason is preferred: the coupon's first, then the cart's, and a general
        // text when neither field has one. With both refused the coupon's reason is shown, and the
        // cart's comes up after the coupon is gone.
        _summaryError = _couponRefused && !couponReason.isEmpty() ? couponReason.first()
            : _cartRefused && !cartReason.isEmpty()               ? cartReason.first()
                                                    : errorText(*refusal, AppLocalizations::of(this));
        _summaryState = SummaryState::refused;
        markNeedsRebuild();
        co_return;
    }
    // A request that ends without an exception but leaves no summary is treated like a failure, so
    // the code below can rely on having one.
    if (failed || !orders.checkoutSummary()) {
        const AppLocalizations texts = AppLocalizations::of(this);
        _summaryError = failure ? errorText(*failure, texts) : texts.t(u"connection_failed"_s);
        _summaryState = SummaryState::failed;
        markNeedsRebuild();
        co_return;
    }
    // The summary and the choices it was priced for are set together. _showPlaceOrder() and
    // _placeOrder() trust that pair when they compare _shownFor with the current choices.
    _shownSummary = orders.checkoutSummary();
    _shownFor = choices;
    _summaryState = SummaryState::ready;
    // Pay later refused by a store: cash on delivery instead, priced the same way.
    if (!_shownSummary->merchantCanSellOnDebt() && _paymentMethod == u"debt"_s) {
        // All three copies of the method change together: the current one, the one shown and,
        // below, the one requested. If _shownFor kept "debt" the button would get no handler, and
        // if _requested did, rebuild() would price the cart once more.
        _paymentMethod = u"cash_on_delivery"_s;
        _shownFor->paymentMethod = _paymentMethod;
        // Priced already: the change asks no new summary.
        if (_requested)
            _requested->paymentMethod = _paymentMethod;
    }
    markNeedsRebuild();
}

// Lets the customer choose among the saved addresses and prices the cart for the choice. With an
// empty address book it leads there instead of opening an empty sheet.
QCoro::Task<> CheckoutScreen::_showAddressPicker()
{
    QPointer self(this);
    const QList<AddressModel> addresses = read<AuthProvider>().addresses();
    if (addresses.isEmpty()) {
        _openAddressBook();
        co_return;
    }
    // Marks the address in use, which may be the default one although the customer never picked
    // it.
    const std::optional<Choices> current = _currentChoices();
    auto *picker
        = new AddressPicker(addresses, current ? std::optional<QString>(current->addressId) : std::nullopt,
                            AppLocalizations::of(this).t(u"select_delivery_address"_s));
    // Empty when the sheet closes without a choice; the address and the price then stay as they
    // are.
    const std::optional<QString> chosen = co_await BottomSheet::present<QString>(this, picker);
    if (!self || !chosen)
        co_return;
    // Stored before the summary is asked for, since _refreshSummary() takes the address from
    // _currentChoices().
    _selectedAddressId = *chosen;
    markNeedsRebuild();
    co_await _refreshSummary();
}

void CheckoutScreen::_openAddressBook()
{
    // The tab number has to match the position of the address book's tab in the customer page, so
    // moving that tab means changing it here as well.
    navigator().pushNamed(routenames::customer, QVariantMap { { u"tab"_s, 4 } });
}

// Sends the order for the priced choices, then empties the cart and moves on to the next page. The
// request may outlast this page, so the steps after the wait are split into those that need the
// page and those that do not.
QCoro::Task<> CheckoutScreen::_placeOrder()
{
    QPointer self(this);
    const std::optional<Choices> choices = _currentChoices();
    // Checked again although the button has a handler only when a price is in: the cart or the
    // address may have changed between the last rebuild and the press. A second press during a
    // running order ends here too.
    if (!choices || !_shownFor || *_shownFor != *choices || _placing->isRunning())
        co_return;
    // The coupon that priced the shown summary, not one typed since.
    const QString coupon = _shownFor->coupon;
    // Notes are read at the press and are not among the choices, because they do not change the
    // price.
    const QString notes = _notes->text().trimmed();
    // Fetched before the wait, because read() needs the page and the page may be gone afterwards.
    OrdersProvider *orders = &read<OrdersProvider>();
    CartProvider *cart = &read<CartProvider>();
    // The closure holds copies and the provider, but not the page, so nothing typed or chosen
    // later can change the order being sent.
    const auto create = [orders, choices, coupon, notes] {
        return orders->createOrder(choices->addressId, coupon, choices->deliveryMethod, notes,
                                   choices->paymentMethod);
    };
    markNeedsRebuild();
    const std::optional<QList<OrderModel>> created = co_await _placing->run(create);
    // No list means the request brought no result. The cart and the choices are kept, so the
    // customer can press again from the same page.
    if (!created) {
        if (self)
            markNeedsRebuild();
        co_return;
    }
    // Entries with a blank id are not counted as orders. Of the ids "17" and " " only "17" is
    // kept, and an answer with blank ids alone is reported as no order.
    QList<OrderModel> placed;
    for (const OrderModel &order : *created)
        if (!order.id.trimmed().isEmpty())
            placed.append(order);
    if (placed.isEmpty()) {
        // The server answered without an order: nothing was placed, the cart stays.
        if (self) {
            showMessage(AppLocalizations::of(this).t(u"order_not_created"_s), { .error = true });
            markNeedsRebuild();
        }
        co_return;
    }
    // Done before the check for the page: the orders exist now, so the cart must be emptied even
    // when the customer has already left.
    cart->clearLocally();
    if (!self)
        co_return;
    const QString method = choices->paymentMethod;
    // These methods need no payment now, so the next page gets the whole list, which can hold
    // several orders when the cart had several stores. The checkout is replaced, not covered, as
    // its cart is empty by now.
    if (method == u"cash_on_delivery"_s || method == u"debt"_s) {
        navigator().replaceNamed(routenames::ordersPlaced, placed);
        co_return;
    }
    // Another method goes on to the payment page, which receives the id of the first placed order
    // and the method's name as the gateway. `placed` is not empty here, since that case returned
    // above.
    navigator().replaceNamed(routenames::paymentHandoff,
                             QVariantMap { { u"orderId"_s, placed.first().id }, { u"gateway"_s, method } });
}
