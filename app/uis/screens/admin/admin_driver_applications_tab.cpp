#include "uis/screens/admin/admin_driver_applications_tab.h"

#include "classes/models/delivery/driver_application_summary.h"
#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/dialog.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

Tone applicationDecisionTone(const QString &value)
{
    if (value == u"approved")
        return Tone::success;
    if (value == u"rejected")
        return Tone::danger;
    return Tone::warning;
}

// A status or decision chip: bold text in the decision's tone on its background.
void decisionChip(Pill *chip, const QString &text, const QString &value)
{
    chip->setText(text);
    chip->setTone(applicationDecisionTone(value));
    if (value == u"approved")
        chip->setBackgroundTone(Tone::successTint);
    else if (value == u"rejected")
        chip->setBackgroundTone(Tone::danger, 0.12);
    else if (value == u"not_required")
        chip->setBackgroundTone(Tone::warmTint);
    else
        chip->setBackgroundTone(Tone::warningTint);
}

struct ApplicationCardContext
{
    AppLocalizations texts;
    QString locale;
    std::function<void(QString, QString)> onReview; // application id, decision
};

class ApplicationCard : public QWidget
{
public:
    ApplicationCard()
    {
        setObjectName(u"adminDriverApplicationCard"_s);
        const QString n = objectName();
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpacing::sm);
        const auto line = [&](const QString &part, TextRole role, Tone tone) {
            QLabel *made = ThemedLabel::create(role, n + part, content, tone);
            made->setWordWrap(true);
            return made;
        };
        auto *top = new QHBoxLayout;
        _name = line(u"Name"_s, TextRole::titleLarge, Tone::text);
        _status = new Pill({}, content);
        _status->setObjectName(n + u"Status"_s);
        _status->setBold(true);
        top->addWidget(_name, 1);
        top->addWidget(_status, 0, Qt::AlignTop);
        column->addLayout(top);
        _contact = line(u"Contact"_s, TextRole::bodyMedium, Tone::text);
        _place = line(u"Place"_s, TextRole::bodyMedium, Tone::text);
        column->addWidget(_contact);
        column->addWidget(_place);
        auto *chips = new QWidget(content);
        auto *flow = new FlowLayout(chips, AppSpacing::md, AppSpacing::sm);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &part : { u"MerchantDecision"_s, u"AdminDecision"_s, u"Path"_s }) {
            auto *chip = new Pill({}, chips);
            chip->setObjectName(n + part);
            chip->setBold(true);
            flow->addWidget(chip);
            _chips.append(chip);
        }
        column->addWidget(chips);
        _merchant = line(u"Merchant"_s, TextRole::bodyMedium, Tone::text);
        _merchantPhone = line(u"MerchantPhone"_s, TextRole::bodyMedium, Tone::text);
        _experience = line(u"Experience"_s, TextRole::bodyMedium, Tone::text);
        _submitted = line(u"Submitted"_s, TextRole::bodySmall, Tone::muted);
        _notes = line(u"Notes"_s, TextRole::bodySmall, Tone::text);
        for (QLabel *each : { _merchant, _merchantPhone, _experience, _submitted, _notes })
            column->addWidget(each);
        _buttons = new QWidget(content);
        auto *row = new QHBoxLayout(_buttons);
        row->setContentsMargins(0, AppSpacing::xs, 0, 0);
        row->setSpacing(AppSpacing::md);
        _reject = new QPushButton(_buttons);
        _reject->setObjectName(n + u"Reject"_s);
        _reject->setProperty("buttonStyle", u"outlined"_s);
        _approve = new QPushButton(_buttons);
        _approve->setObjectName(n + u"Approve"_s);
        _approve->setProperty("buttonStyle", u"tonal"_s);
        row->addWidget(_reject, 1);
        row->addWidget(_approve, 1);
        QObject::connect(_reject, &QPushButton::clicked, _reject, [this] {
            if (_onReview)
                _onReview(_id, u"rejected"_s);
        });
        QObject::connect(_approve, &QPushButton::clicked, _approve, [this] {
            if (_onReview)
                _onReview(_id, u"approved"_s);
        });
        column->addWidget(_buttons);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    void setApplication(const DriverApplicationSummary &application, const ApplicationCardContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _id = application.id;
        _onReview = context.onReview;
        _name->setText(application.applicantName);
        decisionChip(_status, texts.driverApplicationStatusLabel(application.status), application.status);
        _contact->setText(BidiControls::line({ ThemedLabel::isolatedLtr(application.applicantPhoneNumber),
                                               servertext::line(application.vehicleType) },
                                             u" • "_s, texts.direction()));
        _place->setText(BidiControls::labelled(texts.t(u"city"_s), servertext::line(application.city))
                        + u" • "_s
                        + BidiControls::labelled(texts.t(u"admin_service_area"_s),
                                                 servertext::line(application.serviceArea)));
        decisionChip(_chips[0],
                     texts.t(u"driver_application_merchant_review"_s) + u": "_s
                         + texts.driverApprovalDecisionLabel(application.merchantDecisionStatus),
                     application.merchantDecisionStatus);
        decisionChip(_chips[1],
                     texts.t(u"driver_application_admin_review"_s) + u": "_s
                         + texts.driverApprovalDecisionLabel(application.adminDecisionStatus),
                     application.adminDecisionStatus);
        _chips[2]->setText(texts.driverApprovalPathLabel(application.approvalPath));
        _chips[2]->setTone(Tone::accent);
        _chips[2]->setBackgroundTone(Tone::warmTint);
        const auto optionalLine = [](QLabel *label, const QString &prefix, const QString &value) {
            label->setVisible(!value.isEmpty());
            label->setText(BidiControls::labelled(prefix, value));
        };
        optionalLine(_merchant, texts.t(u"merchant"_s), application.preferredMerchantName);
        optionalLine(_merchantPhone, texts.t(u"phone_number"_s),
                     ThemedLabel::isolatedLtr(application.preferredMerchantPhone));
        optionalLine(_experience, texts.t(u"driver_application_experience_notes"_s),
                     application.experienceNotes);
        _submitted->setText(BidiControls::labelled(
            texts.t(u"submitted_at"_s),
            AdminDriverApplicationsTab::formatDate(application.submittedAt, context.locale)));
        optionalLine(_notes, texts.t(u"admin_note"_s), application.adminDecisionNotes);
        _buttons->setVisible(application.canAdminReview());
        _reject->setText(texts.t(u"driver_application_reject"_s));
        _approve->setText(texts.t(u"driver_application_approve"_s));
        for (QLabel *label : findChildren<QLabel *>())
            ThemedLabel::alignToStart(label, layoutDirection());
    }

private:
    QString _id;
    std::function<void(QString, QString)> _onReview;
    QLabel *_name = nullptr;
    Pill *_status = nullptr;
    QLabel *_contact = nullptr;
    QLabel *_place = nullptr;
    QList<Pill *> _chips;
    QLabel *_merchant = nullptr;
    QLabel *_merchantPhone = nullptr;
    QLabel *_experience = nullptr;
    QLabel *_submitted = nullptr;
    QLabel *_notes = nullptr;
    QWidget *_buttons = nullptr;
    QPushButton *_reject = nullptr;
    QPushButton *_approve = nullptr;
};

// The review dialog: the applicant's name, the notes, Cancel and Save. Save sends the
// decision and closes the dialog with true once the server took it; it cannot be pressed
// again meanwhile; a refusal keeps the dialog and the notes.
class ReviewDialog : public Screen
{
public:
    ReviewDialog(QString applicationId, QString applicantName, QString decision, QString locale)
        : _id(std::move(applicationId))
        , _name(std::move(applicantName))
        , _decision(std::move(decision))
        , _locale(std::move(locale))
    {
        setObjectName(u"adminDriverApplicationReview"_s);
    }

protected:
    void build() override
    {
        const AppLocalizations texts(_locale);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpacing::md);
        QLabel *title
            = ThemedLabel::create(TextRole::titleLarge, objectName() + u"Title"_s, this, Tone::text);
        title->setText(texts.t(_decision == u"approved" ? u"driver_application_approve"_s
                                                        : u"driver_application_reject"_s));
        QLabel *name = ThemedLabel::create(TextRole::bodyLarge, objectName() + u"Name"_s, this, Tone::text);
        name->setText(_name);
        name->setWordWrap(true);
        _notes
            = new AppTextField({ .label = texts.t(u"review_notes"_s), .maxLines = 3, .minLines = 3 }, this);
        _notes->setObjectName(objectName() + u"Notes"_s);
        column->addWidget(title);
        column->addWidget(name);
        column->addWidget(_notes);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(texts.t(u"cancel"_s), this);
        cancel->setObjectName(objectName() + u"Cancel"_s);
        cancel->setProperty("buttonStyle", u"text"_s);
        _save = new QPushButton(texts.t(u"save"_s), this);
        _save->setObjectName(objectName() + u"Save"_s);
        buttons->addWidget(cancel);
        buttons->addWidget(_save);
        column->addLayout(buttons);
        _saving = new GuardedAction(this, _save);
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (ModalOverlay *dialog = ModalOverlay::of(this))
                dialog->dismiss();
        });
        connect(_save, &QPushButton::clicked, this, [this] { detach(_submit()); });
        for (QLabel *label : findChildren<QLabel *>())
            ThemedLabel::alignToStart(label, layoutDirection());
    }

private:
    QCoro::Task<> _submit()
    {
        QPointer self(this);
        const auto review = [this, id = _id, decision = _decision, notes = _notes->text().trimmed()] {
            return read<AdminProvider>().reviewDriverApplication(id, decision, notes);
        };
        const bool saved = co_await _saving->run(review);
        if (!self || !saved)
            co_return;
        if (ModalOverlay *dialog = ModalOverlay::of(this))
            dialog->complete(true);
    }

    QString _id;
    QString _name;
    QString _decision;
    QString _locale;
    AppTextField *_notes = nullptr;
    QPushButton *_save = nullptr;
    GuardedAction *_saving = nullptr;
};

} // namespace

AdminDriverApplicationsTab::AdminDriverApplicationsTab(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminDriverApplicationsTab"_s);
}

void AdminDriverApplicationsTab::setOnReload(std::function<QCoro::Task<>()> reload)
{
    _reload = std::move(reload);
}

QString AdminDriverApplicationsTab::formatDate(const std::optional<QDateTime> &time, const QString &locale)
{
    if (!time)
        return AppLocalizations(locale).t(u"not_available"_s);
    return DateFormat::format(*time, DateFormat::Pattern::monthDayYearTime);
}

void AdminDriverApplicationsTab::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _list = new RecordList;
    _list->setObjectName(u"adminDriverApplicationsList"_s);
    _list->setSpacing(AppSpacing::lg);
    _list->setContentMargins(QMargins(AppSpacing::xl, AppSpacing::xl, AppSpacing::xl, AppSpacing::xl));
    _list->setRefreshHandler([this]() -> QCoro::Task<> {
        if (_reload)
            return _reload();
        return read<AdminProvider>().loadDriverApplications();
    });
    _empty = new EmptyState({}, {}, AppIcons::icon(u"task_alt"_s, toneColor(Tone::accent)));
    _empty->setObjectName(u"adminDriverApplicationsEmpty"_s);
    _empty->setTitleKey(u"driver_application_empty_title"_s);
    _empty->setMessageKey(u"admin_driver_application_empty_body"_s);
    _list->setHeader(_empty);
    _states = new PageStates(this);
    _states->setPartNames(u"adminDriverApplications"_s);
    _states->setObjectName(u"adminDriverApplicationsStates"_s);
    _states->setContent(_list);
    _states->setOnRetry(
        [this] { detach(_reload ? _reload() : read<AdminProvider>().loadDriverApplications()); });
    layout->addWidget(_states);
}

void AdminDriverApplicationsTab::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString locale = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    const QList<DriverApplicationSummary> &applications = admin.driverApplications();
    // The list's own load decides, never another list's failure.
    // An empty list is still the list, so it can be pulled down (or refreshed) too.
    const std::optional<QString> failure = admin.loadError(AdminProvider::Held::driverApplications);
    if (_states->follow({ .hasData = !applications.isEmpty(),
                          .started = admin.hasAnswered(AdminProvider::Held::driverApplications) || failure,
                          .error = failure,
                          .standsEmpty = true })
        != PageStates::State::content)
        return;
    _empty->setVisible(applications.isEmpty());
    QPointer<AdminDriverApplicationsTab> self(this);
    const ApplicationCardContext context { AppLocalizations(locale), locale,
                                           [self](QString id, QString decision) {
                                               if (self)
                                                   detach(self->_review(id, decision));
                                           } };
    _list->setRecords<ApplicationCard>(
        applications, [context](ApplicationCard &card, const DriverApplicationSummary &application) {
            card.setApplication(application, context);
        });
}

QCoro::Task<> AdminDriverApplicationsTab::_review(QString applicationId, QString decision)
{
    QString name;
    for (const DriverApplicationSummary &each : read<AdminProvider>().driverApplications()) {
        if (each.id == applicationId)
            name = each.applicantName;
    }
    auto *content = new ReviewDialog(applicationId, name, decision, AppLocalizations::of(this).locale());
    Dialog::Options options;
    options.objectName = u"adminDriverApplicationReviewDialog"_s;
    co_await Dialog::present<bool>(this, content, std::move(options));
}
