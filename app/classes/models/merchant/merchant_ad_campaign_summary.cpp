/*
 * Reads a campaign from JSON and derives its approval and visibility from the status text and two
 * flags. The status decides approval when there is one, and the active flag stands in for it when
 * the status is empty.
 */
#include "classes/models/merchant/merchant_ad_campaign_summary.h"

#include "utils/helpers/json_read.h"

MerchantAdCampaignSummary MerchantAdCampaignSummary::fromJson(const QJsonObject &json)
{
    MerchantAdCampaignSummary result;
    result.merchantName = JsonRead::text(json, "merchant_name");
    result.duration = JsonRead::text(json, "duration");
    result.title = JsonRead::text(json, "title");
    result.body = JsonRead::text(json, "body");
    result.image = JsonRead::media(json, "image");
    result.feeMinor = JsonRead::money(json, "fee_minor");
    result.status = JsonRead::text(json, "status");
    result.isActive = JsonRead::flag(json, "is_active");
    result.isCurrentlyActive = JsonRead::flag(json, "is_currently_active");
    return result;
}

bool MerchantAdCampaignSummary::isApproved() const
{
    // Must come before the comparison below, which an empty status would always fail.
    if (status.isEmpty())
        return isActive;
    return status == QLatin1StringView("approved");
}

bool MerchantAdCampaignSummary::isPublicVisible() const
{
    // isActive is tested again because an "approved" status does not imply it: approved with
    // isActive false is not visible.
    return isApproved() && isActive && isCurrentlyActive;
}

bool MerchantAdCampaignSummary::isRejected() const
{
    // An inactive campaign with an empty status is neither approved nor rejected.
    return status == QLatin1StringView("rejected");
}
