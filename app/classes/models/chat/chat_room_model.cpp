/*
 * Reads a conversation with its messages from JSON and chooses the title to show for it. createdAt
 * falls back to the epoch, whereas lastMessageAt stays optional.
 */
#include "classes/models/chat/chat_room_model.h"

#include "utils/helpers/json_read.h"

ChatRoomModel ChatRoomModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .status = JsonRead::text(json, "status"),
        .customerName = JsonRead::text(json, "customer_name"),
        .customerPhoneNumber = JsonRead::text(json, "customer_phone_number"),
        .merchantName = JsonRead::text(json, "merchant_name"),
        .merchantOwnerName = JsonRead::text(json, "merchant_owner_name"),
        .productTitle = JsonRead::text(json, "product_title"),
        .productCoverImage = JsonRead::media(json, "product_cover_image"),
        .conversationTitle = JsonRead::text(json, "conversation_title"),
        .lastMessagePreview = JsonRead::text(json, "last_message_preview"),
        .lastMessageAt = JsonRead::date(json, "last_message_at"),
        .unreadCount = JsonRead::integer(json, "unread_count"),
        .createdAt = JsonRead::dateOrEpoch(json, "created_at"),
        .messages = JsonRead::list<ChatMessageModel>(json, "messages"),
    };
}

QString ChatRoomModel::displayTitle() const
{
    // The candidates are tried in order of preference, through pointers so that only the chosen
    // one is copied. With an empty conversationTitle and the merchantName "Store A", the title is
    // "Store A" whatever the customer is called.
    for (const QString *title : { &conversationTitle, &merchantName, &customerName }) {
        if (!title->isEmpty())
            return *title;
    }
    // The id is the last resort and is not tested, so the title is empty if the id is.
    return id;
}
