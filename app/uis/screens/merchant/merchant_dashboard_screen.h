#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class AppCard;
class AppLocalizations;
class BadgedIcon;
class PageStates;
class Pill;
class QLabel;
class QPushButton;
class RefreshableScrollPage;
class MerchantProvider;
class QVBoxLayout;
class StatTile;
class TapRow;
struct MerchantOnboardingStatus;

// The merchant's overview tab: a store that is not registered yet gets the card that
// leads to the registration; a registered store shows its name and status with the
// identity, payout and pay-later pills, the available and pending balances, the orders
// waiting, on their way and finished, the open onboarding tasks, the reviewer's notes,
// the tool tiles and the messages entry with its unread count. Loads the dashboard and
// the chat rooms after its first frame; F5 and the refresh load the dashboard again.
// A first load that failed shows the error with a retry.
// Parts: "merchantDashboardLoading", "merchantDashboardError", "merchantDashboardRegister"
// (button "merchantDashboardCreateProfile"), "merchantDashboardContent", "merchantDashboardStoreName",
// "merchantDashboardStatus", "merchantDashboardPills", "merchantDashboardAvailable",
// "merchantDashboardPending", "merchantDashboardWaiting", "merchantDashboardDelivering",
// "merchantDashboardFinished", "merchantDashboardTasks" (rows "merchantDashboardKycTask",
// "merchantDashboardPayoutTask"), "merchantDashboardReview", tiles "merchantDashboardTool<i>",
// "merchantDashboardMessages" (icon "merchantDashboardChatIcon").
class MerchantDashboardScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantDashboardScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _load();
    void _open(const QString &route, const QString &titleKey);
    QWidget *_buildRegisterCard(QWidget *host);
    QWidget *_buildStoreHeader();
    void _buildFigures(QVBoxLayout *sections);
    QWidget *_buildTasks();
    QWidget *_buildReview();
    void _buildTools(QVBoxLayout *sections);
    QWidget *_buildMessages();
    void _fillStore(const MerchantOnboardingStatus &status, const AppLocalizations &texts);
    void _fillFigures(const MerchantProvider &merchant, const AppLocalizations &texts,
                      const QString &language);
    void _fillTasks(const MerchantOnboardingStatus &status, const AppLocalizations &texts);

    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;
    QWidget *_registerCard = nullptr;
    QLabel *_registerTitle = nullptr;
    QLabel *_registerText = nullptr;
    QPushButton *_createProfile = nullptr;
    QWidget *_content = nullptr;
    QLabel *_storeName = nullptr;
    QLabel *_storeStatus = nullptr;
    Pill *_kycPill = nullptr;
    Pill *_payoutPill = nullptr;
    Pill *_debtPill = nullptr;
    StatTile *_available = nullptr;
    StatTile *_pending = nullptr;
    StatTile *_waiting = nullptr;
    StatTile *_delivering = nullptr;
    StatTile *_finished = nullptr;
    AppCard *_tasks = nullptr;
    QLabel *_tasksTitle = nullptr;
    TapRow *_kycTask = nullptr;
    TapRow *_payoutTask = nullptr;
    AppCard *_review = nullptr;
    QLabel *_reviewTitle = nullptr;
    QLabel *_reviewNotes = nullptr;
    QLabel *_toolsTitle = nullptr;
    QList<QLabel *> _toolLabels;
    TapRow *_messages = nullptr;
    BadgedIcon *_chatIcon = nullptr;
};
