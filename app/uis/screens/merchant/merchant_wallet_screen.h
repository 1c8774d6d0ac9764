#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppCard;
class AppLocalizations;
struct MerchantWalletSummary;
class ErrorBox;
class GoldGradientCard;
class PageStates;
class PrimaryButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class StatTile;

// The wallet tab of the merchant's workspace: the store's balances as the server keeps
// them, the payout settings card while payouts cannot be made yet, the "request payout"
// button with its amount sheet, and the payout history. Loads the dashboard data after
// its first frame. A payout that the server accepted closes its sheet and says so, also
// when the balances could not be read again afterwards: that failure shows apart, in a
// red box on the page.
// Parts: "merchantWalletLoading", "merchantWalletPage", "merchantWalletAvailableNow",
// "merchantWalletPayoutCount", "merchantWalletAvailable", "merchantWalletPending",
// "merchantWalletPaidOut", "merchantWalletSettingsCard", "merchantWalletSettingsText",
// "merchantWalletConfigure", "merchantWalletRequest", "merchantWalletReloadError",
// "merchantWalletNoPayouts", rows "merchantWalletPayout" (parts "payoutAmount",
// "payoutStatus", "payoutDate", "payoutReference", "payoutIcon").
class MerchantWalletScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantWalletScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _requestPayout();
    GoldGradientCard *_buildHeader(QWidget *page);
    AppCard *_buildSettingsCard(QWidget *page);
    AppCard *_buildOtherCurrencies(QWidget *page);
    void _showOtherCurrencies(const MerchantWalletSummary &wallet, const AppLocalizations &texts,
                              const QString &language);

    PageStates *_states = nullptr;
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    QLabel *_availableNow = nullptr;
    QLabel *_availableNowLabel = nullptr;
    QLabel *_payoutCount = nullptr;
    QLabel *_payoutCountLabel = nullptr;
    StatTile *_available = nullptr;
    StatTile *_pending = nullptr;
    StatTile *_paidOut = nullptr;
    StatTile *_owed = nullptr;
    QLabel *_owedHint = nullptr;
    AppCard *_otherCard = nullptr;
    QLabel *_otherTitle = nullptr;
    QLabel *_otherLines = nullptr;
    AppCard *_settingsCard = nullptr;
    QLabel *_settingsTitle = nullptr;
    QLabel *_settingsText = nullptr;
    QPushButton *_configure = nullptr;
    PrimaryButton *_request = nullptr;
    ErrorBox *_reloadError = nullptr;
    QLabel *_historyTitle = nullptr;
    QLabel *_noPayouts = nullptr;
    QVBoxLayout *_history = nullptr;
    QString _historyKey; // what the history rows show now, to rebuild them only on change
    std::optional<QString> _reloadFailure;
    bool _sheetOpen = false;
};
