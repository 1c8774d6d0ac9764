#include "providers/chat_provider.h"

#include "repositories/chat_repository.h"
#include "utils/helpers/holder_frame.h"
#include "utils/helpers/list_patch.h"

ChatProvider::ChatProvider(ChatRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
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
    HolderFrame frame(_loadingRooms, _errorMessage);
    try {
        _rooms = co_await _repository.listRooms(isAdmin);
        if (_activeRoom) {
            if (std::optional<ChatRoomModel> listed = listpatch::findById(_rooms, _activeRoom->id))
                _activeRoom = listed;
        }
    } catch (...) {
        frame.fail(OnFailure::record);
    }
}

QCoro::Task<std::optional<ChatRoomModel>> ChatProvider::loadRoom(QString roomId, bool isAdmin,
                                                                 bool markAsRead)
{
    HolderFrame frame(_loadingRoom, _errorMessage);
    try {
        ChatRoomModel room = co_await _repository.getRoom(isAdmin, roomId);
        _showRoom(room);
        if (markAsRead) {
            co_await _repository.markRead(roomId);
            room = co_await _repository.getRoom(isAdmin, roomId);
            _showRoom(room);
        }
        co_return room;
    } catch (...) {
        if (_activeRoom && _activeRoom->id != roomId)
            _activeRoom.reset();
        frame.fail(OnFailure::record);
    }
    co_return std::nullopt;
}

QCoro::Task<ChatMessageModel> ChatProvider::sendMessage(QString roomId, QString text, bool isAdmin)
{
    HolderFrame frame(_sending, _errorMessage);
    ChatMessageModel message;
    try {
        message = co_await _repository.sendMessage(roomId, text);
    } catch (...) {
        frame.fail(OnFailure::recordAndPass);
    }
    // The server has the message now: a failed reload is shown, not raised, so that the
    // user does not send it twice.
    try {
        const ChatRoomModel room = co_await _repository.getRoom(isAdmin, roomId);
        _showRoom(room);
    } catch (...) {
        frame.fail(OnFailure::record);
    }
    co_return message;
}

QCoro::Task<ChatRoomModel> ChatProvider::openRoom(QString merchantId, std::optional<QString> productId)
{
    HolderFrame frame(_openingRoom, _errorMessage);
    ChatRoomModel room;
    try {
        room = co_await _repository.openRoom(merchantId, productId);
    } catch (...) {
        frame.fail(OnFailure::recordAndPass);
    }
    _showRoom(room);
    co_return room;
}
