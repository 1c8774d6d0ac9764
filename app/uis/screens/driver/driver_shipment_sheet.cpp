/*
 * Shows one shipment to the driver and carries out the steps it allows. The constructor keeps the
 * shipment and derives its list of actions; build() then makes only the forms these actions need,
 * so the pointers of the other forms stay null. rebuild() writes the texts and button states from
 * the members, which the input handlers change before asking for a rebuild. A pressed step goes
 * through _perform(): validationKey() checks the form, statusChange() collects it and the provider
 * sends it. Success completes the overlay with true; failure leaves the sheet open with the reason
 * in the error box.
 */
#include "uis/screens/driver/driver_shipment_sheet.h"

#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "services/platform/file_picker.h"
#include "services/platform/url_launcher.h"
#include "toolkit/drop_down.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/driver/driver_shipment_texts.h"
#include "uis/widgets/shipment/shipment_detail_lines.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/helpers/whole_number.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Turns NaN and the infinities into an empty optional, so callers need to test only for presence:
// 36.2 comes back as it is, NaN comes back as nullopt.
std::optional<double> finite(std::optional<double> value)
{
    if (value && std::isfinite(*value))
        return value;
    return std::nullopt;
}

QPushButton *tonalButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", u"tonal"_s);
    return button;
}

} // namespace

// The later initialisers read the member _shipment, because the parameter has been moved from by
// then; _shipment must therefore be declared before them in the class. Without cash on delivery
// _cashCollected starts as true, as there is nothing to collect. The failure reason starts from
// the stored exception code, or from customer_not_home when there is none, so the choice is never
// blank at first.
DriverShipmentSheet::DriverShipmentSheet(DriverShipmentModel shipment, QWidget *parent)
    : Screen(parent)
    , _shipment(std::move(shipment))
    , _actions(drivershipments::availableActions(_shipment))
    , _isCashOnDelivery(_shipment.isCashOnDelivery())
    , _cashCollected(_isCashOnDelivery ? _shipment.codCashCollected : true)
    , _reason(_shipment.exceptionCode.isEmpty() ? u"customer_not_home"_s : _shipment.exceptionCode)
{
    setObjectName(u"driverShipmentSheetContent"_s);
}

// Puts `body` under a bold title in a card. The title label is handed back through the reference
// without a text, because rebuild() writes it in the current language. Its object name is derived
// from the card's: "shipmentSheetProof" gives "shipmentSheetProofTitle".
QWidget *DriverShipmentSheet::_section(QLabel *&title, const QString &name, QWidget *body)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::lg);
    title = themedlabel::create(TextRole::titleMedium, name + u"Title"_s, content, Tone::text, QFont::Bold);
    column->addWidget(title);
    column->addWidget(body);
    auto *card = new AppCard(content);
    card->setObjectName(name);
    return card;
}

// Meant to run once: it appends to _timelineLines and _actionButtons, which are not cleared here,
// so a second run would double their entries and break the pairing by index that rebuild() and
// _fillTimeline() depend on.
void DriverShipmentSheet::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(appspacing::xl, 0, appspacing::xl, appspacing::xl);
    layout->setSpacing(appspacing::lg);

    _back = new QToolButton(this);
    _back->setObjectName(u"shipmentSheetBack"_s);
    _back->setAutoRaise(true);
    _back->setIconSize(QSize(24, 24));
    // Outside a modal overlay there is nothing to dismiss, and the button then does nothing.
    connect(_back, &QToolButton::clicked, this, [this] {
        if (ModalOverlay *overlay = ModalOverlay::of(this))
            overlay->dismiss();
    });
    layout->addWidget(_back, 0, Qt::AlignLeading);
    layout->addWidget(_buildHeader());
    layout->addWidget(_section(_shipmentTitle, u"shipmentSheetDetails"_s, _buildDetails()));
    // The proof already sent.
    if (!_shipment.proofPhoto.trimmed().isEmpty()) {
        _proofImage = ShipmentDetailLines::proofPhoto(
            _shipment.proofPhoto, ShipmentDetailLines::Look::byLabelColumn, u"shipmentSheetPhoto"_s);
        layout->addWidget(_proofImage);
    }
    layout->addWidget(_section(_timelineTitle, u"shipmentSheetTimeline"_s, _buildTimeline()));
    // A form exists only if its action is on offer. The section pointer stays null otherwise,
    // together with the fields inside it, and _fillForms() tests that pointer before touching
    // them.
    if (_actions.contains(u"picked_up"_s)) {
        _pickupSection = _section(_pickupTitle, u"shipmentSheetPickup"_s, _buildPickup());
        layout->addWidget(_pickupSection);
    }
    if (_actions.contains(u"delivered"_s)) {
        _proofSection = _section(_proofTitle, u"shipmentSheetProof"_s, _buildProofForm());
        layout->addWidget(_proofSection);
    }
    // A failed delivery's reason.
    if (_actions.contains(u"failed"_s)) {
        _reasonChoice = new DropDown;
        _reasonChoice->setObjectName(u"shipmentSheetReason"_s);
        // The choice is kept in _reason, not read from the drop-down later: rebuild() sets the
        // drop-down from _reason, and statusChange() sends it. An old error is dropped because it
        // may have been about the former input.
        connect(_reasonChoice, &DropDown::valueChosen, this, [this](const QVariant &value) {
            _reason = value.toString();
            _clearError();
            markNeedsRebuild();
        });
        _failureSection = _section(_failureTitle, u"shipmentSheetFailure"_s, _reasonChoice);
        layout->addWidget(_failureSection);
    }
    // Made for every shipment, whatever its actions, so statusChange() can read the note without a
    // null check.
    _note = new AppTextField({ .maxLines = 3 });
    _note->setObjectName(u"shipmentSheetNote"_s);
    layout->addWidget(_section(_noteTitle, u"shipmentSheetNoteSection"_s, _note));

    // The error, then the steps.
    _errorBox = new ErrorBox(this);
    _errorBox->setStrengths(0.08, 0.22);
    layout->addWidget(_errorBox);
    // Buttons are appended in the order of _actions, and rebuild() finds the action of button i at
    // _actions.at(i). Neither list may change alone after this loop.
    for (const QString &action : std::as_const(_actions)) {
        auto *button = new PrimaryButton({}, {}, this);
        button->setObjectName(u"shipmentAction_"_s + action);
        // The lambda holds its own copy of the action, since the loop's reference is gone by the
        // time the button is pressed. detach() lets the coroutine run on without the click handler
        // waiting for it.
        button->setOnPressed([this, action] { detach(_perform(action)); });
        layout->addWidget(button);
        _actionButtons.append(button);
    }
}

// The tracking code and the status badge over the order and the fee.
QWidget *DriverShipmentSheet::_buildHeader()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);
    auto *top = new QHBoxLayout;
    _code = themedlabel::create(TextRole::headlineSmall, u"shipmentSheetCode"_s, content, Tone::text,
                                QFont::Bold);
    top->addWidget(_code, 1);
    _badge = new Pill({}, content);
    _badge->setObjectName(u"shipmentSheetBadge"_s);
    _badge->setTone(Tone::warning);
    _badge->setBold(true);
    top->addWidget(_badge, 0, Qt::AlignVCenter);
    column->addLayout(top);
    _order = themedlabel::create(TextRole::bodyMedium, u"shipmentSheetOrder"_s, content, Tone::muted);
    column->addWidget(_order);
    _fee = themedlabel::create(TextRole::headlineSmall, u"shipmentSheetFee"_s, content, Tone::accent,
                               QFont::Bold);
    column->addWidget(_fee);
    return new AppCard(content);
}

// The shipment's details, with calling the customer and opening the customer's position
// between the phone number and the items.
QWidget *DriverShipmentSheet::_buildDetails()
{
    const DriverShipmentModel &s = _shipment;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::lg);
    _customerLines = new ShipmentDetailLines(ShipmentDetailLines::Look::byLabelColumn, body);
    column->addWidget(_customerLines);
    _contactRow = new QWidget(body);
    auto *contact = new QHBoxLayout(_contactRow);
    contact->setContentsMargins(0, 0, 0, 0);
    contact->setSpacing(appspacing::md);
    _call = tonalButton(u"shipmentSheetCall"_s, _contactRow);
    connect(_call, &QPushButton::clicked, this, [this] { detach(_callCustomer()); });
    contact->addWidget(_call);
    _map = tonalButton(u"shipmentSheetMap"_s, _contactRow);
    connect(_map, &QPushButton::clicked, this, [this] { detach(_openCustomerLocation()); });
    contact->addWidget(_map);
    contact->addStretch(1);
    column->addWidget(_contactRow);
    // Without a phone number the whole row is hidden, the map button included. The map button
    // further needs two finite coordinates and an address that can be made from them; the
    // coordinates are tested first because the call dereferences both.
    const bool hasPhone = !s.customerPhoneNumber.trimmed().isEmpty();
    const std::optional<double> latitude = finite(s.latitude());
    const std::optional<double> longitude = finite(s.longitude());
    _contactRow->setVisible(hasPhone);
    _map->setVisible(hasPhone && latitude && longitude
                     && drivershipments::mapSearchUrl(*latitude, *longitude).has_value());
    _workLines = new ShipmentDetailLines(ShipmentDetailLines::Look::byLabelColumn, body);
    column->addWidget(_workLines);
    return body;
}

// One line a recorded step.
QWidget *DriverShipmentSheet::_buildTimeline()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    // Only empty labels are made here, one for each event. _fillTimeline() writes label i from
    // event i, so a change of language rewrites the texts without making the rows again.
    for (int i = 0; i < _shipment.events.size(); ++i) {
        auto *line = new QHBoxLayout;
        line->setSpacing(appspacing::sm);
        line->addWidget(new ToneIcon(u"circle"_s, Tone::accent, 10, body), 0, Qt::AlignVCenter);
        QLabel *text
            = themedlabel::create(TextRole::bodyMedium, u"timelineLine%1"_s.arg(i), body, Tone::text);
        line->addWidget(text, 1);
        column->addLayout(line);
        _timelineLines.append(text);
    }
    return body;
}

// The pickup: the tracking code as the pickup code and the counted items.
QWidget *DriverShipmentSheet::_buildPickup()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    _pickupCode = new AppTextField({ .readOnly = true }, body);
    _pickupCode->setObjectName(u"shipmentSheetPickupCode"_s);
    // The driver does not type the code: the read-only field holds the tracking code, and
    // statusChange() sends the field's text as the pickup code. With an empty tracking code
    // validationKey() refuses the pickup.
    _pickupCode->setText(_shipment.trackingCode);
    column->addWidget(_pickupCode);
    _pickupHint = themedlabel::create(TextRole::bodySmall, u"shipmentSheetPickupHint"_s, body, Tone::muted);
    column->addWidget(_pickupHint);
    // Typing removes the error of the last attempt, so a message such as the one about the count
    // does not stay beside a corrected number.
    _itemCount = new AppTextField({ .keyboardType = AppTextField::KeyboardType::number,
                                    .onChanged = [this](const QString &) { _clearError(); } },
                                  body);
    _itemCount->setObjectName(u"shipmentSheetItemCount"_s);
    // Filled in with the expected number, so an unchanged field passes the check in
    // validationKey(). The driver edits it only when the count differs, and a different number is
    // then refused.
    _itemCount->setText(QString::number(_shipment.itemCount));
    column->addWidget(_itemCount);
    return body;
}

// The delivery proof: the receiver, the cash taken and the photo.
QWidget *DriverShipmentSheet::_buildProofForm()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    _receiver = new AppTextField({ .onChanged = [this](const QString &) { _clearError(); } }, body);
    _receiver->setObjectName(u"shipmentSheetReceiver"_s);
    column->addWidget(_receiver);
    // Cash is taken only on a cash-on-delivery shipment: no switch for the others.
    _cashSwitch = new SwitchRow(body);
    _cashSwitch->setObjectName(u"shipmentSheetCashCollected"_s);
    _cashSwitch->setLeadingIcon(u"payments"_s);
    _cashSwitch->setVisible(_isCashOnDelivery);
    // _cashCollected is the value that counts: validationKey() and statusChange() read it, and
    // rebuild() sets the switch from it. The switch itself is not asked again.
    connect(_cashSwitch, &SwitchRow::clicked, this, [this](bool on) {
        _cashCollected = on;
        _clearError();
        markNeedsRebuild();
    });
    column->addWidget(_cashSwitch);
    column->addWidget(_buildPhotoPicker());
    return body;
}

QWidget *DriverShipmentSheet::_buildPhotoPicker()
{
    auto *photoContent = new QWidget;
    auto *photoColumn = new QVBoxLayout(photoContent);
    photoColumn->setContentsMargins(0, 0, 0, 0);
    photoColumn->setSpacing(appspacing::sm);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new ToneIcon(u"photo_camera"_s, Tone::accent, 20, photoContent), 0, Qt::AlignVCenter);
    _photoName
        = themedlabel::create(TextRole::bodyMedium, u"shipmentSheetPhotoName"_s, photoContent, Tone::text);
    nameRow->addWidget(_photoName, 1);
    photoColumn->addLayout(nameRow);
    auto *photoButtons = new QHBoxLayout;
    _pickPhoto = tonalButton(u"shipmentSheetPickPhoto"_s, photoContent);
    connect(_pickPhoto, &QPushButton::clicked, this, [this] { detach(_pickProofImage()); });
    photoButtons->addWidget(_pickPhoto);
    _removePhoto = new QPushButton(photoContent);
    _removePhoto->setObjectName(u"shipmentSheetRemovePhoto"_s);
    _removePhoto->setProperty("buttonStyle", u"text"_s);
    // Drops only the photo picked in this sheet. A proof the shipment already has is untouched, so
    // the name line then goes back to proof_photo_attached, or to proof_photo_missing if there was
    // none.
    connect(_removePhoto, &QPushButton::clicked, this, [this] {
        _photo.reset();
        _clearError();
        markNeedsRebuild();
    });
    photoButtons->addWidget(_removePhoto);
    photoButtons->addStretch(1);
    photoColumn->addLayout(photoButtons);
    return new AppCard(
        photoContent,
        { .padding = QMargins(12, 12, 12, 12), .radius = appradius::field, .fill = Tone::raised });
}

void DriverShipmentSheet::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    // Watched for isBusy(), which decides below whether the steps can be pressed. The shipment's
    // facts come from the sheet's own _shipment, so a reload in the provider does not change the
    // lines shown here.
    const LogisticsProvider &logistics = watch<LogisticsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const DriverShipmentModel &s = _shipment;

    _back->setIcon(appicons::icon(u"arrow_back"_s, toneColor(Tone::text)));
    _back->setToolTip(texts.t(u"back"_s));
    _back->setAccessibleName(texts.t(u"back"_s));
    _code->setText(themedlabel::isolatedLtr(s.trackingCode));
    _badge->setText(texts.shipmentStatusLabel(s.currentStatus));
    _order->setText(u"#"_s + drivershipments::shortIdentifier(s.orderId));
    _fee->setText(MoneyFormatter::formatIqd(s.driverFeeMinor));

    _shipmentTitle->setText(texts.t(u"shipment"_s));
    // The details are split over two blocks because the call and map buttons stand between them.
    // The order of the keys is the order of the lines.
    _customerLines->setLines(_detailLines({ { u"flag"_s, u"status"_s },
                                            { u"location_on"_s, u"customer_address"_s },
                                            { u"phone"_s, u"phone_number"_s } },
                                          texts));
    _workLines->setLines(_detailLines({ { u"inventory_2"_s, u"item_count"_s },
                                        { u"qr_code"_s, u"pickup_confirmation"_s },
                                        { u"payments"_s, u"driver_payout"_s },
                                        { u"notes"_s, u"delivery_notes"_s },
                                        { u"draw"_s, u"receiver_name_signature"_s },
                                        { u"report_problem"_s, u"delivery_exception"_s },
                                        { u"sticky_note_2"_s, u"driver_note"_s } },
                                      texts));
    _call->setText(texts.t(u"call_customer"_s));
    _call->setIcon(appicons::icon(u"call"_s, toneColor(Tone::accent)));
    _map->setText(texts.t(u"open_customer_location"_s));
    _map->setIcon(appicons::icon(u"map"_s, toneColor(Tone::accent)));
    _fillTimeline(texts);
    _fillForms(texts);
    _noteTitle->setText(texts.t(u"driver_note"_s));
    _note->setLabel(texts.t(u"driver_note"_s));
    // _error is already a text, translated when the attempt failed. After a change of language it
    // keeps its old wording until it is cleared or the step is tried again.
    _errorBox->setText(_error);

    // No step while one runs or while the provider is busy with anything else.
    const bool idle = _running.isEmpty() && !logistics.isBusy();
    for (int i = 0; i < _actionButtons.size(); ++i) {
        PrimaryButton *button = _actionButtons.at(i);
        const QString &action = _actions.at(i);
        // Only the button of the running step shows the loading state, while all are disabled.
        // When the provider is busy with something else, _running is empty: the buttons are
        // disabled and none of them is loading.
        button->setLabel(drivershipments::actionLabel(texts, action));
        button->setLoading(_running == action);
        button->setEnabled(idle);
    }
}

// The detail lines of `keys` (an icon and a label key each), labelled in the
// interface's language; a line whose fact is missing has no value and is left out.
QList<ShipmentDetailLines::Line>
DriverShipmentSheet::_detailLines(const QList<std::pair<QString, QString>> &keys,
                                  const AppLocalizations &texts) const
{
    QList<ShipmentDetailLines::Line> lines;
    for (const auto &[icon, key] : keys)
        lines.append({ .name = key, .icon = icon, .label = texts.t(key), .value = _detailValue(key, texts) });
    return lines;
}

// The value of the detail line `key`.
QString DriverShipmentSheet::_detailValue(const QString &key, const AppLocalizations &texts) const
{
    // Address and phone number have a fallback text, so their lines are never without a value. The
    // pickup, delivery notes, receiver, exception and driver note lines can come out empty. A key
    // that matches no case also gives an empty value.
    const DriverShipmentModel &s = _shipment;
    if (key == u"status")
        return texts.shipmentStatusLabel(s.currentStatus);
    if (key == u"customer_address")
        return s.addressParts().isEmpty() ? texts.t(u"address_not_available"_s)
                                          : bidicontrols::line(s.addressParts(), u", "_s, texts.direction());
    if (key == u"phone_number")
        return s.customerPhoneNumber.isEmpty() ? texts.t(u"unavailable"_s)
                                               : themedlabel::isolatedLtr(s.customerPhoneNumber);
    if (key == u"item_count")
        return QString::number(s.itemCount);
    // Shown only once a pickup code has been verified. The count is the one verified at pickup, or
    // the shipment's own count if none was recorded: with no verified count and itemCount 3, the
    // line tells 3 items. An empty code falls through to the empty value at the end.
    if (key == u"pickup_confirmation" && !s.pickupVerifiedCode.isEmpty())
        // A line of the page's direction whatever the code's letters: "KST-S1 • 3 کاڵا"
        // reads from the right in Arabic and Kurdish.
        return bidicontrols::inDirection(
            themedlabel::isolatedLtr(s.pickupVerifiedCode) + u" • "_s
                + countText(texts, u"items_count"_s, s.pickupItemCountVerified.value_or(s.itemCount)),
            layoutDirection());
    if (key == u"driver_payout")
        return MoneyFormatter::formatIqd(s.driverFeeMinor);
    if (key == u"delivery_notes")
        return s.deliveryNotes();
    if (key == u"receiver_name_signature")
        return s.receiverName;
    if (key == u"delivery_exception" && !s.exceptionCode.isEmpty())
        return drivershipments::failureReasonLabel(texts, s.exceptionCode);
    if (key == u"driver_note")
        return s.failedReason;
    return {};
}

void DriverShipmentSheet::_fillTimeline(const AppLocalizations &texts)
{
    _timelineTitle->setText(texts.t(u"timeline"_s));
    const QList<DriverShipmentEventModel> &events = _shipment.events;
    // Both sizes bound the loop, so at() stays in range for labels and events even if the two
    // lists should differ in length.
    for (int i = 0; i < _timelineLines.size() && i < events.size(); ++i) {
        const DriverShipmentEventModel &event = events.at(i);
        _timelineLines.at(i)->setText(bidicontrols::line(
            { texts.shipmentStatusLabel(event.status),
              DateFormat::format(event.createdAt, DateFormat::Pattern::monthDayTime), event.note },
            u" • "_s, texts.direction()));
    }
}

// The texts and states of the pickup, proof and failure forms the shipment allows.
void DriverShipmentSheet::_fillForms(const AppLocalizations &texts)
{
    // One null check covers a whole form, because the section and its fields are made together in
    // build().
    if (_pickupSection) {
        _pickupTitle->setText(texts.t(u"pickup_confirmation"_s));
        _pickupCode->setLabel(texts.t(u"shipment_tracking_pickup_code"_s));
        _pickupHint->setText(texts.t(u"pickup_code_uses_tracking_code"_s));
        _itemCount->setLabel(texts.t(u"verified_item_count"_s));
    }
    if (_proofSection) {
        _proofTitle->setText(texts.t(u"delivery_proof"_s));
        _receiver->setLabel(texts.t(u"receiver_name_signature"_s));
        _cashSwitch->setTitle(texts.t(u"cod_cash_collected"_s));
        _cashSwitch->setChecked(_cashCollected);
        // A newly picked photo goes before one already sent. Only its file name is shown:
        // "/tmp/x/door.jpg" reads "door.jpg". Without a new photo the text tells whether the
        // shipment already has a proof.
        if (_photo)
            _photoName->setText(QFileInfo(*_photo).fileName());
        else
            _photoName->setText(texts.t(_shipment.proofPhoto.trimmed().isEmpty()
                                            ? u"proof_photo_missing"_s
                                            : u"proof_photo_attached"_s));
        _pickPhoto->setText(texts.t(u"pick_from_library"_s));
        _pickPhoto->setIcon(appicons::icon(u"photo_library"_s, toneColor(Tone::accent)));
        _removePhoto->setText(texts.t(u"remove_selected_photo"_s));
        _removePhoto->setVisible(_photo.has_value());
    }
    if (_failureSection) {
        _failureTitle->setText(texts.t(u"delivery_exception"_s));
        _reasonChoice->setLabel(texts.t(u"reason_code"_s));
        // The items are made anew at each rebuild because their labels depend on the language. The
        // values are the codes, so _reason still names the same reason after the language changes.
        QList<DropDown::Item> items;
        for (const QString &code : drivershipments::failureReasons())
            items.append({ code, drivershipments::failureReasonLabel(texts, code) });
        _reasonChoice->setItems(items);
        _reasonChoice->setValue(_reason);
    }
}

// Leaves early when there is no error, so that typing in a field does not cause a rebuild at every
// key.
void DriverShipmentSheet::_clearError()
{
    if (_error.isEmpty())
        return;
    _error.clear();
    markNeedsRebuild();
}

// Gives the text key of the first check that fails, or nullopt if the step may go ahead. The
// checks run in the order of the form, so the driver is told one thing at a time. An action
// without a branch here has nothing to fill in and passes.
std::optional<QString> DriverShipmentSheet::validationKey(const QString &action) const
{
    if (action == u"picked_up") {
        // The null check also protects _itemCount below: both fields are made in _buildPickup(),
        // so without the pickup form the method returns here.
        if (!_pickupCode || _pickupCode->text().trimmed().isEmpty())
            return u"enter_merchant_qr_code"_s;
        // The number must parse and equal the shipment's count. For 3 items "3" passes, while "2"
        // and text that is no whole number both give item_count_must_match.
        const WholeNumber count = parseWholeNumber(_itemCount->text());
        if (!count || *count.value != _shipment.itemCount)
            return u"item_count_must_match"_s;
    } else if (action == u"delivered") {
        if (!_receiver || _receiver->text().trimmed().isEmpty())
            return u"capture_receiver_name"_s;
        // A proof sent earlier is enough; a new photo is needed only if the shipment has none.
        if (!_photo && _shipment.proofPhoto.trimmed().isEmpty())
            return u"capture_proof_photo"_s;
        // A cash-on-delivery shipment cannot be delivered until the switch is on. For other
        // shipments the switch is hidden and this check is skipped.
        if (_isCashOnDelivery && !_cashCollected)
            return u"cod_cash_collected"_s;
    } else if (action == u"failed") {
        if (_reason.trimmed().isEmpty())
            return u"select_exception_reason"_s;
    }
    return std::nullopt;
}

// Collects the forms into one change. Call it after validationKey() has passed for the same
// action: the pickup and delivery fields are used here without a null check, and they exist only
// if their form was built. Facts that belong to another action stay unset.
ShipmentStatusChange DriverShipmentSheet::statusChange(const QString &action) const
{
    ShipmentStatusChange change;
    change.shipmentId = _shipment.id;
    change.status = action;
    change.note = _note->text().trimmed();
    if (action == u"picked_up") {
        change.pickupCode = _pickupCode->text().trimmed();
        change.verifiedItemCount = parseWholeNumber(_itemCount->text()).value;
    }
    if (action == u"delivered") {
        change.receiverName = _receiver->text().trimmed();
        // Only a cash-on-delivery shipment says whether cash was taken.
        if (_isCashOnDelivery)
            change.codCashCollected = _cashCollected;
        // When the delivery rests on a proof sent earlier, no path is set and no photo goes with
        // the change.
        if (_photo)
            change.proofPhotoPath = *_photo;
    }
    if (action == u"failed")
        change.exceptionCode = _reason;
    // Each coordinate passes through finite() on its own, so a missing or NaN value is left unset
    // and never sent as a number.
    change.latitude = finite(_shipment.latitude());
    change.longitude = finite(_shipment.longitude());
    return change;
}

// Runs one step from the press to the end of the sheet. The action is taken by value because the
// coroutine outlives the call that started it, and a reference could dangle after the first
// suspension.
QCoro::Task<> DriverShipmentSheet::_perform(QString action)
{
    // The sheet can be closed and destroyed while the step is awaited. The QPointer then becomes
    // null, which a plain `this` would not show.
    QPointer self(this);
    // The buttons are disabled only at the next rebuild, so a second press could still arrive
    // before that. This check keeps it from sending a step twice.
    if (!_running.isEmpty())
        co_return;
    _error.clear();
    // Accepting has no form, so there is nothing to check. For the other steps a failed check ends
    // here, before _running is set, and the buttons stay usable.
    if (action != u"accept") {
        if (const std::optional<QString> key = validationKey(action)) {
            _error = AppLocalizations::of(this).t(*key);
            markNeedsRebuild();
            co_return;
        }
    }
    const ShipmentStatusChange change = statusChange(action);
    LogisticsProvider &logistics = read<LogisticsProvider>();
    // Set before the provider's task is created, because a QCoro task starts at once and runs up
    // to its first suspension. Whatever it triggers on the way already finds the step marked as
    // running.
    _running = action;
    markNeedsRebuild();
    QCoro::Task<> step = action == u"accept" ? logistics.acceptShipment(_shipment.id)
                                             : logistics.updateShipmentStatus(change);
    // A refusal goes to the error box above the steps, not to the message bar.
    const GuardedAction::Failure inTheErrorBox { .show = [this](const QString &words) { _error = words; } };
    const bool done = co_await GuardedAction::once(this, std::move(step), inTheErrorBox);
    // Must come before any member is touched: if the sheet is gone, even clearing _running would
    // write to freed memory.
    if (!self)
        co_return;
    // Cleared on success and on failure alike, otherwise the buttons would stay disabled and the
    // check at the top would refuse every later step.
    _running.clear();
    // The rebuild shows the words the failure handler left in _error and enables the buttons, so
    // the driver can correct the form and try again. What was entered is kept.
    if (!done) {
        markNeedsRebuild();
        co_return;
    }
    // The server took the step; a failed reload of the figures afterwards does not undo it.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(true);
}

QCoro::Task<> DriverShipmentSheet::_pickProofImage()
{
    QPointer self(this);
    FilePicker &picker = read<FilePicker>();
    // Re-encoded as JPEG at quality 80 and uploaded under its bare file name.
    QCoro::Task<std::optional<QString>> picking = picker.pickImage(80);
    // A picker's failure is told as what to do, not as its own text.
    const GuardedAction::Failure sayWhatToDo { .wording = [this](const QString &) {
        return AppLocalizations::of(this).t(u"capture_proof_photo"_s);
    } };
    // Two optionals are nested here: the outer one is empty if the picker failed, the inner one if
    // it ended without an image.
    const std::optional<std::optional<QString>> picked
        = co_await GuardedAction::once(this, std::move(picking), sayWhatToDo);
    // In either empty case a photo picked before stays selected, so opening the picker again and
    // leaving it costs nothing.
    if (!self || !picked || !*picked)
        co_return;
    // The first star opens the result of the guarded call, the second the picker's path. Both were
    // tested just above.
    _photo = **picked;
    _error.clear();
    markNeedsRebuild();
}

// Whether the address was opened; a launcher that fails could not open it, which the
// caller tells as it tells a refusal.
QCoro::Task<bool> DriverShipmentSheet::_launch(QUrl address)
{
    QCoro::Task<bool> launching = read<UrlLauncher>().launch(address);
    const GuardedAction::Failure quiet = GuardedAction::quietly();
    const std::optional<bool> opened = co_await GuardedAction::once(this, std::move(launching), quiet);
    // Uses no member after the wait, so it needs no QPointer of its own; the callers check theirs
    // before they show a message. An empty result, from a failed launch, counts as false.
    co_return opened.value_or(false);
}

QCoro::Task<> DriverShipmentSheet::_callCustomer()
{
    QPointer self(this);
    const QString phone = _shipment.customerPhoneNumber.trimmed();
    if (phone.isEmpty())
        co_return;
    // Only digits and a leading "+" make the address; anything else cannot be dialled.
    const std::optional<QUrl> address = UrlLauncher::telAddress(phone);
    // Stays false both when no address could be made and when the launcher did not open it, so the
    // single message below serves both cases.
    bool opened = false;
    if (address) {
        opened = co_await _launch(*address);
    }
    // `self` is tested first, because showing the message and finding its text both need a living
    // sheet.
    if (self && !opened)
        showMessage(AppLocalizations::of(this).t(u"phone_number"_s), { .error = true });
}

QCoro::Task<> DriverShipmentSheet::_openCustomerLocation()
{
    QPointer self(this);
    const std::optional<double> latitude = finite(_shipment.latitude());
    const std::optional<double> longitude = finite(_shipment.longitude());
    // Ends without a message: _buildDetails() hides the map button under the same condition, so a
    // press does not normally get here without coordinates.
    if (!latitude || !longitude)
        co_return;
    // Made again from the coordinates at each press; _buildDetails() uses the address only to
    // decide whether to show the button. If none comes back, `opened` stays false and the message
    // follows.
    const std::optional<QUrl> address = drivershipments::mapSearchUrl(*latitude, *longitude);
    bool opened = false;
    if (address) {
        opened = co_await _launch(*address);
    }
    if (self && !opened)
        showMessage(AppLocalizations::of(this).t(u"address_not_available"_s), { .error = true });
}
