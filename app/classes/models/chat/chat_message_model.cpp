/*
 * Reads one chat message from JSON. Its time falls back to the epoch, so createdAt is a plain date
 * and not an optional.
 */
#include "classes/models/chat/chat_message_model.h"

#include "utils/helpers/json_read.h"

ChatMessageModel ChatMessageModel::fromJson(const QJsonObject &json)
{
    return {
        .senderId = JsonRead::text(json, "sender_id"),
        .senderName = JsonRead::text(json, "sender_name"),
        .text = JsonRead::text(json, "text"),
        .seenByRecipient = JsonRead::flag(json, "seen_by_recipient"),
        .createdAt = JsonRead::dateOrEpoch(json, "created_at"),
    };
}
