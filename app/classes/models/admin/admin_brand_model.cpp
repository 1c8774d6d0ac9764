/*
 * Copies a brand's five text fields from JSON; the status stays text, and the record's isActive
 * compares it at each call.
 */
#include "classes/models/admin/admin_brand_model.h"

#include "utils/helpers/json_read.h"

AdminBrandModel AdminBrandModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .merchantId = JsonRead::text(json, "merchant_id"),
        .merchantName = JsonRead::text(json, "merchant_name"),
        .name = JsonRead::text(json, "name"),
        .status = JsonRead::text(json, "status"),
    };
}
