#include "uis/screens/admin/admin_logistics_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "toolkit/device_actions.h"
#include "toolkit/dialog.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/flow_layout.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "toolkit/star_row.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_driver_applications_tab.h"
#include "uis/screens/admin/admin_logistics_sheets.h"
#include "uis/screens/admin/admin_shipment_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/list_tab.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/status_tone.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/merchant/status_edge.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The parts' prefix of each tab, in tab order.
const std::array<QString, AdminLogisticsScreen::tabCount> tabNames {
    u"adminShipments"_s,          u"adminDrivers"_s, u"adminOrderCompanies"_s,
    u"adminDriverApplications"_s, u"adminZones"_s,
};

QLabel *logisticsLabel(TextRole role, const QString &name, QWidget *parent, Tone tone = Tone::text,
                       bool wrap = true)
{
    QLabel *shown = ThemedLabel::create(role, name, parent, tone);
    shown->setWordWrap(wrap);
    return shown;
}

QWidget *inCard(QWidget *self, QWidget *content, AppCard::Options options = {})
{
    auto *layout = new QVBoxLayout(self);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new AppCard(content, options, self);
    layout->addWidget(card);
    return card;
}

QString timeText(const std::optional<QDateTime> &time, const AppLocalizations &texts)
{
    return time ? DateFormat::format(*time, DateFormat::Pattern::monthDayYearTime)
                : texts.t(u"not_available"_s);
}

// ---------------------------------------------------------------- shipments

struct ShipmentContext
{
    AppLocalizations texts;
    QString language;
    std::function<void(QString)> onManage;
};

// A status in its tone on a tint of it, bordered by it.
void toneChip(Pill *chip, const QString &text, Tone tone)
{
    chip->setText(text);
    chip->setTone(tone);
    chip->setBackgroundOpacity(0.08);
}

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

        _merchant = logisticsLabel(TextRole::titleSmall, n + u"Merchant"_s, content);
        _merchantPhone = logisticsLabel(TextRole::bodySmall, n + u"MerchantPhone"_s, content, Tone::muted);
        auto *connector = new ToneIcon(u"south"_s, Tone::muted, 16, content);
        _customer = logisticsLabel(TextRole::titleSmall, n + u"Customer"_s, content);
        _customerPhone = logisticsLabel(TextRole::bodySmall, n + u"CustomerPhone"_s, content, Tone::muted);
        column->addWidget(_merchant);
        column->addWidget(_merchantPhone);
        column->addWidget(connector);
        column->addWidget(_customer);
        column->addWidget(_customerPhone);

        auto *assignment = new QHBoxLayout;
        assignment->setSpacing(AppSpacing::sm);
        _assignmentIcon = new ToneIcon(u"local_shipping"_s, Tone::accent, 18, content);
        _assignment = logisticsLabel(TextRole::bodyMedium, n + u"Assignment"_s, content);
        assignment->addWidget(_assignmentIcon);
        assignment->addWidget(_assignment, 1);
        column->addLayout(assignment);

        _alert = new QWidget(content);
        _alert->setObjectName(n + u"Alert"_s);
        auto *alert = new QVBoxLayout(_alert);
        alert->setContentsMargins(0, 0, 0, 0);
        alert->setSpacing(2);
        _failedReason = logisticsLabel(TextRole::bodySmall, n + u"FailedReason"_s, _alert, Tone::danger);
        _exceptionCode = logisticsLabel(TextRole::bodySmall, n + u"ExceptionCode"_s, _alert, Tone::danger);
        _needsRecovery = logisticsLabel(TextRole::labelLarge, n + u"NeedsRecovery"_s, _alert, Tone::danger);
        _needsCod = logisticsLabel(TextRole::labelLarge, n + u"NeedsCod"_s, _alert, Tone::warning);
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
        _total = logisticsLabel(TextRole::titleLarge, n + u"Total"_s, content, Tone::accent, false);
        money->addWidget(_method);
        money->addWidget(_paymentStatus);
        money->addStretch(1);
        money->addWidget(_total);
        column->addLayout(money);

        auto *bottom = new QHBoxLayout;
        _created = logisticsLabel(TextRole::bodySmall, n + u"Created"_s, content, Tone::muted);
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
        inCard(this, content, { .padding = QMargins(12, 16, 16, 16) });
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
        _code->setToolTip(texts.t(u"copied_to_clipboard"_s));
        toneChip(_status, texts.shipmentStatusLabel(shipment.currentStatus), tone);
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
            _assignment->setText(
                !shipment.driverName.isEmpty()
                    ? texts.t(u"admin_driver"_s) + u": "_s + servertext::line(shipment.driverName)
                    : texts.t(u"order_company"_s) + u": "_s + servertext::line(shipment.orderCompanyName));
        } else {
            _assignmentIcon->setName(u"warning_amber"_s);
            _assignmentIcon->setTone(Tone::warning);
            ThemedLabel::setTone(_assignment, Tone::warning);
            _assignment->setText(texts.t(u"admin_unassigned"_s));
        }

        const bool recovery = shipment.needsRecovery();
        const bool cod = shipment.needsCodReconciliation();
        _failedReason->setVisible(!shipment.failedReason.isEmpty());
        _failedReason->setText(texts.t(u"admin_failed_reason"_s) + u": "_s
                               + servertext::full(shipment.failedReason));
        _exceptionCode->setVisible(!shipment.exceptionCode.isEmpty());
        _exceptionCode->setText(texts.t(u"admin_exception_code"_s) + u": "_s
                                + servertext::line(shipment.exceptionCode));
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
        toneChip(_paymentStatus, texts.paymentStatusLabel(shipment.paymentStatus),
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

// ---------------------------------------------------------------- drivers

struct DriverContext
{
    AppLocalizations texts;
    bool busy = false;
    std::function<void(QString, QString)> onAction; // driver id, "edit" / "ban" / "unban" / "delete"
};

class DriverCard : public QWidget
{
public:
    DriverCard()
    {
        setObjectName(u"adminDriverCard"_s);
        const QString n = objectName();
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpacing::sm);
        auto *top = new QHBoxLayout;
        top->setSpacing(AppSpacing::md);
        auto *avatar
            = new AppCard(new ToneIcon(u"two_wheeler"_s, Tone::accent, 22),
                          { .padding = QMargins(9, 9, 9, 9), .radius = 20, .fill = Tone::warmTint }, content);
        top->addWidget(avatar, 0, Qt::AlignTop);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        _name = logisticsLabel(TextRole::titleMedium, n + u"Name"_s, content);
        _vehicle = logisticsLabel(TextRole::bodySmall, n + u"Vehicle"_s, content, Tone::muted);
        names->addWidget(_name);
        names->addWidget(_vehicle);
        top->addLayout(names, 1);
        _status = new Pill({}, content);
        _status->setObjectName(n + u"Status"_s);
        _status->setTone(Tone::accent);
        top->addWidget(_status, 0, Qt::AlignTop);
        column->addLayout(top);

        _ratingRow = new QWidget(content);
        auto *rating = new QHBoxLayout(_ratingRow);
        rating->setContentsMargins(0, 0, 0, 0);
        rating->setSpacing(AppSpacing::xs);
        rating->addWidget(new ToneIcon(u"star"_s, Tone::warning, 18, _ratingRow));
        _rating = logisticsLabel(TextRole::bodyMedium, n + u"Rating"_s, _ratingRow);
        rating->addWidget(_rating, 1);
        column->addWidget(_ratingRow);

        auto *facts = new QWidget(content);
        auto *factsFlow = new FlowLayout(facts, AppSpacing::lg, AppSpacing::xs);
        factsFlow->setContentsMargins(0, 0, 0, 0);
        _phone = logisticsLabel(TextRole::bodyMedium, n + u"Phone"_s, facts, Tone::text, false);
        _active = logisticsLabel(TextRole::bodyMedium, n + u"ActiveShipments"_s, facts, Tone::text, false);
        factsFlow->addWidget(_phone);
        factsFlow->addWidget(_active);
        column->addWidget(facts);

        _ratings = new ExpandableTile({}, content);
        _ratings->setObjectName(n + u"Ratings"_s);
        _ratingsBody = new QWidget;
        new QVBoxLayout(_ratingsBody);
        _ratingsBody->layout()->setContentsMargins(0, 0, 0, 0);
        _ratingsBody->layout()->setSpacing(AppSpacing::sm);
        _ratings->setBody(_ratingsBody);
        column->addWidget(_ratings);

        auto *buttons = new QWidget(content);
        auto *flow = new FlowLayout(buttons, AppSpacing::md, AppSpacing::sm);
        flow->setContentsMargins(0, AppSpacing::xs, 0, 0);
        const auto button = [&](const QString &part, const QString &style, const QString &action) {
            auto *made = new QPushButton(buttons);
            made->setObjectName(n + part);
            made->setProperty("buttonStyle", style);
            QObject::connect(made, &QPushButton::clicked, made, [this, action] {
                if (_onAction)
                    _onAction(_id, action);
            });
            flow->addWidget(made);
            return made;
        };
        _edit = button(u"Edit"_s, u"outlined"_s, u"edit"_s);
        _ban = button(u"Ban"_s, u"dangerText"_s, u"ban"_s);
        _unban = button(u"Unban"_s, u"success"_s, u"unban"_s);
        _delete = button(u"Delete"_s, u"dangerText"_s, u"delete"_s);
        column->addWidget(buttons);
        inCard(this, content);
    }

    void setDriver(const AdminDriverModel &driver, const DriverContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _id = driver.id;
        _onAction = context.onAction;
        _name->setText(driver.fullName);
        _vehicle->setText(servertext::line(driver.vehicleType) + u" • "_s
                          + servertext::line(driver.serviceArea));
        _status->setText(texts.adminDriverStatusLabel(driver.status));
        const bool rated = driver.ratingCount && *driver.ratingCount > 0;
        _ratingRow->setVisible(rated);
        if (rated)
            _rating->setText(QString::number(driver.ratingAvg.value_or(0.0), 'f', 1) + u" ("_s
                             + countText(texts, u"reviews_count"_s, *driver.ratingCount) + u")"_s);
        _phone->setText(texts.t(u"phone_number"_s) + u": "_s + ThemedLabel::isolatedLtr(driver.phone));
        _active->setText(texts.t(u"admin_active_shipments"_s) + u": "_s
                         + QString::number(driver.activeShipmentCount));

        _ratings->setVisible(!driver.recentRatings.isEmpty());
        _ratings->setTitle(texts.t(u"admin_recent_ratings"_s));
        qDeleteAll(_ratingsBody->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        for (const admin::DriverRatingModel &each : driver.recentRatings.mid(0, 5))
            _ratingsBody->layout()->addWidget(_ratingRowFor(each, texts));

        const bool banned = driver.isBanned();
        _edit->setText(texts.t(u"edit"_s));
        _edit->setIcon(AppIcons::icon(u"edit"_s, toneColor(Tone::accent)));
        _ban->setText(texts.t(u"ban"_s));
        _ban->setIcon(AppIcons::icon(u"block"_s, toneColor(Tone::danger)));
        _ban->setVisible(!banned);
        _unban->setText(texts.t(u"unban"_s));
        _unban->setIcon(AppIcons::icon(u"check_circle"_s, toneColor(Tone::onStatus)));
        _unban->setVisible(banned);
        _delete->setText(texts.t(u"delete"_s));
        _delete->setIcon(AppIcons::icon(u"delete_outline"_s, toneColor(Tone::danger)));
        for (QPushButton *each : { _edit, _ban, _unban, _delete })
            each->setEnabled(!context.busy);
        ThemedLabel::alignAllToStart(this);
    }

private:
    QWidget *_ratingRowFor(const admin::DriverRatingModel &rating, const AppLocalizations &texts)
    {
        auto *row = new QWidget;
        row->setObjectName(objectName() + u"RatingRow"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(AppSpacing::md);
        auto *stars = new StarRow(row);
        stars->setStarSize(16);
        stars->setValue(double(std::clamp<qint64>(rating.rating, 0, 5)));
        line->addWidget(stars, 0, Qt::AlignTop);
        auto *words = new QVBoxLayout;
        words->setSpacing(0);
        if (rating.comment) {
            QLabel *title = logisticsLabel(TextRole::bodyMedium, objectName() + u"RatingComment"_s, row);
            title->setText(*rating.comment);
            words->addWidget(title);
        }
        QLabel *subtitle
            = logisticsLabel(TextRole::bodySmall, objectName() + u"RatingSubtitle"_s, row, Tone::muted);
        const QString when = timeText(rating.createdAt, texts);
        subtitle->setText(rating.customerName ? *rating.customerName + u" • "_s + when : when);
        words->addWidget(subtitle);
        line->addLayout(words, 1);
        return row;
    }

    QString _id;
    std::function<void(QString, QString)> _onAction;
    QLabel *_name = nullptr;
    QLabel *_vehicle = nullptr;
    Pill *_status = nullptr;
    QWidget *_ratingRow = nullptr;
    QLabel *_rating = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_active = nullptr;
    ExpandableTile *_ratings = nullptr;
    QWidget *_ratingsBody = nullptr;
    QPushButton *_edit = nullptr;
    QPushButton *_ban = nullptr;
    QPushButton *_unban = nullptr;
    QPushButton *_delete = nullptr;
};

// ---------------------------------------------------------------- companies

class CompanyCard : public QWidget
{
public:
    CompanyCard()
    {
        setObjectName(u"adminOrderCompanyCard"_s);
        const QString n = objectName();
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpacing::sm);
        auto *top = new QHBoxLayout;
        top->setSpacing(AppSpacing::md);
        _avatar = new AppCard(new ToneIcon(u"business"_s, Tone::accent, 22),
                              { .padding = QMargins(9, 9, 9, 9), .radius = 20 }, content);
        _avatar->setObjectName(n + u"Avatar"_s);
        top->addWidget(_avatar, 0, Qt::AlignTop);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        _name = logisticsLabel(TextRole::titleMedium, n + u"Name"_s, content);
        _owner = logisticsLabel(TextRole::bodySmall, n + u"Owner"_s, content, Tone::muted);
        names->addWidget(_name);
        names->addWidget(_owner);
        top->addLayout(names, 1);
        _edit = new QToolButton(content);
        _edit->setObjectName(n + u"Edit"_s);
        _edit->setAutoRaise(true);
        _edit->setIconSize({ 20, 20 });
        QObject::connect(_edit, &QToolButton::clicked, _edit, [this] {
            if (_onEdit)
                _onEdit(_id);
        });
        top->addWidget(_edit, 0, Qt::AlignTop);
        column->addLayout(top);

        auto *facts = new QWidget(content);
        auto *factsFlow = new FlowLayout(facts, AppSpacing::md, AppSpacing::sm);
        factsFlow->setContentsMargins(0, 0, 0, 0);
        _phone = logisticsLabel(TextRole::bodyMedium, n + u"Phone"_s, facts, Tone::text, false);
        _area = logisticsLabel(TextRole::bodyMedium, n + u"Area"_s, facts, Tone::text, false);
        factsFlow->addWidget(_phone);
        factsFlow->addWidget(_area);
        column->addWidget(facts);

        auto *chips = new QWidget(content);
        auto *chipsFlow = new FlowLayout(chips, AppSpacing::md, AppSpacing::sm);
        chipsFlow->setContentsMargins(0, 0, 0, 0);
        for (const QString &part : { u"Drivers"_s, u"ActiveShipments"_s, u"State"_s }) {
            auto *chip = new Pill({}, chips);
            chip->setObjectName(n + part);
            chip->setTone(Tone::accent);
            chipsFlow->addWidget(chip);
            _chips.append(chip);
        }
        column->addWidget(chips);
        inCard(this, content);
    }

    void setCompany(const AdminOrderCompanyModel &company, const AppLocalizations &texts,
                    std::function<void(QString)> onEdit)
    {
        _id = company.id;
        _onEdit = std::move(onEdit);
        _name->setText(company.name);
        _owner->setText(company.ownerName);
        _avatar->setFill(company.isActive ? Tone::successTint : Tone::line);
        _phone->setText(ThemedLabel::isolatedLtr(company.phone.trimmed()));
        _phone->setVisible(!company.phone.trimmed().isEmpty());
        _area->setText(company.serviceArea.trimmed());
        _area->setVisible(!company.serviceArea.trimmed().isEmpty());
        _chips[0]->setText(texts.t(u"admin_drivers"_s) + u": "_s + QString::number(company.driverCount));
        _chips[1]->setText(texts.t(u"admin_active_shipments"_s) + u": "_s
                           + QString::number(company.activeShipmentCount));
        _chips[2]->setText(texts.t(company.isActive ? u"admin_active"_s : u"admin_inactive"_s));
        _chips[2]->setTone(company.isActive ? Tone::success : Tone::muted);
        _edit->setIcon(AppIcons::icon(u"edit"_s, toneColor(Tone::accent)));
        _edit->setToolTip(texts.t(u"edit"_s));
        _edit->setAccessibleName(_edit->toolTip());
        ThemedLabel::alignAllToStart(this);
    }

private:
    QString _id;
    std::function<void(QString)> _onEdit;
    AppCard *_avatar = nullptr;
    QLabel *_name = nullptr;
    QLabel *_owner = nullptr;
    QToolButton *_edit = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_area = nullptr;
    QList<Pill *> _chips;
};

// ---------------------------------------------------------------- zones

class ZoneCard : public QWidget
{
public:
    ZoneCard()
    {
        setObjectName(u"adminZoneCard"_s);
        const QString n = objectName();
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppSpacing::md);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        _title = logisticsLabel(TextRole::titleMedium, n + u"Title"_s, content);
        _subtitle = logisticsLabel(TextRole::bodySmall, n + u"Subtitle"_s, content, Tone::muted);
        texts->addWidget(_title);
        texts->addWidget(_subtitle);
        row->addLayout(texts, 1);
        _state = new Pill({}, content);
        _state->setObjectName(n + u"State"_s);
        _state->setBold(true);
        row->addWidget(_state);
        _edit = new QToolButton(content);
        _edit->setObjectName(n + u"Edit"_s);
        _edit->setAutoRaise(true);
        _edit->setIconSize({ 20, 20 });
        QObject::connect(_edit, &QToolButton::clicked, _edit, [this] {
            if (_onEdit)
                _onEdit(_id);
        });
        row->addWidget(_edit);
        inCard(this, content, { .padding = QMargins(16, 12, 12, 12), .radius = 16 });
    }

    void setZone(const AdminDeliveryZoneModel &zone, const AppLocalizations &texts, const QString &language,
                 std::function<void(QString)> onEdit)
    {
        _id = zone.id;
        _onEdit = std::move(onEdit);
        _title->setText(zone.city + u" • "_s + zone.district);
        _subtitle->setText(MoneyFormatter::formatIqd(zone.baseFeeMinor, language) + u" • "_s
                           + texts.t(u"admin_estimated_days"_s) + u": "_s
                           + QString::number(zone.estimatedDays));
        _state->setText(texts.t(zone.isActive ? u"admin_active"_s : u"admin_inactive"_s));
        _state->setTone(zone.isActive ? Tone::success : Tone::muted);
        _edit->setIcon(AppIcons::icon(u"edit"_s, toneColor(Tone::accent)));
        _edit->setToolTip(texts.t(u"edit"_s));
        _edit->setAccessibleName(_edit->toolTip());
        ThemedLabel::alignAllToStart(this);
    }

private:
    QString _id;
    std::function<void(QString)> _onEdit;
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    Pill *_state = nullptr;
    QToolButton *_edit = nullptr;
};

} // namespace

AdminLogisticsScreen::AdminLogisticsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminLogistics"_s);
}

int AdminLogisticsScreen::urgency(const AdminShipmentModel &shipment)
{
    int score = 0;
    if (shipment.needsRecovery())
        score += 3;
    if (shipment.needsCodReconciliation())
        score += 2;
    if (shipment.isAwaitingAssignment())
        score += 1;
    return score;
}

QList<AdminShipmentModel> AdminLogisticsScreen::byUrgency(QList<AdminShipmentModel> shipments)
{
    std::stable_sort(shipments.begin(), shipments.end(),
                     [](const AdminShipmentModel &left, const AdminShipmentModel &right) {
                         return urgency(left) > urgency(right);
                     });
    return shipments;
}

void AdminLogisticsScreen::selectTab(int tab)
{
    _tab = qBound(0, tab, int(tabCount) - 1);
    markNeedsRebuild();
}

void AdminLogisticsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"adminLogistics"_s);
    _states->setObjectName(u"adminLogisticsStates"_s);
    layout->addWidget(_states);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _tabs = new TabBar(page);
    _tabs->setObjectName(u"adminLogisticsTabs"_s);
    _tabs->setScrollable(true);
    connect(_tabs, &TabBar::currentChanged, this, [this](int index) { selectTab(index); });
    column->addWidget(_tabs);
    _views = new QStackedWidget(page);
    for (int tab = 0; tab < tabCount; ++tab) {
        if (tab == applicationsTab) {
            _applications = new AdminDriverApplicationsTab;
            _applications->setOnReload([this] { return _loadTab(applicationsTab); });
            _views->addWidget(_applications);
            continue;
        }
        const ListTab list = ListTab::make({ .name = tabNames[size_t(tab)], .withAdd = tab != shipmentsTab });
        _lists[size_t(tab)] = list.list;
        _tabStates[size_t(tab)] = list.states;
        _adds[size_t(tab)] = list.add;
        _lists[size_t(tab)]->setRefreshHandler([this, tab] { return _loadTab(tab); });
        _tabStates[size_t(tab)]->setOnRetry([this, tab] { detach(_loadTab(tab)); });
        _views->addWidget(_tabStates[size_t(tab)]);
    }
    column->addWidget(_views, 1);
    _summary = new ShipmentsSummary;
    _lists[shipmentsTab]->setHeader(_summary);
    connect(_adds[driversTab], &QPushButton::clicked, this, [this] { detach(_openDriver(std::nullopt)); });
    connect(_adds[companiesTab], &QPushButton::clicked, this, [this] { detach(_openCompany(std::nullopt)); });
    connect(_adds[zonesTab], &QPushButton::clicked, this, [this] { detach(_openZone(std::nullopt)); });
    _states->setContent(page);
    _states->setOnRetry([this] { detach(_retryAll()); });
}

AdminProvider::Held AdminLogisticsScreen::_held(int tab)
{
    switch (tab) {
    case shipmentsTab:
        return AdminProvider::Held::shipments;
    case driversTab:
        return AdminProvider::Held::drivers;
    case companiesTab:
        return AdminProvider::Held::orderCompanies;
    case applicationsTab:
        return AdminProvider::Held::driverApplications;
    default:
        return AdminProvider::Held::deliveryZones;
    }
}

bool AdminLogisticsScreen::_isEmpty(int tab) const
{
    const AdminProvider &admin = read<AdminProvider>();
    switch (tab) {
    case shipmentsTab:
        return admin.shipments().isEmpty();
    case driversTab:
        return admin.drivers().isEmpty();
    case companiesTab:
        return admin.orderCompanies().isEmpty();
    case applicationsTab:
        return admin.driverApplications().isEmpty();
    default:
        return admin.deliveryZones().isEmpty();
    }
}

void AdminLogisticsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // Each tab by its own list's load: another list's failure is never shown as its own.
    std::array<std::optional<QString>, tabCount> failures;
    bool nothing = true;
    std::optional<QString> lastFailure; // of the lists in the order they load
    for (int tab : { driversTab, companiesTab, applicationsTab, shipmentsTab, zonesTab }) {
        nothing = nothing && _isEmpty(tab);
        failures[size_t(tab)] = admin.loadError(_held(tab));
        if (failures[size_t(tab)])
            lastFailure = failures[size_t(tab)];
    }
    const PageStates::Load page { .hasData = !nothing,
                                  .busy = admin.isLoading(),
                                  .started = admin.hasStarted(_held(driversTab)),
                                  .error = nothing ? lastFailure : std::nullopt,
                                  .standsEmpty = true };
    if (nothing && _states->follow(page) != PageStates::State::content)
        return;
    const QStringList labels { texts.t(u"admin_shipments"_s), texts.t(u"admin_drivers"_s),
                               texts.t(u"order_companies"_s), texts.t(u"driver_application_requests"_s),
                               texts.t(u"admin_delivery_zones"_s) };
    if (labels != _tabLabels) {
        _tabs->setTabs(labels);
        _tabLabels = labels;
    }
    _tabs->setCurrentIndex(_tab);
    _views->setCurrentIndex(_tab);

    const QIcon plus = AppIcons::icon(u"add"_s, toneColor(Tone::page));
    const std::array<QString, tabCount> addKeys { QString(), u"admin_add_driver"_s,
                                                  u"admin_add_order_company"_s, QString(),
                                                  u"admin_add_zone"_s };
    for (int tab : { driversTab, companiesTab, zonesTab }) {
        _adds[size_t(tab)]->setText(texts.t(addKeys[size_t(tab)]));
        _adds[size_t(tab)]->setIcon(plus);
    }

    // A tab with nothing: its own failure with a retry, its loading state until its own
    // list answers (the lists load one after another), else its empty state.
    const auto shows = [&](int tab, bool hasData, PageStates::Empty empty) {
        return _tabStates[size_t(tab)]->follow(
                   { .hasData = hasData,
                     .started = admin.hasAnswered(_held(tab)) || failures[size_t(tab)],
                     .error = failures[size_t(tab)],
                     .empty = std::move(empty) })
            == PageStates::State::content;
    };
    QPointer<AdminLogisticsScreen> self(this);

    const QList<AdminShipmentModel> shipments = byUrgency(admin.shipments());
    if (shows(shipmentsTab, !shipments.isEmpty(),
              { .icon = u"local_shipping"_s,
                .titleKey = u"empty_state"_s,
                .messageKey = u"admin_no_shipments"_s })) {
        const qsizetype failed = std::count_if(shipments.begin(), shipments.end(),
                                               [](const AdminShipmentModel &s) { return s.needsRecovery(); });
        const qsizetype cod
            = std::count_if(shipments.begin(), shipments.end(),
                            [](const AdminShipmentModel &s) { return s.needsCodReconciliation(); });
        static_cast<ShipmentsSummary *>(_summary)->setCounts(texts, shipments.size(), failed, cod);
        const ShipmentContext context { texts, language, [self](QString id) {
                                           if (self)
                                               detach(self->_openShipment(id));
                                       } };
        _lists[shipmentsTab]->setRecords<ShipmentCard>(
            shipments, [context](ShipmentCard &card, const AdminShipmentModel &shipment) {
                card.setShipment(shipment, context);
            });
    }

    if (shows(driversTab, !admin.drivers().isEmpty(),
              { .icon = u"two_wheeler"_s,
                .titleKey = u"empty_state"_s,
                .messageKey = u"admin_no_drivers"_s,
                .actionKey = u"admin_add_driver"_s,
                .onAction = [this] { detach(_openDriver(std::nullopt)); } })) {
        const QSet<QString> busy = _driversBusy;
        _lists[driversTab]->setRecords<DriverCard>(
            admin.drivers(), [self, texts, busy](DriverCard &card, const AdminDriverModel &driver) {
                card.setDriver(driver, { texts, busy.contains(driver.id), [self](QString id, QString action) {
                                            if (!self)
                                                return;
                                            if (action == u"edit")
                                                detach(self->_openDriver(id));
                                            else
                                                detach(self->_driverAction(id, action));
                                        } });
            });
    }

    if (shows(companiesTab, !admin.orderCompanies().isEmpty(),
              { .icon = u"business"_s,
                .titleKey = u"empty_state"_s,
                .messageKey = u"admin_no_order_companies"_s,
                .actionKey = u"admin_add_order_company"_s,
                .onAction = [this] { detach(_openCompany(std::nullopt)); } })) {
        _lists[companiesTab]->setRecords<CompanyCard>(
            admin.orderCompanies(), [self, texts](CompanyCard &card, const AdminOrderCompanyModel &company) {
                card.setCompany(company, texts, [self](QString id) {
                    if (self)
                        detach(self->_openCompany(id));
                });
            });
    }

    if (shows(zonesTab, !admin.deliveryZones().isEmpty(),
              { .icon = u"map"_s,
                .titleKey = u"empty_state"_s,
                .messageKey = u"admin_no_zones"_s,
                .actionKey = u"admin_add_zone"_s,
                .onAction = [this] { detach(_openZone(std::nullopt)); } })) {
        _lists[zonesTab]->setRecords<ZoneCard>(
            admin.deliveryZones(),
            [self, texts, language](ZoneCard &card, const AdminDeliveryZoneModel &zone) {
                card.setZone(zone, texts, language, [self](QString id) {
                    if (self)
                        detach(self->_openZone(id));
                });
            });
    }
    // Shown once its tabs are filled: the first frame lays the section out once.
    _states->follow(page);
}

void AdminLogisticsScreen::firstFrame()
{
    detach(_loadAll());
}

QCoro::Task<> AdminLogisticsScreen::_loadAll()
{
    QPointer self(this);
    for (int tab : { driversTab, companiesTab, applicationsTab, shipmentsTab, zonesTab }) {
        // A screen that has been left (hidden at once, deleted later) starts no more loads.
        if (!self || !self->isVisible())
            co_return;
        co_await _loadTab(tab);
    }
}

QCoro::Task<> AdminLogisticsScreen::_loadTab(int tab)
{
    QPointer self(this);
    AdminProvider &admin = read<AdminProvider>();
    switch (tab) {
    case shipmentsTab:
        co_await admin.loadShipments();
        break;
    case driversTab:
        co_await admin.loadDrivers();
        break;
    case companiesTab:
        co_await admin.loadOrderCompanies();
        break;
    case applicationsTab:
        co_await admin.loadDriverApplications();
        break;
    default:
        co_await admin.loadDeliveryZones();
        break;
    }
    if (!self)
        co_return;
    markNeedsRebuild();
}

QCoro::Task<> AdminLogisticsScreen::_retryAll()
{
    QPointer self(this);
    AdminProvider &admin = read<AdminProvider>();
    co_await admin.refreshAll();
    if (!self)
        co_return;
    markNeedsRebuild();
}

QCoro::Task<> AdminLogisticsScreen::_openShipment(QString shipmentId)
{
    const AdminProvider &admin = read<AdminProvider>();
    const std::optional<AdminShipmentModel> shipment = listpatch::findById(admin.shipments(), shipmentId);
    if (!shipment)
        co_return;
    auto *sheet = new AdminShipmentSheet(*shipment, admin.drivers(), AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminShipmentBottomSheet"_s);
}

template<class Sheet, class Record>
QCoro::Task<> AdminLogisticsScreen::_openForm(QList<Record> records, std::optional<QString> id,
                                              QString objectName)
{
    std::optional<Record> record;
    if (id) {
        record = listpatch::findById(records, *id);
        if (!record)
            co_return;
    }
    auto *sheet = new Sheet(std::move(record), AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, std::move(objectName));
}

QCoro::Task<> AdminLogisticsScreen::_openDriver(std::optional<QString> driverId)
{
    return _openForm<AdminDriverSheet>(read<AdminProvider>().drivers(), std::move(driverId),
                                       u"adminDriverBottomSheet"_s);
}

QCoro::Task<> AdminLogisticsScreen::_openCompany(std::optional<QString> companyId)
{
    return _openForm<AdminOrderCompanySheet>(read<AdminProvider>().orderCompanies(), std::move(companyId),
                                             u"adminOrderCompanyBottomSheet"_s);
}

QCoro::Task<> AdminLogisticsScreen::_openZone(std::optional<QString> zoneId)
{
    return _openForm<AdminZoneSheet>(read<AdminProvider>().deliveryZones(), std::move(zoneId),
                                     u"adminZoneBottomSheet"_s);
}

QCoro::Task<> AdminLogisticsScreen::_driverAction(QString driverId, QString action)
{
    QPointer self(this);
    if (_driversBusy.contains(driverId))
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool ban = action == u"ban";
    const bool unban = action == u"unban";
    Dialog::ConfirmOptions question;
    question.title = texts.t(ban ? u"ban_driver"_s : unban ? u"unban_driver"_s : u"delete_driver"_s);
    question.message = texts.t(ban         ? u"confirm_ban_driver_message"_s
                                   : unban ? u"confirm_unban_driver_message"_s
                                           : u"confirm_delete_driver_message"_s);
    question.yesText = texts.t(ban ? u"ban"_s : unban ? u"unban"_s : u"delete"_s);
    question.noText = texts.t(u"cancel"_s);
    question.destructive = !unban;
    question.objectName = u"adminDriverConfirm"_s;
    const Confirmation answer = co_await Dialog::confirm(this, std::move(question));
    if (!self || answer != Confirmation::yes || !isVisible() || _driversBusy.contains(driverId))
        co_return;
    _driversBusy.insert(driverId);
    markNeedsRebuild();
    AdminProvider &admin = read<AdminProvider>();
    std::optional<QString> failure;
    try {
        if (ban)
            co_await admin.banDriver(driverId);
        else if (unban)
            co_await admin.unbanDriver(driverId);
        else
            co_await admin.deleteDriver(driverId);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    _driversBusy.remove(driverId);
    markNeedsRebuild();
    if (failure) {
        const QString prefix = ban ? u"failed_to_ban_driver"_s
            : unban                ? u"failed_to_unban_driver"_s
                                   : u"failed_to_delete_driver"_s;
        showMessage(texts.t(prefix) + u": "_s + *failure, { .error = true });
    }
}
