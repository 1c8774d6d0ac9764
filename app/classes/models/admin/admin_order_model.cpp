/*
 * Reads one row of the administration's order list from JSON.
 */
#include "classes/models/admin/admin_order_model.h"

#include "utils/helpers/json_read.h"

AdminOrderModel AdminOrderModel::fromJson(const QJsonObject &json)
{
    // The order status and the payment status are separate texts and neither is derived from the
    // other. Both stay as sent, because the header's isCompleted and isOpen pass the raw order
    // status to orderstatus.
    return {
        .id = JsonRead::text(json, "id"),
        .customerName = JsonRead::text(json, "customer_name"),
        .customerPhoneNumber = JsonRead::text(json, "customer_phone_number"),
        .merchantName = JsonRead::text(json, "merchant_name"),
        .status = JsonRead::text(json, "status"),
        .paymentStatus = JsonRead::text(json, "payment_status"),
        .grandTotalMinor = JsonRead::money(json, "grand_total_minor"),
        .paymentMethod = JsonRead::text(json, "payment_method"),
        .deliveryMethod = JsonRead::text(json, "delivery_method"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}
