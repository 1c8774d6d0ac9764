/*
 * Builds one payout request from JSON, keeping the status as text for isPaid to interpret.
 */
#include "classes/models/merchant/payout_item_model.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

PayoutItemModel PayoutItemModel::fromJson(const QJsonObject &json)
{
    PayoutItemModel result;
    result.amountMinor = JsonRead::money(json, "amount_minor");
    // The fallback repeats the member's default, which this assignment overwrites.
    result.currency = JsonRead::text(json, "currency", u"IQD"_s);
    result.bankReference = JsonRead::text(json, "bank_reference");
    result.status = JsonRead::text(json, "status");
    result.createdAt = JsonRead::date(json, "created_at");
    return result;
}
