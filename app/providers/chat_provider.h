#pragma once

#include "classes/models/chat/chat_message_model.h"
#include "classes/models/chat/chat_room_model.h"
#include "providers/base/busy_flag.h"
#include "providers/base/provider_base.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ChatRepository;

// The chat inbox and the open room, for customers, stores and administrators. Each
// operation has its own busy flag; all share `errorMessage`, which the operation that
// starts last clears and the last failure sets. Loads never raise; opening a room
// raises its failure after recording it, and so does sending, unless the message was
// stored and only the reload of the room after it failed (the text is recorded, the
// message returned, so the screen does not invite a second send). A room loaded,
// opened or written to moves to the front of the inbox.
// reset() (when the signed-in user changes) gives no rooms, no active room, no flag
// raised, no error text.
class ChatProvider : public ProviderBase
{
    Q_OBJECT

public:
    ChatProvider(ChatRepository &repository, PerUserProviders &perUser, QObject *parent = nullptr);

    const QList<ChatRoomModel> &rooms() const { return _rooms; }
    const std::optional<ChatRoomModel> &activeRoom() const { return _activeRoom; }
    bool isLoadingRooms() const { return _loadingRooms.value(); }
    bool isLoadingRoom() const { return _loadingRoom.value(); }
    bool isSending() const { return _sending.value(); }
    bool isOpeningRoom() const { return _openingRoom.value(); }
    const std::optional<QString> &errorMessage() const { return _errorMessage; }
    // Whether loadRooms() was asked for since the user signed in; the last failure of
    // loadRooms() and of loadRoom() alone (cleared when they start again).
    bool hasStartedRooms() const { return _roomsStarted; }
    const std::optional<QString> &roomsError() const { return _roomsError; }
    const std::optional<QString> &roomError() const { return _roomError; }
    // The unread messages of the inbox's rooms.
    qint64 unreadMessagesCount() const;
    bool hasUnreadChats() const { return unreadMessagesCount() > 0; }

    QCoro::Task<> loadRooms(bool isAdmin);
    // The room (read again after marking it read when asked), or none on failure: then
    // the active room stays only when it is the one asked for.
    QCoro::Task<std::optional<ChatRoomModel>> loadRoom(QString roomId, bool isAdmin, bool markAsRead = false);
    // The sent message; the room is read again to show it.
    QCoro::Task<ChatMessageModel> sendMessage(QString roomId, QString text, bool isAdmin);
    QCoro::Task<ChatRoomModel> openRoom(QString merchantId, std::optional<QString> productId = std::nullopt);
    // The inbox's room with that id, else the active room when it has it.
    std::optional<ChatRoomModel> roomById(const QString &roomId) const;

private:
    void _clearUserState() override;
    // Makes the room active and puts this copy of it first in the inbox; an older copy
    // leaves its place, and a room the inbox lacks is added.
    void _showRoom(const ChatRoomModel &room);

    ChatRepository &_repository;
    QList<ChatRoomModel> _rooms;
    std::optional<ChatRoomModel> _activeRoom;
    BusyFlag _loadingRooms { *this, BusyFlag::Notify::everyCall };
    BusyFlag _loadingRoom { *this, BusyFlag::Notify::everyCall };
    BusyFlag _sending { *this, BusyFlag::Notify::everyCall };
    BusyFlag _openingRoom { *this, BusyFlag::Notify::everyCall };
    std::optional<QString> _errorMessage;
    bool _roomsStarted = false;
    std::optional<QString> _roomsError;
    std::optional<QString> _roomError;
};
