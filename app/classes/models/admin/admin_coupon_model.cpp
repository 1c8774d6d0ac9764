/*
 * Reads a coupon from JSON. The amount and the percentage go through the optional readers and may
 * end up without a value, while the minimum order uses the plain money reader and is a number in
 * every case.
 */
#include "classes/models/admin/admin_coupon_model.h"

#include "utils/helpers/json_read.h"

AdminCouponModel AdminCouponModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .code = JsonRead::text(json, "code"),
        .discountType = JsonRead::text(json, "discount_type"),
        .amountMinor = JsonRead::optionalMoney(json, "amount_minor"),
        .percentageBps = JsonRead::optionalInteger(json, "percentage_bps"),
        .minOrderMinor = JsonRead::money(json, "min_order_minor"),
        .isActive = JsonRead::flag(json, "is_active"),
        .isCurrentlyActive = JsonRead::flag(json, "is_currently_active"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}
