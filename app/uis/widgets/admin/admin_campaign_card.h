#pragma once

#include "classes/models/admin/admin_ad_campaign_model.h"
#include "utils/localization/app_localizations.h"

#include <QString>
#include <QWidget>
#include <functional>

class AppCard;
class NetworkImage;
class QBoxLayout;
class QLabel;
class QPushButton;

// One advertising campaign in the administrator's review: the store and its owner with the
// approval chip (its status by name in capitals, amber / green / red, or the server's word
// for a status it does not know), the texts, the picture (a smaller box when it cannot be
// loaded), the facts that are set (duration, fee, start and end, live while approved and
// running), the review notes, the needs-review notice of a pending campaign and the review
// button.
// Parts: "adminCampaignCard" + "Merchant", "Owner", "Status" ("StatusText"), "Title",
// "Body", "Image", "Duration", "Fee", "Starts", "Ends", "Live", "Notes", "Notice"
// ("NoticeText"), "Review".
class AdminCampaignCard : public QWidget
{
public:
    // What the card shows beyond the campaign itself, and what its button does.
    struct Context
    {
        AppLocalizations texts;
        QString language;
        std::function<void()> onReview;
    };

    AdminCampaignCard();

    void setCampaign(const AdminAdCampaignModel &campaign, const Context &context);

private:
    class InfoChip;
    class StatusChip;

    void _buildHead(QBoxLayout *column, QWidget *content);
    void _buildFacts(QBoxLayout *column, QWidget *content);
    void _buildNotice(QBoxLayout *column, QWidget *content);

    QLabel *_merchant = nullptr;
    QLabel *_owner = nullptr;
    StatusChip *_status = nullptr;
    QLabel *_title = nullptr;
    QLabel *_body = nullptr;
    NetworkImage *_image = nullptr;
    InfoChip *_duration = nullptr;
    InfoChip *_fee = nullptr;
    InfoChip *_starts = nullptr;
    InfoChip *_ends = nullptr;
    InfoChip *_live = nullptr;
    QLabel *_notes = nullptr;
    AppCard *_notice = nullptr;
    QLabel *_noticeText = nullptr;
    QPushButton *_review = nullptr;
    std::function<void()> _onReview;
};
