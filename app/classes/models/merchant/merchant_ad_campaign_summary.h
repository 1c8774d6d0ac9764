#pragma once

#include <QJsonObject>
#include <QString>

// An advertising campaign of a store.
struct MerchantAdCampaignSummary
{
    QString merchantName;
    // "weekly" or "monthly"
    QString duration;
    QString title;
    QString body;
    QString image;
    qint64 feeMinor = 0;
    // "pending", "approved", "rejected"; may be empty
    QString status;
    bool isActive = false;
    // the campaign's period includes the present
    bool isCurrentlyActive = false;

    static MerchantAdCampaignSummary fromJson(const QJsonObject &json);

    // Approved by status; a campaign without a status counts as approved while active.
    bool isApproved() const;
    // Shown on the customers' home page: approved, active and running now.
    bool isPublicVisible() const;
    bool isRejected() const;

    bool operator==(const MerchantAdCampaignSummary &) const = default;
};
