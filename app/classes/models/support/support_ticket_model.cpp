/*
 * Builds a ticket and its messages from JSON. The message count is read from its own key and not
 * taken from the list, so code that needs the number of messages held must use the list's size.
 */
#include "classes/models/support/support_ticket_model.h"

#include "utils/helpers/json_read.h"

SupportTicketModel SupportTicketModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .subject = JsonRead::text(json, "subject"),
        .status = JsonRead::text(json, "status"),
        .priority = JsonRead::text(json, "priority"),
        .relatedOrderId = JsonRead::textOrNone(json, "related_order_id"),
        .createdAt = JsonRead::dateOrNow(json, "created_at"),
        .messageCount = JsonRead::integer(json, "message_count"),
        .messages = JsonRead::list<SupportTicketMessageModel>(json, "messages"),
    };
}
