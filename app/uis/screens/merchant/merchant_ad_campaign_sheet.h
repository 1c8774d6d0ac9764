#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class AppTextField;
class GuardedAction;
class PrimaryButton;
class QBoxLayout;
class QLabel;
class QPushButton;
class SegmentedControl;

// The sheet that starts a store's advertising campaign: a week or a month (its fee shown
// as chosen), the title, the text, the call to action ("Shop now" to begin with) and the
// banner picture, then launch. Title, text and picture are required; success closes the
// sheet with true, a refusal keeps everything entered.
// Parts: "merchantAdSheet" + "Heading", "Note", "Duration", "Fee", "Title", "Body", "Cta",
// "Image", "Save".
class MerchantAdCampaignSheet : public Screen
{
public:
    MerchantAdCampaignSheet();

protected:
    void build() override;
    void rebuild() override;

private:
    void _buildFields(QBoxLayout *column);
    QCoro::Task<> _pickImage();
    QCoro::Task<> _saveCampaign();

    QLabel *_heading = nullptr;
    QLabel *_note = nullptr;
    SegmentedControl *_duration = nullptr;
    QLabel *_fee = nullptr;
    AppTextField *_title = nullptr;
    AppTextField *_body = nullptr;
    AppTextField *_cta = nullptr;
    QPushButton *_image = nullptr;
    PrimaryButton *_save = nullptr;
    GuardedAction *_saving = nullptr;
    QString _chosen = QStringLiteral("weekly");
    std::optional<QString> _picked;
};
