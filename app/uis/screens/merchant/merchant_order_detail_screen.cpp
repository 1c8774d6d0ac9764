/*
 * Shows one order of the store and runs the steps the store can take on it: next status, delivery
 * assignment, cash confirmation, refund decisions and the invoice print. build() makes the fixed
 * cards once; rebuild() looks the order up in the MerchantProvider by its id, and _showOrder()
 * fills the cards and hides those that do not apply. Item rows and refund cards are the parts made
 * anew on each pass. The actions are coroutines that ask, set _changing, send through the provider
 * and clear the flag again, so one change runs at a time. After each await they check that the
 * screen still exists.
 */
#include "uis/screens/merchant/merchant_order_detail_screen.h"

#include "classes/models/order/merchant_order_rules.h"
#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "services/printing/invoice_print_service.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/page_load.h"
#include "toolkit/pill.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/server_text.h"
#include "uis/screens/merchant/merchant_assignment_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/divider.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/merchant/merchant_refund_card.h"
#include "uis/widgets/order/order_address_lines.h"
#include "uis/widgets/order/order_event_timeline.h"
#include "uis/widgets/order/order_section_card.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// A card around a column; the column is given back to fill.
AppCard *orderColumnCard(const QString &name, QVBoxLayout **column, QWidget *parent)
{
    // The column handed back is the layout of this inner widget, not of the card, so the card is
    // found two parents above the column; _showOrder() uses that to hide the items card.
    auto *content = new QWidget;
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(appspacing::sm);
    auto *card = new AppCard(content, parent);
    card->setObjectName(name);
    return card;
}

// One order line: the quantity box, the title with the unit price and the variant, the
// line total at the end.
QWidget *itemRow(const OrderItemModel &item, const QString &currency, const QString &language)
{
    auto *row = new QWidget;
    row->setObjectName(u"merchantOrderItem"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, appspacing::xs, 0, appspacing::xs);
    layout->setSpacing(appspacing::md);
    // A quantity of 3 reads "x3".
    auto *quantity = new Pill(u"x%1"_s.arg(item.quantity), row);
    quantity->setObjectName(u"merchantOrderItemQuantity"_s);
    quantity->setRadius(8);
    layout->addWidget(quantity, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = themedlabel::create(TextRole::bodyLarge, u"merchantOrderItemTitle"_s, row, Tone::text);
    title->setText(item.titleSnapshot);
    texts->addWidget(title);
    QLabel *price = themedlabel::create(TextRole::bodySmall, u"merchantOrderItemPrice"_s, row, Tone::muted);
    // The order line brings amounts in minor units but no currency; the order's currency is passed
    // in for both the unit price and the line total.
    price->setText(MoneyFormatter::format(item.unitPriceMinor, currency, language));
    texts->addWidget(price);
    // A line without this entry gives an empty text, and then no variant label is made at all.
    const QString option = item.variantSnapshot.value(u"option_summary"_s).toString();
    if (!option.isEmpty()) {
        QLabel *variant
            = themedlabel::create(TextRole::bodySmall, u"merchantOrderItemVariant"_s, row, Tone::muted);
        variant->setText(option);
        texts->addWidget(variant);
    }
    layout->addLayout(texts, 1);
    QLabel *total = themedlabel::create(TextRole::titleSmall, u"merchantOrderItemTotal"_s, row, Tone::accent);
    total->setText(MoneyFormatter::format(item.lineTotalMinor, currency, language));
    layout->addWidget(total, 0, Qt::AlignTop);
    return row;
}

void clearColumn(QVBoxLayout *column, int keep)
{
    // Takes from the same index each time, because the later entries move up. With four entries
    // and keep 1, index 1 is taken three times and the first entry remains.
    while (column->count() > keep) {
        QLayoutItem *item = column->takeAt(keep);
        // Deleted later and not at once, since the widget may hold the button whose click is still
        // being handled. Spacers have no widget and need only the item deleted.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        // takeAt() hands the item over to the caller, and deleting a layout item does not delete
        // the widget it held.
        delete item;
    }
}

} // namespace

// Only the id is kept. The order itself is read from the provider on each rebuild, so the page has
// no copy of its own that could grow old.
MerchantOrderDetailScreen::MerchantOrderDetailScreen(QString orderId, QWidget *parent)
    : Screen(parent)
    , _orderId(std::move(orderId))
{
    setObjectName(u"merchantOrderDetail"_s);
}

// Makes the widgets that stay for the life of the screen; their order in the column is their order
// on the page. Texts and visibility are left to rebuild(), so nothing here depends on an order
// being loaded.
void MerchantOrderDetailScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    _printButton = new QToolButton(_appBar);
    _printButton->setObjectName(u"merchantOrderPrint"_s);
    _printButton->setAutoRaise(true);
    _printButton->setIconSize(QSize(24, 24));
    _appBar->addTrailing(_printButton);
    _printing = new GuardedAction(this, _printButton);
    connect(_printButton, &QToolButton::clicked, this, [this] { detach(_print()); });
    layout->addWidget(_appBar);

    _states = new PageStates(this);
    _states->setPartNames(u"merchantOrder"_s);
    layout->addWidget(_states, 1);

    _page = new RefreshableScrollPage;
    _page->setObjectName(u"merchantOrderPage"_s);
    _page->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::xl));
    // First load, pull to refresh and retry all come through the page's refresh(), and so all end
    // in _load().
    _page->setRefreshHandler([this] { return _load(); });
    _states->setContent(_page);
    _states->setOnRetry([this] { detach(_page->refresh()); });
    _states->addAction(_page->refreshAction());
    QVBoxLayout *page = _page->column();
    page->setSpacing(appspacing::lg);
    QWidget *host = _page->content();

    // The page for an order the store does not have.
    _notFoundPage = new QWidget(host);
    auto *notFound = new QVBoxLayout(_notFoundPage);
    _notFound
        = themedlabel::create(TextRole::titleMedium, u"merchantOrderNotFound"_s, _notFoundPage, Tone::muted);
    _notFound->setAlignment(Qt::AlignCenter);
    notFound->addStretch(1);
    notFound->addWidget(_notFound);
    notFound->addStretch(1);
    page->addWidget(_notFoundPage);

    page->addWidget(_buildHeaderCard(host));
    page->addWidget(_buildCustomerCard(host));
    page->addWidget(_buildPickupCard(host));
    _buildAddressAndNotes(page, host);
    QVBoxLayout *items = nullptr;
    AppCard *itemsCard = orderColumnCard(u"merchantOrderItemsCard"_s, &items, host);
    _itemsColumn = items;
    _itemsColumn->setSpacing(appspacing::xs);
    page->addWidget(itemsCard);
    _buildActions(page, host);

    _returnsCard = new OrderSectionCard(
        { .card = u"merchantOrderReturnsCard"_s, .heading = u"merchantOrderReturnsHeading"_s }, host);
    _returnsColumn = _returnsCard->column();
    page->addWidget(_returnsCard);
    _historyCard = new OrderSectionCard(
        { .card = u"merchantOrderHistoryCard"_s, .heading = u"merchantOrderHistoryHeading"_s }, host);
    _timeline = new OrderEventTimeline(_historyCard->content());
    _historyCard->column()->addWidget(_timeline);
    page->addWidget(_historyCard);
    page->addStretch(1);
}

// The number in a fixed-width face, the status, the total and the time.
QWidget *MerchantOrderDetailScreen::_buildHeaderCard(QWidget *host)
{
    QVBoxLayout *column = nullptr;
    AppCard *card = orderColumnCard(u"merchantOrderHeaderCard"_s, &column, host);
    auto *top = new QHBoxLayout;
    _number
        = themedlabel::create(TextRole::titleLarge, u"merchantOrderNumber"_s, card->content(), Tone::text);
    // The system's fixed-width font brings its own size, so the size of the title role is copied
    // onto it below.
    QFont mono = themedlabel::weighted(QFontDatabase::systemFont(QFontDatabase::FixedFont), QFont::Bold);
    const QFont base = AppTheme::textStyle(TextRole::titleLarge).font;
    // A QFont holds its size either in pixels or in points and reports -1 for the other. A base of
    // 22 pixels is copied as pixels; a base set in points reports -1 here and goes through the
    // point size.
    if (base.pixelSize() > 0)
        mono.setPixelSize(base.pixelSize());
    else
        mono.setPointSizeF(base.pointSizeF());
    _number->setFont(mono);
    _status = new OrderStatusChip({}, card->content());
    _status->setObjectName(u"merchantOrderStatus"_s);
    top->addWidget(_number, 1);
    top->addWidget(_status);
    column->addLayout(top);
    _total = themedlabel::create(TextRole::headlineSmall, u"merchantOrderTotal"_s, card->content(),
                                 Tone::accent);
    _total->setFont(themedlabel::weighted(_total->font(), QFont::ExtraBold));
    column->addWidget(_total);
    _created
        = themedlabel::create(TextRole::bodySmall, u"merchantOrderCreated"_s, card->content(), Tone::muted);
    column->addWidget(_created);
    return card;
}

// The customer, then one line each for the payment method, the payment's status and the
// cash collection. The order's status is the chip's and the delivery's the hand-off's:
// each status shows once, named for what it is.
QWidget *MerchantOrderDetailScreen::_buildCustomerCard(QWidget *host)
{
    auto *card = new OrderSectionCard(
        { .card = u"merchantOrderCustomerCard"_s, .heading = u"merchantOrderCustomerHeading"_s }, host);
    _customerCard = card;
    QVBoxLayout *column = card->column();
    _customerName = themedlabel::create(TextRole::bodyLarge, u"merchantOrderCustomerName"_s, card->content(),
                                        Tone::text);
    _customerPhone = themedlabel::create(TextRole::bodyMedium, u"merchantOrderCustomerPhone"_s,
                                         card->content(), Tone::muted);
    column->addWidget(_customerName);
    column->addWidget(_customerPhone);
    // Each pair is a text key and an icon name. The key also becomes part of the object names and
    // the key in _details and _detailRows, so _showOrder() must ask for exactly these strings.
    const QList<std::pair<QString, QString>> rows { { u"payment_method"_s, u"payments"_s },
                                                    { u"payment_status"_s, u"receipt_long"_s },
                                                    { u"cash_on_delivery"_s, u"payments"_s } };
    for (const auto &[key, icon] : rows) {
        auto *row = new QWidget(card->content());
        row->setObjectName(u"merchantOrderDetailRow_"_s + key);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(appspacing::sm);
        line->addWidget(new ToneIcon(icon, Tone::accent, 18, row));
        QLabel *label = themedlabel::create(TextRole::bodyMedium, u"merchantOrderDetailLabel_"_s + key, row,
                                            Tone::muted);
        // No pointer to this label is kept. The property carries its text key, by which
        // _showOrder() finds the label and translates it on each pass.
        label->setProperty("labelKey", key);
        line->addWidget(label);
        QLabel *value
            = themedlabel::create(TextRole::bodyMedium, u"merchantOrderDetail_"_s + key, row, Tone::text);
        value->setFont(themedlabel::weighted(value->font(), QFont::Bold));
        line->addWidget(value, 1);
        _details.insert(key, value);
        // The row is kept beside its value label so that icon, label and value can be hidden
        // together.
        _detailRows.insert(key, row);
        column->addWidget(row);
    }
    return card;
}

// The pickup hand-off: what the driver is shown, who carries it, the payout, and the
// button that assigns the delivery.
QWidget *MerchantOrderDetailScreen::_buildPickupCard(QWidget *host)
{
    _pickupCard = new OrderSectionCard(
        { .card = u"merchantOrderPickupCard"_s, .heading = u"merchantOrderPickupHeading"_s }, host);
    QVBoxLayout *column = _pickupCard->column();
    _pickupText = themedlabel::create(TextRole::bodySmall, u"merchantOrderPickupText"_s,
                                      _pickupCard->content(), Tone::muted);
    column->addWidget(_pickupText);
    // _showPickup() looks the lines up by these keys and uses the result without a null test, so a
    // key there that is missing here would give a null pointer. The list is also the order on the
    // card.
    for (const QString &key : { u"tracking_number"_s, u"assigned_driver"_s, u"order_company"_s,
                                u"driver_payout"_s, u"shipment_status"_s }) {
        QLabel *line = themedlabel::create(TextRole::bodyMedium, u"merchantOrderPickup_"_s + key,
                                           _pickupCard->content(), Tone::text);
        _pickupLines.insert(key, line);
        column->addWidget(line);
    }
    _assign = new QPushButton(_pickupCard->content());
    _assign->setObjectName(u"merchantOrderAssign"_s);
    _assign->setProperty("buttonStyle", u"outlined"_s);
    connect(_assign, &QPushButton::clicked, this, [this] { detach(_promptDriverAssignment()); });
    column->addWidget(_assign);
    return _pickupCard;
}

void MerchantOrderDetailScreen::_buildAddressAndNotes(QVBoxLayout *page, QWidget *host)
{
    _addressCard = new OrderSectionCard(
        { .card = u"merchantOrderAddressCard"_s, .heading = u"merchantOrderAddressHeading"_s }, host);
    QWidget *content = _addressCard->content();
    _addressLabel
        = themedlabel::create(TextRole::bodyLarge, u"merchantOrderAddressLabel"_s, content, Tone::text);
    _addressPlace
        = themedlabel::create(TextRole::bodyMedium, u"merchantOrderAddressPlace"_s, content, Tone::text);
    _addressStreet
        = themedlabel::create(TextRole::bodyMedium, u"merchantOrderAddressStreet"_s, content, Tone::text);
    _addressLandmark
        = themedlabel::create(TextRole::bodySmall, u"merchantOrderAddressLandmark"_s, content, Tone::muted);
    _addressNotes
        = themedlabel::create(TextRole::bodySmall, u"merchantOrderAddressNotes"_s, content, Tone::muted);
    // Belongs to the coordinates below it; _showAddress() shows and hides the two together.
    _addressSeparator = paletteDivider(content);
    _addressCoordinates = themedlabel::create(TextRole::bodySmall, u"merchantOrderAddressCoordinates"_s,
                                              content, Tone::muted);
    _addressCoordinates->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Selectable, so that the coordinates can be copied out of the page.
    _addressCoordinates->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The list type is written out because the entries are of different pointer types, labels and
    // a plain widget, from which no common type would be deduced.
    for (QWidget *widget :
         std::initializer_list<QWidget *> { _addressLabel, _addressPlace, _addressStreet, _addressLandmark,
                                            _addressNotes, _addressSeparator, _addressCoordinates })
        _addressCard->column()->addWidget(widget);
    page->addWidget(_addressCard);

    _notesCard = new OrderSectionCard(
        { .card = u"merchantOrderNotesCard"_s, .heading = u"merchantOrderNotesHeading"_s }, host);
    _notes = themedlabel::create(TextRole::bodyMedium, u"merchantOrderNotes"_s, _notesCard->content(),
                                 Tone::text);
    _notesCard->column()->addWidget(_notes);
    page->addWidget(_notesCard);
}

// The next step, the notice that the driver finishes the delivery, the cash.
void MerchantOrderDetailScreen::_buildActions(QVBoxLayout *page, QWidget *host)
{
    // Made without label and handler, as both depend on the order's next status; _showSteps() sets
    // them.
    _step = new PrimaryButton({}, {}, host);
    _step->setObjectName(u"merchantOrderStep"_s);
    page->addWidget(_step);
    // Made without a parent because it is passed to the card below as its content.
    _lockText = themedlabel::create(TextRole::bodyMedium, u"merchantOrderLockText"_s, nullptr, Tone::info);
    _lockText->setAlignment(Qt::AlignCenter);
    _lock = new AppCard(_lockText,
                        { .padding = QMargins(16, 16, 16, 16),
                          .fill = Tone::info,
                          .fillOpacity = 0.1,
                          .border = Tone::info,
                          .borderOpacity = 0.4 },
                        host);
    _lock->setObjectName(u"merchantOrderLock"_s);
    page->addWidget(_lock);
    _cash = new QPushButton(host);
    _cash->setObjectName(u"merchantOrderCash"_s);
    _cash->setProperty("buttonStyle", u"outlined"_s);
    connect(_cash, &QPushButton::clicked, this, [this] { detach(_promptCashConfirmation()); });
    page->addWidget(_cash);
}

// Ends in one of three ways: the state frame shows something other than the page, the page says
// that the order was not found, or _showOrder() fills the cards.
void MerchantOrderDetailScreen::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    _appBar->setTitle(texts.t(u"merchant_order"_s));
    _printButton->setToolTip(texts.t(u"print_invoice"_s));
    _printButton->setIcon(appicons::icon(u"print"_s, toneColor(Tone::text)));

    const std::optional<OrderModel> order = merchant.orderById(_orderId);
    // Set before the frame can end the method, so there is no print button while there is no order
    // to print, during the first load included.
    _printButton->setVisible(order.has_value());
    // An order the store does not have is said on the page itself.
    if (_states->follow({ .hasData = order.has_value(),
                          .busy = merchant.isBusy(),
                          .started = _loadStarted,
                          .error = _loadError,
                          .standsEmpty = true })
        != PageStates::State::content)
        return;
    // Reached without an order when the load has answered and left no error. _load() keeps a
    // not-found answer out of _loadError for this purpose.
    if (!order) {
        _notFoundPage->show();
        _notFound->setText(texts.t(u"order_not_found"_s));
        // Hides each card and shows the notice alone. The stretch at the end has no widget and is
        // passed over; _showOrder() does the reverse.
        for (int i = 0; i < _page->column()->count(); ++i) {
            if (QWidget *widget = _page->column()->itemAt(i)->widget())
                widget->setVisible(widget == _notFoundPage);
        }
        return;
    }
    _showOrder(*order, merchant.isBusy());
}

// Fills the page from top to bottom. The visibility of a section is set on each pass, shown or
// hidden, so nothing remains from an earlier state of the order.
void MerchantOrderDetailScreen::_showOrder(const OrderModel &order, bool busy)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = read<LocaleProvider>().locale();
    // Must come before the sections are filled: it shows each card, and the code after it hides
    // those without content. Run later, it would bring the hidden ones back.
    for (int i = 0; i < _page->column()->count(); ++i) {
        if (QWidget *widget = _page->column()->itemAt(i)->widget())
            widget->setVisible(widget != _notFoundPage);
    }

    // Header.
    _number->setText(themedlabel::isolatedLtr(merchantorderrules::orderNumber(order.id)));
    _status->setStatus(order.status);
    _total->setText(MoneyFormatter::format(order.grandTotalMinor, order.currency, language));
    _created->setVisible(order.createdAt.has_value());
    if (order.createdAt)
        _created->setText(DateFormat::format(*order.createdAt, DateFormat::Pattern::dateTime24));

    // Customer.
    _customerCard->setTitle(texts.t(u"customer"_s));
    _customerName->setText(servertext::line(order.customerName));
    _customerPhone->setVisible(!order.customerPhoneNumber.isEmpty());
    // Isolated as left-to-right text, so a leading plus sign keeps its place in a right-to-left
    // page.
    _customerPhone->setText(themedlabel::isolatedLtr(order.customerPhoneNumber));
    // Goes through all labels of the screen. One without the property yields an empty key and is
    // left alone; the labels made in _buildCustomerCard() get their translated text with a colon.
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString key = label->property("labelKey").toString();
        if (!key.isEmpty())
            label->setText(texts.t(key) + u":"_s);
    }
    _details.value(u"payment_method"_s)->setText(texts.paymentMethodLabel(order.paymentMethod));
    _details.value(u"payment_status"_s)->setText(texts.paymentStatusLabel(order.paymentStatus));
    // Hides the whole row, not just the value, when the order has no cash collection; the status
    // below is read only when there is one.
    _detailRows.value(u"cash_on_delivery"_s)->setVisible(order.cashCollection.has_value());
    if (order.cashCollection)
        _details.value(u"cash_on_delivery"_s)
            ->setText(texts.cashCollectionStatusLabel(order.cashCollection->status));

    _showPickup(order, busy);
    _showAddress(order);

    // Items: made anew, they are few and change only with the order.
    clearColumn(_itemsColumn, 0);
    for (int i = 0; i < order.items.size(); ++i) {
        // The divider goes before each row except the first, so three items get two dividers.
        if (i > 0)
            _itemsColumn->addWidget(paletteDivider(nullptr));
        _itemsColumn->addWidget(itemRow(order.items.at(i), order.currency, language));
    }
    // Goes from the column to the card's content and from there to the card itself, the nesting
    // made by orderColumnCard(). Without items the whole card disappears.
    _itemsColumn->parentWidget()->parentWidget()->setVisible(!order.items.isEmpty());

    _showSteps(order, busy);
    _showReturns(order, busy);

    // History.
    _historyCard->setVisible(!order.statusEvents.isEmpty());
    _historyCard->setTitle(texts.t(u"workflow_history"_s));
    _timeline->setEvents(order.statusEvents, order.status);
}

// Fills the hand-off card from the shipment, which may not exist yet. Each read of it is guarded,
// because a value is passed to pickupLine() even for a line that stays hidden.
void MerchantOrderDetailScreen::_showPickup(const OrderModel &order, bool busy)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool assignable = merchantorderrules::assignmentAllowed(order);
    const std::optional<ShipmentModel> &shipment = order.shipment;
    // An order that can be assigned but has no shipment still shows the card: the hint and all the
    // lines are hidden, and the button offers the assignment.
    _pickupCard->setVisible(assignable || shipment.has_value());
    _pickupCard->setTitle(texts.t(u"pickup_handoff"_s));
    // The code to show exists once the shipment does, and matters until the parcel leaves.
    const bool codeToShow = shipment && !shipment->trackingCode.isEmpty()
        && (shipment->currentStatus.isEmpty() || shipmentstatus::isWaitingForPickup(shipment->currentStatus));
    // An empty status counts as still waiting, so a code without a status shows the hint. Once the
    // status is no longer a waiting one the hint goes, while the tracking number below stays.
    _pickupText->setVisible(codeToShow);
    _pickupText->setText(texts.t(u"show_this_code_to_driver"_s));
    // Text and visibility are set together. The label is normally the text of the line's own key;
    // labelKey replaces it where the two differ, as "delivery" does for the line
    // "shipment_status".
    const auto pickupLine
        = [&](const QString &key, const QString &value, bool shown, const QString &labelKey = QString()) {
              QLabel *line = _pickupLines.value(key);
              line->setVisible(shown);
              line->setText(bidicontrols::labelled(texts.t(labelKey.isEmpty() ? key : labelKey), value));
          };
    pickupLine(u"tracking_number"_s, shipment ? shipment->trackingCode : QString(),
               shipment && !shipment->trackingCode.isEmpty());
    pickupLine(u"assigned_driver"_s, shipment ? shipment->driverName : QString(),
               shipment && !shipment->driverName.isEmpty());
    pickupLine(u"order_company"_s, shipment ? shipment->orderCompanyName : QString(),
               shipment && !shipment->orderCompanyName.isEmpty());
    // The driver is paid in dinars, whatever the order's currency.
    pickupLine(u"driver_payout"_s,
               MoneyFormatter::formatIqd(shipment ? shipment->driverFeeMinor : 0, texts.locale()),
               shipment.has_value());
    // The delivery's own status names itself, so it is not read as the order's (a
    // shipment waiting for a driver is "Placed" while the order is being prepared).
    pickupLine(u"shipment_status"_s,
               shipment ? texts.shipmentStatusLabel(shipment->currentStatus) : QString(),
               shipment && !shipment->currentStatus.isEmpty(), u"delivery"_s);
    // The button goes by the driver's name: a shipment given to a company but with no driver named
    // still reads as an assignment, not a reassignment.
    _assign->setText(
        texts.t(shipment && !shipment->driverName.isEmpty() ? u"reassign_driver"_s : u"assign_delivery"_s));
    // Disabled and not hidden, so the button keeps its place while a change runs or when the order
    // no longer allows an assignment.
    _assign->setEnabled(assignable && !busy && !_changing);
}

// The address and the notes.
void MerchantOrderDetailScreen::_showAddress(const OrderModel &order)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // Read from the copy of the address stored in the order.
    const OrderAddressLines address = OrderAddressLines::read(order.deliveryAddressSnapshot);
    _addressCard->setTitle(texts.t(u"customer_address"_s));
    // Label, landmark, delivery notes and coordinates may be missing and are hidden then; place
    // and street are shown without such a test.
    _addressLabel->setVisible(!address.label.isEmpty());
    _addressLabel->setText(address.label);
    _addressPlace->setText(address.place);
    _addressStreet->setText(address.street);
    _addressLandmark->setVisible(!address.landmark.isEmpty());
    _addressLandmark->setText(bidicontrols::labelled(texts.t(u"landmark"_s), address.landmark));
    _addressNotes->setVisible(!address.deliveryNotes.isEmpty());
    _addressNotes->setText(bidicontrols::labelled(texts.t(u"delivery_notes"_s), address.deliveryNotes));
    _addressSeparator->setVisible(address.coordinates.has_value());
    _addressCoordinates->setVisible(address.coordinates.has_value());
    _addressCoordinates->setText(address.coordinates.value_or(QString()));

    // Trimmed only for the test, so notes made of blanks hide the card; the text itself is shown
    // as it was written.
    _notesCard->setVisible(!order.notes.trimmed().isEmpty());
    _notesCard->setTitle(texts.t(u"notes"_s));
    _notes->setText(order.notes);
}

// The next step, the lock, the cash.
void MerchantOrderDetailScreen::_showSteps(const OrderModel &order, bool busy)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool locked = merchantorderrules::driverFlowLocked(order);
    const std::optional<QString> next = merchantorderrules::nextStatus(order);
    // The lock wins over the step: an order that has a next status but is in the driver's hands
    // shows the lock card and no button.
    _step->setVisible(next.has_value() && !locked);
    if (next) {
        _step->setLabel(texts.orderStatusLabel(*next));
        // The handler is replaced on each pass and captures the status by copy, since next ends
        // with this call. A press therefore asks for the step that the label names.
        _step->setOnPressed([this, step = *next] { detach(_promptStatusUpdate(step)); });
    }
    // Shows as loading for other work of the provider as well as for a change started on this
    // page.
    _step->setLoading(busy || _changing);
    _lock->setVisible(locked);
    _lockText->setText(texts.t(u"merchant_driver_controls_moved_to_driver_app"_s));
    _cash->setVisible(merchantorderrules::cashConfirmationDue(order));
    _cash->setText(texts.t(u"confirm_cash_collection"_s));
    _cash->setEnabled(!_changing);
}

void MerchantOrderDetailScreen::_showReturns(const OrderModel &order, bool busy)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _returnsCard->setVisible(!order.refundRequests.isEmpty());
    _returnsCard->setTitle(texts.t(u"return_requests"_s));
    // The first entry stays: the section card put it there itself, and only the refund cards after
    // it are made here.
    clearColumn(_returnsColumn, 1);
    // The callbacks are stored in cards that are deleted with a delay, so they hold a guarded
    // pointer and not the bare screen.
    QPointer<MerchantOrderDetailScreen> self(this);
    for (const RefundRequestModel &refund : order.refundRequests) {
        auto *card = new MerchantRefundCard;
        // The busy flag is fixed in the context when the card is made. Because the cards are made
        // anew on each pass, the rebuild requested after setting _changing brings them the new
        // value.
        MerchantRefundCard::Context context { texts, texts.locale(), order.currency, busy || _changing };
        // The id is copied into the callback, as the loop variable refers to an order that is gone
        // by the time of the click.
        context.onDecide = [self, id = refund.id](const QString &status) {
            if (self)
                detach(self->_updateRefundStatus(id, status));
        };
        card->setRefund(refund, context);
        _returnsColumn->addWidget(card);
    }
}

void MerchantOrderDetailScreen::firstFrame()
{
    detach(_page->refresh());
}

// Loads the order into the provider and keeps here only whether a load has begun and how the last
// one failed. The loaded order is not taken from the result, since rebuild() reads it from the
// provider.
QCoro::Task<> MerchantOrderDetailScreen::_load()
{
    QPointer self(this);
    // Marked as started, with the old error dropped, before the await, so the frame can leave a
    // former failure while the new request runs.
    _loadStarted = true;
    _loadError.reset();
    markNeedsRebuild();
    const PageLoaded<OrderModel> loaded
        = co_await pageLoad(read<MerchantProvider>().loadMerchantOrder(_orderId));
    if (!self)
        co_return;
    // A page that shows the order keeps it; its states tell the failure. The store has no
    // such order: the page says so instead of offering a retry.
    _loadError.reset();
    // A not-found answer leaves the error empty while _loadStarted is true, and with no order in
    // the provider rebuild() then comes to its not-found page. Any other failure is kept as text
    // for the frame.
    if (loaded.failure && !loaded.failure->isNotFound())
        _loadError = loaded.failure->text;
    markNeedsRebuild();
}

QCoro::Task<> MerchantOrderDetailScreen::_print()
{
    const std::optional<OrderModel> order = read<MerchantProvider>().orderById(_orderId);
    if (!order)
        co_return;
    const QString language = read<LocaleProvider>().locale();
    InvoicePrintService &printer = read<InvoicePrintService>();
    // Language and order are captured by copy, so a refresh during printing does not change the
    // invoice. The service is held by reference.
    const auto print = [&printer, language, order = *order] { return printer.printInvoice(language, order); };
    // Nothing of the screen is used after this await, so no test for its existence follows.
    co_await _printing->run(print);
}

// Asks for a note, then sends the status change. The status is taken by value because the
// coroutine is suspended while the sheet is open, and a reference to the caller's text could end
// before that.
QCoro::Task<> MerchantOrderDetailScreen::_promptStatusUpdate(QString nextStatus)
{
    QPointer self(this);
    if (_changing)
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    NotesSheet::Options question;
    question.title = texts.orderStatusLabel(nextStatus);
    question.label = texts.t(u"notes"_s);
    question.confirmText = question.title;
    const std::optional<QString> note = co_await NotesSheet::ask(this, std::move(question));
    // _changing is tested a second time because another change may have started while the sheet
    // was open. No answer ends the action; an empty note is still an answer and goes on.
    if (!self || !note || _changing)
        co_return;
    // No await lies between the test above and this line, so two actions cannot both pass the
    // test.
    _changing = true;
    markNeedsRebuild();
    QCoro::Task<> change
        = read<MerchantProvider>().updateMerchantOrderStatus(_orderId, nextStatus, note->trimmed());
    // The outcome is not looked at: the flag is cleared after a failure just as after a success,
    // or the page would stay locked.
    co_await GuardedAction::once(this, std::move(change));
    if (!self)
        co_return;
    _changing = false;
    markNeedsRebuild();
}

// Takes the same course as _promptStatusUpdate() and shares its flag, so a cash confirmation and a
// status change cannot run side by side.
QCoro::Task<> MerchantOrderDetailScreen::_promptCashConfirmation()
{
    QPointer self(this);
    if (_changing)
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    NotesSheet::Options question;
    question.title = texts.t(u"confirm_cash_collection"_s);
    question.label = texts.t(u"notes"_s);
    question.confirmText = question.title;
    const std::optional<QString> note = co_await NotesSheet::ask(this, std::move(question));
    // The note is optional in content but the answer is not: confirming with an empty field
    // continues, leaving the sheet without an answer stops here.
    if (!self || !note || _changing)
        co_return;
    _changing = true;
    markNeedsRebuild();
    QCoro::Task<> change = read<MerchantProvider>().confirmCashCollected(_orderId, note->trimmed());
    co_await GuardedAction::once(this, std::move(change));
    if (!self)
        co_return;
    _changing = false;
    markNeedsRebuild();
}

// Fetches drivers and companies, lets the user choose in a sheet and sends the assignment.
// _changing is set only for that last part, so it is tested at the start and again after the
// sheet.
QCoro::Task<> MerchantOrderDetailScreen::_promptDriverAssignment()
{
    QPointer self(this);
    if (_changing)
        co_return;
    MerchantProvider &merchant = read<MerchantProvider>();
    QCoro::Task<QList<MerchantAssignableDriverSummary>> driversTask = merchant.listAssignableDrivers();
    // An empty optional means that the request failed and ends the action. An empty list is a
    // valid answer and goes on, since the order can still be given to a company.
    const std::optional<QList<MerchantAssignableDriverSummary>> drivers
        = co_await GuardedAction::once(this, std::move(driversTask));
    if (!self || !drivers)
        co_return;
    QCoro::Task<QList<MerchantOrderCompanySummary>> companiesTask = merchant.listOrderCompanies();
    const std::optional<QList<MerchantOrderCompanySummary>> companies
        = co_await GuardedAction::once(this, std::move(companiesTask));
    if (!self || !companies)
        co_return;
    // Read after both requests, so the sheet is made with the order as the provider holds it now;
    // it may have changed or gone in the meantime.
    const std::optional<OrderModel> order = merchant.orderById(_orderId);
    if (!order)
        co_return;

    auto *sheet = new MerchantAssignmentSheet(*order, *drivers, *companies, AppLocalizations::of(this),
                                              read<LocaleProvider>().locale());
    const std::optional<QVariantMap> choice
        = co_await presentFullHeight<QVariantMap>(this, sheet, u"merchantAssignBottomSheet"_s);
    if (!self || !choice || _changing)
        co_return;
    // A missing or unreadable fee becomes 0, which is how QVariant converts it.
    const qint64 fee = choice->value(u"fee"_s).toLongLong();
    // Exactly one of the two gets a value. A choice with "driverId" set to "d1" gives driverId
    // "d1" and no company; a choice without that entry is read as a company.
    std::optional<QString> driverId;
    std::optional<QString> companyId;
    if (choice->contains(u"driverId"_s))
        driverId = choice->value(u"driverId"_s).toString();
    else
        companyId = choice->value(u"orderCompanyId"_s).toString();
    _changing = true;
    markNeedsRebuild();
    QCoro::Task<> change = read<MerchantProvider>().assignOrderDriver(_orderId, fee, driverId, companyId);
    co_await GuardedAction::once(this, std::move(change));
    if (!self)
        co_return;
    _changing = false;
    markNeedsRebuild();
}

// Sends the decision on one refund and then renews the order and the refunds. Both ids come by
// value, so they outlive the card whose button started this.
QCoro::Task<> MerchantOrderDetailScreen::_updateRefundStatus(QString refundId, QString status)
{
    QPointer self(this);
    if (_changing)
        co_return;
    // Set before the first await, as no sheet comes between the press and the request; a second
    // press finds the flag and returns.
    _changing = true;
    markNeedsRebuild();
    MerchantProvider &merchant = read<MerchantProvider>();
    QCoro::Task<> decision = merchant.updateMerchantRefundStatus(refundId, status);
    const bool decided = co_await GuardedAction::once(this, std::move(decision));
    if (!self)
        co_return;
    if (decided) {
        // The decision stands: a reload that fails after it is the holder's to keep (its
        // error text), never reported as a failed decision.
        QCoro::Task<OrderModel> order = merchant.loadMerchantOrder(_orderId);
        // Passes the guarded pointer, since the screen can disappear during these awaits; the
        // provider is reached through a local reference and not through the screen. The refund
        // list is requested only when the order came.
        if (co_await GuardedAction::once(self, std::move(order), GuardedAction::quietly())) {
            QCoro::Task<> refunds = merchant.loadMerchantRefunds();
            co_await GuardedAction::once(self, std::move(refunds), GuardedAction::quietly());
        }
        // One test covers both reloads above, as no member is touched between them.
        if (!self)
            co_return;
    }
    // Cleared only after the reloads, so no further decision can start while the page may still
    // show the refund's former state.
    _changing = false;
    markNeedsRebuild();
}
