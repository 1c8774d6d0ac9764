/*
 * Shows the state of the user's driver application, if there is one, above a form that sends a new
 * application or changes the present one. build() makes the widgets without texts; rebuild() fills
 * in the texts and the status card from AuthProvider and shows the merchant fields only on the
 * merchant path. After the first frame _load() fetches the application, and _applyInitialValues()
 * then fills the form once, so that later rebuilds leave the entries alone. _submit() gathers the
 * entries, checks them and sends them through a GuardedAction tied to the submit button. The
 * chosen path lives in _approvalPath, which the selector, the rebuild and the submission share.
 */
#include "uis/screens/shared/driver_application_screen.h"

#include "classes/models/auth/driver_application_form.h"
#include "providers/auth_provider.h"
#include "services/network/error_text.h"
#include "toolkit/app_bar.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "toolkit/segmented_control.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The path values as the form keeps and sends them. merchantPath also decides whether the merchant
// fields are shown and required.
const QString platformPath = u"platform"_s;
const QString merchantPath = u"merchant"_s;

// Any code other than these two, an empty or unknown one included, gets the warning tone, so an
// application without a final answer reads as still open.
Tone statusTone(const QString &code)
{
    if (code == u"approved")
        return Tone::success;
    if (code == u"rejected")
        return Tone::danger;
    return Tone::warning;
}

// A decision has one more case than the status: a review that is not required gets the accent
// tone. All other codes go on to statusTone(), so "approved" looks the same in both places.
Tone decisionTone(const QString &code)
{
    if (code == u"not_required")
        return Tone::accent;
    return statusTone(code);
}

// Clears the margins; a caller that wants some sets them afterwards, as build() does for the page.
QVBoxLayout *columnLayout(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

DriverApplicationScreen::DriverApplicationScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"driverApplicationScreen"_s);
}

// Makes the widgets only: their texts come with rebuild() and the entries with
// _applyInitialValues(). The order of the three build calls is the order of the cards on the page.
void DriverApplicationScreen::build()
{
    auto *outer = columnLayout(this, 0);
    _appBar = new AppBar({}, this);
    outer->addWidget(_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"driverApplicationScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);

    auto *page = new QWidget;
    page->setObjectName(u"driverApplicationPage"_s);
    auto *pageLayout = columnLayout(page, appspacing::lg);
    pageLayout->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::xl);
    _buildIntro(pageLayout);
    _buildStatusCard(pageLayout);
    _buildForm(pageLayout);
    pageLayout->addStretch(1);
    // Comes last because a scroll area wants the page's layout in place before it takes the page;
    // from here on it owns the page.
    scroll->setWidget(page);
}

// Also enters the label in _texts, which rebuild() walks to align the labels to the start of the
// line. A label made without this method or _muted() would miss that when the direction changes.
QLabel *DriverApplicationScreen::_text(TextRole role, const QString &name, QWidget *parent)
{
    QLabel *label = themedlabel::create(role, name, parent, Tone::text);
    _texts.append(label);
    return label;
}

QLabel *DriverApplicationScreen::_muted(TextRole role, const QString &name, QWidget *parent)
{
    QLabel *label = themedlabel::create(role, name, parent, Tone::muted);
    _mutedTexts.append(label);
    return label;
}

// Adds the card at the end of the page, so calls must come in the order of the screen. The
// returned card is for a caller that changes it later, as the status card is shown and hidden.
AppCard *DriverApplicationScreen::_card(QVBoxLayout *page, QWidget *content, const QString &name)
{
    auto *made = new AppCard(content);
    made->setObjectName(name);
    _cards.append(made);
    page->addWidget(made);
    return made;
}

void DriverApplicationScreen::_buildIntro(QVBoxLayout *page)
{
    auto *content = new QWidget;
    auto *layout = columnLayout(content, appspacing::sm);
    _introTitle = _text(TextRole::titleMedium, u"introTitle"_s, content);
    _introBody = _muted(TextRole::bodyMedium, u"introBody"_s, content);
    layout->addWidget(_introTitle);
    layout->addWidget(_introBody);
    _card(page, content, u"introCard"_s);
}

// The state of the application, when there is one: its chips and its lines.
void DriverApplicationScreen::_buildStatusCard(QVBoxLayout *page)
{
    auto *content = new QWidget;
    auto *layout = columnLayout(content, appspacing::sm);
    auto *header = new QHBoxLayout;
    header->setSpacing(appspacing::sm);
    _statusHeading = _text(TextRole::titleMedium, u"statusHeading"_s, content);
    header->addWidget(_statusHeading, 1);
    _statusChip = new Pill({}, content);
    _statusChip->setObjectName(u"statusChip"_s);
    header->addWidget(_statusChip, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    // The decision chips hold a label and a decision each and can get wide, so they stand in a
    // flow layout, which moves the second to a new line when the width runs short.
    auto *chips = new QWidget(content);
    auto *flow = new FlowLayout(chips, appspacing::sm, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    _merchantDecision = new Pill({}, chips);
    _merchantDecision->setObjectName(u"merchantDecisionChip"_s);
    _adminDecision = new Pill({}, chips);
    _adminDecision->setObjectName(u"adminDecisionChip"_s);
    flow->addWidget(_merchantDecision);
    flow->addWidget(_adminDecision);
    layout->addWidget(chips);

    _buildDetailLine(_pathLine, u"pathLine"_s, content, layout);
    _buildDetailLine(_submittedLine, u"submittedAtLine"_s, content, layout);
    _buildDetailLine(_reviewedLine, u"reviewedAtLine"_s, content, layout);
    _buildDetailLine(_adminNoteLine, u"adminNoteLine"_s, content, layout);
    _buildDetailLine(_merchantNoteLine, u"merchantNoteLine"_s, content, layout);
    _buildDetailLine(_merchantLine, u"merchantLine"_s, content, layout);
    _statusCard = _card(page, content, u"statusCard"_s);
}

// Fills the given DetailLine and derives its names from one stem: pathLine gives pathLineLabel and
// pathLineValue. The row is a widget of its own, so _detailLine() can hide label and value
// together, with the space they take.
void DriverApplicationScreen::_buildDetailLine(DetailLine &line, const QString &name, QWidget *content,
                                               QVBoxLayout *layout)
{
    line.row = new QWidget(content);
    line.row->setObjectName(name);
    auto *row = new QHBoxLayout(line.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::sm);
    line.label = _muted(TextRole::bodySmall, name + u"Label"_s, line.row);
    // The label keeps to one line while the value, which gets the stretch below, takes the rest of
    // the width.
    line.label->setWordWrap(false);
    line.value = _text(TextRole::bodyMedium, name + u"Value"_s, line.row);
    line.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(line.label, 0, Qt::AlignBaseline);
    row->addWidget(line.value, 1, Qt::AlignBaseline);
    layout->addWidget(line.row);
}

// The form: the applicant's details, the approval path and Submit.
void DriverApplicationScreen::_buildForm(QVBoxLayout *page)
{
    auto *content = new QWidget;
    auto *layout = columnLayout(content, appspacing::md);
    _formTitle = _text(TextRole::titleMedium, u"formTitle"_s, content);
    layout->addWidget(_formTitle);
    _phoneLine = _muted(TextRole::bodyMedium, u"phoneLine"_s, content);
    layout->addWidget(_phoneLine);

    // Puts each new field at the end of the column, so the order of the calls is the order on the
    // screen. It captures by reference and can be used only within this method.
    const auto field = [&](const QString &name, AppTextField::Options options = {}) {
        auto *made = new AppTextField(std::move(options), content);
        made->setObjectName(name);
        layout->addWidget(made);
        return made;
    };
    _fullName = field(u"fullNameField"_s);
    _vehicleType = field(u"vehicleTypeField"_s);
    _city = field(u"cityField"_s);
    _serviceArea = field(u"serviceAreaField"_s);
    _nationalId = field(u"nationalIdField"_s);
    _licenseNumber = field(u"licenseNumberField"_s);
    _plateNumber = field(u"plateNumberField"_s);
    _experienceNotes = field(u"experienceNotesField"_s, { .maxLines = 3 });

    layout->addSpacing(appspacing::xs);
    _pathHeading = _text(TextRole::titleSmall, u"approvalPathHeading"_s, content);
    layout->addWidget(_pathHeading);
    _path = new SegmentedControl(content);
    _path->setObjectName(u"approvalPathSelector"_s);
    // With no value selected the last path stays. The rebuild is what swaps the help text and
    // shows or hides the merchant fields, so it has to be marked here.
    connect(_path, &SegmentedControl::selectionChanged, this, [this] {
        if (const std::optional<QString> value = _path->value()) {
            _approvalPath = *value;
            markNeedsRebuild();
        }
    });
    layout->addWidget(_path);
    _pathHelp = _muted(TextRole::bodySmall, u"approvalPathHelp"_s, content);
    layout->addWidget(_pathHelp);
    // Hidden off the merchant path; their texts stay and are sent all the same.
    _merchantName = field(u"merchantNameField"_s);
    _merchantPhone = field(u"merchantPhoneField"_s, { .keyboardType = AppTextField::KeyboardType::phone });

    layout->addSpacing(appspacing::sm);
    _submitButton = new PrimaryButton(
        {}, [this] { detach(_submit()); }, content);
    _submitButton->setObjectName(u"submitButton"_s);
    layout->addWidget(_submitButton);
    // Needs the button, so it is made after it. It is kept as a member because _submit() runs each
    // request through the same guard.
    _submitting = new GuardedAction(this, _submitButton);
    _card(page, content, u"formCard"_s);
}

void DriverApplicationScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // The direction can change with the language, so the alignment is set at each rebuild and not
    // once in build().
    for (QLabel *label : std::as_const(_texts) + _mutedTexts)
        themedlabel::alignToStart(label, layoutDirection());

    _appBar->setTitle(texts.t(u"driver_application_title"_s));
    _introTitle->setText(texts.t(u"driver_application_intro_title"_s));
    _introBody->setText(texts.t(u"driver_application_intro_body"_s));

    // Without an application the card is hidden and its parts are left alone; the form below is
    // shown in either case.
    const std::optional<DriverApplicationSummary> &application = auth.driverApplication();
    _statusCard->setVisible(application.has_value());
    if (application) {
        _statusHeading->setText(texts.t(u"driver_application_status"_s));
        _statusChip->setText(texts.driverApplicationStatusLabel(application->status));
        _statusChip->setTone(statusTone(application->status));
        _decisionChip(_merchantDecision, texts.t(u"driver_application_merchant_review"_s),
                      application->merchantDecisionStatus);
        _decisionChip(_adminDecision, texts.t(u"driver_application_admin_review"_s),
                      application->adminDecisionStatus);
        _detailLine(_pathLine, texts.t(u"driver_application_path"_s),
                    texts.driverApprovalPathLabel(application->approvalPath));
        // _formatDate() gives a text for a missing date too, so a shipped row says that the date
        // is not available, whereas a blank note hides its row.
        _detailLine(_submittedLine, texts.t(u"submitted_at"_s), _formatDate(application->submittedAt));
        _detailLine(_reviewedLine, texts.t(u"reviewed_at"_s), _formatDate(application->reviewedAt));
        _detailLine(_adminNoteLine, texts.t(u"admin_note"_s), application->adminDecisionNotes);
        _detailLine(_merchantNoteLine, texts.t(u"merchant_note"_s), application->merchantDecisionNotes);
        _detailLine(_merchantLine, texts.t(u"merchant"_s), application->preferredMerchantName);
    }

    _formTitle->setText(texts.t(u"driver_application_form_title"_s));
    // Without a user there is no number to show, so the line is hidden rather than left with a
    // bare label.
    _phoneLine->setVisible(auth.user().has_value());
    if (auth.user())
        // Isolated left to right, so a "+" stays in front of the digits in Arabic and Kurdish.
        _phoneLine->setText(texts.t(u"phone_number"_s) + u": "_s + QChar(0x2066) + auth.user()->phoneNumber
                            + QChar(0x2069));
    _fullName->setLabel(texts.t(u"full_name"_s));
    _vehicleType->setLabel(texts.t(u"admin_vehicle_type"_s));
    _city->setLabel(texts.t(u"city"_s));
    _serviceArea->setLabel(texts.t(u"admin_service_area"_s));
    _nationalId->setLabel(texts.t(u"driver_application_national_id"_s));
    _licenseNumber->setLabel(texts.t(u"driver_application_license_number"_s));
    _plateNumber->setLabel(texts.t(u"driver_application_plate_number"_s));
    _experienceNotes->setLabel(texts.t(u"driver_application_experience_notes"_s));
    _pathHeading->setText(texts.t(u"driver_application_approval_path"_s));
    // Segments are made again only for another language, so a focused one keeps its focus.
    if (_pathLabelsLocale != texts.locale()) {
        _pathLabelsLocale = texts.locale();
        _path->setSegments(
            { { .value = platformPath, .label = texts.t(u"driver_application_platform"_s) },
              { .value = merchantPath, .label = texts.t(u"driver_application_merchant_sponsored"_s) } });
    }
    // Set at each rebuild, so the selector also shows a path that _applyInitialValues() took from
    // the application, not just one the user picked.
    _path->setValue(_approvalPath);
    const bool onMerchantPath = _approvalPath == merchantPath;
    _pathHelp->setText(texts.t(onMerchantPath ? u"driver_application_merchant_help"_s
                                              : u"driver_application_platform_help"_s));
    _merchantName->setLabel(texts.t(u"driver_application_merchant_name"_s));
    _merchantPhone->setLabel(texts.t(u"driver_application_merchant_phone"_s));
    _merchantName->setVisible(onMerchantPath);
    _merchantPhone->setVisible(onMerchantPath);

    // Sending works the same way for a first application and a changed one; only the button's
    // wording tells them apart.
    _submitButton->setLabel(texts.t(application ? u"save_changes"_s : u"driver_application_submit"_s));
    _submitButton->setLoading(auth.isBusy());
}

void DriverApplicationScreen::firstFrame()
{
    detach(_load());
}

QCoro::Task<> DriverApplicationScreen::_load()
{
    QPointer self(this);
    // A failed load says why in the message bar; the form then starts from the account.
    co_await GuardedAction::once(this, read<AuthProvider>().loadDriverApplication());
    // The screen can be closed while the load runs; the fields must not be touched then.
    if (!self)
        co_return;
    _applyInitialValues();
}

// Fills the form once for the life of the screen; the flag keeps a further call from writing over
// what the user has typed. Without an application the name comes from the account, the other
// fields are empty and the platform path is chosen.
void DriverApplicationScreen::_applyInitialValues()
{
    if (_initialValuesApplied)
        return;
    const AuthProvider &auth = read<AuthProvider>();
    const std::optional<DriverApplicationSummary> &application = auth.driverApplication();
    QString fullName;
    // The application's name comes first, then the account's, then nothing. An application with an
    // empty name therefore still gets the account's name.
    if (application && !application->applicantName.isEmpty())
        fullName = application->applicantName;
    else if (auth.user())
        fullName = auth.user()->fullName;
    _fullName->setText(fullName);
    _vehicleType->setText(application ? application->vehicleType : QString());
    _city->setText(application ? application->city : QString());
    _serviceArea->setText(application ? application->serviceArea : QString());
    _nationalId->setText(application ? application->nationalId : QString());
    _licenseNumber->setText(application ? application->driverLicenseNumber : QString());
    _plateNumber->setText(application ? application->vehiclePlateNumber : QString());
    _experienceNotes->setText(application ? servertext::full(application->experienceNotes) : QString());
    _merchantName->setText(application ? application->preferredMerchantName : QString());
    _merchantPhone->setText(application ? application->preferredMerchantPhone : QString());
    // Taken as it is: rebuild() and _submit() compare it with merchantPath alone, so any other
    // value asks for no merchant.
    _approvalPath = application ? application->approvalPath : platformPath;
    _initialValuesApplied = true;
    markNeedsRebuild();
}

// Each failed check ends the method with a message before anything is sent, and the entries stay
// as they are.
QCoro::Task<> DriverApplicationScreen::_submit()
{
    QPointer self(this);
    const AppLocalizations texts = AppLocalizations::of(this);
    // Entries are trimmed before the checks, so one made of spaces counts as empty: a city of
    // three spaces becomes an empty string and is refused below.
    DriverApplicationForm form {
        .fullName = _fullName->text().trimmed(),
        .vehicleType = _vehicleType->text().trimmed(),
        .city = _city->text().trimmed(),
        .serviceArea = _serviceArea->text().trimmed(),
        .nationalId = _nationalId->text().trimmed(),
        .driverLicenseNumber = _licenseNumber->text().trimmed(),
        .vehiclePlateNumber = _plateNumber->text().trimmed(),
        .experienceNotes = _experienceNotes->text().trimmed(),
        .approvalPath = _approvalPath,
        .preferredMerchantName = _merchantName->text().trimmed(),
        .preferredMerchantPhone = _merchantPhone->text().trimmed(),
    };
    // Goes over pointers, so no string is copied. The experience notes are left out because they
    // are optional, and the merchant's fields because they matter on one path only.
    for (const QString *required :
         { &form.fullName, &form.vehicleType, &form.city, &form.serviceArea, &form.nationalId,
           &form.driverLicenseNumber, &form.vehiclePlateNumber }) {
        if (required->isEmpty()) {
            _showMessage(texts.t(u"driver_application_required_fields"_s), true);
            co_return;
        }
    }
    // On the merchant path both entries are needed: a name without a phone number is refused. On
    // the other path neither is looked at.
    if (form.approvalPath == merchantPath
        && (form.preferredMerchantName.isEmpty() || form.preferredMerchantPhone.isEmpty())) {
        _showMessage(texts.t(u"driver_application_merchant_required"_s), true);
        co_return;
    }

    // The form is moved into the closure and must not be read after this. run() gets a function
    // and not a task, so the request starts only when the guard calls it.
    const auto submit
        = [this, form = std::move(form)] { return read<AuthProvider>().submitDriverApplication(form); };
    // The screen may be gone after this wait, so self is tested before the message; the success
    // text is shown only when run() gave true.
    const bool sent = co_await _submitting->run(submit);
    if (self && sent)
        _showMessage(AppLocalizations::of(this).t(u"driver_application_submit_success"_s), false);
}

void DriverApplicationScreen::_showMessage(const QString &text, bool error)
{
    showMessage(text, { .error = error });
}

// A value that is empty or only spaces hides the whole row. The texts are set even then, so a row
// that comes back never shows an old value.
void DriverApplicationScreen::_detailLine(DetailLine &line, const QString &label, const QString &value)
{
    const bool shown = !value.trimmed().isEmpty();
    line.row->setVisible(shown);
    line.label->setText(label);
    // Notes are shown in full; the store's name is one line anyway.
    servertext::setFull(line.value, value);
}

// Wording and tone come from the same code, so the two always match.
void DriverApplicationScreen::_decisionChip(Pill *chip, const QString &label, const QString &code)
{
    chip->setText(label + u": "_s + AppLocalizations::of(this).driverApprovalDecisionLabel(code));
    chip->setTone(decisionTone(code));
}

// A missing time and an invalid one both give the "not available" text. Others are turned to local
// time and written in US English whatever the app's language: 14:05 reads "2:05 PM", and five past
// midnight "12:05 AM".
QString DriverApplicationScreen::_formatDate(const std::optional<QDateTime> &time) const
{
    if (!time || !time->isValid())
        return AppLocalizations::of(this).t(u"not_available"_s);
    // Qt's "AP" is the upper-case AM/PM marker.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time->toLocalTime(), u"MMM d, yyyy • h:mm AP"_s);
}
