/*
 * Builds the widgets of a shipment card once and fills them again for each shipment it is given.
 * The constructor lays out the sections from top to bottom without shipment data; setShipment()
 * then writes texts, tones and visibility, leaving the carrier line and the alert to two helpers.
 * The id, the tracking code and the callback are kept in members, which the tap and click handlers
 * read when they run. So the handlers are connected once and act on the shipment set last.
 */
#include "uis/widgets/admin/admin_shipment_card.h"

#include "toolkit/boxes.h"
#include "toolkit/device_actions.h"
#include "toolkit/pill.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/logistics_card_parts.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/status_tone.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/merchant/status_edge.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// The object name comes first because the edge and the _build methods derive the names of their
// parts from it. The order of the _build calls is the order of the sections down the card, as each
// one appends to the same column.
AdminShipmentCard::AdminShipmentCard()
{
    setObjectName(u"adminShipmentCard"_s);
    auto *content = new QWidget;
    QHBoxLayout *row = boxes::row(content, appspacing::md);
    _edge = new StatusEdge(content, 6);
    _edge->setObjectName(objectName() + u"Edge"_s);
    row->addWidget(_edge);
    auto *column = new QVBoxLayout;
    column->setSpacing(appspacing::sm);
    row->addLayout(column, 1);
    _buildTop(column, content);
    _buildParties(column, content);
    _buildAlert(column, content);
    _buildMoney(column, content);
    _buildFooter(column, content);
    logisticscards::inCard(this, content, { .padding = QMargins(12, 16, 16, 16) });
}

void AdminShipmentCard::_buildTop(QBoxLayout *column, QWidget *content)
{
    const QString n = objectName();
    auto *top = new QHBoxLayout;
    _code = new Pill({}, content);
    _code->setObjectName(n + u"Code"_s);
    _code->setBold(true);
    _code->setTone(Tone::accent);
    // Reads _tracking at the time of the tap, so a new shipment needs no new handler. Before the
    // first shipment the code is empty and a tap copies nothing.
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
}

void AdminShipmentCard::_buildParties(QBoxLayout *column, QWidget *content)
{
    const QString n = objectName();
    _merchant = logisticscards::label(TextRole::titleSmall, n + u"Merchant"_s, content);
    _merchantPhone = logisticscards::label(TextRole::bodySmall, n + u"MerchantPhone"_s, content, Tone::muted);
    auto *connector = new ToneIcon(u"south"_s, Tone::muted, 16, content);
    _customer = logisticscards::label(TextRole::titleSmall, n + u"Customer"_s, content);
    _customerPhone = logisticscards::label(TextRole::bodySmall, n + u"CustomerPhone"_s, content, Tone::muted);
    column->addWidget(_merchant);
    column->addWidget(_merchantPhone);
    column->addWidget(connector);
    column->addWidget(_customer);
    column->addWidget(_customerPhone);

    auto *assignment = new QHBoxLayout;
    assignment->setSpacing(appspacing::sm);
    // Icon and tone are only a start; _showAssignment() sets both again for each shipment.
    _assignmentIcon = new ToneIcon(u"local_shipping"_s, Tone::accent, 18, content);
    _assignment = logisticscards::label(TextRole::bodyMedium, n + u"Assignment"_s, content);
    assignment->addWidget(_assignmentIcon);
    assignment->addWidget(_assignment, 1);
    column->addLayout(assignment);
}

// All four lines are made here whatever the shipment. _showAlert() hides those that do not apply,
// and a hidden widget takes no room in its layout, so the remaining lines close up.
void AdminShipmentCard::_buildAlert(QBoxLayout *column, QWidget *content)
{
    const QString n = objectName();
    _alert = new QWidget(content);
    _alert->setObjectName(n + u"Alert"_s);
    QVBoxLayout *alert = boxes::column(_alert, 2);
    _failedReason = logisticscards::label(TextRole::bodySmall, n + u"FailedReason"_s, _alert, Tone::danger);
    _exceptionCode = logisticscards::label(TextRole::bodySmall, n + u"ExceptionCode"_s, _alert, Tone::danger);
    _needsRecovery
        = logisticscards::label(TextRole::labelLarge, n + u"NeedsRecovery"_s, _alert, Tone::danger);
    _needsCod = logisticscards::label(TextRole::labelLarge, n + u"NeedsCod"_s, _alert, Tone::warning);
    for (QLabel *line : { _failedReason, _exceptionCode, _needsRecovery, _needsCod })
        alert->addWidget(line);
    // The card wraps the whole group, so hiding it takes the padding and border away together with
    // the lines. The red look given here is replaced or confirmed by _showAlert().
    _alertCard = new AppCard(_alert,
                             { .padding = QMargins(12, 8, 12, 8),
                               .radius = 12,
                               .fill = Tone::dangerTint,
                               .border = Tone::danger,
                               .borderOpacity = 0.18 },
                             content);
    column->addWidget(_alertCard);
}

void AdminShipmentCard::_buildMoney(QBoxLayout *column, QWidget *content)
{
    const QString n = objectName();
    auto *divider = new QWidget(content);
    divider->setFixedHeight(1);
    // A plain QWidget paints no background of its own; without this the one pixel line would not
    // be seen. The Mid role takes its colour from the palette.
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid);
    column->addWidget(divider);
    auto *money = new QHBoxLayout;
    money->setSpacing(appspacing::sm);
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
}

void AdminShipmentCard::_buildFooter(QBoxLayout *column, QWidget *content)
{
    const QString n = objectName();
    auto *bottom = new QHBoxLayout;
    _created = logisticscards::label(TextRole::bodySmall, n + u"Created"_s, content, Tone::muted);
    _manage = new QPushButton(content);
    _manage->setObjectName(n + u"Manage"_s);
    _manage->setProperty("buttonStyle", u"tonal"_s);
    // Calling an empty std::function throws, so the button does nothing until a shipment with a
    // callback is set. The id is read at the click, not when the handler is connected.
    QObject::connect(_manage, &QPushButton::clicked, _manage, [this] {
        if (_onManage)
            _onManage(_id);
    });
    bottom->addWidget(_created, 1);
    bottom->addWidget(_manage);
    column->addLayout(bottom);
}

// Visibility and tones are set in both directions, so a card can go from one shipment to another
// without keeping a warning or a hidden line of the former. The texts and the language of the
// context are not stored: after a change of language the caller has to call this again with a new
// context.
void AdminShipmentCard::setShipment(const AdminShipmentModel &shipment, const Context &context)
{
    const AppLocalizations &texts = context.texts;
    _id = shipment.id;
    // Kept apart from the pill's text, which goes through isolatedLtr(), so that a copy takes the
    // code as the shipment holds it.
    _tracking = shipment.trackingCode;
    _onManage = context.onManage;
    // One tone, taken from the current status, colours both the edge and the status pill, so the
    // two agree.
    const Tone tone = statusCodeTone(StatusKind::shipment, shipment.currentStatus);
    _edge->setTone(tone);
    _code->setText(themedlabel::isolatedLtr(shipment.trackingCode));
    _code->setToolTip(texts.t(u"copy_tracking_code"_s));
    logisticscards::toneChip(_status, texts.shipmentStatusLabel(shipment.currentStatus), tone);
    _merchant->setText(servertext::line(shipment.merchantName));
    _merchantPhone->setText(themedlabel::isolatedLtr(shipment.merchantPhoneNumber));
    // A missing phone number hides its line, so the column closes up instead of leaving a gap.
    _merchantPhone->setVisible(!shipment.merchantPhoneNumber.isEmpty());
    _customer->setText(servertext::line(shipment.customerName));
    _customerPhone->setText(themedlabel::isolatedLtr(shipment.customerPhoneNumber));
    _customerPhone->setVisible(!shipment.customerPhoneNumber.isEmpty());
    _showAssignment(shipment, texts);
    _showAlert(shipment, texts);

    _method->setText(texts.paymentMethodLabel(shipment.paymentMethod));
    _method->setBackgroundOpacity(0.08);
    logisticscards::toneChip(_paymentStatus, texts.paymentStatusLabel(shipment.paymentStatus),
                             statusCodeTone(StatusKind::payment, shipment.paymentStatus));
    _total->setText(MoneyFormatter::formatIqd(shipment.grandTotalMinor, context.language));
    _created->setVisible(shipment.createdAt.has_value());
    // An empty optional must not be dereferenced. Without a date the label is hidden above and may
    // still hold the former shipment's text.
    if (shipment.createdAt)
        _created->setText(DateFormat::format(*shipment.createdAt, DateFormat::Pattern::monthDayYearTime));
    _manage->setText(texts.t(u"admin_manage_shipment"_s));
    _manage->setIcon(appicons::icon(u"settings"_s, Tone::accent));
    themedlabel::alignAllToStart(this);
}

// The driver goes before the company: with driver D1 and company C1 only D1 is shown, with C1
// alone the company is shown, and with neither the warning appears. Both branches set the icon,
// its tone and the label's tone, because a reused card may come from the other branch.
void AdminShipmentCard::_showAssignment(const AdminShipmentModel &shipment, const AppLocalizations &texts)
{
    if (!shipment.driverName.isEmpty() || !shipment.orderCompanyName.isEmpty()) {
        _assignmentIcon->setName(u"local_shipping"_s);
        _assignmentIcon->setTone(Tone::accent);
        themedlabel::setTone(_assignment, Tone::text);
        _assignment->setText(
            !shipment.driverName.isEmpty()
                ? bidicontrols::labelled(texts.t(u"admin_driver"_s), servertext::line(shipment.driverName))
                : bidicontrols::labelled(texts.t(u"order_company"_s),
                                         servertext::line(shipment.orderCompanyName)));
    } else {
        _assignmentIcon->setName(u"warning_amber"_s);
        _assignmentIcon->setTone(Tone::warning);
        themedlabel::setTone(_assignment, Tone::warning);
        _assignment->setText(texts.t(u"admin_unassigned"_s));
    }
}

void AdminShipmentCard::_showAlert(const AdminShipmentModel &shipment, const AppLocalizations &texts)
{
    const bool recovery = shipment.needsRecovery();
    const bool cod = shipment.needsCodReconciliation();
    // Showing a line inside a hidden card only marks it as wanted; it appears once the card itself
    // is shown. So the lines can be set before the card's own visibility is known.
    _failedReason->setVisible(!shipment.failedReason.isEmpty());
    _failedReason->setText(
        bidicontrols::labelled(texts.t(u"admin_failed_reason"_s),
                               servertext::full(texts.deliveryFailureReasonLabel(shipment.failedReason))));
    _exceptionCode->setVisible(!shipment.exceptionCode.isEmpty());
    _exceptionCode->setText(
        bidicontrols::labelled(texts.t(u"admin_exception_code"_s),
                               servertext::line(texts.deliveryFailureReasonLabel(shipment.exceptionCode))));
    _needsRecovery->setVisible(recovery);
    _needsRecovery->setText(texts.t(u"admin_needs_recovery"_s));
    _needsCod->setVisible(cod);
    _needsCod->setText(texts.t(u"admin_needs_cod_review"_s));
    // The same four conditions that show the lines are joined here, so the card never stands
    // empty. A new kind of line needs its condition here and, if it tells of a failure, in the
    // amber test too.
    const bool alert
        = !shipment.failedReason.isEmpty() || !shipment.exceptionCode.isEmpty() || recovery || cod;
    _alertCard->setVisible(alert);
    // A cash review alone reads amber; anything about a failure reads red.
    const bool amber
        = cod && shipment.failedReason.isEmpty() && shipment.exceptionCode.isEmpty() && !recovery;
    // A cash review with no reason, code or recovery gives amber; the same review with exception
    // code E1 gives red. Both colours are written on each call, so a card that was amber turns red
    // again for the next failed shipment.
    _alertCard->setFill(amber ? Tone::warningTint : Tone::dangerTint);
    _alertCard->setBorder(amber ? Tone::warning : Tone::danger, 0.18);
}
