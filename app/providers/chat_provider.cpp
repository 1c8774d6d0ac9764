/*
 * Holds the inbox list and the active room, which may be two copies of the same room. Each
 * operation opens an Operation on its own busy flag, awaits the repository, and checks stale()
 * before it writes an answer, since the user may have changed meanwhile. Rooms that are loaded,
 * opened or written to go through _showRoom(), which updates both copies together.
 */
#include "providers/chat_provider.h"

#include "repositories/chat_repository.h"
#include "utils/helpers/list_patch.h"

ChatProvider::ChatProvider(ChatRepository &repository, PerUserProviders &perUser, QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{ }

qint64 ChatProvider::unreadMessagesCount() const
{
    qint64 count = 0;
    for (const ChatRoomModel &room : _rooms)
        count += room.unreadCount;
    return count;
}

std::optional<ChatRoomModel> ChatProvider::roomById(const QString &roomId) const
{
    if (std::optional<ChatRoomModel> listed = listpatch::findById(_rooms, roomId))
        return listed;
    // Reached when the active room is not in the inbox, for example after loadRooms() brought a
    // list without it.
    if (_activeRoom && _activeRoom->id == roomId)
        return _activeRoom;
    return std::nullopt;
}

void ChatProvider::_showRoom(const ChatRoomModel &room)
{
    _activeRoom = room;
    _rooms = listpatch::moveToFront(_rooms, room);
}

QCoro::Task<> ChatProvider::loadRooms(bool isAdmin)
{
    _roomsStarted = true;
    Operation operation(
        *this, { _loadingRooms, _errorMessage, ProviderFrame::ErrorClearing::withStart, _roomsError });
    try {
        QList<ChatRoomModel> rooms = co_await _repository.listRooms(isAdmin);
        if (operation.stale())
            co_return;
        _rooms = std::move(rooms);
        // The active room takes over the copy from the new list. When the list lacks it, the old
        // copy stays, so refreshing the inbox does not close an open conversation.
        if (_activeRoom) {
            if (std::optional<ChatRoomModel> listed = listpatch::findById(_rooms, _activeRoom->id))
                _activeRoom = listed;
        }
    } catch (...) {
        operation.fail(OnFailure::record);
    }
}

QCoro::Task<std::optional<ChatRoomModel>> ChatProvider::loadRoom(QString roomId, bool isAdmin,
                                                                 bool markAsRead)
{
    Operation operation(*this,
                        { _loadingRoom, _errorMessage, ProviderFrame::ErrorClearing::withStart, _roomError });
    try {
        ChatRoomModel room = co_await _repository.getRoom(isAdmin, roomId);
        // The caller still gets its room, but nothing is written, so an earlier user's room does
        // not enter the present user's inbox.
        if (operation.stale())
            co_return room;
        _showRoom(room);
        if (markAsRead) {
            co_await _repository.markRead(roomId);
            if (operation.stale())
                co_return room;
            // The first copy was read before the marking, so its unreadCount, which
            // unreadMessagesCount() sums, may be out of date.
            room = co_await _repository.getRoom(isAdmin, roomId);
            if (operation.stale())
                co_return room;
            _showRoom(room);
        }
        co_return room;
    } catch (...) {
        // Checked before the active room is touched, since by now it may belong to another user.
        if (operation.stale())
            co_return std::nullopt;
        // With room A active, a failed load of B clears A, so A is not left standing in for B; a
        // failed reload of A keeps it.
        if (_activeRoom && _activeRoom->id != roomId)
            _activeRoom.reset();
        operation.fail(OnFailure::record);
    }
    co_return std::nullopt;
}

QCoro::Task<ChatMessageModel> ChatProvider::sendMessage(QString roomId, QString text, bool isAdmin)
{
    Operation operation(*this, { _sending, _errorMessage });
    // Declared outside the first try block so that it can still be returned when the room reload
    // in the second one fails.
    ChatMessageModel message;
    try {
        message = co_await _repository.sendMessage(roomId, text);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    if (operation.stale())
        co_return message;
    // The server has the message now: a failed reload of the room is shown, not raised,
    // so that the user does not send it twice.
    try {
        const ChatRoomModel room = co_await _repository.getRoom(isAdmin, roomId);
        if (operation.stale())
            co_return message;
        _showRoom(room);
    } catch (...) {
        operation.fail(OnFailure::record);
    }
    co_return message;
}

QCoro::Task<ChatRoomModel> ChatProvider::openRoom(QString merchantId, std::optional<QString> productId)
{
    Operation operation(*this, { _openingRoom, _errorMessage });
    ChatRoomModel room;
    try {
        room = co_await _repository.openRoom(merchantId, productId);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    if (operation.stale())
        co_return room;
    _showRoom(room);
    co_return room;
}

void ChatProvider::_clearUserState()
{
    _rooms.clear();
    // Cleared along with the list, because roomById() falls back to it and would otherwise still
    // find the earlier user's room.
    _activeRoom.reset();
    _loadingRooms.set(false);
    _loadingRoom.set(false);
    _sending.set(false);
    _openingRoom.set(false);
    _errorMessage.reset();
    _roomsStarted = false;
    _roomsError.reset();
    _roomError.reset();
}
