/*
 * Hands chat requests to the API and returns its task directly; isAdmin is passed with each
 * listing or reading of rooms, since no role is stored here.
 */
#pragma once

#include "apis/chat_api.h"

// Forwards every chat call to ChatApi unchanged.
class ChatRepository
{
public:
    explicit ChatRepository(ChatApi &api)
        : _api(api)
    { }

    QCoro::Task<QList<ChatRoomModel>> listRooms(bool isAdmin) { return _api.listRooms(isAdmin); }
    QCoro::Task<ChatRoomModel> getRoom(bool isAdmin, QString roomId)
    {
        return _api.getRoom(isAdmin, std::move(roomId));
    }
    QCoro::Task<ChatMessageModel> sendMessage(QString roomId, QString text)
    {
        return _api.sendMessage(std::move(roomId), std::move(text));
    }
    QCoro::Task<qint64> markRead(QString roomId) { return _api.markRead(std::move(roomId)); }
    // std::nullopt means no product; an empty string would be forwarded as a set value.
    QCoro::Task<ChatRoomModel> openRoom(QString merchantId, std::optional<QString> productId)
    {
        return _api.openRoom(std::move(merchantId), std::move(productId));
    }

private:
    ChatApi &_api;
};
