/*
 * Shows one order to the customer: build() makes a mostly fixed tree of widgets, and rebuild()
 * fills it from the page's own copy in `_order`. Loads, live messages and finished actions do not
 * touch the widgets; they change the shared state (`_order`, the two error texts, `_notFound`,
 * `_loadsRunning`) and ask for a rebuild. _start() loads the order first and then opens a web
 * socket, whose messages patch `_order` and start a reload when a status has moved. The coroutines
 * can outlive the screen, so each holds a QPointer to it and tests that pointer after a wait
 * before touching a member again.
 */
#include "uis/screens/customer/order_detail_screen.h"

#include "classes/models/order/merchant_order_rules.h"
#include "classes/models/order/order_live_update.h"
#include "providers/locale_provider.h"
#include "providers/orders_provider.h"
#include "providers/theme_provider.h"
#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "services/network/web_socket_service.h"
#include "services/storage/secure_storage_service.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/flow_layout.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/page_load.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/route_table.h"
#include "uis/screens/customer/driver_rating_sheet.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/screens/shared/unavailable_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/divider.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/gold_gradient_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/order/order_address_lines.h"
#include "uis/widgets/order/order_event_timeline.h"
#include "uis/widgets/order/order_section_card.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QString snapshotText(const QJsonObject &snapshot, const char *key)
{
    const QJsonValue value = snapshot.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

QLabel *label(TextRole role, const QString &name, QWidget *parent, Tone tone = Tone::text,
              std::optional<QFont::Weight> weight = std::nullopt)
{
    // The weight is changed on a copy of the font the label already has, so size and family stay
    // as they were; without a weight the font is left alone.
    QLabel *result = themedlabel::create(role, name, parent, tone);
    if (weight) {
        QFont font = result->font();
        font.setWeight(*weight);
        result->setFont(font);
    }
    return result;
}

// A card holding a column; the column is returned through `column`.
AppCard *columnCard(const QString &name, QVBoxLayout *&column, QWidget *parent)
{
    // The content widget starts without a parent because it is handed to the card. The padding
    // belongs to the card, so the column's own margins are zeroed; otherwise the two would add up.
    auto *content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);
    auto *card = new AppCard(content, { .padding = QMargins(20, 20, 20, 20), .radius = 24 }, parent);
    card->setObjectName(name);
    return card;
}

// A section of the page: a large bold heading over a card holding a column; the column
// is returned through `cardColumn`.
QWidget *headedSection(const QString &name, QLabel *&heading, QVBoxLayout *&cardColumn, QWidget *parent)
{
    // Heading and card share this one parent, so hiding the returned widget hides both at once;
    // the refunds and the history rely on that.
    auto *section = new QWidget(parent);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(appspacing::md);
    // The object names derive from one another: "orderDetailItems" names the card and
    // "orderDetailItemsHeading" its heading.
    heading = label(TextRole::titleLarge, name + u"Heading"_s, section, Tone::text, QFont::Bold);
    layout->addWidget(heading);
    layout->addWidget(columnCard(name, cardColumn, section));
    return section;
}

// An icon and a text on a translucent, fully rounded pill of the gold header.
QWidget *headerPill(const QString &icon, QLabel *&text, const QString &name, QWidget *parent)
{
    // Ink is used twice: in full for the icon and the text, and at 0.14 opacity for the fill, so
    // the gold shows through behind them. The radius of 999 is far more than half the height,
    // which makes the ends fully round.
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::xs);
    row->addWidget(new ToneIcon(icon, GoldGradientCard::inkTone(), 16, content));
    text = label(TextRole::labelMedium, name, content, GoldGradientCard::inkTone(), QFont::Bold);
    // A pill stays on one line; when space runs out, the header's flow layout moves the whole pill
    // to the next row instead.
    text->setWordWrap(false);
    row->addWidget(text);
    return new AppCard(content,
                       { .padding = QMargins(12, 6, 12, 6),
                         .radius = 999,
                         .fill = GoldGradientCard::inkTone(),
                         .fillOpacity = 0.14,
                         .borderOpacity = 0.0 },
                       parent);
}

QPushButton *actionButton(const QString &name, QWidget *parent)
{
    // Text and icon are left out here on purpose of the split: _showActions() sets them at each
    // rebuild, so they follow the language and the theme.
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", u"outlined"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(48);
    return button;
}

} // namespace

// Only keeps the id. The widgets come with build() and the first load with firstFrame().
OrderDetailScreen::OrderDetailScreen(QString orderId, QWidget *parent)
    : Screen(parent)
    , _orderId(std::move(orderId))
{
    setObjectName(u"orderDetailScreen"_s);
}

// Creates the widgets that the _show methods later use without a null test, so it must have run
// before rebuild() gets as far as showing an order. The order of the add calls is the order on the
// page.
void OrderDetailScreen::build()
{
    // The first callback returns the load's task so that the caller can wait for it; the second
    // starts the same load and lets it run on its own. Neither opens the socket, which only
    // _start() does.
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = u"orderDetail"_s,
          .page = u"orderDetailPage"_s,
          .margins = QMargins(appspacing::xl, appspacing::xl, appspacing::xl, 48),
          .spacing = appspacing::xl,
          .appBar = true },
        [this] { return _loadOrder(); }, [this] { detach(_loadOrder()); });
    _appBar = frame.appBar;
    _states = frame.states;
    _page = frame.page;
    QVBoxLayout *column = _page->column();
    QWidget *content = _page->content();

    column->addWidget(_buildReloadBox(content));
    column->addWidget(_buildHeader(content));
    column->addWidget(_buildStore(content));
    column->addLayout(_buildFigures(content));
    _buildCards(column, content);

    // The lines.
    column->addWidget(headedSection(u"orderDetailItems"_s, _itemsHeading, _lines, content));
    // Wider than the spacing columnCard() sets, because dividers stand between the rows. `_lines`
    // is kept as a member since _fillLines() empties and refills it.
    _lines->setSpacing(appspacing::md);
    column->addWidget(_buildSummary(content));

    // Return requests, then the status history.
    _refundsSection = headedSection(u"orderDetailRefunds"_s, _refundsHeading, _refunds, content);
    _refunds->setSpacing(appspacing::md);
    column->addWidget(_refundsSection);
    // Needed only to place the timeline widget, so it stays local: the widget remains and gets new
    // events, unlike the rows of `_lines` and `_refunds`.
    QVBoxLayout *timeline = nullptr;
    _historySection = headedSection(u"orderDetailHistory"_s, _historyHeading, timeline, content);
    _timeline = new OrderEventTimeline(_historySection);
    _timeline->setObjectName(u"orderDetailTimeline"_s);
    timeline->addWidget(_timeline);
    column->addWidget(_historySection);

    column->addLayout(_buildActions(content));
    // Takes up the spare height, so a short order keeps its sections together at the top instead
    // of being spread over the page.
    column->addStretch(1);
}

// A reload that failed over a shown order: the error and a retry above the order.
QWidget *OrderDetailScreen::_buildReloadBox(QWidget *content)
{
    _reloadBox = new QWidget(content);
    _reloadBox->setObjectName(u"orderDetailReloadError"_s);
    auto *reloadRow = new QHBoxLayout(_reloadBox);
    reloadRow->setContentsMargins(0, 0, 0, 0);
    _reloadErrorText = new ErrorBox(_reloadBox);
    _reloadRetry = new QPushButton(_reloadBox);
    _reloadRetry->setObjectName(u"orderDetailReloadRetry"_s);
    _reloadRetry->setProperty("buttonStyle", u"text"_s);
    _reloadRetry->setCursor(Qt::PointingHandCursor);
    reloadRow->addWidget(_reloadErrorText, 1);
    reloadRow->addWidget(_reloadRetry);
    // Goes through the page's own refresh instead of calling _loadOrder() directly.
    connect(_reloadRetry, &QPushButton::clicked, this, [this] { detach(_page->refresh()); });
    return _reloadBox;
}

// The gold header: the number and the status, the total, the time, the pills.
QWidget *OrderDetailScreen::_buildHeader(QWidget *content)
{
    _header = new GoldGradientCard(content);
    _header->setObjectName(u"orderDetailHeader"_s);
    auto *top = new QHBoxLayout;
    _number = label(TextRole::headlineSmall, u"orderDetailNumber"_s, _header, GoldGradientCard::inkTone(),
                    QFont::ExtraBold);
    // The chip starts with an empty status; _showHeader() gives it the order's.
    _status = new OrderStatusChip({}, _header);
    _status->setObjectName(u"orderDetailStatus"_s);
    // On the card's colour of its own: a status colour on a tint of itself over gold
    // cannot be read.
    _status->setBackgroundTone(Tone::surface);
    // The stretch gives the number the spare width, which keeps the chip at the end of the row.
    top->addWidget(_number, 1);
    top->addWidget(_status, 0, Qt::AlignVCenter);
    _header->column()->addLayout(top);
    _header->column()->addSpacing(appspacing::lg);
    _total = label(TextRole::headlineMedium, u"orderDetailTotal"_s, _header, GoldGradientCard::inkTone(),
                   QFont::ExtraBold);
    _header->addWidget(_total);
    _created = label(TextRole::bodyMedium, u"orderDetailCreated"_s, _header, GoldGradientCard::inkTone());
    _header->column()->addSpacing(appspacing::sm);
    _header->addWidget(_created);
    _header->column()->addSpacing(appspacing::xl);
    auto *pills = new QWidget(_header);
    // The flow layout wraps the pills onto further rows on a narrow screen. Its margins are zeroed
    // so that the first pill lines up with the labels above.
    auto *flow = new FlowLayout(pills, appspacing::md, appspacing::md);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(headerPill(u"payments"_s, _paymentMethodPill, u"orderDetailPaymentMethod"_s, pills));
    flow->addWidget(headerPill(u"local_shipping"_s, _deliveryPill, u"orderDetailDeliveryMethod"_s, pills));
    flow->addWidget(headerPill(u"verified"_s, _paymentStatusPill, u"orderDetailPaymentStatus"_s, pills));
    _header->addWidget(pills);
    return _header;
}

// The store with the payment, shipment and cash statuses.
QWidget *OrderDetailScreen::_buildStore(QWidget *content)
{
    QVBoxLayout *store = nullptr;
    AppCard *card = columnCard(u"orderDetailStore"_s, store, content);
    // The labels are created under the page content, but adding them to `store` reparents them to
    // the card's inner widget, which owns them from then on.
    _storeName = label(TextRole::titleMedium, u"orderDetailStoreName"_s, content, Tone::text, QFont::Bold);
    _storeStatus = label(TextRole::bodyMedium, u"orderDetailStoreStatus"_s, content, Tone::muted);
    _storeShipment = label(TextRole::bodyMedium, u"orderDetailStoreShipment"_s, content, Tone::muted);
    _storeCash = label(TextRole::bodyMedium, u"orderDetailStoreCash"_s, content, Tone::muted);
    store->addWidget(_storeName);
    store->addSpacing(appspacing::xs);
    store->addWidget(_storeStatus);
    store->addWidget(_storeShipment);
    store->addWidget(_storeCash);
    return card;
}

// The number of lines and the delivery fee, side by side.
QHBoxLayout *OrderDetailScreen::_buildFigures(QWidget *content)
{
    auto *metrics = new QHBoxLayout;
    metrics->setSpacing(appspacing::lg);
    _itemsTile = new StatTile(u"receipt"_s, Tone::accent, content);
    _itemsTile->setObjectName(u"orderDetailItemsTile"_s);
    _feeTile = new StatTile(u"local_shipping"_s, Tone::success, content);
    _feeTile->setObjectName(u"orderDetailFeeTile"_s);
    // Equal stretch gives both tiles the same share of the width, whatever their texts.
    for (StatTile *tile : { _itemsTile, _feeTile }) {
        tile->setTint(0.0);
        tile->setValueInText(true);
        metrics->addWidget(tile, 1);
    }
    return metrics;
}

// The shipment with its driver and the customer's rating, the address, the notes.
void OrderDetailScreen::_buildCards(QVBoxLayout *column, QWidget *content)
{
    // The same padding and radius as in columnCard(), so these cards match the store and the
    // summary; a change to one look needs the same change to the other.
    const AppCard::Options look { .padding = QMargins(20, 20, 20, 20), .radius = 24 };
    _trackingCard = new OrderSectionCard(
        { .card = u"orderDetailTracking"_s, .heading = u"orderDetailTrackingHeading"_s }, look, content);
    QVBoxLayout *tracking = _trackingCard->column();
    _trackingNumber = label(TextRole::bodyMedium, u"orderDetailTrackingNumber"_s, content);
    _trackingDriver = label(TextRole::bodyMedium, u"orderDetailTrackingDriver"_s, content);
    _trackingRating = label(TextRole::bodyMedium, u"orderDetailTrackingRating"_s, content);
    _trackingStatus = label(TextRole::bodyMedium, u"orderDetailTrackingStatus"_s, content);
    _yourRating = label(TextRole::bodyMedium, u"orderDetailYourRating"_s, content, Tone::text, QFont::Bold);
    _yourComment = label(TextRole::bodyMedium, u"orderDetailYourComment"_s, content, Tone::muted);
    // The shipment's own lines come first, then a small gap and what the customer wrote about the
    // driver. Each line is hidden on its own in _showTracking().
    for (QLabel *line : { _trackingNumber, _trackingDriver, _trackingRating, _trackingStatus })
        tracking->addWidget(line);
    tracking->addSpacing(appspacing::xs);
    tracking->addWidget(_yourRating);
    tracking->addWidget(_yourComment);
    column->addWidget(_trackingCard);

    _addressCard = new OrderSectionCard(
        { .card = u"orderDetailAddress"_s, .heading = u"orderDetailAddressHeading"_s }, look, content);
    _addressLine = label(TextRole::bodyMedium, u"orderDetailAddressLine"_s, content);
    _addressNotes = label(TextRole::bodyMedium, u"orderDetailAddressNotes"_s, content, Tone::muted);
    _addressCard->column()->addSpacing(appspacing::xs);
    _addressCard->column()->addWidget(_addressLine);
    _addressCard->column()->addSpacing(appspacing::xs);
    _addressCard->column()->addWidget(_addressNotes);
    column->addWidget(_addressCard);

    _notesCard = new OrderSectionCard(
        { .card = u"orderDetailNotes"_s, .heading = u"orderDetailNotesHeading"_s }, look, content);
    _notes = label(TextRole::bodyMedium, u"orderDetailNotesText"_s, content);
    _notesCard->column()->addWidget(_notes);
    column->addWidget(_notesCard);
}

// The money: subtotal, discount, delivery fee and the total under a line.
QWidget *OrderDetailScreen::_buildSummary(QWidget *content)
{
    QVBoxLayout *summary = nullptr;
    AppCard *card = columnCard(u"orderDetailSummary"_s, summary, content);
    // Creates one row and hands its two labels back through the references. `part` names the
    // amount, and with "Label" added the text beside it: "orderDetailFee" and
    // "orderDetailFeeLabel". The row is returned so that it can be hidden as a whole, which only
    // the discount needs.
    const auto amountRow = [&](QLabel *&name, QLabel *&amount, const QString &part, TextRole role) {
        auto *row = new QWidget(content);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        name = label(role, part + u"Label"_s, row);
        amount = label(role, part, row, Tone::text, QFont::Bold);
        // An amount is never broken over two lines; the name beside it has the stretch and wraps
        // instead.
        amount->setWordWrap(false);
        line->addWidget(name, 1);
        line->addWidget(amount);
        summary->addWidget(row);
        return row;
    };
    amountRow(_subtotalLabel, _subtotal, u"orderDetailSubtotal"_s, TextRole::bodyLarge);
    _discountRow = amountRow(_discountLabel, _discount, u"orderDetailDiscount"_s, TextRole::bodyLarge);
    themedlabel::setTone(_discount, Tone::danger);
    amountRow(_feeLabel, _fee, u"orderDetailFee"_s, TextRole::bodyLarge);
    summary->addWidget(paletteDivider(content));
    amountRow(_grandTotalLabel, _grandTotal, u"orderDetailGrandTotal"_s, TextRole::titleLarge);
    // One font for both halves of the row: name and amount were created with the same role, so the
    // amount's font fits the name too.
    const QFont heavy = themedlabel::weighted(_grandTotal->font(), QFont::ExtraBold);
    _grandTotal->setFont(heavy);
    _grandTotalLabel->setFont(heavy);
    return card;
}

// The after-sales actions.
QVBoxLayout *OrderDetailScreen::_buildActions(QWidget *content)
{
    auto *actions = new QVBoxLayout;
    actions->setSpacing(appspacing::md);
    // The button starts without a text; _showActions() sets it. A tap starts _confirmReceipt(),
    // which sends its request through `_confirming`, so the two are created together here.
    _confirm = new PrimaryButton(
        {}, [this] { detach(_confirmReceipt()); }, content);
    _confirm->setObjectName(u"orderDetailConfirm"_s);
    _confirming = new GuardedAction(this, _confirm);
    _returnOrder = actionButton(u"orderDetailReturn"_s, content);
    _rate = actionButton(u"orderDetailRateDriver"_s, content);
    _support = actionButton(u"orderDetailSupport"_s, content);
    // The element type is spelled out because the list mixes pointer types, from which the
    // compiler cannot deduce one for a braced list.
    for (QWidget *button : std::initializer_list<QWidget *> { _confirm, _returnOrder, _rate, _support })
        actions->addWidget(button);
    // False marks a return for the order as a whole: _openReturn() then reloads only if the return
    // page reports success. The buttons on the lines pass true.
    connect(_returnOrder, &QPushButton::clicked, this, [this] { detach(_openReturn(false)); });
    connect(_rate, &QPushButton::clicked, this, [this] { detach(_rateDriver()); });
    connect(_support, &QPushButton::clicked, this, [this] { _openSupport(); });
    return actions;
}

void OrderDetailScreen::rebuild()
{
    // Watching, unlike reading, brings the page back here when the language changes; the texts
    // below are then set again.
    const QString language = watch<LocaleProvider>().locale();
    // The value is not needed, only the rebuild it causes: _showActions() makes its icons with
    // toneColor() and has to make them again in the new theme's colour.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // An order the server does not have is not found. The failure of the last load: of
    // the first one, or of a refresh over a shown order (that one stays, with the failure
    // on a line of its own and in the message bar); none while another load runs, so a
    // repeated failure is told again.
    std::optional<QString> failure;
    // A shown order picks `_reloadError`, otherwise `_loadError` counts. For example, a first load
    // that fails leaves `_order` empty, so its text becomes the failure; during a retry
    // `_loadsRunning` is 1 and there is no failure; if the retry fails as well, the text appears
    // anew.
    if (_loadsRunning == 0 && !_notFound && !(_order ? _reloadError : _loadError).isEmpty())
        failure = _order ? _reloadError : _loadError;
    // A missing order reaches this point without data and without an error, which leaves the empty
    // state. Its retry calls _start() and not _loadOrder(), because the socket has to be opened
    // again too if the order turns up.
    const PageStates::State state
        = _states->follow({ .hasData = _order.has_value(),
                            .busy = _loadsRunning > 0,
                            .started = _loadStarted,
                            .error = failure,
                            .empty = { .icon = u"inbox"_s,
                                       .titleKey = u"order_not_found"_s,
                                       .messageKey = u"order_not_found_message"_s,
                                       .actionKey = u"retry"_s,
                                       .onAction = [this] { detach(_start()); } } });
    _appBar->setTitle(state == PageStates::State::loading ? QString() : texts.t(u"order_details"_s));
    // `*_order` is read below without a test, so the content state must only be reached while
    // `_order` holds a value.
    if (state != PageStates::State::content)
        return;
    _reloadBox->setVisible(!_reloadError.isEmpty());
    _reloadErrorText->setText(_reloadError);
    _reloadRetry->setText(texts.t(u"retry"_s));
    _showOrder(*_order, language);
}

void OrderDetailScreen::_showOrder(const OrderModel &order, const QString &language)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // Holds the language by reference, so it must not be kept beyond this call.
    const auto money = [&language](qint64 amount) { return MoneyFormatter::formatIqd(amount, language); };
    _showHeader(order, language);

    // The figures.
    _itemsTile->setLabel(texts.t(u"items"_s));
    _itemsTile->setValue(QString::number(order.items.size()));
    _feeTile->setLabel(texts.t(u"delivery_fee"_s));
    _feeTile->setValue(money(order.deliveryFeeMinor));

    _showTracking(order);
    _showAddress(order);

    // The lines and the returns: made again only when the order or the language changed.
    _itemsHeading->setText(texts.t(u"items"_s));
    if (!_linesFor || !(*_linesFor == order) || _linesLanguage != texts.locale()) {
        // A copy of the order serves as the key. A reload that brings an equal order in the same
        // language leaves the rows and their buttons in place; the first call finds `_linesFor`
        // empty and fills them.
        _linesFor = order;
        _linesLanguage = texts.locale();
        _fillLines(order, language);
        _fillRefunds(order);
    }

    // The money.
    _subtotalLabel->setText(texts.t(u"subtotal"_s));
    // The amounts are shown as the order carries them; nothing is added up or checked against the
    // total here.
    _subtotal->setText(money(order.subtotalMinor));
    // Zero means no discount, and the whole row goes, name included. The label is still set below,
    // which does no harm while hidden.
    _discountRow->setVisible(order.discountMinor > 0);
    _discountLabel->setText(texts.t(u"discount"_s));
    _discount->setText(money(order.discountMinor));
    _feeLabel->setText(texts.t(u"delivery_fee"_s));
    _fee->setText(money(order.deliveryFeeMinor));
    _grandTotalLabel->setText(texts.t(u"total"_s));
    _grandTotal->setText(money(order.grandTotalMinor));

    // The history.
    _historySection->setVisible(!order.statusEvents.isEmpty());
    _historyHeading->setText(texts.t(u"tracking"_s));
    _timeline->setEvents(order.statusEvents, order.status);
    _showActions(order);
}

// The header and the store.
void OrderDetailScreen::_showHeader(const OrderModel &order, const QString &language)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // Isolated as left-to-right text, so that the number keeps its order of characters on a
    // right-to-left page.
    _number->setText(themedlabel::isolatedLtr(merchantorderrules::orderNumber(order.id)));
    // Handed over and already confirmed by the customer: the store confirms the cash next.
    const bool receiptConfirmed = orderstatus::isAwaitingHandover(order.status) && order.cashCollection
        && order.cashCollection->customerReceivedConfirmedAt.has_value();
    // The receipt key is passed only when three things hold: the order awaits handover, it has a
    // cash collection, and that carries the time of the customer's confirmation. In other cases
    // the empty key leaves the chip with the order's status alone.
    _status->setStatus(order.status, receiptConfirmed ? u"status_receipt_confirmed"_s : QString());
    _total->setText(MoneyFormatter::formatIqd(order.grandTotalMinor, language));
    // The time is optional: without it the label is hidden and keeps its old text, since there is
    // no value to format.
    _created->setVisible(order.createdAt.has_value());
    if (order.createdAt)
        _created->setText(DateFormat::format(*order.createdAt, DateFormat::Pattern::monthDayYearTime));
    _paymentMethodPill->setText(texts.paymentMethodLabel(order.paymentMethod));
    // Only the exact value "merchant_delivery" counts as the store's delivery; an empty or unknown
    // method is shown as the platform's.
    _deliveryPill->setText(texts.t(order.deliveryMethod == u"merchant_delivery" ? u"merchant_delivery"_s
                                                                                : u"platform_delivery"_s));
    _paymentStatusPill->setText(texts.paymentStatusLabel(order.paymentStatus));

    // A store without a name is shown by its slug, so the line is blank only if both are empty.
    _storeName->setText(order.merchantName.isEmpty() ? order.merchantSlug : order.merchantName);
    // One status source: the chip tells the order's, the tracking card its shipment's;
    // this card names the payment's, and the delivery's only for an order without a
    // shipment to track.
    _storeStatus->setText(texts.t(u"payment_status"_s) + u": "_s
                          + texts.paymentStatusLabel(order.paymentStatus));
    _storeShipment->setVisible(!order.shipment.has_value());
    _storeShipment->setText(texts.t(u"delivery"_s) + u": "_s
                            + texts.deliveryStatusLabel(order.deliveryStatus));
    _storeCash->setVisible(order.cashCollection.has_value());
    if (order.cashCollection)
        _storeCash->setText(texts.t(u"cash_on_delivery"_s) + u": "_s
                            + texts.cashCollectionStatusLabel(order.cashCollection->status));
}

void OrderDetailScreen::_showTracking(const OrderModel &order)
{
    // Hiding the card is enough for an order without a shipment: the return below leaves the old
    // texts in place, and they are set again before the card is next shown.
    _trackingCard->setVisible(order.shipment.has_value());
    if (!order.shipment)
        return;
    const AppLocalizations texts = AppLocalizations::of(this);
    const ShipmentModel &shipment = *order.shipment;
    _trackingCard->setTitle(texts.t(u"tracking"_s));
    // The lines of this card follow one pattern: visibility depends on the value, and the text is
    // set either way, so a hidden line may hold a label with nothing after it.
    _trackingNumber->setVisible(!shipment.trackingCode.isEmpty());
    _trackingNumber->setText(texts.t(u"tracking_number"_s) + u": "_s
                             + themedlabel::isolatedLtr(shipment.trackingCode));
    _trackingDriver->setVisible(!shipment.driverName.isEmpty());
    _trackingDriver->setText(bidicontrols::labelled(texts.t(u"assigned_driver"_s), shipment.driverName));
    // With no ratings there is no average worth showing. An average of 4.66 from 12 ratings reads
    // "4.7 (12)": one decimal, then the count.
    _trackingRating->setVisible(shipment.driverRatingCount > 0);
    _trackingRating->setText(
        bidicontrols::labelled(texts.t(u"rating"_s),
                               QString::number(shipment.driverRatingAvg, 'f', 1) + u" ("_s
                                   + QString::number(shipment.driverRatingCount) + u")"_s));
    _trackingStatus->setText(texts.t(u"shipment"_s) + u": "_s
                             + texts.shipmentStatusLabel(shipment.currentStatus));
    _yourRating->setVisible(order.driverRating.has_value());
    // The optional is tested before its comment is read; a rating without a comment shows only the
    // rating line, such as "4/5".
    _yourComment->setVisible(order.driverRating && !order.driverRating->comment.isEmpty());
    if (order.driverRating) {
        _yourRating->setText(texts.t(u"your_driver_rating"_s) + u": "_s
                             + QString::number(order.driverRating->rating) + u"/5"_s);
        _yourComment->setText(order.driverRating->comment);
    }
}

// The address and the notes.
void OrderDetailScreen::_showAddress(const OrderModel &order)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // Splits the stored address into the parts to print and the notes for the delivery, which are
    // shown on separate lines. Two parts "A" and "B" become "A, B".
    const OrderAddressLines address = OrderAddressLines::read(order.deliveryAddressSnapshot);
    _addressCard->setTitle(texts.t(u"delivery_address"_s));
    _addressLine->setText(address.parts.join(u", "_s));
    // Notes made of nothing but spaces count as none. The trimming serves only this test; the text
    // itself is shown as it was written. The order's notes below are treated the same way.
    _addressNotes->setVisible(!address.deliveryNotes.trimmed().isEmpty());
    _addressNotes->setText(address.deliveryNotes);
    // The address is the customer's own text, in any script: it starts where the page starts.
    for (QLabel *each : { _addressLine, _addressNotes })
        themedlabel::alignToStart(each, layoutDirection());

    _notesCard->setVisible(!order.notes.trimmed().isEmpty());
    _notesCard->setTitle(texts.t(u"notes"_s));
    _notes->setText(order.notes);
}

void OrderDetailScreen::_showActions(const OrderModel &order)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool returnable = order.canRequestReturn();
    // A driver can be rated only after delivery and only if the shipment names one. The shipment
    // is tested first, as it is optional.
    const bool ratable = order.shipment && !order.shipment->driverId.isEmpty() && order.isDelivered();
    _confirm->setVisible(order.canConfirmReceipt());
    _confirm->setLabel(texts.t(u"delivered_and_paid"_s));
    _returnOrder->setVisible(returnable);
    _returnOrder->setText(texts.t(u"submit_return_request"_s));
    // Made again on each call, because the colour is baked into the icon and toneColor() answers
    // for the theme in use now.
    _returnOrder->setIcon(appicons::icon(u"assignment_return"_s, toneColor(Tone::accent)));
    _rate->setVisible(ratable);
    // A rating already given does not hide the button; it only turns it into an update.
    _rate->setText(texts.t(order.driverRating ? u"update_driver_rating"_s : u"rate_driver"_s));
    _rate->setIcon(appicons::icon(u"star"_s, toneColor(Tone::accent)));
    _support->setText(texts.t(u"get_support"_s));
    _support->setIcon(appicons::icon(u"support_agent"_s, toneColor(Tone::accent)));
}

void OrderDetailScreen::_fillLines(const OrderModel &order, const QString &language)
{
    // takeAt() only takes the item out of the layout, and deleting an item does not delete its
    // widget, so both are deleted, the widget first because it is reached through the item. Rows
    // and dividers are added as widgets, never as bare layouts, so nothing stays behind.
    while (QLayoutItem *item = _lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool delivered = order.isDelivered();
    // The widget that `_lines` lays out. New rows get it as parent from the start, so they are
    // never windows of their own.
    QWidget *parent = _lines->parentWidget();
    for (int i = 0; i < order.items.size(); ++i) {
        const OrderItemModel &item = order.items.at(i);
        // A divider goes before each row but the first: three items give two dividers and five
        // widgets in the column.
        if (i > 0)
            _lines->addWidget(paletteDivider(parent));
        auto *row = new QWidget(parent);
        row->setObjectName(u"orderDetailLine"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(appspacing::md);

        // Created without a parent because the card below takes it as its content.
        auto *quantity
            = label(TextRole::titleSmall, u"orderDetailLineQuantity"_s, nullptr, Tone::accent, QFont::Bold);
        quantity->setAlignment(Qt::AlignCenter);
        quantity->setWordWrap(false);
        quantity->setText(u"x"_s + QString::number(item.quantity));
        auto *tile = new AppCard(
            quantity,
            { .padding = QMargins(4, 4, 4, 4), .radius = 14, .fill = Tone::warmTint, .borderOpacity = 0.0 },
            row);
        // The fixed size lets the titles of different lines start at the same place, whether the
        // tile says "x1" or "x12". With a padding of 4 on each side at most 46 of the 54 is left
        // for the text.
        tile->setFixedSize(54, 54);
        line->addWidget(tile, 0, Qt::AlignTop);

        auto *column = new QVBoxLayout;
        column->setSpacing(appspacing::xs);
        // The labels must be direct children of `row`, though `column` lays them out: the
        // alignment loop below finds them by object name among the row's direct children. The
        // option label may not exist; the lookup then gives null and the loop skips it.
        auto *title = label(TextRole::bodyLarge, u"orderDetailLineTitle"_s, row, Tone::text, QFont::Bold);
        title->setText(item.titleSnapshot);
        auto *unit = label(TextRole::bodySmall, u"orderDetailLineUnit"_s, row, Tone::muted);
        unit->setText(MoneyFormatter::formatIqd(item.unitPriceMinor, language));
        column->addWidget(title);
        column->addWidget(unit);
        // The option comes from the snapshot stored with the item; if it is missing there, no
        // label is made, so it leaves no gap.
        const QString option = snapshotText(item.variantSnapshot, "option_summary");
        if (!option.isEmpty()) {
            auto *variant = label(TextRole::bodySmall, u"orderDetailLineOption"_s, row, Tone::muted);
            variant->setText(option);
            column->addWidget(variant);
        }
        // A product's name can be Arabic in an English page and the other way round.
        for (const QString &name :
             { u"orderDetailLineTitle"_s, u"orderDetailLineUnit"_s, u"orderDetailLineOption"_s })
            if (auto *each = row->findChild<QLabel *>(name, Qt::FindDirectChildrenOnly))
                themedlabel::alignToStart(each, layoutDirection());
        // The review page is opened by the product's slug, so a line without one gets no review
        // button, and the return button is withheld with it.
        if (delivered && item.productSlug && !item.productSlug->isEmpty())
            _addLineActions(order, item, row, column);
        // The stretch gives the texts the spare width and keeps the line's total at the end of the
        // row.
        line->addLayout(column, 1);
        auto *lineTotal = label(TextRole::bodyLarge, u"orderDetailLineTotal"_s, row, Tone::text, QFont::Bold);
        lineTotal->setWordWrap(false);
        lineTotal->setText(MoneyFormatter::formatIqd(item.lineTotalMinor, language));
        line->addWidget(lineTotal, 0, Qt::AlignTop);
        _lines->addWidget(row);
    }
}

// A delivered line's review and return buttons, each when it applies.
void OrderDetailScreen::_addLineActions(const OrderModel &order, const OrderItemModel &item, QWidget *row,
                                        QVBoxLayout *column)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // An existing review keeps the button even when `canReview` is false: an item with a review id
    // then offers to edit it, one without an id and with `canReview` true offers a first review.
    const bool reviewable = item.canReview || !item.reviewId.isEmpty();
    // An item with an active return request gets no second return button.
    const bool refunding = order.hasActiveRefundForItem(item.id);
    auto *actionsBox = new QWidget(row);
    auto *actions = new FlowLayout(actionsBox, appspacing::md, appspacing::md);
    actions->setContentsMargins(0, appspacing::sm, 0, 0);
    if (reviewable) {
        auto *review = new QPushButton(actionsBox);
        review->setObjectName(u"orderDetailLineReview"_s);
        review->setProperty("buttonStyle", u"outlined"_s);
        review->setCursor(Qt::PointingHandCursor);
        review->setText(texts.t(item.reviewId.isEmpty() ? u"review"_s : u"edit_review"_s));
        review->setIcon(appicons::icon(u"rate_review"_s, toneColor(Tone::accent)));
        // The item is captured by value: `_order` can be replaced by a live message or a reload
        // while this row is still shown, and a reference into the old order would dangle.
        connect(review, &QPushButton::clicked, this, [this, item] { detach(_openReview(item)); });
        actions->addWidget(review);
    }
    if (!refunding) {
        auto *ret = new QPushButton(actionsBox);
        ret->setObjectName(u"orderDetailLineReturn"_s);
        ret->setProperty("buttonStyle", u"outlined"_s);
        ret->setCursor(Qt::PointingHandCursor);
        ret->setText(texts.t(u"return_request"_s));
        ret->setIcon(appicons::icon(u"assignment_return"_s, toneColor(Tone::accent)));
        // The return page gets the order's id, not this item's; true only makes _openReturn()
        // reload whatever the page answers.
        connect(ret, &QPushButton::clicked, this, [this] { detach(_openReturn(true)); });
        actions->addWidget(ret);
    }
    // The box was created before it was known whether a button applies. Left empty it would still
    // take up its top margin and the column's spacing, so it is deleted, and its layout goes with
    // it.
    if (actions->count() > 0)
        column->addWidget(actionsBox);
    else
        delete actionsBox;
}

void OrderDetailScreen::_fillRefunds(const OrderModel &order)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // Emptied the same way as `_lines`, and before the test for an empty list, so that no old
    // request stays behind in the hidden section.
    while (QLayoutItem *item = _refunds->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _refundsSection->setVisible(!order.refundRequests.isEmpty());
    _refundsHeading->setText(texts.t(u"return_requests"_s));
    QWidget *parent = _refunds->parentWidget();
    for (int i = 0; i < order.refundRequests.size(); ++i) {
        const RefundRequestModel &refund = order.refundRequests.at(i);
        if (i > 0)
            _refunds->addWidget(paletteDivider(parent));
        auto *row = new QWidget(parent);
        row->setObjectName(u"orderDetailRefundRow"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *column = new QVBoxLayout;
        column->setSpacing(appspacing::xs);
        auto *title = label(TextRole::bodyLarge, u"orderDetailRefundTitle"_s, row, Tone::text, QFont::Bold);
        // A request without an item title stands for a return of the whole order.
        title->setText(refund.itemTitle.isEmpty() ? texts.t(u"entire_order"_s) : refund.itemTitle);
        auto *reason = label(TextRole::bodyMedium, u"orderDetailRefundReason"_s, row);
        reason->setText(texts.refundReasonLabel(refund.reason));
        column->addWidget(title);
        column->addWidget(reason);
        // The label exists only when there are details; the loop below accepts its absence, as in
        // _fillLines().
        if (!refund.details.isEmpty()) {
            auto *details = label(TextRole::bodySmall, u"orderDetailRefundDetails"_s, row, Tone::muted);
            details->setText(refund.details);
            column->addWidget(details);
        }
        for (const QString &name :
             { u"orderDetailRefundTitle"_s, u"orderDetailRefundReason"_s, u"orderDetailRefundDetails"_s })
            if (auto *each = row->findChild<QLabel *>(name, Qt::FindDirectChildrenOnly))
                themedlabel::alignToStart(each, layoutDirection());
        auto *time = label(TextRole::bodySmall, u"orderDetailRefundTime"_s, row, Tone::muted);
        time->setText(DateFormat::format(refund.createdAt, DateFormat::Pattern::monthDayYearTime));
        column->addWidget(time);
        line->addLayout(column, 1);
        auto *chip = new RefundStatusChip(refund.status, row);
        chip->setObjectName(u"orderDetailRefundStatus"_s);
        line->addWidget(chip, 0, Qt::AlignTop);
        _refunds->addWidget(row);
    }
}

// Starts the load and lets it run without waiting for it. The retry on the not-found page is the
// other way into _start().
void OrderDetailScreen::firstFrame()
{
    detach(_start());
}

// The steps run in order: load, read the token, connect. A load that failed for another reason
// than "not found" still goes on to the socket, so the reload handed to it can bring the order
// later; until then _onMessage() drops what arrives.
QCoro::Task<> OrderDetailScreen::_start()
{
    QPointer self(this);
    co_await _loadOrder();
    // A missing order has nothing to follow: no socket, no reloads.
    if (!self || _notFound)
        co_return;
    // Without a token, or with an empty one, the order stays on screen and simply gets no live
    // updates.
    const std::optional<QString> token = co_await read<SecureStorageService>().getAccessToken();
    if (!self || !token || token->isEmpty())
        co_return;
    // Found again after it was missing: a fresh connection replaces the stopped one.
    if (_socket)
        _socket->deleteLater();
    // The socket is a child of the screen, so its message callback can hold `this`. The reload
    // below holds the QPointer instead, because a reload already under way can outlast both.
    _socket = new WebSocketService([this](const QJsonObject &message) { _onMessage(message); }, this);
    WebSocketService::ReloadOperation reload = [self] { return _fallbackReload(self); };
    // The id is percent-encoded to stay a single path segment: an id "a/b" becomes "a%2Fb" and
    // does not add a level to the path.
    const QString path = u"ws/orders/"_s + QString::fromLatin1(QUrl::toPercentEncoding(_orderId)) + u"/"_s;
    co_await _socket->connect(std::move(reload), *token, path);
}

QCoro::Task<> OrderDetailScreen::_loadOrder()
{
    QPointer self(this);
    _loadStarted = true;
    // A count and not a flag, because loads overlap: a refresh during a catch-up takes it from 1
    // to 2, and the page stays busy until both have ended. The rebuild is asked for before the
    // wait, so that the busy state shows and an old failure is withdrawn.
    ++_loadsRunning;
    markNeedsRebuild();
    // The page keeps its own copy of the order and tells its failure through its page
    // states; "not found" has a page of its own.
    PageLoaded<OrderModel> loaded = co_await pageLoad(read<OrdersProvider>().loadOrder(_orderId));
    // Tested before the count is lowered, since that is already a member. `loaded` lives in the
    // coroutine's own frame and stays valid either way.
    if (!self)
        co_return;
    std::optional<OrderModel> &fresh = loaded.value;
    // Not found is kept apart from other failures because it takes a shown order away, while any
    // other failure leaves it.
    const bool notFound = loaded.failure && loaded.failure->isNotFound();
    const QString error = loaded.failure ? loaded.failure->text : QString();
    --_loadsRunning;
    // Overlapping loads: the last to finish decides what shows.
    if (fresh) {
        // A loaded order clears both errors and the not-found mark, so nothing from an earlier
        // attempt is left to show.
        _order = std::move(fresh);
        _reloadError.clear();
        _loadError.clear();
        _notFound = false;
    } else if (notFound) {
        // Drops the order even if it was on screen. `_loadError` may keep an old text, but
        // rebuild() ignores it while `_notFound` is set.
        _order.reset();
        _reloadError.clear();
        _notFound = true;
    } else if (_order) {
        // The shown order stays and the error goes on the line above it, with its own retry.
        _reloadError = error;
    } else {
        // Nothing to show but the error. Clearing `_notFound` matters when the retry on the
        // not-found page fails for another reason: the page then tells that failure instead of
        // still claiming the order is missing.
        _loadError = error;
        _notFound = false;
    }
    markNeedsRebuild();
}

// Takes the pointer as a parameter, so it is copied into the coroutine's frame and does not depend
// on the lambda that started it. It is tested at once, as the screen may be gone before the reload
// begins.
QCoro::Task<> OrderDetailScreen::_fallbackReload(QPointer<OrderDetailScreen> self)
{
    if (!self)
        co_return;
    // Only "not found" ends the reloads below; after any other failure the socket is left as it is
    // and may ask again.
    co_await self->_loadOrder();
    // The order is gone: the reloads stop for good.
    if (self && self->_notFound && self->_socket)
        self->_socket->dispose();
}

void OrderDetailScreen::_onMessage(const QJsonObject &message)
{
    // A message that is no order update gives an empty optional. The test below checks that first,
    // then the id, then that an order is loaded, as the comparison at the end needs both.
    const std::optional<OrderLiveUpdate> update = OrderLiveUpdate::fromMessage(message);
    // Never turns the not-found page into an order, never moves the order back.
    if (!update || update->orderId != _orderId || !_order || !update->isNewerThan(*_order))
        return;
    // A copy and not a reference, because the next line overwrites `_order` and the old statuses
    // are still needed for the comparison.
    const OrderModel before = *_order;
    _order = update->applyTo(*_order);
    markNeedsRebuild();
    // What the event carries shows at once; a step also brings what it does not carry
    // (the history, the cash, the driver): one quiet reload, and one more after it when
    // another step came while it was on its way (its answer may predate that step).
    const bool stepped = _order->status != before.status
        || (_order->shipment && before.shipment
            && _order->shipment->currentStatus != before.shipment->currentStatus);
    // When neither the order's status nor the shipment's has changed, the patched fields are
    // enough and nothing is fetched. A shipment that first appears does not count as a step by
    // itself, since there is no earlier status to compare.
    if (!stepped)
        return;
    // The first step finds `_catchingUp` false and starts a reload. A second and a third step
    // during that reload both set `_catchUpAgain` to true, which still means one further reload:
    // three steps, two loads.
    _catchUpAgain = _catchingUp;
    if (!_catchingUp) {
        // Set before the start, because the coroutine runs at once up to its first wait. Set
        // afterwards, it could overwrite the false that a finished _catchUp() has already written,
        // and no later step would start a reload.
        _catchingUp = true;
        detach(_catchUp());
    }
}

QCoro::Task<> OrderDetailScreen::_catchUp()
{
    QPointer self(this);
    do {
        // Cleared before the load and not after it: a step that arrives during the wait sets it
        // again, and clearing it afterwards would lose that step.
        _catchUpAgain = false;
        co_await _loadOrder();
        if (!self)
            co_return;
    } while (_catchUpAgain);
    // There is no wait between the loop's last test and this line, so no message can slip in
    // between and find a catch-up that is about to end.
    _catchingUp = false;
}

QCoro::Task<> OrderDetailScreen::_confirmReceipt()
{
    QPointer self(this);
    // Kept in a named local, so it lives in the coroutine's frame for as long as run() is waiting.
    // The id is copied into it.
    const auto confirm = [this, id = _orderId] { return read<OrdersProvider>().confirmReceipt(id); };
    const bool confirmed = co_await _confirming->run(confirm);
    if (!self || !confirmed)
        co_return;
    // The order is not changed by hand after a confirmation; the reload brings the new state, and
    // canConfirmReceipt() then decides whether the button stays.
    co_await _loadOrder();
}

QCoro::Task<> OrderDetailScreen::_openReturn(bool fromLine)
{
    QPointer self(this);
    const std::optional<bool> sent
        = co_await navigator().pushNamed<bool>(routenames::returnRequest, _orderId);
    // A page closed without an answer gives an empty optional, which counts as false. From the
    // order's button that means no reload; from a line's button the order is loaded again in any
    // case.
    if (!self)
        co_return;
    if (fromLine || sent.value_or(false))
        co_await _loadOrder();
}

// Takes the item by value, so the coroutine has its own copy: the button and the lambda holding
// the other copy may be deleted while the review page is open.
QCoro::Task<> OrderDetailScreen::_openReview(OrderItemModel item)
{
    QPointer self(this);
    // The route is looked up first, and a page saying that reviews are unavailable is pushed when
    // it is not registered; nothing is reloaded then.
    if (!navigator().routes().contains(routenames::productReviews)) {
        navigator().push(new UnavailableScreen(u"reviews"_s));
        co_return;
    }
    // `canReview` repeats the rule of the button, so an existing review can still be edited.
    // Without an earlier rating the key is present but holds an invalid QVariant, which keeps
    // "none" distinct from a number.
    QVariantMap arguments { { u"slug"_s, item.productSlug.value_or(QString()) },
                            { u"title"_s, item.titleSnapshot },
                            { u"canReview"_s, item.canReview || !item.reviewId.isEmpty() },
                            { u"orderItemId"_s, item.id },
                            { u"initialRating"_s,
                              item.reviewRating ? QVariant(item.reviewRating.value()) : QVariant() },
                            { u"initialComment"_s, item.reviewComment } };
    // The answer is not looked at: the order is loaded again however the page was closed, so the
    // line shows the review as it now stands.
    co_await navigator().pushNamed<bool>(routenames::productReviews, arguments);
    if (!self)
        co_return;
    co_await _loadOrder();
}

QCoro::Task<> OrderDetailScreen::_rateDriver()
{
    QPointer self(this);
    // The order may have been dropped as not found since the button was last shown, and the sheet
    // needs one to be built from.
    if (!_order)
        co_return;
    // Closing the sheet without saving gives no value or false, and the page is left as it is.
    const std::optional<bool> saved
        = co_await presentFullHeight(this, new DriverRatingSheet(*_order), u"driverRatingBottomSheet"_s);
    if (!self || !saved.value_or(false))
        co_return;
    // The reload comes before the message, so a successful one has brought the new rating by the
    // time the message appears. The message tells of the saving and is shown even if the reload
    // failed.
    co_await _loadOrder();
    if (!self)
        co_return;
    showMessage(AppLocalizations::of(this).t(u"driver_rating_saved"_s));
}

void OrderDetailScreen::_openSupport()
{
    // Hands over the order's id as the argument, with a text key for the case that the route is
    // unavailable. Unlike the other actions, this one loads nothing afterwards.
    openRouteOrUnavailable(navigator(), routenames::supportTickets, _orderId, u"get_support"_s);
}
