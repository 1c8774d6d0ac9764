#pragma once

#include "classes/models/admin/admin_ad_campaign_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class AppTextField;
class GuardedAction;
class PrimaryButton;
class QLabel;
class SegmentedControl;
class SwitchRow;

// The review of one advertising campaign: its approval (pending, approved, rejected),
// whether it runs (only an approved campaign can; leaving "approved" switches it off),
// the fee in IQD minor units and the review notes. The fee is a whole number of 0 or
// more; an empty fee keeps the server's; a fee typed wrong ("12.5", "5,000") is marked
// on its field and nothing is sent. A status the control does not offer shows no choice
// and is sent back unchanged. Save closes the sheet with true once the server took it;
// the button waits meanwhile; a refusal is shown and keeps every entry.
// Parts: "adminCampaignSheetTitle", "adminCampaignSheetMerchant", "adminCampaignSheetStatus"
// (segments "segment_<status>"), "adminCampaignSheetActive", "adminCampaignSheetFee",
// "adminCampaignSheetStoredFee", "adminCampaignSheetNotes", "adminCampaignSheetSave".
class AdminAdCampaignSheet : public Screen
{
    Q_OBJECT

public:
    AdminAdCampaignSheet(AdminAdCampaignModel campaign, QString locale, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    AdminAdCampaignModel _campaign;
    QString _locale;
    QString _status;
    QLabel *_title = nullptr;
    QLabel *_merchant = nullptr;
    QLabel *_statusLabel = nullptr;
    SegmentedControl *_statusControl = nullptr;
    SwitchRow *_active = nullptr;
    AppTextField *_fee = nullptr;
    QLabel *_storedFee = nullptr;
    AppTextField *_notes = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
