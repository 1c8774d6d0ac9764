/*
 * Reads one support ticket from JSON for the administration's list.
 */
#include "classes/models/admin/admin_support_ticket_model.h"

#include "utils/helpers/json_read.h"

AdminSupportTicketModel AdminSupportTicketModel::fromJson(const QJsonObject &json)
{
    // Status and priority stay raw texts, and the related order is kept only as an id, so showing
    // that order takes a separate lookup.
    return {
        .id = JsonRead::text(json, "id"),
        .customerName = JsonRead::text(json, "customer_name"),
        .subject = JsonRead::text(json, "subject"),
        .status = JsonRead::text(json, "status"),
        .priority = JsonRead::text(json, "priority"),
        .relatedOrderId = JsonRead::text(json, "related_order_id"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}
