/*
 * Shows the driver applications held by AdminProvider as cards and lets the administrator decide
 * on each through a dialog for notes. A card reports an id and a decision to _review, which looks
 * up the applicant's name and presents ReviewDialog; its Save sends the decision back through the
 * provider. Nothing here edits the list itself: rebuild watches the provider and refills the cards
 * from what it holds. build has to run before rebuild, which uses the widgets made there, while
 * setOnReload may come before or after, since the handlers look at _reload only when they run.
 */
#include "uis/screens/admin/admin_driver_applications_tab.h"

#include "classes/models/delivery/driver_application_summary.h"
#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/dialog.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_driver_application_card.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The review dialog: the applicant's name, the notes, Cancel and Save. Save sends the
// decision and closes the dialog with true once the server took it; it cannot be pressed
// again meanwhile; a refusal keeps the dialog and the notes.
class ReviewDialog : public Screen
{
public:
    // The locale is handed in by the caller and read once in build, so the texts stay in the
    // language the dialog was opened with.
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
        column->setSpacing(appspacing::md);
        QLabel *title
            = themedlabel::create(TextRole::titleLarge, objectName() + u"Title"_s, this, Tone::text);
        // Only the exact string "approved" gives the approval title; every other decision is
        // titled as a rejection. The string itself is sent on unchanged, so a new kind of decision
        // needs its own title here.
        title->setText(texts.t(_decision == u"approved" ? u"driver_application_approve"_s
                                                        : u"driver_application_reject"_s));
        QLabel *name = themedlabel::create(TextRole::bodyLarge, objectName() + u"Name"_s, this, Tone::text);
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
        // Takes the Save button, so it has to be made after it; _submit runs the request through
        // it.
        _saving = new GuardedAction(this, _save);
        connect(cancel, &QPushButton::clicked, this, [this] {
            // Outside an overlay there is nothing to close and the press does nothing. Cancel
            // dismisses without the true that a successful save completes with.
            if (ModalOverlay *dialog = ModalOverlay::of(this))
                dialog->dismiss();
        });
        connect(_save, &QPushButton::clicked, this, [this] { detach(_submit()); });
        // Runs last because findChildren sees only labels that already exist, including those
        // nested in child widgets. A label added below this loop would keep its own alignment.
        for (QLabel *label : findChildren<QLabel *>())
            themedlabel::alignToStart(label, layoutDirection());
    }

private:
    QCoro::Task<> _submit()
    {
        // The dialog can be deleted while the request is under way. The pointer lives in the
        // coroutine's frame and turns null then, so it is tested before any member is touched.
        QPointer self(this);
        // Id, decision and trimmed notes are copied when Save is pressed, so typing during the
        // request does not change what is sent. Notes of blanks only go out as an empty string.
        // The lambda is a named local so that its copies last until the awaited run has finished.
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
    // Replaces any earlier load; an empty function brings back the provider's own load.
    _reload = std::move(reload);
}

void AdminDriverApplicationsTab::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _list = new RecordList;
    _list->setObjectName(u"adminDriverApplicationsList"_s);
    _list->setSpacing(appspacing::lg);
    _list->setContentMargins(QMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl));
    // Not a coroutine itself: it hands on the task of whichever load applies at the moment of the
    // pull.
    _list->setRefreshHandler([this]() -> QCoro::Task<> {
        if (_reload)
            return _reload();
        return read<AdminProvider>().loadDriverApplications();
    });
    _empty = new EmptyState({}, {}, appicons::icon(u"task_alt"_s, toneColor(Tone::accent)));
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
    // A failure counts as started too, so a first load that failed is not taken for one still to
    // be answered. Example: an answer with no applications and no error gives hasData false and
    // started true, and standsEmpty lets the list appear with its empty header. In any other state
    // the cards are left as they were.
    if (_states->follow({ .hasData = !applications.isEmpty(),
                          .started = admin.hasAnswered(AdminProvider::Held::driverApplications) || failure,
                          .error = failure,
                          .standsEmpty = true })
        != PageStates::State::content)
        return;
    _empty->setVisible(applications.isEmpty());
    // The cards keep this callback, so it holds a guarded pointer and does nothing once the tab is
    // gone.
    QPointer<AdminDriverApplicationsTab> self(this);
    const AdminDriverApplicationCard::Context context { AppLocalizations(locale), locale,
                                                        [self](QString id, QString decision) {
                                                            if (self)
                                                                detach(self->_review(id, decision));
                                                        } };
    _list->setRecords<AdminDriverApplicationCard>(
        applications,
        [context](AdminDriverApplicationCard &card, const DriverApplicationSummary &application) {
            card.setApplication(application, context);
        });
}

// The parameters are taken by value because the coroutine outlives the card's call; references
// could dangle while the dialog is open.
QCoro::Task<> AdminDriverApplicationsTab::_review(QString applicationId, QString decision)
{
    QString name;
    // The name is copied before the dialog opens, so a later change of the held list does not
    // matter. If the id is no longer held, the name stays empty and the dialog still opens.
    for (const DriverApplicationSummary &each : read<AdminProvider>().driverApplications()) {
        if (each.id == applicationId)
            name = each.applicantName;
    }
    auto *content = new ReviewDialog(applicationId, name, decision, AppLocalizations::of(this).locale());
    Dialog::Options options;
    options.objectName = u"adminDriverApplicationReviewDialog"_s;
    // The answer is not used: the request has already been made inside the dialog.
    co_await Dialog::present<bool>(this, content, std::move(options));
}
