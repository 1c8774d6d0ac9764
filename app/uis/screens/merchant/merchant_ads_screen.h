#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class AppBar;
class EmptyState;
class PageStates;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RefreshableScrollPage;
struct MerchantAdCampaignSummary;

// The store's paid banner campaigns: the weekly and monthly prices, the campaigns with
// their review state, and the "create ad" button whose sheet submits a new one (title,
// text, button label, banner picture up to 5 MB, weekly or monthly) for review. Loads
// after its first frame; F5 loads again while campaigns are listed.
// Parts: "merchantAdsLoading", "merchantAdsPage", "merchantAdsWeeklyPrice",
// "merchantAdsMonthlyPrice", "merchantAdsEmpty", cards "merchantAdCard" (parts "adBanner",
// "adTitle", "adStatus", "adBody", "adDuration", "adFee"), "merchantAdsCreate"; the
// sheet "merchantAdSheet" with "merchantAdSheetDuration", "merchantAdSheetFee",
// "merchantAdSheetTitle", "merchantAdSheetBody", "merchantAdSheetCta",
// "merchantAdSheetImage", "merchantAdSheetSave".
class MerchantAdsScreen : public Screen
{
    Q_OBJECT

public:
    static constexpr qint64 weeklyPriceMinor = 10000;
    static constexpr qint64 monthlyPriceMinor = 30000;

    explicit MerchantAdsScreen(QWidget *parent = nullptr);

    // The review state's translation key of a campaign.
    static QString statusKey(const MerchantAdCampaignSummary &campaign);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _showCreateCampaignSheet();

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;
    QLabel *_weeklyLabel = nullptr;
    QLabel *_weeklyPrice = nullptr;
    QLabel *_monthlyLabel = nullptr;
    QLabel *_monthlyPrice = nullptr;
    EmptyState *_empty = nullptr;
    QVBoxLayout *_cards = nullptr;
    QPushButton *_create = nullptr;
    QString _shownKey;
    bool _sheetOpen = false;
};
