#pragma once

#include "classes/models/chat/chat_message_model.h"
#include "classes/models/chat/chat_room_model.h"
#include "providers/base/busy_flag.h"
#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ChatRepository;
class ProviderFrame;

// The chat inbox and the open room, for customers, stores and administrators. Each
// operation has its own busy flag; all share `errorMessage`, which the operation that
// starts last clears and the last failure sets. Loads never raise; opening a room
// raises its failure after recording it, and so does sending, unless the message was
// stored and only the reload of the room after it failed (the text is recorded, the
// message returned, so the screen does not invite a second send). A room loaded,
// opened or written to moves to the front of the inbox.
// Cleared by reset() when the signed-in user changes.
class ChatProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit ChatProvider(ChatRepository &repository, QObject *parent = nullptr);

    const QList<ChatRoomModel> &rooms() const { return _rooms; }
    const std::optional<ChatRoomModel> &activeRoom() const { return _activeRoom; }
    bool isLoadingRooms() const { return _loadingRooms.value(); }
    bool isLoadingRoom() const { return _loadingRoom.value(); }
    bool isSending() const { return _sending.value(); }
    bool isOpeningRoom() const { return _openingRoom.value(); }
    const std::optional<QString> &errorMessage() const { return _errorMessage; }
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
    // The freshly made state (no rooms, no active room, no flag raised, no error text),
    // one notification. An operation started before it gives its answer or failure to
    // its caller only, and makes no further request.
    void reset();

private:
    // The session moved on since the operation started: hands the flag over.
    // Makes the room active and puts it first in the inbox.
    void _showRoom(const ChatRoomModel &room);

    ChatRepository &_repository;
    QList<ChatRoomModel> _rooms;
    std::optional<ChatRoomModel> _activeRoom;
    BusyFlag _loadingRooms { *this, BusyFlag::Notify::everyCall };
    BusyFlag _loadingRoom { *this, BusyFlag::Notify::everyCall };
    BusyFlag _sending { *this, BusyFlag::Notify::everyCall };
    BusyFlag _openingRoom { *this, BusyFlag::Notify::everyCall };
    std::optional<QString> _errorMessage;
    // Advanced by reset(): an operation writes its answer only while its session lasts.
    quint64 _session = 0;
};
