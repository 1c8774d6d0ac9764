#include "uis/screens/admin/admin_order_detail_sheet.h"

#include "services/printing/invoice_print_service.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/divider.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/order/order_event_timeline.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QLabel *text(QWidget *parent, const QString &name, const QString &value, TextRole role = TextRole::bodyMedium,
             Tone tone = Tone::text, bool bold = false)
{
    QLabel *label = ThemedLabel::create(role, name, parent, tone);
    label->setText(value);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    ThemedLabel::alignToStart(label, parent->layoutDirection());
    return label;
}

// A section: a card with a gold icon and a bold title, and its content 16 below.
QVBoxLayout *section(QVBoxLayout *page, QWidget *parent, const QString &name, const QString &icon,
                     const QString &title)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpacing::sm);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(AppSpacing::sm);
    heading->addWidget(new ToneIcon(icon, Tone::accent, 20, content));
    heading->addWidget(text(content, name + u"Title"_s, title, TextRole::titleMedium, Tone::text, true), 1);
    column->addLayout(heading);
    column->addSpacing(AppSpacing::lg - AppSpacing::sm);
    auto *card = new AppCard(content, parent);
    card->setObjectName(name + u"Section"_s);
    page->addWidget(card);
    return column;
}

// A label at the start and a value at the end of one row; the emphasised form shows the
// value in red.
void addSummaryRow(QVBoxLayout *column, QWidget *parent, const QString &name, const QString &label,
                   const QString &value, Tone valueTone = Tone::text, TextRole role = TextRole::bodyMedium)
{
    auto *row = new QHBoxLayout;
    row->addWidget(text(parent, name + u"Label"_s, label, TextRole::bodyMedium, Tone::muted), 1);
    QLabel *shown = text(parent, name, value, role, valueTone, true);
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
    row->setSpacing(AppSpacing::xs);
    row->addWidget(new ToneIcon(icon, Tone::accent, 16, content));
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

QHBoxLayout *iconLine(QWidget *parent, const QString &icon, QLabel *label)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(AppSpacing::sm);
    line->addWidget(new ToneIcon(icon, Tone::muted, 18, parent), 0, Qt::AlignTop);
    line->addWidget(label, 1);
    return line;
}

} // namespace

AdminOrderDetailSheet::AdminOrderDetailSheet(OrderModel order, QString locale, QWidget *parent)
    : Screen(parent)
    , _order(std::move(order))
    , _locale(std::move(locale))
{
    setObjectName(u"adminOrderSheet"_s);
}

std::optional<QString> AdminOrderDetailSheet::coordinateText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return value.toVariant().toString();
    return std::nullopt;
}

void AdminOrderDetailSheet::build()
{
    const AppLocalizations texts(_locale);
    const auto money = [this](qint64 minor) { return MoneyFormatter::formatIqd(minor, _locale); };
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(AppSpacing::xl, AppSpacing::sm, AppSpacing::xl, AppSpacing::xl);
    page->setSpacing(AppSpacing::lg);

    // The store, the number and the printer.
    auto *header = new QHBoxLayout;
    header->setSpacing(AppSpacing::md);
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
    names->setSpacing(AppSpacing::xs);
    QLabel *merchant = text(this, u"adminOrderSheetMerchant"_s, _order.merchantName, TextRole::headlineSmall,
                            Tone::text, true);
    QFont heavy = merchant->font();
    heavy.setWeight(QFont::Black);
    merchant->setFont(heavy);
    names->addWidget(merchant);
    QLabel *number
        = text(this, u"adminOrderSheetNumber"_s, ThemedLabel::isolatedLtr(u"#"_s + _order.id.toUpper()),
               TextRole::bodyMedium, Tone::muted);
    number->setFont(ThemedLabel::monospaced(TextRole::bodyMedium));
    names->addWidget(number);
    header->addLayout(names, 1);
    _printButton = new QToolButton(this);
    _printButton->setObjectName(u"adminOrderSheetPrint"_s);
    _printButton->setAutoRaise(true);
    _printButton->setIconSize({ 24, 24 });
    _printButton->setCursor(Qt::PointingHandCursor);
    _printButton->setIcon(AppIcons::icon(u"print"_s, toneColor(Tone::accent)));
    _printButton->setToolTip(texts.t(u"print_invoice"_s));
    _printButton->setAccessibleName(_printButton->toolTip());
    header->addWidget(_printButton, 0, Qt::AlignTop);
    page->addLayout(header);
    _printing = new GuardedAction(this, _printButton);
    connect(_printButton, &QToolButton::clicked, this, [this] { detach(_print()); });

    // The statuses.
    auto *chips = new QWidget(this);
    auto *flow = new FlowLayout(chips, AppSpacing::sm, AppSpacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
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

    // The customer.
    QVBoxLayout *customer
        = section(page, this, u"adminOrderSheetCustomer"_s, u"person"_s, texts.t(u"customer"_s));
    QWidget *customerCard = customer->parentWidget();
    customer->addLayout(iconLine(customerCard, u"person"_s,
                                 text(customerCard, u"adminOrderSheetCustomerName"_s, _order.customerName,
                                      TextRole::bodyLarge, Tone::text, true)));
    customer->addLayout(iconLine(customerCard, u"call"_s,
                                 text(customerCard, u"adminOrderSheetCustomerPhone"_s,
                                      _order.customerPhoneNumber.isEmpty()
                                          ? QString()
                                          : QChar(0x2066) + _order.customerPhoneNumber + QChar(0x2069))));
    if (!_order.notes.isEmpty()) {
        QLabel *notes
            = text(customerCard, u"adminOrderSheetNotes"_s, texts.t(u"notes"_s) + u": "_s + _order.notes);
        auto *box = new AppCard(notes,
                                { .padding = QMargins(12, 10, 12, 10), .radius = 14, .fill = Tone::warmTint },
                                customerCard);
        customer->addWidget(box);
    }

    // The address as it was when the order was placed.
    const QJsonObject address = _order.deliveryAddressSnapshot;
    const auto part = [&address](const char *key) { return address.value(QLatin1String(key)).toString(); };
    QVBoxLayout *where = section(page, this, u"adminOrderSheetAddress"_s, u"place"_s, texts.t(u"address"_s));
    QWidget *whereCard = where->parentWidget();
    if (!part("label").isEmpty())
        where->addWidget(text(whereCard, u"adminOrderSheetAddressLabel"_s, part("label"), TextRole::bodyLarge,
                              Tone::text, true));
    where->addWidget(
        text(whereCard, u"adminOrderSheetAddressCity"_s, part("city") + u", "_s + part("district")));
    where->addWidget(
        text(whereCard, u"adminOrderSheetAddressStreet"_s, part("street") + u" "_s + part("building")));
    if (!part("landmark").isEmpty())
        where->addWidget(text(whereCard, u"adminOrderSheetAddressLandmark"_s,
                              texts.t(u"landmark"_s) + u": "_s + part("landmark"), TextRole::bodyMedium,
                              Tone::muted));
    if (!part("delivery_notes").isEmpty())
        where->addWidget(text(whereCard, u"adminOrderSheetAddressNotes"_s,
                              texts.t(u"delivery_notes"_s) + u": "_s + part("delivery_notes"),
                              TextRole::bodyMedium, Tone::muted));
    const std::optional<QString> latitude = coordinateText(address.value(u"latitude"_s));
    const std::optional<QString> longitude = coordinateText(address.value(u"longitude"_s));
    if (latitude && longitude) {
        where->addWidget(paletteDivider(whereCard));
        QLabel *coordinates
            = text(whereCard, u"adminOrderSheetAddressCoordinates"_s, *latitude + u", "_s + *longitude);
        coordinates->setFont(ThemedLabel::monospaced(TextRole::bodyMedium));
        where->addLayout(iconLine(whereCard, u"map"_s, coordinates));
    }

    // The lines.
    QVBoxLayout *items
        = section(page, this, u"adminOrderSheetItems"_s, u"shopping_bag"_s, texts.t(u"items"_s));
    QWidget *itemsCard = items->parentWidget();
    for (const OrderItemModel &item : _order.items) {
        auto *row = new QWidget(itemsCard);
        row->setObjectName(u"adminOrderSheetItem"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, AppSpacing::xs, 0, AppSpacing::xs);
        line->setSpacing(AppSpacing::md);
        auto *quantity = new Pill(u"x"_s + QString::number(item.quantity), row);
        quantity->setObjectName(u"adminOrderSheetItemQuantity"_s);
        line->addWidget(quantity, 0, Qt::AlignTop);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        names->addWidget(text(row, u"adminOrderSheetItemTitle"_s, item.titleSnapshot, TextRole::bodyLarge,
                              Tone::text, true));
        names->addWidget(text(row, u"adminOrderSheetItemUnit"_s, money(item.unitPriceMinor),
                              TextRole::bodySmall, Tone::muted));
        line->addLayout(names, 1);
        QLabel *total = text(row, u"adminOrderSheetItemTotal"_s, money(item.lineTotalMinor),
                             TextRole::bodyLarge, Tone::text, true);
        total->setWordWrap(false);
        line->addWidget(total, 0, Qt::AlignTop);
        items->addWidget(row);
    }

    // The money.
    QVBoxLayout *summary
        = section(page, this, u"adminOrderSheetSummary"_s, u"receipt_long"_s, texts.t(u"order_summary"_s));
    QWidget *summaryCard = summary->parentWidget();
    addSummaryRow(summary, summaryCard, u"adminOrderSheetSubtotal"_s, texts.t(u"subtotal"_s),
                  money(_order.subtotalMinor));
    addSummaryRow(summary, summaryCard, u"adminOrderSheetDiscount"_s, texts.t(u"discount"_s),
                  money(_order.discountMinor), Tone::danger);
    addSummaryRow(summary, summaryCard, u"adminOrderSheetDeliveryFee"_s, texts.t(u"delivery_fee"_s),
                  money(_order.deliveryFeeMinor));
    summary->addWidget(paletteDivider(summaryCard));
    addSummaryRow(summary, summaryCard, u"adminOrderSheetGrandTotal"_s, texts.t(u"grand_total"_s),
                  money(_order.grandTotalMinor), Tone::accent, TextRole::headlineSmall);

    if (_order.shipment) {
        const ShipmentModel &shipment = *_order.shipment;
        QVBoxLayout *column
            = section(page, this, u"adminOrderSheetShipment"_s, u"local_shipping"_s, texts.t(u"shipment"_s));
        QWidget *card = column->parentWidget();
        addSummaryRow(column, card, u"adminOrderSheetTracking"_s, texts.t(u"tracking_number"_s),
                      shipment.trackingCode);
        addSummaryRow(column, card, u"adminOrderSheetShipmentStatus"_s, texts.t(u"status"_s),
                      texts.shipmentStatusLabel(shipment.currentStatus));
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
        if (!cash.adminNote.isEmpty())
            column->addWidget(
                text(card, u"adminOrderSheetCashNote"_s, cash.adminNote, TextRole::bodyMedium, Tone::muted));
    }

    if (!_order.refundRequests.isEmpty()) {
        QVBoxLayout *column = section(page, this, u"adminOrderSheetRefunds"_s, u"assignment_return"_s,
                                      texts.t(u"refund_requests"_s));
        QWidget *card = column->parentWidget();
        for (const RefundRequestModel &refund : _order.refundRequests) {
            auto *row = new QWidget(card);
            row->setObjectName(u"adminOrderSheetRefund"_s);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, AppSpacing::xs, 0, AppSpacing::xs);
            auto *names = new QVBoxLayout;
            names->setSpacing(2);
            names->addWidget(text(row, u"adminOrderSheetRefundReason"_s,
                                  texts.refundReasonLabel(refund.reason), TextRole::bodyLarge, Tone::text,
                                  true));
            names->addWidget(text(row, u"adminOrderSheetRefundStatus"_s,
                                  texts.refundStatusLabel(refund.status), TextRole::bodySmall,
                                  refund.isApproved() ? Tone::success : Tone::muted));
            line->addLayout(names, 1);
            QLabel *amount = text(row, u"adminOrderSheetRefundAmount"_s, money(refund.refundAmountMinor),
                                  TextRole::bodyLarge, Tone::accent, true);
            amount->setWordWrap(false);
            line->addWidget(amount, 0, Qt::AlignTop);
            column->addWidget(row);
        }
    }

    QVBoxLayout *timeline
        = section(page, this, u"adminOrderSheetTimeline"_s, u"timeline"_s, texts.t(u"timeline"_s));
    auto *events = new OrderEventTimeline(_order.statusEvents, _order.status, timeline->parentWidget());
    events->setObjectName(u"adminOrderSheetEvents"_s);
    timeline->addWidget(events);
    page->addStretch(1);
}

QCoro::Task<> AdminOrderDetailSheet::_print()
{
    InvoicePrintService &printer = read<InvoicePrintService>();
    const auto print
        = [&printer, language = _locale, order = _order] { return printer.printInvoice(language, order); };
    co_await _printing->run(print);
}
