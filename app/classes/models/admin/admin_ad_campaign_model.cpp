/*
 * Reads an advertising campaign from JSON and answers questions about its review state. The three
 * predicates pass approvalStatus on to reviewstatus, which compares exactly, so a text other than
 * the three known codes makes all of them false. The review state and isActive come from separate
 * keys; neither is derived from the other.
 */
#include "classes/models/admin/admin_ad_campaign_model.h"

#include "classes/enums/status_vocabulary.h"
#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

AdminAdCampaignModel AdminAdCampaignModel::fromJson(const QJsonObject &json)
{
    // Designated initializers must keep the order of the declaration, so a member moved in the
    // header has to move here too.
    return {
        .id = JsonRead::text(json, "id"),
        .merchantName = JsonRead::text(json, "merchant_name"),
        .merchantOwnerName = JsonRead::text(json, "merchant_owner_name"),
        .duration = JsonRead::text(json, "duration"),
        .title = JsonRead::text(json, "title"),
        .body = JsonRead::text(json, "body"),
        .image = JsonRead::text(json, "image"),
        .approvalStatus = JsonRead::text(json, "approval_status", u"pending"_s),
        .reviewNotes = JsonRead::text(json, "review_notes"),
        .feeMinor = JsonRead::money(json, "fee_minor"),
        .isActive = JsonRead::flag(json, "is_active"),
        .startsAt = JsonRead::date(json, "starts_at"),
        .endsAt = JsonRead::date(json, "ends_at"),
    };
}

bool AdminAdCampaignModel::isPending() const
{
    return reviewstatus::isPending(approvalStatus);
}

bool AdminAdCampaignModel::isApproved() const
{
    return reviewstatus::isApproved(approvalStatus);
}

bool AdminAdCampaignModel::isRejected() const
{
    return reviewstatus::isRejected(approvalStatus);
}
