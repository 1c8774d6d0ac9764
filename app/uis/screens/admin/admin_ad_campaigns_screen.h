#pragma once

#include "uis/widgets/common/tabbed_console.h"

#include <QCoroTask>

class QLabel;
class RecordList;
struct AdminAdCampaignModel;

// The ad campaigns section of the administration console: the merchants' campaigns
// under four tabs (all, pending with its count, approved, rejected), each card with its
// store, approval chip, texts, picture, duration, fee, dates, whether it is live, review
// notes and a "Review" button that opens the review sheet. A first load that failed
// shows the error with a retry, never an empty list.
// Parts: "adminCampaignsLoading", "adminCampaignsError", "adminCampaignsTabs",
// "adminCampaignsList" (rows "adminCampaignCard"), "adminCampaignsTabEmpty".
class AdminAdCampaignsScreen : public TabbedConsole
{
    Q_OBJECT

public:
    explicit AdminAdCampaignsScreen(QWidget *parent = nullptr);
    // Whether the campaign is listed under tab `tab` (0 all, 1 pending, 2 approved, 3 rejected).
    static bool passes(const AdminAdCampaignModel &campaign, int tab);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;
    void tabChanged() override;

private:
    QCoro::Task<> _review(QString campaignId);

    RecordList *_list = nullptr;
    QLabel *_tabEmpty = nullptr;
};
