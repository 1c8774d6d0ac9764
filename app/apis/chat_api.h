#pragma once

#include "classes/models/chat/chat_message_model.h"
#include "classes/models/chat/chat_room_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class ApiClient;

// Chat rooms between customers and stores on the server. Administrators read the rooms
// under "admin/chat/rooms/"; sending, marking read and opening use "chat/rooms/" for
// everyone.
class ChatApi
{
public:
    explicit ChatApi(ApiClient &client);

    // GET "admin/chat/rooms/" or "chat/rooms/".
    QCoro::Task<QList<ChatRoomModel>> listRooms(bool isAdmin);
    // GET "admin/chat/rooms/<id>/" or "chat/rooms/<id>/".
    QCoro::Task<ChatRoomModel> getRoom(bool isAdmin, QString roomId);
    // POST "chat/rooms/<id>/messages/" with "text".
    QCoro::Task<ChatMessageModel> sendMessage(QString roomId, QString text);
    // POST "chat/rooms/<id>/read/" without a body; "marked_count" (0 when absent or null;
    // a value that is not a number fails the read).
    QCoro::Task<qint64> markRead(QString roomId);
    // POST "chat/rooms/" with "merchant_id", "product_id" when given and not empty, and
    // the trimmed initial message as "initial_message" when that is not empty.
    QCoro::Task<ChatRoomModel> openRoom(QString merchantId, std::optional<QString> productId,
                                        QString initialMessage = {});

private:
    ApiClient &_client;
};
