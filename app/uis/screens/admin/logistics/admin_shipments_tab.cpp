#include "uis/screens/admin/logistics/admin_shipments_tab.h"

#include "providers/admin_provider.h"
#include "toolkit/device_actions.h"
#include "toolkit/flow_layout.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_shipment_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/status_tone.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/merchant/status_edge.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ShipmentContext
{
    AppLocalizations texts;
    QString language;
    std::function<void(QString)> onManage;
};

class ShipmentCard : public QWidget
{
public:
    ShipmentCard()
    {
        setObjectName(u"adminShipmentCard"_s);
        const QString n = objectName();
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppSpacing::md);
        _edge = new StatusEdge(content, 6);
        _edge->setObjectName(n + u"Edge"_s);
        row->addWidget(_edge);
        auto *column = new QVBoxLayout;
        column->setSpacing(AppSpacing::sm);
        row->addLayout(column, 1);

        auto *top = new QHBoxLayout;
        _code = new Pill({}, content);
        _code->setObjectName(n + u"Code"_s);
        _code->setBold(true);
        _code->setTone(Tone::accent);
        _code->setOnTap([this] {
            if (!_tracking.isEmpty())
                DeviceActions::copyToClipboard(this, _tracking, 1000);
        });
        _status = new Pill({}, content);
        _status->setObjectName(n + u"Status"_s);
        _status->setBold(true);
        top->addWidget(_code);
        top->addWidget(new ToneIcon(u"content_copy"_s, Tone::accent, 14, content));
        top->addStretch(1);
        top->addWidget(_status);
        column->addLayout(top);

        _merchant = logisticscards::label(TextRole::titleSmall, n + u"Merchant"_s, content);
        _merchantPhone
            = logisticscards::label(TextRole::bodySmall, n + u"MerchantPhone"_s, content, Tone::muted);
        auto *connector = new ToneIcon(u"south"_s, Tone::muted, 16, content);
        _customer = logisticscards::label(TextRole::titleSmall, n + u"Customer"_s, content);
        _customerPhone
            = logisticscards::label(TextRole::bodySmall, n + u"CustomerPhone"_s, content, Tone::muted);
        column->addWidget(_merchant);
        column->addWidget(_merchantPhone);
        column->addWidget(connector);
        column->addWidget(_customer);
        column->addWidget(_customerPhone);

        auto *assignment = new QHBoxLayout;
        assignment->setSpacing(AppSpacing::sm);
        _assignmentIcon = new ToneIcon(u"local_shipping"_s, Tone::accent, 18, content);
        _assignment = logisticscards::label(TextRole::bodyMedium, n + u"Assignment"_s, content);
        assignment->addWidget(_assignmentIcon);
        assignment->addWidget(_assignment, 1);
        column->addLayout(assignment);

        _alert = new QWidget(content);
        _alert->setObjectName(n + u"Alert"_s);
        auto *alert = new QVBoxLayout(_alert);
        alert->setContentsMargins(0, 0, 0, 0);
        alert->setSpacing(2);
        _failedReason
            = logisticscards::label(TextRole::bodySmall, n + u"FailedReason"_s, _alert, Tone::danger);
        _exceptionCode
            = logisticscards::label(TextRole::bodySmall, n + u"ExceptionCode"_s, _alert, Tone::danger);
        _needsRecovery
            = logisticscards::label(TextRole::labelLarge, n + u"NeedsRecovery"_s, _alert, Tone::danger);
        _needsCod = logisticscards::label(TextRole::labelLarge, n + u"NeedsCod"_s, _alert, Tone::warning);
        for (QLabel *line : { _failedReason, _exceptionCode, _needsRecovery, _needsCod })
            alert->addWidget(line);
        _alertCard = new AppCard(_alert,
                                 { .padding = QMargins(12, 8, 12, 8),
                                   .radius = 12,
                                   .fill = Tone::dangerTint,
                                   .border = Tone::danger,
                                   .borderOpacity = 0.18 },
                                 content);
        column->addWidget(_alertCard);

        auto *divider = new QWidget(content);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        divider->setBackgroundRole(QPalette::Mid);
        column->addWidget(divider);
        auto *money = new QHBoxLayout;
        money->setSpacing(AppSpacing::sm);
        _method = new Pill({}, content);
        _method->setObjectName(n + u"Method"_s);
        _method->setTone(Tone::accent);
        _paymentStatus = new Pill({}, content);
        _paymentStatus->setObjectName(n + u"PaymentStatus"_s);
        _total = logisticscards::label(TextRole::titleLarge, n + u"Total"_s, content, Tone::accent, false);
        money->addWidget(_method);
        money->addWidget(_paymentStatus);
        money->addStretch(1);
        money->addWidget(_total);
        column->addLayout(money);

        auto *bottom = new QHBoxLayout;
        _created = logisticscards::label(TextRole::bodySmall, n + u"Created"_s, content, Tone::muted);
        _manage = new QPushButton(content);
        _manage->setObjectName(n + u"Manage"_s);
        _manage->setProperty("buttonStyle", u"tonal"_s);
        QObject::connect(_manage, &QPushButton::clicked, _manage, [this] {
            if (_onManage)
                _onManage(_id);
        });
        bottom->addWidget(_created, 1);
        bottom->addWidget(_manage);
        column->addLayout(bottom);
        logisticscards::inCard(this, content, { .padding = QMargins(12, 16, 16, 16) });
    }

    void setShipment(const AdminShipmentModel &shipment, const ShipmentContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _id = shipment.id;
        _tracking = shipment.trackingCode;
        _onManage = context.onManage;
        const Tone tone = statusCodeTone(StatusKind::shipment, shipment.currentStatus);
        _edge->setTone(tone);
        _code->setText(ThemedLabel::isolatedLtr(shipment.trackingCode));
        _code->setToolTip(texts.t(u"copy_tracking_code"_s));
        logisticscards::toneChip(_status, texts.shipmentStatusLabel(shipment.currentStatus), tone);
        _merchant->setText(servertext::line(shipment.merchantName));
        _merchantPhone->setText(ThemedLabel::isolatedLtr(shipment.merchantPhoneNumber));
        _merchantPhone->setVisible(!shipment.merchantPhoneNumber.isEmpty());
        _customer->setText(servertext::line(shipment.customerName));
        _customerPhone->setText(ThemedLabel::isolatedLtr(shipment.customerPhoneNumber));
        _customerPhone->setVisible(!shipment.customerPhoneNumber.isEmpty());

        if (!shipment.driverName.isEmpty() || !shipment.orderCompanyName.isEmpty()) {
            _assignmentIcon->setName(u"local_shipping"_s);
            _assignmentIcon->setTone(Tone::accent);
            ThemedLabel::setTone(_assignment, Tone::text);
            _assignment->setText(!shipment.driverName.isEmpty()
                                     ? BidiControls::labelled(texts.t(u"admin_driver"_s),
                                                              servertext::line(shipment.driverName))
                                     : BidiControls::labelled(texts.t(u"order_company"_s),
                                                              servertext::line(shipment.orderCompanyName)));
        } else {
            _assignmentIcon->setName(u"warning_amber"_s);
            _assignmentIcon->setTone(Tone::warning);
            ThemedLabel::setTone(_assignment, Tone::warning);
            _assignment->setText(texts.t(u"admin_unassigned"_s));
        }

        const bool recovery = shipment.needsRecovery();
        const bool cod = shipment.needsCodReconciliation();
        _failedReason->setVisible(!shipment.failedReason.isEmpty());
        _failedReason->setText(BidiControls::labelled(
            texts.t(u"admin_failed_reason"_s),
            servertext::full(texts.deliveryFailureReasonLabel(shipment.failedReason))));
        _exceptionCode->setVisible(!shipment.exceptionCode.isEmpty());
        _exceptionCode->setText(BidiControls::labelled(
            texts.t(u"admin_exception_code"_s),
            servertext::line(texts.deliveryFailureReasonLabel(shipment.exceptionCode))));
        _needsRecovery->setVisible(recovery);
        _needsRecovery->setText(texts.t(u"admin_needs_recovery"_s));
        _needsCod->setVisible(cod);
        _needsCod->setText(texts.t(u"admin_needs_cod_review"_s));
        const bool alert
            = !shipment.failedReason.isEmpty() || !shipment.exceptionCode.isEmpty() || recovery || cod;
        _alertCard->setVisible(alert);
        // A cash review alone reads amber; anything about a failure reads red.
        const bool amber
            = cod && shipment.failedReason.isEmpty() && shipment.exceptionCode.isEmpty() && !recovery;
        _alertCard->setFill(amber ? Tone::warningTint : Tone::dangerTint);
        _alertCard->setBorder(amber ? Tone::warning : Tone::danger, 0.18);

        _method->setText(texts.paymentMethodLabel(shipment.paymentMethod));
        _method->setBackgroundOpacity(0.08);
        logisticscards::toneChip(_paymentStatus, texts.paymentStatusLabel(shipment.paymentStatus),
                                 statusCodeTone(StatusKind::payment, shipment.paymentStatus));
        _total->setText(MoneyFormatter::formatIqd(shipment.grandTotalMinor, context.language));
        _created->setVisible(shipment.createdAt.has_value());
        if (shipment.createdAt)
            _created->setText(DateFormat::format(*shipment.createdAt, DateFormat::Pattern::monthDayYearTime));
        _manage->setText(texts.t(u"admin_manage_shipment"_s));
        _manage->setIcon(AppIcons::icon(u"settings"_s, toneColor(Tone::accent)));
        ThemedLabel::alignAllToStart(this);
    }

private:
    QString _id;
    QString _tracking;
    std::function<void(QString)> _onManage;
    StatusEdge *_edge = nullptr;
    Pill *_code = nullptr;
    Pill *_status = nullptr;
    QLabel *_merchant = nullptr;
    QLabel *_merchantPhone = nullptr;
    QLabel *_customer = nullptr;
    QLabel *_customerPhone = nullptr;
    ToneIcon *_assignmentIcon = nullptr;
    QLabel *_assignment = nullptr;
    QWidget *_alert = nullptr;
    AppCard *_alertCard = nullptr;
    QLabel *_failedReason = nullptr;
    QLabel *_exceptionCode = nullptr;
    QLabel *_needsRecovery = nullptr;
    QLabel *_needsCod = nullptr;
    Pill *_method = nullptr;
    Pill *_paymentStatus = nullptr;
    QLabel *_total = nullptr;
    QLabel *_created = nullptr;
    QPushButton *_manage = nullptr;
};

// The three counts above the shipments.
class ShipmentsSummary : public QWidget
{
public:
    explicit ShipmentsSummary(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"adminShipmentsSummary"_s);
        auto *content = new QWidget;
        auto *flow = new FlowLayout(content, AppSpacing::md, AppSpacing::sm);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &part : { u"Total"_s, u"Recovery"_s, u"Cod"_s }) {
            auto *chip = new Pill({}, content);
            chip->setObjectName(objectName() + part);
            chip->setBold(true);
            chip->setPadding(QMargins(14, 8, 14, 8));
            flow->addWidget(chip);
            _chips.append(chip);
        }
        _chips[0]->setTone(Tone::accent);
        _chips[1]->setTone(Tone::danger);
        _chips[1]->setBackgroundTone(Tone::dangerTint);
        _chips[2]->setTone(Tone::warning);
        _chips[2]->setBackgroundTone(Tone::warningTint);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, AppSpacing::lg);
        layout->addWidget(new AppCard(content, this));
    }

    void setCounts(const AppLocalizations &texts, qsizetype total, qsizetype failed, qsizetype cod)
    {
        _chips[0]->setText(texts.t(u"admin_shipments"_s) + u": "_s + QString::number(total));
        _chips[1]->setText(texts.t(u"admin_needs_recovery"_s) + u": "_s + QString::number(failed));
        _chips[2]->setText(texts.t(u"admin_needs_cod_review"_s) + u": "_s + QString::number(cod));
    }

private:
    QList<Pill *> _chips;
};

} // namespace

AdminShipmentsTab::AdminShipmentsTab(QWidget *parent)
    : LogisticsListTab({ .name = u"adminShipments"_s, .held = AdminProvider::Held::shipments }, parent)
{ }

void AdminShipmentsTab::build()
{
    LogisticsListTab::build();
    _summary = new ShipmentsSummary;
    _list->setHeader(_summary);
}

bool AdminShipmentsTab::_hasRows(const AdminProvider &admin) const
{
    return !admin.shipments().isEmpty();
}

PageStates::Empty AdminShipmentsTab::_empty()
{
    return { .icon = u"local_shipping"_s,
             .titleKey = u"empty_state"_s,
             .messageKey = u"admin_no_shipments"_s };
}

void AdminShipmentsTab::_fill(const AdminProvider &admin, const AppLocalizations &texts,
                              const QString &language)
{
    const QList<AdminShipmentModel> shipments = AdminLogisticsScreen::byUrgency(admin.shipments());
    const qsizetype failed = std::count_if(shipments.begin(), shipments.end(),
                                           [](const AdminShipmentModel &s) { return s.needsRecovery(); });
    const qsizetype cod = std::count_if(shipments.begin(), shipments.end(), [](const AdminShipmentModel &s) {
        return s.needsCodReconciliation();
    });
    static_cast<ShipmentsSummary *>(_summary)->setCounts(texts, shipments.size(), failed, cod);
    QPointer<AdminShipmentsTab> self(this);
    const ShipmentContext context { texts, language, [self](QString id) {
                                       if (self)
                                           detach(self->_openShipment(id));
                                   } };
    _list->setRecords<ShipmentCard>(shipments,
                                    [context](ShipmentCard &card, const AdminShipmentModel &shipment) {
                                        card.setShipment(shipment, context);
                                    });
}

QCoro::Task<> AdminShipmentsTab::_openShipment(QString shipmentId)
{
    const AdminProvider &admin = read<AdminProvider>();
    const std::optional<AdminShipmentModel> shipment = listpatch::findById(admin.shipments(), shipmentId);
    if (!shipment)
        co_return;
    auto *sheet = new AdminShipmentSheet(*shipment, admin.drivers(), AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminShipmentBottomSheet"_s);
}
