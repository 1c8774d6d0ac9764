#pragma once

#include "toolkit/design_tokens.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QSet>

class AppCard;
class AppLocalizations;
class PageStates;
class QHBoxLayout;
class QVBoxLayout;
class RefreshableScrollPage;
struct DriverApplicationSummary;

// The driver applications addressed to the store (the second tab of the store's
// drivers page): each applicant with the application's state, both decisions and the
// approval path, the details, and approve and reject for an application that waits for
// the store. Both buttons of an application are disabled while its decision runs; a
// failed decision names the applicant. Starts no load of its own.
// Parts: "merchantApplicationsError", "merchantApplicationsEmpty", "merchantApplicationsPage",
// cards "merchantApplicationCard" (parts "applicationName", "applicationStatus",
// "applicationContact", "applicationPlace", "applicationMerchantDecision",
// "applicationAdminDecision", "applicationPath", "applicationMerchant",
// "applicationExperience", "applicationSubmitted", "applicationNote",
// "applicationReject", "applicationApprove"); the dialog "merchantReviewDialog" with
// "merchantReviewNotes", "merchantReviewCancel", "merchantReviewSave".
class MerchantDriverApplicationsTab : public Screen
{
    Q_OBJECT

public:
    explicit MerchantDriverApplicationsTab(QWidget *parent = nullptr);

    // The tone of an application's status or a decision.
    static Tone statusTone(const QString &status);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _reload();
    QCoro::Task<> _showReviewDialog(DriverApplicationSummary application, QString decision);
    AppCard *_applicationCard(const DriverApplicationSummary &application, const AppLocalizations &texts);
    QWidget *_decisionChips(const DriverApplicationSummary &application, const AppLocalizations &texts,
                            QWidget *content);
    void _addDetails(QVBoxLayout *column, const DriverApplicationSummary &application,
                     const AppLocalizations &texts, QWidget *content);
    QHBoxLayout *_reviewButtons(const DriverApplicationSummary &application, const AppLocalizations &texts,
                                QWidget *content);

    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;
    QVBoxLayout *_cards = nullptr;
    QString _shownKey;
    QSet<QString> _deciding; // applications whose decision runs now
};
