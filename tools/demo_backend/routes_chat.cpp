// Chat rooms between a customer and a store, optionally about one product. The
// customer and the store's owner take part; administrators read every room
// ("admin/chat/rooms/") and may write into any of them.

#include "demo_server.h"
#include "orders_state.h"
#include "route_helpers.h"
#include "routes.h"

namespace demo {

namespace {

const QString rooms = QStringLiteral("chat_rooms");

// A record's name in the reader's language: "<prefix>_ar|_ku|_en", falling back to Arabic.
QString localName(const QJsonObject &record, const QString &prefix, const QString &language)
{
    // An empty language means Arabic. For prefix "title" and language "ku" the member read is
    // "title_ku".
    const QString wanted
        = record.value(prefix + u'_' + (language.isEmpty() ? QStringLiteral("ar") : language)).toString();
    if (!wanted.isEmpty())
        return wanted;
    // Reached when the wanted text is missing or empty; Arabic comes first, then English, then
    // Kurdish, and a record with no name in any of them gives an empty string.
    for (const char *fallback : { "_ar", "_en", "_ku" }) {
        const QString text = record.value(prefix + QLatin1String(fallback)).toString();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// The language suffix for localName. Users may have "ckb" stored, while records name their Kurdish
// fields with "_ku", so the code is mapped here; without a signed-in user the result is empty,
// which localName reads as Arabic.
QString languageOf(const DemoRequest &request)
{
    const QString language = request.user ? str(*request.user, "preferred_language") : QString();
    return language == QLatin1String("ckb") ? QStringLiteral("ku") : language;
}

// The room stores the customer's id but only the store's id for the other side, so the owner is
// looked up at each call. A store that changes owner therefore takes its rooms along to the new
// one.
bool isParticipant(DemoServer &server, const QJsonObject &room, const QString &userId)
{
    return str(room, "customer_id") == userId || storeOwnerId(server, str(room, "merchant_id")) == userId;
}

// Participants and administrators. sendMessage and markRead use this same check, so whoever may
// read a room through it may also write into it.
bool mayRead(DemoServer &server, const QJsonObject &room, const DemoRequest &request)
{
    return request.hasRole(QStringLiteral("admin")) || isParticipant(server, room, request.userId());
}

bool readBy(const QJsonObject &message, const QString &userId)
{
    return message.value(QStringLiteral("read_by")).toArray().contains(userId);
}

QJsonObject messageJson(const QJsonObject &message)
{
    // A message counts as seen once "read_by" holds someone other than its sender. appendMessage
    // puts the sender in from the start, so ["c1"] from sender "c1" is unseen and ["c1", "m1"] is
    // seen.
    const QString sender = str(message, "sender_id");
    bool seen = false;
    for (const QJsonValue &reader : message.value(QStringLiteral("read_by")).toArray())
        seen = seen || reader.toString() != sender;
    return { { QStringLiteral("id"), message.value(QStringLiteral("id")) },
             { QStringLiteral("sender_id"), sender },
             { QStringLiteral("sender_name"), message.value(QStringLiteral("sender_name")) },
             { QStringLiteral("text"), message.value(QStringLiteral("text")) },
             { QStringLiteral("seen_by_recipient"), seen },
             { QStringLiteral("created_at"), message.value(QStringLiteral("created_at")) } };
}

// A room as one reader sees it: its title, its unread count and (in single reads) its messages.
QJsonObject roomJson(DemoServer &server, const QJsonObject &room, const DemoRequest &request,
                     bool withMessages)
{
    const QString viewerId = request.userId();
    const QString language = languageOf(request);
    const std::optional<QJsonObject> customer = server.user(str(room, "customer_id"));
    const std::optional<QJsonObject> store
        = server.store().find(QStringLiteral("stores"), str(room, "merchant_id"));
    // The customer, store, owner and product may each be missing, since the room keeps only ids.
    // The fields below then fall back to empty texts and the room can still be listed.
    const std::optional<QJsonObject> owner = store ? server.user(str(*store, "owner_id")) : std::nullopt;
    const std::optional<QJsonObject> product
        = server.store().find(QStringLiteral("products"), str(room, "product_id"));

    const QString customerName = customer ? str(*customer, "full_name") : QString();
    const QString merchantName
        = store ? localName(*store, QStringLiteral("store_name"), language) : QString();
    const QString productTitle = product ? localName(*product, QStringLiteral("title"), language) : QString();
    // Each side sees the other's name as the title. Someone who is neither, such as an
    // administrator, sees both names.
    QString title;
    if (viewerId == str(room, "customer_id"))
        title = merchantName;
    else if (owner && viewerId == str(*owner, "id"))
        title = customerName;
    else
        title = customerName + QStringLiteral(" · ") + merchantName;

    const QJsonArray stored = room.value(QStringLiteral("messages")).toArray();
    int unread = 0;
    QJsonArray messages;
    for (const QJsonValue &value : stored) {
        const QJsonObject message = value.toObject();
        // Counts messages from others that the viewer has not read. The participant test makes the
        // count 0 for an administrator looking in from outside, and it stands last because it
        // looks up the store's owner.
        if (str(message, "sender_id") != viewerId && !readBy(message, viewerId)
            && isParticipant(server, room, viewerId))
            ++unread;
        messages.append(messageJson(message));
    }
    // An empty room has no last message: the preview is then empty and "last_message_at" is null,
    // and last() is not called on an empty array.
    const QJsonObject last = stored.isEmpty() ? QJsonObject() : stored.last().toObject();

    QJsonObject json {
        { QStringLiteral("id"), room.value(QStringLiteral("id")) },
        { QStringLiteral("status"), room.value(QStringLiteral("status")) },
        { QStringLiteral("merchant_id"), room.value(QStringLiteral("merchant_id")) },
        { QStringLiteral("product_id"), room.value(QStringLiteral("product_id")) },
        { QStringLiteral("customer_name"), customerName },
        { QStringLiteral("customer_phone_number"),
          customer ? customer->value(QStringLiteral("phone_number")) : QJsonValue(QString()) },
        { QStringLiteral("merchant_name"), merchantName },
        { QStringLiteral("merchant_owner_name"), owner ? str(*owner, "full_name") : QString() },
        { QStringLiteral("product_title"), productTitle },
        { QStringLiteral("product_cover_image"),
          product ? product->value(QStringLiteral("cover_image")) : QJsonValue(QString()) },
        { QStringLiteral("conversation_title"), title },
        { QStringLiteral("last_message_preview"), last.value(QStringLiteral("text")).toString().left(80) },
        { QStringLiteral("last_message_at"),
          stored.isEmpty() ? QJsonValue() : last.value(QStringLiteral("created_at")) },
        { QStringLiteral("unread_count"), unread },
        { QStringLiteral("created_at"), room.value(QStringLiteral("created_at")) }
    };
    if (withMessages)
        json.insert(QStringLiteral("messages"), messages);
    return json;
}

QList<QJsonObject> latestFirst(QList<QJsonObject> list)
{
    // A room's place is the time of its last message, or of its creation while it has none. The
    // times are compared as text, so they need a format whose text order is time order. The last
    // array element is taken as the newest, which holds because appendMessage adds at the end.
    const auto activity = [](const QJsonObject &room) {
        const QJsonArray messages = room.value(QStringLiteral("messages")).toArray();
        return messages.isEmpty() ? str(room, "created_at") : str(messages.last().toObject(), "created_at");
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const QJsonObject &a, const QJsonObject &b) { return activity(a) > activity(b); });
    return list;
}

// Serves both list routes. The administrator's path shows every room after a role check; the other
// path filters by participation, even when the caller is an administrator.
Reply listRooms(DemoServer &server, DemoRequest &request, bool adminPath)
{
    if (adminPath && !request.hasRole(QStringLiteral("admin")))
        return forbidden();
    QJsonArray list;
    for (const QJsonObject &room : latestFirst(server.store().all(rooms)))
        if (adminPath || isParticipant(server, room, request.userId()))
            list.append(roomJson(server, room, request, false));
    return ok(list);
}

Reply getRoom(DemoServer &server, DemoRequest &request, bool adminPath)
{
    if (adminPath && !request.hasRole(QStringLiteral("admin")))
        return forbidden();
    const std::optional<QJsonObject> room = server.store().find(rooms, request.param(QStringLiteral("id")));
    // A caller who may not read the room gets the same answer as for an unknown id, so the reply
    // does not give away that the room exists.
    if (!room || !mayRead(server, *room, request))
        return notFound(QStringLiteral("Chat room not found."));
    return ok(roomJson(server, *room, request, true));
}

// Stores a message in the room and tells the other side. The new array is built from the room
// passed in and replaces the stored one whole, so the caller has to pass a freshly read room: an
// older copy would drop messages added since. Access, length and archive checks are left to the
// caller.
QJsonObject appendMessage(DemoServer &server, QJsonObject room, const DemoRequest &request,
                          const QString &text)
{
    // The sender's name is copied into the message, so it stays as it was at the time of writing.
    // Listing the sender in "read_by" keeps a message from counting as unread for its own author.
    const QJsonObject message { { QStringLiteral("id"), server.store().newId() },
                                { QStringLiteral("sender_id"), request.userId() },
                                { QStringLiteral("sender_name"),
                                  request.user ? str(*request.user, "full_name") : QString() },
                                { QStringLiteral("text"), text },
                                { QStringLiteral("read_by"), QJsonArray { request.userId() } },
                                { QStringLiteral("created_at"), DemoServer::now() } };
    QJsonArray messages = room.value(QStringLiteral("messages")).toArray();
    messages.append(message);
    server.store().update(rooms, str(room, "id"), { { QStringLiteral("messages"), messages } });

    // The other side hears of it on its user socket, as the notifications do.
    const QJsonObject event { { QStringLiteral("type"), QStringLiteral("chat_message") },
                              { QStringLiteral("room_id"), str(room, "id") },
                              { QStringLiteral("text"), text } };
    // The sender is skipped. When an administrator writes, neither id is the sender's and both the
    // customer and the owner get the event.
    for (const QString &userId : { str(room, "customer_id"), storeOwnerId(server, str(room, "merchant_id")) })
        if (userId != request.userId())
            server.pushToUser(userId, event);
    return message;
}

Reply sendMessage(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> room = server.store().find(rooms, request.param(QStringLiteral("id")));
    if (!room || !mayRead(server, *room, request))
        return notFound(QStringLiteral("Chat room not found."));
    // Trimmed before both checks, so a text of spaces is refused as blank and surrounding spaces
    // do not count towards the 2000 characters. Exactly 2000 pass.
    const QString text = textOf(request.body().value(QStringLiteral("text"))).trimmed();
    if (text.isEmpty())
        return invalid({ { QStringLiteral("text"), QStringLiteral("This field may not be blank.") } });
    if (text.size() > 2000)
        return invalid({ { QStringLiteral("text"),
                           QStringLiteral("Ensure this field has no more than 2000 characters.") } });
    if (str(*room, "status") == QLatin1String("archived"))
        return fail(400, QStringLiteral("This conversation is archived."));
    return ok(messageJson(appendMessage(server, *room, request, text)), 201);
}

Reply markRead(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> room = server.store().find(rooms, request.param(QStringLiteral("id")));
    if (!room || !mayRead(server, *room, request))
        return notFound(QStringLiteral("Chat room not found."));
    // Adds the caller to "read_by" wherever the id is not there yet and reports how many messages
    // that changed. A second call with no new messages answers 0, and no reader is listed twice.
    const QString userId = request.userId();
    int marked = 0;
    QJsonArray messages;
    for (const QJsonValue &value : room->value(QStringLiteral("messages")).toArray()) {
        QJsonObject message = value.toObject();
        if (!readBy(message, userId)) {
            QJsonArray readers = message.value(QStringLiteral("read_by")).toArray();
            readers.append(userId);
            message.insert(QStringLiteral("read_by"), readers);
            ++marked;
        }
        // Messages already read go into the new array too, because the update below replaces the
        // whole "messages" member.
        messages.append(message);
    }
    server.store().update(rooms, str(*room, "id"), { { QStringLiteral("messages"), messages } });
    return ok(QJsonObject { { QStringLiteral("marked_count"), marked } });
}

Reply openRoom(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    const QString merchantId = textOf(body.value(QStringLiteral("merchant_id"))).trimmed();
    const QString productId = textOf(body.value(QStringLiteral("product_id"))).trimmed();
    if (merchantId.isEmpty())
        return invalid({ { QStringLiteral("merchant_id"), QStringLiteral("This field is required.") } });
    const std::optional<QJsonObject> store = server.store().find(QStringLiteral("stores"), merchantId);
    if (!store)
        return invalid({ { QStringLiteral("merchant_id"), QStringLiteral("Store not found.") } });
    // Only an explicit false closes the chat; a store without this flag takes messages.
    if (store->value(QStringLiteral("can_chat_with_customer")) == QJsonValue(false))
        return fail(403, QStringLiteral("This store does not take chat messages."));
    if (str(*store, "owner_id") == request.userId())
        return fail(400, QStringLiteral("You cannot open a conversation with your own store."));
    // The product is optional, but one that is named must belong to this store, or the room would
    // show another store's product.
    if (!productId.isEmpty()) {
        const std::optional<QJsonObject> product = server.store().find(QStringLiteral("products"), productId);
        if (!product || str(*product, "merchant_id") != merchantId)
            return invalid(
                { { QStringLiteral("product_id"), QStringLiteral("Product not found in this store.") } });
    }

    const QString customerId = request.userId();
    // A customer has one unarchived room per store and product, and it is reused. The product id
    // is part of the match, so a general room (empty product id) and a room about a product stay
    // apart. An archived room does not match, so a new one is opened beside it.
    std::optional<QJsonObject> room = server.store().findFirst(rooms, [&](const QJsonObject &r) {
        return str(r, "customer_id") == customerId && str(r, "merchant_id") == merchantId
            && str(r, "product_id") == productId && str(r, "status") != QLatin1String("archived");
    });
    // 200 tells the app that it got an existing room, 201 that a new one was made.
    int status = 200;
    if (!room) {
        room = server.store().prepend(rooms,
                                      { { QStringLiteral("customer_id"), customerId },
                                        { QStringLiteral("merchant_id"), merchantId },
                                        { QStringLiteral("product_id"), productId },
                                        { QStringLiteral("status"), QStringLiteral("open") },
                                        { QStringLiteral("created_at"), DemoServer::now() },
                                        { QStringLiteral("messages"), QJsonArray() } });
        status = 201;
    }
    const QString initial = textOf(body.value(QStringLiteral("initial_message"))).trimmed();
    if (!initial.isEmpty())
        appendMessage(server, *room, request, initial);
    // Read from the store again, because appendMessage changed the stored record and not the copy
    // held in "room". Without this the answer would lack the first message.
    return ok(roomJson(server, *server.store().find(rooms, str(*room, "id")), request, true), status);
}

} // namespace

void registerChatRoutes(DemoServer &server)
{
    // Each handler copies this pointer rather than a reference to a local, so the server must
    // outlive its routes.
    DemoServer *s = &server;
    server.route(QStringLiteral("GET"), QStringLiteral("chat/rooms/"), Access::User,
                 [s](DemoRequest &r) { return listRooms(*s, r, false); });
    server.route(QStringLiteral("POST"), QStringLiteral("chat/rooms/"), Access::User,
                 [s](DemoRequest &r) { return openRoom(*s, r); });
    server.route(QStringLiteral("GET"), QStringLiteral("chat/rooms/{id}/"), Access::User,
                 [s](DemoRequest &r) { return getRoom(*s, r, false); });
    server.route(QStringLiteral("POST"), QStringLiteral("chat/rooms/{id}/messages/"), Access::User,
                 [s](DemoRequest &r) { return sendMessage(*s, r); });
    server.route(QStringLiteral("POST"), QStringLiteral("chat/rooms/{id}/read/"), Access::User,
                 [s](DemoRequest &r) { return markRead(*s, r); });
    // The administrator's paths ask only for a signed-in user at the route; the "true" passed on
    // makes the handler itself check the role.
    server.route(QStringLiteral("GET"), QStringLiteral("admin/chat/rooms/"), Access::User,
                 [s](DemoRequest &r) { return listRooms(*s, r, true); });
    server.route(QStringLiteral("GET"), QStringLiteral("admin/chat/rooms/{id}/"), Access::User,
                 [s](DemoRequest &r) { return getRoom(*s, r, true); });
}

} // namespace demo
