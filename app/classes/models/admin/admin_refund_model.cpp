/*
 * Reads one refund request from JSON, keeping the reason, the details and the status as separate
 * texts.
 */
#include "classes/models/admin/admin_refund_model.h"

#include "utils/helpers/json_read.h"

AdminRefundModel AdminRefundModel::fromJson(const QJsonObject &json)
{
    // The initializers must keep the header's field order, or this does not compile.
    return {
        .id = JsonRead::text(json, "id"),
        .customerName = JsonRead::text(json, "customer_name"),
        .merchantName = JsonRead::text(json, "merchant_name"),
        .reason = JsonRead::text(json, "reason"),
        .details = JsonRead::text(json, "details"),
        .status = JsonRead::text(json, "status"),
        .refundAmountMinor = JsonRead::money(json, "refund_amount_minor"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}
