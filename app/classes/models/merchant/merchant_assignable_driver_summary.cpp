/*
 * Builds an assignable driver from JSON, one field per key. The self flag and the source are read
 * independently, so neither is derived from the other.
 */
#include "classes/models/merchant/merchant_assignable_driver_summary.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

MerchantAssignableDriverSummary MerchantAssignableDriverSummary::fromJson(const QJsonObject &json)
{
    MerchantAssignableDriverSummary result;
    result.id = JsonRead::text(json, "id");
    result.fullName = JsonRead::text(json, "full_name");
    result.vehicleType = JsonRead::text(json, "vehicle_type");
    result.status = JsonRead::text(json, "status");
    result.phone = JsonRead::text(json, "phone");
    result.serviceArea = JsonRead::text(json, "service_area");
    result.isSelf = JsonRead::flag(json, "is_self");
    // The assignment overwrites the member's default, so the same "admin" is given again as the
    // fallback; keep the two equal.
    result.source = JsonRead::text(json, "source", u"admin"_s);
    return result;
}
