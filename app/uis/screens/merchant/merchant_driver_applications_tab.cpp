/*
 * Shows a merchant the driver applications as a column of cards and lets the merchant approve or
 * reject those still open to review. The list lives in MerchantProvider: a reload fills it there,
 * and rebuild() watches the provider and redraws the cards when a key made from the visible state
 * changes. A card's button opens ReviewDialog, which sends the decision through the provider and
 * reports back to the tab through two callbacks. The tab's set of ids under decision links the
 * two: the dialog's progress fills and empties it, and the cards read it to disable their buttons.
 * Dialog and tab can each be gone before a request ends, so the code that runs afterwards checks a
 * QPointer first.
 */
#include "uis/screens/merchant/merchant_driver_applications_tab.h"

#include "classes/enums/status_vocabulary.h"
#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "toolkit/dialog.h"
#include "toolkit/flow_layout.h"
#include "toolkit/page_load.h"
#include "toolkit/pill.h"
#include "toolkit/refreshable_scroll_page.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/merchant_card_list.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
namespace applicationstab {

using merchantcards::line;
using merchantcards::ltr;

// Builds a pill whose text tone comes from statusTone() and whose background follows the same
// three-way split. An approved status gives success on successTint and an undecided one warning on
// warningTint; a rejected one gets the danger tone and keeps the pill's own background. The
// application status and both decisions go through here, so equal states look alike across a card.
Pill *statusChip(const QString &name, const QString &text, const QString &status, QWidget *parent)
{
    auto *chip = new Pill(text, parent);
    chip->setObjectName(name);
    const Tone tone = MerchantDriverApplicationsTab::statusTone(status);
    chip->setTone(tone);
    if (reviewstatus::isApproved(status))
        chip->setBackgroundTone(Tone::successTint);
    else if (!reviewstatus::isRejected(status))
        chip->setBackgroundTone(Tone::warningTint);
    return chip;
}

// The review dialog: the applicant and the notes. Save sends the decision and closes
// the dialog; a failure names the applicant and keeps the notes. What the dialog can no
// longer tell (it was closed while the decision was on its way, or the drivers' reload
// after an accepted decision failed) goes to `tell`, which the tab shows.
class ReviewDialog : public Screen
{
public:
    // Takes the application and the decision by value, so the dialog keeps its own copies while
    // the provider's list may be reloaded behind it. onRunning is called with true before the
    // request and false after it.
    ReviewDialog(DriverApplicationSummary application, QString decision, std::function<void(bool)> onRunning,
                 std::function<void(QString)> tell)
        : _application(std::move(application))
        , _decision(std::move(decision))
        , _onRunning(std::move(onRunning))
        , _tell(std::move(tell))
    {
        setObjectName(u"merchantReviewDialog"_s);
    }

protected:
    void build() override
    {
        const AppLocalizations texts = AppLocalizations::of(this);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::md);
        // Only "approved" selects the approve title; any other decision is titled as a rejection.
        QLabel *title = line(TextRole::titleLarge, u"merchantReviewTitle"_s, this, Tone::text,
                             texts.t(_decision == u"approved" ? u"driver_application_approve"_s
                                                              : u"driver_application_reject"_s));
        column->addWidget(title);
        column->addWidget(line(TextRole::bodyMedium, u"merchantReviewApplicant"_s, this, Tone::muted,
                               _application.applicantName));
        _notes
            = new AppTextField({ .label = texts.t(u"review_notes"_s), .maxLines = 3, .minLines = 3 }, this);
        _notes->setObjectName(u"merchantReviewNotes"_s);
        column->addWidget(_notes);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(texts.t(u"cancel"_s), this);
        cancel->setObjectName(u"merchantReviewCancel"_s);
        cancel->setProperty("buttonStyle", u"text"_s);
        // Completing with false closes the dialog without sending anything. Cancel stays enabled
        // during a request, so the dialog can go away while _saveReview() is still suspended.
        connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::of(this)->complete(false); });
        _save = new QPushButton(texts.t(u"save"_s), this);
        _save->setObjectName(u"merchantReviewSave"_s);
        connect(_save, &QPushButton::clicked, this, [this] { detach(_saveReview()); });
        buttons->addWidget(cancel);
        buttons->addWidget(_save);
        column->addLayout(buttons);
    }

private:
    // Sends the decision and then handles three outcomes: a failure with the dialog open is shown
    // in it and can be retried, a failure after it closed goes to the tab, and a success closes
    // the dialog. Everything needed after the await is copied to locals first, because the
    // coroutine can outlive the dialog and its members.
    QCoro::Task<> _saveReview()
    {
        QPointer self(this);
        // A second click while a request is running ends here, so one dialog never has two
        // decisions on the way at once.
        if (_running)
            co_return;
        _running = true;
        _save->setEnabled(false);
        // These copies live in the coroutine frame. Calling _onRunning or _tell directly after the
        // await would read a member of a dialog that may already be deleted.
        const std::function<void(bool)> onRunning = _onRunning;
        const std::function<void(QString)> tell = _tell;
        const QString name = _application.applicantName;
        const Qt::LayoutDirection direction = AppLocalizations::of(this).direction();
        // Looked up before the await because read() needs a live widget; the reference is used
        // again afterwards for errorMessage().
        MerchantProvider &merchant = read<MerchantProvider>();
        onRunning(true);
        // Holding the exception lets onRunning(false) run once for success and failure alike,
        // before the two paths part.
        std::exception_ptr failure;
        try {
            // The notes are optional for both decisions: blank input is trimmed to an empty string
            // and still sent.
            co_await merchant.reviewDriverApplication(_application.id, _decision, _notes->text().trimmed());
        } catch (...) { // the failure is told with the applicant's name, also once the card is gone
            failure = std::current_exception();
        }
        // Must come before any check of self. If it were skipped for a closed dialog, the
        // application's id would stay in the tab's set and its buttons would remain disabled.
        onRunning(false);
        if (failure) {
            // Joins name and error in the reading direction of the language, for example "Sam: No
            // connection". The name matters when the tab shows the text, since the dialog that
            // gave the context is then gone.
            const QString text = bidicontrols::line({ name, errorText(failure) }, u": "_s, direction);
            if (!self) {
                tell(text);
                co_return;
            }
            // Opens the dialog for another try with the notes still in the field. After a success
            // the flag stays set, because the dialog closes instead.
            _running = false;
            _save->setEnabled(true);
            showMessage(text, { .error = true });
            co_return;
        }
        // The decision stands; a failed reload of the drivers after it is still told
        // (the provider keeps its text).
        if (const std::optional<QString> &reloadFailure = merchant.errorMessage())
            tell(*reloadFailure);
        if (!self)
            co_return;
        // Reached only when the decision was accepted, even if the reload of the drivers after it
        // failed.
        ModalOverlay::of(this)->complete(true);
    }

    DriverApplicationSummary _application;
    // Either "approved" or "rejected", as set by the card's button, and passed to the provider
    // unchanged.
    QString _decision;
    std::function<void(bool)> _onRunning;
    std::function<void(QString)> _tell;
    AppTextField *_notes = nullptr;
    QPushButton *_save = nullptr;
    bool _running = false;
};

} // namespace applicationstab
} // namespace

MerchantDriverApplicationsTab::MerchantDriverApplicationsTab(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantApplications"_s);
}

// Maps a status to its text tone. Whatever is neither approved nor rejected counts as undecided
// and gets the warning tone, so an unknown status is never shown as a final result.
Tone MerchantDriverApplicationsTab::statusTone(const QString &status)
{
    if (reviewstatus::isApproved(status))
        return Tone::success;
    if (reviewstatus::isRejected(status))
        return Tone::danger;
    return Tone::warning;
}

// Creates the parts that last as long as the tab: the page states, the scroll page and an empty
// column for the cards. The cards themselves are made in rebuild(). Of the two callbacks, the
// first returns the reload's task so that its end can be awaited, while the second starts the
// reload and lets it run on its own.
void MerchantDriverApplicationsTab::build()
{
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = u"merchantApplications"_s,
          .page = u"merchantApplicationsPage"_s,
          .margins = QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg) },
        [this] { return _reload(); }, [this] { detach(_reload()); });
    _states = frame.states;
    _page = frame.page;
    _cards = new QVBoxLayout;
    _cards->setSpacing(appspacing::lg);
    _page->column()->addLayout(_cards);
    // The stretch takes the spare height, so a short list stays at the top instead of being spread
    // over the page.
    _page->column()->addStretch(1);
}

// Runs whenever a watched provider changes. It first lets the page states choose between loading,
// error, empty and content, and goes on to the cards only for content. For the other states the
// cards and _shownKey are left as they are, so returning to an unchanged list needs no new cards.
void MerchantDriverApplicationsTab::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    const QString language = watch<LocaleProvider>().locale();
    // The result is not needed; watching makes a theme change trigger a rebuild, which then sees
    // the new dark mode value in the key.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QList<DriverApplicationSummary> &applications = merchant.driverApplications();
    // The page around the tab shows the first load; the tab its own list's.
    if (_states->follow({ .hasData = !applications.isEmpty(),
                          .busy = merchant.isBusy(),
                          .error = merchant.loadError(MerchantProvider::Loaded::driverApplications),
                          .empty = { .icon = u"badge"_s,
                                     .titleKey = u"driver_application_empty_title"_s,
                                     .messageKey = u"merchant_driver_application_empty_body"_s } })
        != PageStates::State::content)
        return;

    // The key begins with language and dark mode, followed by seven entries for each application,
    // so two applications give 2 + 14 = 16 parts. Cards are redrawn only when one of these parts
    // differs; a newly displayed value that can change under the same id has to be added here.
    QStringList keyParts { language, QString::number(int(darkModeActive)) };
    for (const DriverApplicationSummary &application : applications)
        keyParts << application.id << application.status << application.merchantDecisionStatus
                 << application.adminDecisionStatus << application.merchantDecisionNotes
                 << application.approvalPath << QString::number(int(_deciding.contains(application.id)));
    // The separator is a control character that does not occur in normal text, so neighbouring
    // values cannot run together: "ab" with "c" differs from "a" with "bc".
    const QString key = keyParts.join(u'\x1f');
    // The provider also notifies about changes that do not touch this list; stopping here keeps
    // the existing cards instead of recreating them each time.
    if (key == _shownKey)
        return;
    _shownKey = key;
    merchantcards::discardCards(_cards);
    for (const DriverApplicationSummary &application : applications)
        _cards->addWidget(_applicationCard(application, texts));
}

// Builds one card from top to bottom: name with status, contact, place, decision chips, details
// and, where the merchant may still decide, the buttons. The parts are children of a content
// widget that is handed to the AppCard at the end; the card gets its own parent when rebuild()
// adds it to the column.
AppCard *MerchantDriverApplicationsTab::_applicationCard(const DriverApplicationSummary &application,
                                                         const AppLocalizations &texts)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);
    auto *top = new QHBoxLayout;
    QLabel *name = applicationstab::line(TextRole::titleMedium, u"applicationName"_s, content, Tone::text,
                                         application.applicantName);
    top->addWidget(name, 1);
    top->addWidget(applicationstab::statusChip(u"applicationStatus"_s,
                                               texts.driverApplicationStatusLabel(application.status),
                                               application.status, content),
                   0, Qt::AlignTop);
    column->addLayout(top);
    // The phone number is wrapped as left-to-right text, so its digits and plus sign keep their
    // order in a right-to-left language.
    column->addWidget(
        applicationstab::line(TextRole::bodyMedium, u"applicationContact"_s, content, Tone::muted,
                              bidicontrols::line({ applicationstab::ltr(application.applicantPhoneNumber),
                                                   application.vehicleType },
                                                 u" • "_s, texts.direction())));
    column->addWidget(applicationstab::line(
        TextRole::bodyMedium, u"applicationPlace"_s, content, Tone::muted,
        bidicontrols::labelled(texts.t(u"city"_s), application.city) + u" • "_s
            + bidicontrols::labelled(texts.t(u"admin_service_area"_s), application.serviceArea)));
    column->addWidget(_decisionChips(application, texts, content));
    _addDetails(column, application, texts, content);
    // Applications the merchant cannot review get no buttons at all, whereas one being decided
    // keeps them disabled.
    if (application.canMerchantReview())
        column->addLayout(_reviewButtons(application, texts, content));
    auto *card = new AppCard(content);
    card->setObjectName(u"merchantApplicationCard"_s);
    return card;
}

// Shows the merchant's and the admin's decisions side by side, each coloured by its own status, so
// one can be approved while the other is still pending. The approval path is not a decision and
// therefore has fixed tones.
QWidget *MerchantDriverApplicationsTab::_decisionChips(const DriverApplicationSummary &application,
                                                       const AppLocalizations &texts, QWidget *content)
{
    auto *chips = new QWidget(content);
    auto *flow = new FlowLayout(chips, appspacing::sm, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(applicationstab::statusChip(
        u"applicationMerchantDecision"_s,
        texts.t(u"driver_application_merchant_review"_s) + u": "_s
            + texts.driverApprovalDecisionLabel(application.merchantDecisionStatus),
        application.merchantDecisionStatus, chips));
    flow->addWidget(
        applicationstab::statusChip(u"applicationAdminDecision"_s,
                                    texts.t(u"driver_application_admin_review"_s) + u": "_s
                                        + texts.driverApprovalDecisionLabel(application.adminDecisionStatus),
                                    application.adminDecisionStatus, chips));
    auto *path = new Pill(texts.driverApprovalPathLabel(application.approvalPath), chips);
    path->setObjectName(u"applicationPath"_s);
    path->setTone(Tone::accent);
    path->setBackgroundTone(Tone::warmTint);
    flow->addWidget(path);
    return chips;
}

// Adds the smaller lines under the chips. Merchant name, experience and note are left out when
// empty, while the submission line is always present.
void MerchantDriverApplicationsTab::_addDetails(QVBoxLayout *column,
                                                const DriverApplicationSummary &application,
                                                const AppLocalizations &texts, QWidget *content)
{
    if (!application.preferredMerchantName.isEmpty())
        column->addWidget(applicationstab::line(
            TextRole::bodySmall, u"applicationMerchant"_s, content, Tone::muted,
            bidicontrols::labelled(texts.t(u"merchant"_s), application.preferredMerchantName)));
    if (!application.experienceNotes.isEmpty())
        column->addWidget(
            applicationstab::line(TextRole::bodySmall, u"applicationExperience"_s, content, Tone::muted,
                                  bidicontrols::labelled(texts.t(u"driver_application_experience_notes"_s),
                                                         application.experienceNotes)));
    // A missing submission time becomes an empty string, which the line below replaces with the
    // "not available" text.
    const QString submitted = application.submittedAt
        ? DateFormat::format(*application.submittedAt, DateFormat::Pattern::monthDayYearTime)
        : QString();
    column->addWidget(applicationstab::line(
        TextRole::bodySmall, u"applicationSubmitted"_s, content, Tone::muted,
        bidicontrols::labelled(texts.t(u"submitted_at"_s),
                               submitted.isEmpty() ? texts.t(u"not_available"_s) : submitted)));
    if (!application.merchantDecisionNotes.isEmpty())
        column->addWidget(applicationstab::line(
            TextRole::bodySmall, u"applicationNote"_s, content, Tone::muted,
            bidicontrols::labelled(texts.t(u"merchant_note"_s), application.merchantDecisionNotes)));
}

// Creates the two buttons with equal stretch, so they share the width evenly. Both are disabled
// while the id is in _deciding; the flag in rebuild()'s key makes sure the card is redrawn when
// that changes.
QHBoxLayout *MerchantDriverApplicationsTab::_reviewButtons(const DriverApplicationSummary &application,
                                                           const AppLocalizations &texts, QWidget *content)
{
    const bool deciding = _deciding.contains(application.id);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(appspacing::md);
    auto *reject = new QPushButton(texts.t(u"driver_application_reject"_s), content);
    reject->setObjectName(u"applicationReject"_s);
    reject->setProperty("buttonStyle", u"outlined"_s);
    reject->setEnabled(!deciding);
    // The lambda captures a copy of the application, since the reference points into the
    // provider's list, which a reload can replace while the button still exists.
    connect(reject, &QPushButton::clicked, this,
            [this, application] { detach(_showReviewDialog(application, u"rejected"_s)); });
    auto *approve = new QPushButton(texts.t(u"driver_application_approve"_s), content);
    approve->setObjectName(u"applicationApprove"_s);
    approve->setEnabled(!deciding);
    connect(approve, &QPushButton::clicked, this,
            [this, application] { detach(_showReviewDialog(application, u"approved"_s)); });
    buttons->addWidget(reject, 1);
    buttons->addWidget(approve, 1);
    return buttons;
}

QCoro::Task<> MerchantDriverApplicationsTab::_reload()
{
    // Kept in the provider: shown while nothing is listed.
    co_await holderLoad(read<MerchantProvider>().loadDriverApplications());
}

// Opens the dialog for one application and waits until it closes. The parameters are taken by
// value because the coroutine outlives the click that started it. The dialog's result is not used:
// progress and messages arrive through the callbacks, and new data through the watched provider.
QCoro::Task<> MerchantDriverApplicationsTab::_showReviewDialog(DriverApplicationSummary application,
                                                               QString decision)
{
    // Covers a decision still on its way after its dialog was closed: the application cannot be
    // opened again until that request has ended.
    if (_deciding.contains(application.id))
        co_return;
    // The request can end after the tab is destroyed, so both callbacks hold this guarded pointer
    // instead of this and do nothing once it is null.
    QPointer<MerchantDriverApplicationsTab> tab(this);
    // Copied before the application is moved into the dialog below.
    const QString id = application.id;
    auto onRunning = [tab, id](bool running) {
        if (!tab)
            return;
        if (running)
            tab->_deciding.insert(id);
        else
            tab->_deciding.remove(id);
        // Changing the set does not notify anyone by itself; this call leads to rebuild(), where
        // the changed flag gives a new key and fresh cards.
        tab->markNeedsRebuild();
    };
    auto tell = [tab](const QString &text) {
        if (tab)
            tab->showMessage(text, { .error = true });
    };
    Dialog::Options options;
    options.objectName = u"merchantReviewDialogFrame"_s;
    co_await Dialog::present<bool>(
        this, new applicationstab::ReviewDialog(std::move(application), std::move(decision), onRunning, tell),
        options);
}
