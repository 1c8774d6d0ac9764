/*
 * Builds one ticket message from JSON; SupportTicketModel::fromJson reads its "messages" list as
 * this type. The initializer must name the members in declaration order.
 */
#include "classes/models/support/support_ticket_message_model.h"

#include "utils/helpers/json_read.h"

SupportTicketMessageModel SupportTicketMessageModel::fromJson(const QJsonObject &json)
{
    return {
        .senderName = JsonRead::text(json, "sender_name"),
        .message = JsonRead::text(json, "message"),
        .attachment = JsonRead::text(json, "attachment"),
        .isMine = JsonRead::flag(json, "is_mine"),
        .createdAt = JsonRead::dateOrNow(json, "created_at"),
    };
}
