#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QStringList>

class PageStates;
class QLabel;
class RecordList;
class TabBar;
struct AdminAdCampaignModel;

// The ad campaigns section of the administration console: the merchants' campaigns
// under four tabs (all, pending with its count, approved, rejected), each card with its
// store, approval chip, texts, picture, duration, fee, dates, whether it is live, review
// notes and a "Review" button that opens the review sheet. A first load that failed
// shows the error with a retry, never an empty list.
// Parts: "adminCampaignsLoading", "adminCampaignsError", "adminCampaignsTabs",
// "adminCampaignsList" (rows "adminCampaignCard"), "adminCampaignsTabEmpty".
class AdminAdCampaignsScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminAdCampaignsScreen(QWidget *parent = nullptr);

    int currentTab() const { return _tab; }
    // Whether the campaign is listed under tab `tab` (0 all, 1 pending, 2 approved, 3 rejected).
    static bool passes(const AdminAdCampaignModel &campaign, int tab);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _review(QString campaignId);

    PageStates *_states = nullptr;
    TabBar *_tabs = nullptr;
    RecordList *_list = nullptr;
    QLabel *_tabEmpty = nullptr;
    QStringList _tabLabels;
    int _tab = 0;
};
