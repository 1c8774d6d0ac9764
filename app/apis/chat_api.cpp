/*
 * Reads chat rooms and posts to them, with every path built from one of two room bases. Listing
 * and reading choose the base by the caller's role; the other calls are fixed to the customer
 * base. A role flag therefore has to be passed on each read, as nothing about the user is kept
 * here.
 */
#include "apis/chat_api.h"

#include "apis/support/json_body.h"
#include "services/network/api_client.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/path_segment.h"
#include "utils/helpers/read_each.h"

using namespace Qt::StringLiterals;

namespace {

const QString customerRooms = u"chat/rooms/"_s;

QString roomsPath(bool isAdmin)
{
    return isAdmin ? u"admin/chat/rooms/"_s : customerRooms;
}

// The result ends in a slash, so callers append an action directly: room "7" on the customer base
// plus "messages/" gives "chat/rooms/7/messages/".
QString roomPath(const QString &roomsBase, const QString &roomId)
{
    return roomsBase + pathSegment(roomId) + u'/';
}

} // namespace

ChatApi::ChatApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QList<ChatRoomModel>> ChatApi::listRooms(bool isAdmin)
{
    const QJsonArray list = co_await _client.getList(roomsPath(isAdmin));
    co_return readEach<ChatRoomModel>(list);
}

QCoro::Task<ChatRoomModel> ChatApi::getRoom(bool isAdmin, QString roomId)
{
    const QJsonObject answer = co_await _client.getMap(roomPath(roomsPath(isAdmin), roomId));
    co_return ChatRoomModel::fromJson(answer);
}

QCoro::Task<ChatMessageModel> ChatApi::sendMessage(QString roomId, QString text)
{
    const QString path = roomPath(customerRooms, roomId) + u"messages/"_s;
    const QJsonObject body = JsonBody().always("text", text).object();
    const QJsonObject answer = co_await _client.postMap(path, body);
    co_return ChatMessageModel::fromJson(answer);
}

QCoro::Task<qint64> ChatApi::markRead(QString roomId)
{
    const QString path = roomPath(customerRooms, roomId) + u"read/"_s;
    const QJsonObject answer = co_await _client.postMap(path);
    // An answer of {"marked_count": 3} gives 3 and an empty object gives 0, so a bare
    // acknowledgement is no failure.
    co_return JsonRead::strictOptionalInteger(answer, "marked_count").value_or(0);
}

QCoro::Task<ChatRoomModel> ChatApi::openRoom(QString merchantId, std::optional<QString> productId,
                                             QString initialMessage)
{
    // The message is trimmed before the emptiness test, so one of spaces alone leaves the key out
    // and the room is opened without a first message.
    const QJsonObject body = JsonBody()
                                 .always("merchant_id", merchantId)
                                 .whenNotEmpty("product_id", productId)
                                 .whenNotEmpty("initial_message", initialMessage.trimmed())
                                 .object();
    const QJsonObject answer = co_await _client.postMap(customerRooms, body);
    co_return ChatRoomModel::fromJson(answer);
}
