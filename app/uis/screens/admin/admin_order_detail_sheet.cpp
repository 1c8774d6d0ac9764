/*
 * Lays out one order as a column of cards and prints its invoice. build() calls the _build methods
 * from top to bottom, so the order of the calls is the order on the page, and they read the order
 * stored at construction: an open sheet does not follow later changes to it. Texts and amounts are
 * made for _locale, and when the language changes rebuild() clears the sheet and runs build()
 * again. The print button is made anew each time, while its guard _printing is kept and given the
 * new button.
 */
#include "uis/screens/admin/admin_order_detail_sheet.h"

#include "providers/locale_provider.h"
#include "services/printing/invoice_print_service.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_sheet_column.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/divider.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/order/order_address_lines.h"
#include "uis/widgets/order/order_event_timeline.h"
#include "uis/widgets/order/order_section_card.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The alignment is worked out from the parent's direction at the time of the call, so the parent
// has to be the widget the label will sit in, with its direction already set.
QLabel *text(QWidget *parent, const QString &name, const QString &value, TextRole role = TextRole::bodyMedium,
             Tone tone = Tone::text, bool bold = false)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setText(value);
    // Starts from the font the label already has, so the weight changes and the role's size stays.
    if (bold)
        label->setFont(themedlabel::weighted(label->font(), QFont::Bold));
    themedlabel::alignToStart(label, parent->layoutDirection());
    return label;
}

// A section: a card with a gold icon and a bold title, and its content 16 below; its
// column is given back to fill.
QVBoxLayout *section(QVBoxLayout *page, QWidget *parent, const QString &name, const QString &icon,
                     const QString &title)
{
    auto *card = new OrderSectionCard(
        { .card = name + u"Section"_s, .heading = name + u"Title"_s, .icon = icon }, parent);
    card->setTitle(title);
    themedlabel::alignToStart(card->heading(), card->content()->layoutDirection());
    page->addWidget(card);
    // Callers take parentWidget() of this column as the parent for the labels they add, so that
    // these belong to the card and not to the sheet.
    return card->column();
}

// A label at the start and a value at the end of one row; the emphasised form shows the
// value in red.
void addSummaryRow(QVBoxLayout *column, QWidget *parent, const QString &name, const QString &label,
                   const QString &value, Tone valueTone = Tone::text, TextRole role = TextRole::bodyMedium)
{
    // The tone and the role given apply to the value alone; the label stays muted and in the body
    // size. The label also gets its own name, so "adminOrderSheetSubtotal" sits beside
    // "adminOrderSheetSubtotalLabel".
    auto *row = new QHBoxLayout;
    row->addWidget(text(parent, name + u"Label"_s, label, TextRole::bodyMedium, Tone::muted), 1);
    QLabel *shown = text(parent, name, value, role, valueTone, true);
    // The value stays on one line; the label has the stretch and gives way when the row is narrow.
    shown->setWordWrap(false);
    row->addWidget(shown, 0, Qt::AlignVCenter);
    column->addLayout(row);
}

// A small gold chip with an icon and a text.
QWidget *metaChip(QWidget *parent, const QString &name, const QString &icon, const QString &value)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::xs);
    row->addWidget(new ToneIcon(icon, Tone::accent, 16, content));
    // The name goes to the label inside, not to the card that is returned, so looking up the part
    // finds the text.
    QLabel *label = text(content, name, value, TextRole::labelMedium, Tone::accent, true);
    label->setWordWrap(false);
    row->addWidget(label);
    return new AppCard(content,
                       { .padding = QMargins(10, 4, 10, 4),
                         .radius = 14,
                         .fill = Tone::accent,
                         .fillOpacity = 0.12,
                         .border = Tone::accent,
                         .borderOpacity = 0.3 },
                       parent);
}

// The line comes back without a parent: the caller has to add it to a layout, which then takes it
// over. The icon is held at the top so that it stays beside the first line of a text that wraps.
QHBoxLayout *iconLine(QWidget *parent, const QString &icon, QLabel *label)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(appspacing::sm);
    line->addWidget(new ToneIcon(icon, Tone::muted, 18, parent), 0, Qt::AlignTop);
    line->addWidget(label, 1);
    return line;
}

} // namespace

// Nothing is laid out here; both values are only stored, since build() and every later build in
// another language read them again.
AdminOrderDetailSheet::AdminOrderDetailSheet(OrderModel order, QString locale, QWidget *parent)
    : Screen(parent)
    , _order(std::move(order))
    , _locale(std::move(locale))
{
    setObjectName(u"adminOrderSheet"_s);
}

// Every amount on the sheet goes through here, so a new _locale changes them all at the next
// build. The amount is passed on in minor units, without any conversion on the way.
QString AdminOrderDetailSheet::_money(qint64 minor) const
{
    return MoneyFormatter::formatIqd(minor, _locale);
}

void AdminOrderDetailSheet::build()
{
    // A widget takes only one layout, so the old one must be gone before build() runs again;
    // rebuild() clears the sheet first for this reason.
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(appspacing::xl, appspacing::sm, appspacing::xl, appspacing::xl);
    page->setSpacing(appspacing::lg);
    _buildHeader(page);
    _buildStatuses(page);
    _buildCustomer(page);
    _buildAddress(page);
    _buildItems(page);
    _buildSummary(page);
    _buildShipmentAndCash(page);
    _buildRefunds(page);

    const AppLocalizations texts(_locale);
    QVBoxLayout *timeline
        = section(page, this, u"adminOrderSheetTimeline"_s, u"timeline"_s, texts.t(u"timeline"_s));
    // The timeline gets both the recorded events and the present status, and sits in the section's
    // own card.
    auto *events = new OrderEventTimeline(_order.statusEvents, _order.status, timeline->parentWidget());
    events->setObjectName(u"adminOrderSheetEvents"_s);
    timeline->addWidget(events);
    // Takes up the spare height at the bottom, so the cards keep their own heights on a tall
    // sheet.
    page->addStretch(1);
}

void AdminOrderDetailSheet::rebuild()
{
    // The sheet is made in one language: a new one makes it again (after a running
    // print, which holds the sheet's button).
    const QString language = watch<LocaleProvider>().locale();
    // _printing exists by now because build() makes it through _buildHeader(). Leaving during a
    // print keeps the old _locale, so the difference is still there afterwards: a sheet in "ar"
    // switched to "en" while printing stays "ar", then runningChanged asks for a rebuild and this
    // test lets it through.
    if (language == _locale || _printing->isRunning())
        return;
    // Has to be set before build(), because the _build methods and _money() read it.
    _locale = language;
    clearAdminSheet(this);
    build();
}

// The store, the number and the printer.
void AdminOrderDetailSheet::_buildHeader(QVBoxLayout *page)
{
    const AppLocalizations texts(_locale);
    auto *header = new QHBoxLayout;
    header->setSpacing(appspacing::md);
    auto *badge = new QWidget;
    auto *badgeLayout = new QVBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(new ToneIcon(u"storefront"_s, Tone::accent, 28, badge));
    header->addWidget(new AppCard(badge,
                                  { .padding = QMargins(10, 10, 10, 10),
                                    .radius = 16,
                                    .fill = Tone::accent,
                                    .fillOpacity = 0.12,
                                    .border = Tone::accent,
                                    .borderOpacity = 0.0 },
                                  this),
                      0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(appspacing::xs);
    QLabel *merchant
        = text(this, u"adminOrderSheetMerchant"_s, _order.merchantName, TextRole::headlineSmall, Tone::text);
    merchant->setFont(themedlabel::weighted(merchant->font(), QFont::Black));
    names->addWidget(merchant);
    // Isolated as left-to-right so that the "#" stays in front of the number in a right-to-left
    // page. An id "ab12" is shown as "#AB12"; the stored id keeps its case.
    QLabel *number
        = text(this, u"adminOrderSheetNumber"_s, themedlabel::isolatedLtr(u"#"_s + _order.id.toUpper()),
               TextRole::bodyMedium, Tone::muted);
    // Set after text(), because it replaces the font the label was made with.
    number->setFont(themedlabel::monospaced(TextRole::bodyMedium));
    names->addWidget(number);
    header->addLayout(names, 1);
    _printButton = new QToolButton(this);
    _printButton->setObjectName(u"adminOrderSheetPrint"_s);
    _printButton->setAutoRaise(true);
    _printButton->setIconSize({ 24, 24 });
    _printButton->setCursor(Qt::PointingHandCursor);
    _printButton->setIcon(appicons::icon(u"print"_s, toneColor(Tone::accent)));
    _printButton->setToolTip(texts.t(u"print_invoice"_s));
    // The button has an icon and no words, so a screen reader needs this name.
    _printButton->setAccessibleName(_printButton->toolTip());
    header->addWidget(_printButton, 0, Qt::AlignTop);
    page->addLayout(header);
    // Made once: a sheet made again in another language keeps its guard.
    if (!_printing) {
        // The guard belongs to the sheet and not to the button, so it is still there after the old
        // button has been cleared away.
        _printing = new GuardedAction(this, _printButton);
        // Connected only where the guard is made. The guard outlives each build, so connecting it
        // every time would pile up calls. The signal also picks up a language change that had to
        // wait for a print.
        connect(_printing, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
    } else {
        // The button the guard knew went with the old content, so it is pointed at the new one
        // before a click can start a print.
        _printing->setButton(_printButton);
    }
    // This connection ends with its button, so unlike the guard's it has to be made again at each
    // build.
    connect(_printButton, &QToolButton::clicked, this, [this] { detach(_print()); });
}

void AdminOrderDetailSheet::_buildStatuses(QVBoxLayout *page)
{
    const AppLocalizations texts(_locale);
    auto *chips = new QWidget(this);
    auto *flow = new FlowLayout(chips, appspacing::sm, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    // The order's own status has a chip class of its own; the payment, delivery and method values
    // share the plain gold chip and differ in icon and label.
    auto *status = new OrderStatusChip(_order.status, chips);
    status->setObjectName(u"adminOrderSheetStatus"_s);
    flow->addWidget(status);
    flow->addWidget(metaChip(chips, u"adminOrderSheetPaymentStatus"_s, u"payments"_s,
                             texts.paymentStatusLabel(_order.paymentStatus)));
    flow->addWidget(metaChip(chips, u"adminOrderSheetDeliveryStatus"_s, u"local_shipping"_s,
                             texts.deliveryStatusLabel(_order.deliveryStatus)));
    flow->addWidget(metaChip(chips, u"adminOrderSheetPaymentMethod"_s, u"credit_card"_s,
                             texts.paymentMethodLabel(_order.paymentMethod)));
    page->addWidget(chips);
}

void AdminOrderDetailSheet::_buildCustomer(QVBoxLayout *page)
{
    const AppLocalizations texts(_locale);
    QVBoxLayout *customer
        = section(page, this, u"adminOrderSheetCustomer"_s, u"person"_s, texts.t(u"customer"_s));
    QWidget *card = customer->parentWidget();
    customer->addLayout(iconLine(card, u"person"_s,
                                 text(card, u"adminOrderSheetCustomerName"_s, _order.customerName,
                                      TextRole::bodyLarge, Tone::text, true)));
    // The two characters are the Unicode left-to-right isolate and its end mark; they keep a
    // leading "+" and the digit groups in order within right-to-left text. An empty number gives
    // an empty string, not a pair of invisible marks, and its line is still shown.
    customer->addLayout(iconLine(card, u"call"_s,
                                 text(card, u"adminOrderSheetCustomerPhone"_s,
                                      _order.customerPhoneNumber.isEmpty()
                                          ? QString()
                                          : QChar(0x2066) + _order.customerPhoneNumber + QChar(0x2069))));
    // Ends the method, so anything added further down would appear only for orders that have
    // notes.
    if (_order.notes.isEmpty())
        return;
    QLabel *notes
        = text(card, u"adminOrderSheetNotes"_s, bidicontrols::labelled(texts.t(u"notes"_s), _order.notes));
    customer->addWidget(new AppCard(
        notes, { .padding = QMargins(12, 10, 12, 10), .radius = 14, .fill = Tone::warmTint }, card));
}

// The address as it was when the order was placed.
void AdminOrderDetailSheet::_buildAddress(QVBoxLayout *page)
{
    const AppLocalizations texts(_locale);
    const OrderAddressLines address = OrderAddressLines::read(_order.deliveryAddressSnapshot);
    QVBoxLayout *where = section(page, this, u"adminOrderSheetAddress"_s, u"place"_s, texts.t(u"address"_s));
    QWidget *card = where->parentWidget();
    // The label, the landmark and the delivery notes get a row only when they hold something. The
    // city and the street always get theirs, even when they are empty.
    if (!address.label.isEmpty())
        where->addWidget(text(card, u"adminOrderSheetAddressLabel"_s, address.label, TextRole::bodyLarge,
                              Tone::text, true));
    where->addWidget(text(card, u"adminOrderSheetAddressCity"_s, address.place));
    where->addWidget(text(card, u"adminOrderSheetAddressStreet"_s, address.street));
    if (!address.landmark.isEmpty())
        where->addWidget(text(card, u"adminOrderSheetAddressLandmark"_s,
                              bidicontrols::labelled(texts.t(u"landmark"_s), address.landmark),
                              TextRole::bodyMedium, Tone::muted));
    if (!address.deliveryNotes.isEmpty())
        where->addWidget(text(card, u"adminOrderSheetAddressNotes"_s,
                              bidicontrols::labelled(texts.t(u"delivery_notes"_s), address.deliveryNotes),
                              TextRole::bodyMedium, Tone::muted));
    // The coordinates are optional and are dereferenced below, so this check must stay ahead of
    // them. It also keeps the divider from closing the card with nothing under it.
    if (!address.coordinates)
        return;
    where->addWidget(paletteDivider(card));
    QLabel *coordinates = text(card, u"adminOrderSheetAddressCoordinates"_s, *address.coordinates);
    coordinates->setFont(themedlabel::monospaced(TextRole::bodyMedium));
    where->addLayout(iconLine(card, u"map"_s, coordinates));
}

void AdminOrderDetailSheet::_buildItems(QVBoxLayout *page)
{
    const AppLocalizations texts(_locale);
    QVBoxLayout *items
        = section(page, this, u"adminOrderSheetItems"_s, u"shopping_bag"_s, texts.t(u"items"_s));
    QWidget *card = items->parentWidget();
    // The rows and their labels carry the same names for every item, so a lookup by name finds one
    // for each line of the order, in the order's own sequence.
    for (const OrderItemModel &item : _order.items) {
        auto *row = new QWidget(card);
        row->setObjectName(u"adminOrderSheetItem"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, appspacing::xs, 0, appspacing::xs);
        line->setSpacing(appspacing::md);
        // A quantity of 3 is shown as "x3".
        auto *quantity = new Pill(u"x"_s + QString::number(item.quantity), row);
        quantity->setObjectName(u"adminOrderSheetItemQuantity"_s);
        line->addWidget(quantity, 0, Qt::AlignTop);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        names->addWidget(text(row, u"adminOrderSheetItemTitle"_s, item.titleSnapshot, TextRole::bodyLarge,
                              Tone::text, true));
        names->addWidget(text(row, u"adminOrderSheetItemUnit"_s, _money(item.unitPriceMinor),
                              TextRole::bodySmall, Tone::muted));
        line->addLayout(names, 1);
        // The line total is the stored one and is not worked out from the unit price and the
        // quantity. For two pieces at 5000, whatever lineTotalMinor holds is shown, even if it is
        // not 10000.
        QLabel *total = text(row, u"adminOrderSheetItemTotal"_s, _money(item.lineTotalMinor),
                             TextRole::bodyLarge, Tone::text, true);
        total->setWordWrap(false);
        line->addWidget(total, 0, Qt::AlignTop);
        items->addWidget(row);
    }
}

// The money.
void AdminOrderDetailSheet::_buildSummary(QVBoxLayout *page)
{
    const AppLocalizations texts(_locale);
    QVBoxLayout *summary
        = section(page, this, u"adminOrderSheetSummary"_s, u"receipt_long"_s, texts.t(u"order_summary"_s));
    QWidget *card = summary->parentWidget();
    // The amounts here are shown as the order holds them; nothing is added up, so the grand total
    // does not depend on the rows above it.
    addSummaryRow(summary, card, u"adminOrderSheetSubtotal"_s, texts.t(u"subtotal"_s),
                  _money(_order.subtotalMinor));
    // The discount gets no minus sign here: the danger tone alone sets it apart from the amounts
    // that are added.
    addSummaryRow(summary, card, u"adminOrderSheetDiscount"_s, texts.t(u"discount"_s),
                  _money(_order.discountMinor), Tone::danger);
    addSummaryRow(summary, card, u"adminOrderSheetDeliveryFee"_s, texts.t(u"delivery_fee"_s),
                  _money(_order.deliveryFeeMinor));
    summary->addWidget(paletteDivider(card));
    addSummaryRow(summary, card, u"adminOrderSheetGrandTotal"_s, texts.t(u"grand_total"_s),
                  _money(_order.grandTotalMinor), Tone::accent, TextRole::headlineSmall);
}

void AdminOrderDetailSheet::_buildShipmentAndCash(QVBoxLayout *page)
{
    const AppLocalizations texts(_locale);
    // The shipment and the cash collection are tested separately, so an order may show both
    // sections, one or none.
    if (_order.shipment) {
        const ShipmentModel &shipment = *_order.shipment;
        QVBoxLayout *column
            = section(page, this, u"adminOrderSheetShipment"_s, u"local_shipping"_s, texts.t(u"shipment"_s));
        QWidget *card = column->parentWidget();
        addSummaryRow(column, card, u"adminOrderSheetTracking"_s, texts.t(u"tracking_number"_s),
                      shipment.trackingCode);
        addSummaryRow(column, card, u"adminOrderSheetShipmentStatus"_s, texts.t(u"status"_s),
                      texts.shipmentStatusLabel(shipment.currentStatus));
        // Only the driver row is left out when empty; the tracking and status rows are there for
        // every shipment.
        if (!shipment.driverName.isEmpty())
            addSummaryRow(column, card, u"adminOrderSheetDriver"_s, texts.t(u"driver"_s),
                          shipment.driverName);
    }
    if (_order.cashCollection) {
        const CashCollectionModel &cash = *_order.cashCollection;
        QVBoxLayout *column
            = section(page, this, u"adminOrderSheetCash"_s, u"payments"_s, texts.t(u"cash_on_delivery"_s));
        QWidget *card = column->parentWidget();
        addSummaryRow(column, card, u"adminOrderSheetCashStatus"_s, texts.t(u"status"_s),
                      texts.cashCollectionStatusLabel(cash.status));
        // The note stands as a line of its own, without a label, and only when there is one.
        if (!cash.adminNote.isEmpty())
            column->addWidget(
                text(card, u"adminOrderSheetCashNote"_s, cash.adminNote, TextRole::bodyMedium, Tone::muted));
    }
}

void AdminOrderDetailSheet::_buildRefunds(QVBoxLayout *page)
{
    // Without requests the whole section is left out, heading included, unlike the items, whose
    // card is made even for an empty list.
    if (_order.refundRequests.isEmpty())
        return;
    const AppLocalizations texts(_locale);
    QVBoxLayout *column = section(page, this, u"adminOrderSheetRefunds"_s, u"assignment_return"_s,
                                  texts.t(u"refund_requests"_s));
    QWidget *card = column->parentWidget();
    for (const RefundRequestModel &refund : _order.refundRequests) {
        auto *row = new QWidget(card);
        row->setObjectName(u"adminOrderSheetRefund"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, appspacing::xs, 0, appspacing::xs);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        names->addWidget(text(row, u"adminOrderSheetRefundReason"_s, texts.refundReasonLabel(refund.reason),
                              TextRole::bodyLarge, Tone::text, true));
        // Only an approved refund is shown in the success tone; every other status stays muted, a
        // refusal as well.
        names->addWidget(text(row, u"adminOrderSheetRefundStatus"_s, texts.refundStatusLabel(refund.status),
                              TextRole::bodySmall, refund.isApproved() ? Tone::success : Tone::muted));
        line->addLayout(names, 1);
        QLabel *amount = text(row, u"adminOrderSheetRefundAmount"_s, _money(refund.refundAmountMinor),
                              TextRole::bodyLarge, Tone::accent, true);
        amount->setWordWrap(false);
        line->addWidget(amount, 0, Qt::AlignTop);
        column->addWidget(row);
    }
}

QCoro::Task<> AdminOrderDetailSheet::_print()
{
    InvoicePrintService &printer = read<InvoicePrintService>();
    // The lambda holds copies of the language and the order, so the invoice does not read the
    // sheet's members while it is made. As a local of this coroutine it lives until run() has
    // finished.
    const auto print
        = [&printer, language = _locale, order = _order] { return printer.printInvoice(language, order); };
    // Nothing of the sheet is used after this wait, so there is no check that it still exists;
    // code added below would need one.
    co_await _printing->run(print);
}
