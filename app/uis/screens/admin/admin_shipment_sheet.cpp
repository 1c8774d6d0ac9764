/*
 * Shows one shipment to an administrator and sends the changes made to it. build() lays out cards
 * from a copy of the shipment, with the recovery and cash cards present only when the shipment
 * needs them. Save and the action buttons each fill an Update and pass it to _send(), which lets
 * one request run at a time and closes the sheet with true on success. The chosen driver and
 * status live in members rather than only in the fields, so they outlast a remake of the sheet in
 * another language, and Reassign uses the same driver choice as Save. rebuild() keeps the buttons
 * in step with the running request.
 */
#include "uis/screens/admin/admin_shipment_sheet.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "toolkit/device_actions.h"
#include "toolkit/drop_down.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_sheet_column.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/status_tone.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/shipment/shipment_detail_lines.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Prefix of the object names in this sheet; the copy button, for example, is
// adminShipmentSheetCopy.
const QString sheetName = u"adminShipmentSheet"_s;

// Wraps by default, so long names and notes grow downwards; the grid boxes turn it off to keep
// their lines single.
QLabel *sheetLabel(TextRole role, const QString &name, QWidget *parent, Tone tone = Tone::text,
                   bool wrap = true)
{
    QLabel *shown = themedlabel::create(role, name, parent, tone);
    shown->setWordWrap(wrap);
    return shown;
}

// `tip` doubles as the accessible name, since the button shows no text. The icon's colour is taken
// once, when the button is made.
QToolButton *sheetIconButton(const QString &name, const QString &icon, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize({ 20, 20 });
    button->setIcon(appicons::icon(icon, toneColor(Tone::accent)));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

Pill *chip(const QString &name, const QString &text, Tone tone, QWidget *parent)
{
    auto *made = new Pill(text, parent);
    made->setObjectName(name);
    made->setBold(true);
    made->setTone(tone);
    made->setBackgroundOpacity(0.08);
    return made;
}

// A missing time gives words rather than an empty string, so gridItem() still makes a box for it
// instead of leaving it out.
QString shipmentTimeText(const std::optional<QDateTime> &time, const AppLocalizations &texts)
{
    return time ? DateFormat::format(*time, DateFormat::Pattern::monthDayYearTime)
                : texts.t(u"not_available"_s);
}

// A bordered box with a gold icon, the label and the value, each one line.
QWidget *gridItem(const QString &title, const QString &value, const QString &icon)
{
    // Null means "nothing to show", and the caller has to skip it. A value of spaces only counts
    // as empty too.
    if (value.trimmed().isEmpty())
        return nullptr;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::sm);
    row->addWidget(new ToneIcon(icon, Tone::accent, 18, content), 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    QLabel *caption
        = sheetLabel(TextRole::labelSmall, sheetName + u"ItemLabel"_s, content, Tone::muted, false);
    caption->setText(title);
    QLabel *shown = sheetLabel(TextRole::titleSmall, sheetName + u"ItemText"_s, content, Tone::text, false);
    shown->setText(value);
    // The line does not wrap, so the tooltip gives the whole value when the box is too narrow for
    // it.
    shown->setToolTip(value);
    words->addWidget(caption);
    words->addWidget(shown);
    row->addLayout(words, 1);
    auto *box
        = new AppCard(content, { .padding = QMargins(12, 10, 12, 10), .radius = 14, .fill = Tone::raised });
    box->setObjectName(sheetName + u"Item"_s);
    // Read out as what it shows: the label, then the value.
    box->setAccessibleName(title);
    box->setAccessibleDescription(value);
    return box;
}

} // namespace

// The driver and status choices start from the shipment's own. They are read from _shipment and
// not from the parameter, which has been moved from by then, so _shipment must be declared before
// both members.
AdminShipmentSheet::AdminShipmentSheet(AdminShipmentModel shipment, QList<AdminDriverModel> drivers,
                                       QString locale, QWidget *parent)
    : Screen(parent)
    , _shipment(std::move(shipment))
    , _drivers(std::move(drivers))
    , _locale(std::move(locale))
    , _driverId(_shipment.driverId)
    , _status(_shipment.currentStatus)
{
    setObjectName(sheetName);
}

// The codes in the order the status field lists them. They are sent unchanged as currentStatus,
// and only their labels are translated. The list is built on the first call and shared afterwards,
// which is why a reference can be returned.
const QStringList &AdminShipmentSheet::statuses()
{
    static const QStringList all { u"pending_assignment"_s, u"assigned"_s,  u"accepted"_s,
                                   u"ready_for_pickup"_s,   u"picked_up"_s, u"in_transit"_s,
                                   u"delivered"_s,          u"failed"_s,    u"canceled"_s };
    return all;
}

// Puts a heading over `body` in a card; adding the body to the layout hands it to the card's
// content, so callers may make it without a parent. With the name adminShipmentSheetDetails the
// heading becomes adminShipmentSheetDetailsHeading; without a name the heading falls back to the
// sheet's prefix and the card is given no name here.
QWidget *AdminShipmentSheet::_section(const QString &title, QWidget *body, const QString &name)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    QLabel *heading
        = sheetLabel(TextRole::titleMedium, (name.isEmpty() ? sheetName : name) + u"Heading"_s, content);
    heading->setText(title);
    column->addWidget(heading);
    column->addWidget(body);
    auto *card
        = new AppCard(content, { .padding = QMargins(16, 16, 16, 16), .radius = 20, .fill = Tone::raised });
    if (!name.isEmpty())
        card->setObjectName(name);
    return card;
}

// Runs once at first and again for each language change, when rebuild() calls it through
// remakeAdminSheet(). Whatever is made here must therefore bear being made twice; the fields and
// buttons kept in members are simply overwritten with the new ones.
void AdminShipmentSheet::build()
{
    const AppLocalizations texts(_locale);
    const AdminShipmentModel &s = _shipment;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(appspacing::xl, appspacing::sm, appspacing::xl, appspacing::xl);
    column->setSpacing(appspacing::lg);
    column->addLayout(_buildHeader(texts));
    column->addWidget(_buildChips(texts));
    column->addWidget(_section(texts.t(u"delivery_method"_s), _buildRoute(texts)));
    column->addWidget(_section(texts.t(u"admin_settlement_overview"_s), _buildSettlement(texts)));
    column->addWidget(
        _section(texts.t(u"admin_manage_shipment"_s), _buildDetails(texts), sheetName + u"Details"_s));
    if (!s.proofPhoto.isEmpty())
        column->addWidget(_section(texts.t(u"admin_proof_photo"_s), _buildProofPhoto()));
    if (!s.customerAddressSnapshot.isEmpty())
        column->addWidget(_section(texts.t(u"admin_address_snapshot"_s), _buildSnapshot(texts)));
    column->addWidget(_section(texts.t(u"admin_manage_shipment"_s), _buildManageForm(texts)));
    if (s.needsRecovery())
        column->addWidget(_section(texts.t(u"admin_recovery_actions"_s), _buildRecovery(texts)));
    if (s.needsCodReconciliation())
        column->addWidget(_section(texts.t(u"admin_cod_reconciliation"_s), _buildCod(texts)));
    // The line appears only when neither card above was added; a shipment needing just cash
    // reconciliation gets the cash card and not this line.
    if (!s.needsRecovery() && !s.needsCodReconciliation()) {
        QLabel *none = sheetLabel(TextRole::bodyMedium, sheetName + u"NoAction"_s, this, Tone::muted);
        none->setText(texts.t(u"admin_no_reconciliation_required"_s));
        column->addWidget(none);
    }

    // The guard is made once and kept through remakes, as a second one would know nothing of a
    // request started under the first. Each start and end of a request asks for a rebuild, which
    // locks and unlocks the buttons.
    if (!_acting) {
        _acting = new GuardedAction(this);
        connect(_acting, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
    }
    // Has to come after all cards are added, because the search finds only labels already under
    // the sheet. Labels whose name ends in "Value" are passed over and keep the alignment they
    // were given.
    for (QLabel *each : findChildren<QLabel *>()) {
        if (each->objectName().endsWith(u"Value"_s))
            continue;
        themedlabel::alignToStart(each, layoutDirection());
    }
}

// The tracking code, copy and close.
QHBoxLayout *AdminShipmentSheet::_buildHeader(const AppLocalizations &texts)
{
    auto *header = new QHBoxLayout;
    QLabel *code = sheetLabel(TextRole::headlineSmall, sheetName + u"Code"_s, this);
    // Isolated as left-to-right text, so that the code's parts keep their order inside a
    // right-to-left layout.
    code->setText(themedlabel::isolatedLtr(_shipment.trackingCode));
    header->addWidget(code, 1);
    QToolButton *copy
        = sheetIconButton(sheetName + u"Copy"_s, u"content_copy"_s, texts.t(u"copy_tracking_code"_s), this);
    connect(copy, &QToolButton::clicked, this,
            [this] { DeviceActions::copyToClipboard(this, _shipment.trackingCode); });
    QToolButton *close = sheetIconButton(sheetName + u"Close"_s, u"close"_s, texts.t(u"close"_s), this);
    // The overlay is looked up at the click. A sheet shown outside one finds none, and the button
    // then does nothing. dismiss() leaves without the true result that _send() reports after a
    // saved change.
    connect(close, &QToolButton::clicked, this, [this] {
        if (ModalOverlay *sheet = ModalOverlay::of(this))
            sheet->dismiss();
    });
    header->addWidget(copy);
    header->addWidget(close);
    return header;
}

// The chips, each as wide as its label, wrapping to a second row when they do not fit.
QWidget *AdminShipmentSheet::_buildChips(const AppLocalizations &texts) const
{
    // Status, payment method and payment status are shown for every shipment. The other two chips
    // use the same tests as build() does for the recovery and cash cards, so a warning chip and
    // its card appear together.
    const AdminShipmentModel &s = _shipment;
    auto *chips = new QWidget;
    auto *chipRow = new FlowLayout(chips, appspacing::sm, appspacing::sm);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addWidget(chip(sheetName + u"StatusChip"_s, texts.shipmentStatusLabel(s.currentStatus),
                            statusCodeTone(StatusKind::shipment, s.currentStatus), chips));
    chipRow->addWidget(
        chip(sheetName + u"MethodChip"_s, texts.paymentMethodLabel(s.paymentMethod), Tone::accent, chips));
    chipRow->addWidget(chip(sheetName + u"PaymentChip"_s, texts.paymentStatusLabel(s.paymentStatus),
                            statusCodeTone(StatusKind::payment, s.paymentStatus), chips));
    if (s.needsRecovery())
        chipRow->addWidget(
            chip(sheetName + u"RecoveryChip"_s, texts.t(u"admin_needs_recovery"_s), Tone::danger, chips));
    if (s.needsCodReconciliation())
        chipRow->addWidget(
            chip(sheetName + u"CodChip"_s, texts.t(u"admin_needs_cod_review"_s), Tone::warning, chips));
    return chips;
}

// The merchant above the customer, each with call and copy when a phone is known.
QWidget *AdminShipmentSheet::_buildRoute(const AppLocalizations &texts)
{
    // Both parties go through _buildParty(), with the arrow between them pointing from merchant to
    // customer.
    const AdminShipmentModel &s = _shipment;
    auto *route = new QWidget;
    auto *routeColumn = new QVBoxLayout(route);
    routeColumn->setContentsMargins(0, 0, 0, 0);
    routeColumn->setSpacing(appspacing::sm);
    routeColumn->addWidget(
        _buildParty(route, u"Merchant"_s, texts.t(u"merchant"_s), s.merchantName, s.merchantPhoneNumber));
    routeColumn->addWidget(new ToneIcon(u"south"_s, Tone::muted, 16, route));
    routeColumn->addWidget(
        _buildParty(route, u"Customer"_s, texts.t(u"customer"_s), s.customerName, s.customerPhoneNumber));
    return route;
}

// `part` tells the two parties apart in the object names: "Merchant" gives
// adminShipmentSheetMerchant for the name, and the same with Role, Phone, Call or Copy added for
// the rest. Without a phone neither the number nor its two buttons are made.
QWidget *AdminShipmentSheet::_buildParty(QWidget *route, const QString &part, const QString &role,
                                         const QString &name, const QString &phone)
{
    auto *block = new QWidget(route);
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    QLabel *roleLabel = sheetLabel(TextRole::labelSmall, sheetName + part + u"Role"_s, block, Tone::muted);
    roleLabel->setText(role);
    QLabel *who = sheetLabel(TextRole::titleSmall, sheetName + part, block);
    who->setText(name);
    words->addWidget(roleLabel);
    words->addWidget(who);
    if (!phone.isEmpty()) {
        QLabel *number = sheetLabel(TextRole::bodySmall, sheetName + part + u"Phone"_s, block, Tone::muted);
        // The two characters open and close a left-to-right isolate, so a number with a leading
        // plus keeps it in front in a right-to-left language.
        number->setText(QChar(0x2066) + phone + QChar(0x2069));
        words->addWidget(number);
    }
    row->addLayout(words, 1);
    if (!phone.isEmpty()) {
        QToolButton *call = sheetIconButton(sheetName + part + u"Call"_s, u"call"_s, phone, block);
        QToolButton *copyPhone
            = sheetIconButton(sheetName + part + u"Copy"_s, u"content_copy"_s, phone, block);
        // The handlers hold their own copy of the number, since the reference passed in need not
        // outlive this call.
        connect(call, &QToolButton::clicked, this,
                [this, phone] { detach(DeviceActions::dialOrCopy(this, phone)); });
        connect(copyPhone, &QToolButton::clicked, this,
                [this, phone] { DeviceActions::copyToClipboard(this, phone); });
        row->addWidget(call);
        row->addWidget(copyPhone);
    }
    return block;
}

// The delivery fee and the commission over the total.
QWidget *AdminShipmentSheet::_buildSettlement(const AppLocalizations &texts) const
{
    using Line = ShipmentDetailLines::Line;
    const AdminShipmentModel &s = _shipment;
    auto *money = new QWidget;
    auto *moneyColumn = new QVBoxLayout(money);
    moneyColumn->setContentsMargins(0, 0, 0, 0);
    moneyColumn->setSpacing(appspacing::sm);
    // The amounts go to the formatter as stored, and the locale decides how they are written. The
    // total further down is the shipment's own grandTotalMinor, not a sum of these two lines.
    auto *parts = new ShipmentDetailLines(ShipmentDetailLines::Look::valueAtEnd, money);
    parts->setLines({
        Line { .name = sheetName + u"DeliveryFee"_s,
               .icon = u"local_shipping"_s,
               .label = texts.t(u"delivery_fee"_s),
               .value = MoneyFormatter::formatIqd(s.deliveryFeeMinor, _locale) },
        Line { .name = sheetName + u"Commission"_s,
               .icon = u"percent"_s,
               .label = texts.t(u"commission"_s),
               .value = MoneyFormatter::formatIqd(s.commissionMinor, _locale) },
    });
    moneyColumn->addWidget(parts);
    // A divider one pixel high. The background role is painted only because automatic filling is
    // switched on.
    auto *rule = new QWidget(money);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    rule->setBackgroundRole(QPalette::Mid);
    moneyColumn->addWidget(rule);
    auto *total = new ShipmentDetailLines(ShipmentDetailLines::Look::valueAtEnd, money);
    total->setLines({ Line { .name = sheetName + u"Total"_s,
                             .icon = u"payments"_s,
                             .label = texts.t(u"total"_s),
                             .value = MoneyFormatter::formatIqd(s.grandTotalMinor, _locale),
                             .valueRole = TextRole::titleLarge,
                             .valueTone = Tone::accent } });
    moneyColumn->addWidget(total);
    return money;
}

// The operational details that have a value, two to a row.
QWidget *AdminShipmentSheet::_buildDetails(const AppLocalizations &texts) const
{
    const AdminShipmentModel &s = _shipment;
    // Entries without a value are null at this point and are dropped when the grid is filled. An
    // unset item count becomes an empty string and so disappears, while a verified count of 0 is
    // shown as "0". The cash status is tested before it is translated, so that an empty code does
    // not reach the label lookup. Whether cash was collected is answered with yes or no in either
    // case.
    const QList<QWidget *> items {
        gridItem(texts.t(u"order_company"_s), s.orderCompanyName, u"business"_s),
        gridItem(texts.t(u"admin_receiver_name"_s), s.receiverName, u"person"_s),
        gridItem(texts.t(u"admin_pickup_code"_s), s.pickupVerifiedCode, u"pin"_s),
        gridItem(texts.t(u"admin_verified_items"_s),
                 s.pickupItemCountVerified ? QString::number(*s.pickupItemCountVerified) : QString(),
                 u"inventory_2"_s),
        gridItem(texts.t(u"admin_exception_code"_s), texts.deliveryFailureReasonLabel(s.exceptionCode),
                 u"report"_s),
        gridItem(texts.t(u"admin_failed_reason"_s), texts.deliveryFailureReasonLabel(s.failedReason),
                 u"error_outline"_s),
        gridItem(texts.t(u"admin_cod_reconciliation"_s),
                 s.codCollectionStatus.isEmpty() ? QString()
                                                 : texts.cashCollectionStatusLabel(s.codCollectionStatus),
                 u"account_balance_wallet"_s),
        gridItem(texts.t(u"admin_cod_collected"_s), texts.t(s.codCashCollected ? u"yes"_s : u"no"_s),
                 u"payments"_s),
        gridItem(texts.t(u"created_at"_s), shipmentTimeText(s.createdAt, texts), u"schedule"_s),
        gridItem(texts.t(u"updated_at"_s), shipmentTimeText(s.codAdminReconciledAt, texts), u"update"_s),
    };
    auto *details = new QWidget;
    auto *grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(appspacing::md);
    grid->setVerticalSpacing(appspacing::md);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Counts the boxes placed, not the positions in the list, so a dropped entry leaves no gap. If
    // the first entry is null, the next three land at row 0 column 0, row 0 column 1 and row 1
    // column 0.
    int shown = 0;
    for (QWidget *item : items) {
        if (!item)
            continue;
        grid->addWidget(item, shown / 2, shown % 2);
        ++shown;
    }
    return details;
}

QWidget *AdminShipmentSheet::_buildProofPhoto() const
{
    // build() calls this only when the shipment has a proof photo, so an empty one is not handled
    // here.
    return ShipmentDetailLines::proofPhoto(_shipment.proofPhoto, ShipmentDetailLines::Look::valueAtEnd,
                                           sheetName + u"Photo"_s);
}

// The customer's address as it was captured with the order, one line a field.
QWidget *AdminShipmentSheet::_buildSnapshot(const AppLocalizations &texts) const
{
    // Made without a parent; _section() takes it into its card. build() leaves the whole card out
    // when the snapshot is empty.
    auto *snapshot = new ShipmentDetailLines(ShipmentDetailLines::Look::valueAtEnd);
    snapshot->setObjectName(sheetName + u"Snapshot"_s);
    snapshot->setLines(ShipmentDetailLines::snapshotLines(_shipment.customerAddressSnapshot, texts,
                                                          sheetName + u"SnapshotLine"_s));
    return snapshot;
}

// The manage form: driver, status, failed reason, note and Save.
QWidget *AdminShipmentSheet::_buildManageForm(const AppLocalizations &texts)
{
    // The driver and status fields start from _driverId and _status, not from the shipment, so a
    // remake shows what the administrator had chosen. The failed reason starts from the shipment
    // and the note starts empty.
    auto *form = new QWidget;
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(appspacing::md);
    _driver = new DropDown(form);
    _driver->setObjectName(sheetName + u"Driver"_s);
    _driver->setLabel(texts.t(u"admin_assign_driver"_s));
    // The first item has an empty id and stands for no driver. Choosing it empties _driverId,
    // which also disables Reassign.
    QList<DropDown::Item> drivers { { QString(), texts.t(u"admin_unassigned"_s) } };
    for (const AdminDriverModel &driver : _drivers)
        drivers.append({ driver.id, driver.fullName });
    _driver->setItems(drivers);
    _driver->setValue(_driverId);
    // Asks for a rebuild because whether Reassign is enabled depends on the driver. The status
    // handler below needs none, as nothing in rebuild() reads _status.
    connect(_driver, &DropDown::valueChosen, this, [this](const QVariant &value) {
        _driverId = value.toString();
        markNeedsRebuild();
    });
    _statusField = new DropDown(form);
    _statusField->setObjectName(sheetName + u"Status"_s);
    _statusField->setLabel(texts.t(u"admin_status"_s));
    QList<DropDown::Item> statusItems;
    for (const QString &status : statuses())
        statusItems.append({ status, texts.shipmentStatusLabel(status) });
    _statusField->setItems(statusItems);
    _statusField->setValue(_status);
    connect(_statusField, &DropDown::valueChosen, this, [this](const QVariant &value) {
        // An empty choice is ignored, so the last status that had a code is the one Save sends.
        if (!value.toString().isEmpty())
            _status = value.toString();
    });
    _failedReason = new AppTextField({ .label = texts.t(u"admin_failed_reason"_s), .maxLines = 2 }, form);
    _failedReason->setObjectName(sheetName + u"FailedReason"_s);
    _failedReason->setText(_shipment.failedReason);
    _note = new AppTextField({ .label = texts.t(u"admin_note"_s), .maxLines = 2 }, form);
    _note->setObjectName(sheetName + u"Note"_s);
    // Save is kept apart from _actions because rebuild() treats it differently: it also shows the
    // loading state.
    _saveButton = new PrimaryButton(
        texts.t(u"save"_s), [this] { _save(); }, form);
    _saveButton->setObjectName(sheetName + u"Save"_s);
    for (QWidget *each :
         std::initializer_list<QWidget *> { _driver, _statusField, _failedReason, _note, _saveButton })
        formColumn->addWidget(each);
    return form;
}

// One action button of the recovery or cash sections: `update` tells what it sends.
QPushButton *AdminShipmentSheet::_actionButton(QWidget *parent, const QString &part, const QString &text,
                                               const QString &style, std::function<Update()> update)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(sheetName + part);
    if (!style.isEmpty())
        button->setProperty("buttonStyle", style);
    // `update` is called at the click and not when the button is made, so an action sends the
    // state of that moment. This is what lets Reassign pick up a driver chosen after the sheet was
    // built.
    connect(button, &QPushButton::clicked, this, [this, button, update] { detach(_send(button, update())); });
    // Listed so that rebuild() can disable it while a request runs; the list has to be emptied
    // before a remake, or it would keep pointers to the old buttons.
    _actions.append(button);
    return button;
}

// Recovery of a failed delivery.
QWidget *AdminShipmentSheet::_buildRecovery(const AppLocalizations &texts)
{
    auto *recovery = new QWidget;
    recovery->setObjectName(sheetName + u"Recovery"_s);
    auto *buttons = new QVBoxLayout(recovery);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(appspacing::sm);
    // Most updates in this card name just the recovery action. The driver and status chosen in the
    // manage form are not sent with them, though the typed note is, because _send() adds it.
    buttons->addWidget(_actionButton(recovery, u"ReturnToQueue"_s, texts.t(u"admin_return_to_queue"_s),
                                     u"outlined"_s,
                                     [] { return Update { .recoveryAction = u"return_to_queue"_s }; }));
    buttons->addWidget(_actionButton(recovery, u"ReadyForPickup"_s, texts.t(u"admin_mark_ready_for_pickup"_s),
                                     u"outlined"_s,
                                     [] { return Update { .recoveryAction = u"ready_for_pickup"_s }; }));
    // Kept in a member because it has a rule of its own in rebuild(): it needs a chosen driver. It
    // is also the one action here that sends the driver along.
    _reassign
        = _actionButton(recovery, u"Reassign"_s, texts.t(u"admin_reassign_shipment"_s), u"tonal"_s, [this] {
              return Update { .assignedDriverId = _driverId, .recoveryAction = u"reassign"_s };
          });
    buttons->addWidget(_reassign);
    buttons->addWidget(_actionButton(recovery, u"CancelOrder"_s, texts.t(u"cancel_order"_s), u"danger"_s,
                                     [] { return Update { .recoveryAction = u"cancel_order"_s }; }));
    return recovery;
}

// Settling the cash of a delivered cash-on-delivery shipment.
QWidget *AdminShipmentSheet::_buildCod(const AppLocalizations &texts)
{
    const AdminShipmentModel &s = _shipment;
    auto *cod = new QWidget;
    cod->setObjectName(sheetName + u"Cod"_s);
    auto *buttons = new QVBoxLayout(cod);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(appspacing::sm);
    if (!s.codAdminNote.isEmpty()) {
        QLabel *note = sheetLabel(TextRole::titleSmall, sheetName + u"CodNote"_s, cod);
        note->setText(s.codAdminNote);
        buttons->addWidget(note);
    }
    // The two confirmations appear only while the shipment allows them, each by its own test.
    // Finalize has no such test and is there whenever the card is.
    if (s.canConfirmCustomerReceipt())
        buttons->addWidget(_actionButton(
            cod, u"ConfirmCustomer"_s, texts.t(u"admin_confirm_customer_receipt"_s), u"outlined"_s,
            [] { return Update { .codAction = u"confirm_customer_receipt"_s }; }));
    if (s.canConfirmMerchantCash())
        buttons->addWidget(_actionButton(cod, u"ConfirmMerchant"_s, texts.t(u"admin_confirm_merchant_cash"_s),
                                         u"outlined"_s,
                                         [] { return Update { .codAction = u"confirm_merchant_cash"_s }; }));
    buttons->addWidget(_actionButton(cod, u"Finalize"_s, texts.t(u"admin_finalize_cod"_s), u"success"_s,
                                     [] { return Update { .codAction = u"finalize_cod"_s }; }));
    return cod;
}

void AdminShipmentSheet::rebuild()
{
    // The sheet is made in one language: a new one makes it again, keeping what was
    // chosen and typed (after a running action, which holds a button of the sheet).
    const QString language = watch<LocaleProvider>().locale();
    // A language change during a request is put off, not lost: _locale stays the old one, and the
    // rebuild asked for when the request ends finds the difference again.
    if (language != _locale && !_acting->isRunning()) {
        _locale = language;
        // These point to buttons of the sheet that is being replaced. They are cleared before
        // build() runs, because it appends the new buttons to the same list.
        _actions.clear();
        _reassign = nullptr;
        _pressed = nullptr;
        remakeAdminSheet(this, [this] { build(); });
    }
    const bool running = _acting->isRunning();
    // Only the button that was pressed shows progress: after Finalize, Save is disabled but not
    // loading.
    _saveButton->setLoading(running && _pressed == _saveButton);
    _saveButton->setEnabled(!running);
    // While idle, all actions are enabled except Reassign with no driver chosen; while a request
    // runs, none is.
    for (QPushButton *button : _actions)
        button->setEnabled(!running && (button != _reassign || !_driverId.isEmpty()));
}

// Sends the whole form, changed or not: driver, status and trimmed reason. An existing exception
// code is passed along as it was, since the form has no field for it; without one that part of the
// update stays unset.
void AdminShipmentSheet::_save()
{
    Update update;
    update.assignedDriverId = _driverId;
    update.currentStatus = _status;
    update.failedReason = _failedReason->text().trimmed();
    if (!_shipment.exceptionCode.isEmpty())
        update.exceptionCode = _shipment.exceptionCode;
    detach(_send(_saveButton, update));
}

// The shared end of Save and all actions. The update is taken by value because the caller's copy
// is gone once this task first waits.
QCoro::Task<> AdminShipmentSheet::_send(QAbstractButton *pressed, Update update)
{
    // Made before the wait, since the sheet can be closed and deleted while the request runs;
    // afterwards this pointer tells whether members may still be touched.
    QPointer self(this);
    // A second press during a request is dropped, not queued. _pressed is set only after this
    // check, so it goes on naming the button whose request is running, and before run(), so that a
    // rebuild at the start already sees it.
    if (_acting->isRunning())
        co_return;
    _pressed = pressed;
    // Id, note and update are copied at the press, so typing during the request does not change
    // what is sent. The note is read here and not in _save(), which is how it accompanies the
    // recovery and cash actions as well.
    const auto request = [this, id = _shipment.id, note = _note->text().trimmed(), update] {
        return read<AdminProvider>().updateShipment(id, note, update.assignedDriverId, update.codAction,
                                                    update.currentStatus, update.exceptionCode,
                                                    update.failedReason, update.recoveryAction);
    };
    const bool done = co_await _acting->run(request);
    // The pointer is tested first. If the request did not succeed, the sheet stays open with its
    // choices and text, ready for another try.
    if (!self || !done)
        co_return;
    // True is the result handed back through the overlay, telling whoever opened the sheet that
    // the shipment was changed.
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}
