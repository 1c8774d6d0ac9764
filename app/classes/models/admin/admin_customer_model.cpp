/*
 * Turns one customer's JSON object into an entry of the administration's list.
 */
#include "classes/models/admin/admin_customer_model.h"

#include "utils/helpers/json_read.h"

AdminCustomerModel AdminCustomerModel::fromJson(const QJsonObject &json)
{
    // Every field is named here, so the header's defaults show only in an object built without
    // fromJson.
    return {
        .id = JsonRead::text(json, "id"),
        .fullName = JsonRead::text(json, "full_name"),
        .phoneNumber = JsonRead::text(json, "phone_number"),
        .email = JsonRead::text(json, "email"),
        .preferredLanguage = JsonRead::text(json, "preferred_language"),
        .isPhoneVerified = JsonRead::flag(json, "is_phone_verified"),
        .isActive = JsonRead::flag(json, "is_active"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}
