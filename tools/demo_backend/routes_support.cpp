// Support tickets: a user's own tickets with their conversation, and the
// administrators' queue ("admin/support/tickets/").

#include "demo_server.h"
#include "routes.h"
#include "views.h"

namespace demo {

namespace {

const QString tickets = QStringLiteral("support_tickets");
// The values an administrator may set. replyToTicket compares against "closed" and "resolved" as
// literals, so renaming one here means changing it there as well.
const QStringList ticketStatuses { QStringLiteral("open"), QStringLiteral("in_progress"),
                                   QStringLiteral("resolved"), QStringLiteral("closed") };
const QStringList ticketPriorities { QStringLiteral("low"), QStringLiteral("medium"),
                                     QStringLiteral("high") };

// Gives an empty name when the user is not found, so a message can still be built.
QString userName(DemoServer &server, const QString &userId)
{
    const std::optional<QJsonObject> user = server.user(userId);
    return user ? user->value(QStringLiteral("full_name")).toString() : QString();
}

// A ticket as its owner (or an administrator) reads it: "is_mine" is told per reader.
QJsonObject ticketJson(const QJsonObject &ticket, const QString &viewerId)
{
    // Works on a copy, so the stored ticket keeps its user_id and the reader's flags are not saved
    // with it.
    QJsonObject json = ticket;
    json.remove(QStringLiteral("user_id"));
    QJsonArray messages;
    for (const QJsonValue &value : ticket.value(QStringLiteral("messages")).toArray()) {
        QJsonObject message = value.toObject();
        // Compares the sender with the reader: a message sent by user 7 is true for viewer 7 and
        // false for viewer 9. That is why the flag is worked out on reading.
        message.insert(QStringLiteral("is_mine"),
                       message.value(QStringLiteral("sender_id")).toString() == viewerId);
        messages.append(message);
    }
    json.insert(QStringLiteral("messages"), messages);
    json.insert(QStringLiteral("message_count"), messages.size());
    return json;
}

// Takes the list by value, so sorting does not touch the caller's. updated_at is compared as text
// and therefore has to sort like time. A reply or an administrator's change renews that field and
// so moves the ticket to the front.
QList<QJsonObject> newestActivityFirst(QList<QJsonObject> list)
{
    std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("updated_at")).toString()
            > b.value(QStringLiteral("updated_at")).toString();
    });
    return list;
}

// The user's own ticket, or none (another user's ticket is as unknown as a missing one).
std::optional<QJsonObject> ownTicket(DemoServer &server, const DemoRequest &request)
{
    const std::optional<QJsonObject> ticket
        = server.store().find(tickets, request.param(QStringLiteral("id")));
    // Both cases give nullopt, and the handlers turn it into the same 404.
    if (!ticket || ticket->value(QStringLiteral("user_id")).toString() != request.userId())
        return std::nullopt;
    return ticket;
}

// Builds one entry of a ticket's conversation for createTicket and replyToTicket. It hands an
// attached file to the server as well, so it should be called after the request has passed its
// checks; otherwise a refused request would already have stored its upload.
QJsonObject newMessage(DemoServer &server, const DemoRequest &request, const QString &text)
{
    QJsonObject message { { QStringLiteral("id"), server.store().newId() },
                          { QStringLiteral("sender_id"), request.userId() },
                          { QStringLiteral("sender_name"), userName(server, request.userId()) },
                          { QStringLiteral("message"), text },
                          { QStringLiteral("attachment"), QString() },
                          { QStringLiteral("created_at"), DemoServer::now() } };
    // Without a file the attachment stays the empty string set above, so the key is present either
    // way.
    if (const MultipartPart *file = request.file(QStringLiteral("attachment")))
        // The ticket's parties: its author and the administrators who answer it.
        message.insert(QStringLiteral("attachment"),
                       server.storeUpload(*file, Audience::parties({ request.userId() })));
    return message;
}

Reply listTickets(DemoServer &server, DemoRequest &request)
{
    const QString userId = request.userId();
    QJsonArray list;
    // The user id serves twice: it selects the tickets and then tells ticketJson whose messages to
    // mark as mine.
    for (const QJsonObject &ticket :
         newestActivityFirst(server.store().where(tickets, [&](const QJsonObject &t) {
             return t.value(QStringLiteral("user_id")).toString() == userId;
         })))
        list.append(ticketJson(ticket, userId));
    return ok(list);
}

Reply getTicket(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> ticket = ownTicket(server, request);
    if (!ticket)
        return notFound(QStringLiteral("Ticket not found."));
    return ok(ticketJson(*ticket, request.userId()));
}

Reply createTicket(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    // Kept in a changeable list so that a wrong order can be added to the missing fields and
    // reported in the same answer.
    QList<FieldError> errors = requireFields(body, { QStringLiteral("subject"), QStringLiteral("message") });
    const QString orderId = textOf(body.value(QStringLiteral("order_id"))).trimmed();
    // The order is optional, but a given one has to be the caller's own. An unknown order and
    // someone else's get the same message.
    if (!orderId.isEmpty()) {
        const std::optional<QJsonObject> order = server.store().find(QStringLiteral("orders"), orderId);
        if (!order || order->value(QStringLiteral("customer_id")).toString() != request.userId())
            errors.append({ QStringLiteral("order_id"), QStringLiteral("This order is not one of yours.") });
    }
    if (!errors.isEmpty())
        return invalid(errors);

    // Read once, so that created_at and updated_at are equal on a new ticket.
    const QString now = DemoServer::now();
    // Status and priority are fixed here and not taken from the body; they change later through
    // adminUpdateTicket. A ticket without an order stores null for it, not an empty string.
    QJsonObject ticket {
        { QStringLiteral("user_id"), request.userId() },
        { QStringLiteral("subject"), textOf(body.value(QStringLiteral("subject"))).trimmed() },
        { QStringLiteral("status"), QStringLiteral("open") },
        { QStringLiteral("priority"), QStringLiteral("medium") },
        { QStringLiteral("related_order_id"), orderId.isEmpty() ? QJsonValue() : QJsonValue(orderId) },
        { QStringLiteral("created_at"), now },
        { QStringLiteral("updated_at"), now },
        { QStringLiteral("messages"),
          QJsonArray {
              newMessage(server, request, textOf(body.value(QStringLiteral("message"))).trimmed()) } }
    };
    // The record given back by the store replaces the local one, because the id is not set above.
    ticket = server.store().prepend(tickets, ticket);
    return ok(ticketJson(ticket, request.userId()), 201, QStringLiteral("Ticket created"));
}

Reply replyToTicket(DemoServer &server, DemoRequest &request)
{
    std::optional<QJsonObject> ticket = ownTicket(server, request);
    if (!ticket)
        return notFound(QStringLiteral("Ticket not found."));
    const QString text = textOf(request.body().value(QStringLiteral("message"))).trimmed();
    // A reply may consist of a file alone, unlike a new ticket, whose message text is required.
    if (text.isEmpty() && !request.file(QStringLiteral("attachment")))
        return invalid({ { QStringLiteral("message"), QStringLiteral("This field may not be blank.") } });
    // "closed" is final for the user, while "resolved" still takes a reply and goes back to "open"
    // below. This check comes before newMessage, so a reply to a closed ticket stores no upload.
    if (ticket->value(QStringLiteral("status")).toString() == QLatin1String("closed"))
        return fail(400, QStringLiteral("This ticket is closed. Open a new ticket instead."));

    // The array is a copy of the stored conversation; the new message is added at its end and the
    // whole array is written back with the changes.
    QJsonArray messages = ticket->value(QStringLiteral("messages")).toArray();
    messages.append(newMessage(server, request, text));
    QJsonObject changes { { QStringLiteral("messages"), messages },
                          { QStringLiteral("updated_at"), DemoServer::now() } };
    // A customer's answer to a settled ticket opens it again.
    if (ticket->value(QStringLiteral("status")).toString() == QLatin1String("resolved"))
        changes.insert(QStringLiteral("status"), QStringLiteral("open"));
    // From here on ticket is the updated record, so the answer contains the new message and, where
    // it applies, the reopened status.
    ticket = server.store().update(tickets, ticket->value(QStringLiteral("id")).toString(), changes);
    // Support answering: the ticket's author hears of it.
    const QString authorId = ticket->value(QStringLiteral("user_id")).toString();
    if (authorId != request.userId())
        views::notifyKind(server, authorId, QStringLiteral("ticket_answered"),
                          { { QStringLiteral("ticket_id"), ticket->value(QStringLiteral("id")) } });
    return ok(ticketJson(*ticket, request.userId()));
}

// The row of the administrators' queue. Unlike ticketJson it adds the owner's name and phone
// number, and gives the number of messages instead of the conversation itself.
QJsonObject adminTicketJson(DemoServer &server, const QJsonObject &ticket)
{
    const QString ownerId = ticket.value(QStringLiteral("user_id")).toString();
    // If the owner can no longer be found, name and phone number become empty strings and the
    // ticket still appears in the queue.
    const std::optional<QJsonObject> owner = server.user(ownerId);
    return { { QStringLiteral("id"), ticket.value(QStringLiteral("id")) },
             { QStringLiteral("customer_name"),
               owner ? owner->value(QStringLiteral("full_name")) : QJsonValue(QString()) },
             { QStringLiteral("customer_phone_number"),
               owner ? owner->value(QStringLiteral("phone_number")) : QJsonValue(QString()) },
             { QStringLiteral("subject"), ticket.value(QStringLiteral("subject")) },
             { QStringLiteral("status"), ticket.value(QStringLiteral("status")) },
             { QStringLiteral("priority"), ticket.value(QStringLiteral("priority")) },
             { QStringLiteral("related_order_id"), ticket.value(QStringLiteral("related_order_id")) },
             { QStringLiteral("message_count"), ticket.value(QStringLiteral("messages")).toArray().size() },
             { QStringLiteral("created_at"), ticket.value(QStringLiteral("created_at")) } };
}

Reply adminListTickets(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    // Tickets of all users, in the same order of activity as a user's own list.
    for (const QJsonObject &ticket : newestActivityFirst(server.store().all(tickets)))
        list.append(adminTicketJson(server, ticket));
    return ok(list);
}

// A partial update: status and priority are taken from the body if present, and other keys in it
// are ignored. The owner's id is not checked, as the route is open to administrators only.
Reply adminUpdateTicket(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!server.store().contains(tickets, id))
        return notFound(QStringLiteral("Ticket not found."));
    const QJsonObject body = request.body();
    QJsonObject changes;
    QList<FieldError> errors;
    // A key missing from the body leaves its field as it is; a value outside the choices becomes
    // an error. The lambda writes to changes and errors by reference, so one call per field is
    // enough.
    const auto choose = [&](const QString &key, const QStringList &choices) {
        if (!body.contains(key))
            return;
        const QString value = textOf(body.value(key));
        if (choices.contains(value))
            changes.insert(key, value);
        else
            errors.append({ key, QStringLiteral("\"%1\" is not a valid choice.").arg(value) });
    };
    choose(QStringLiteral("status"), ticketStatuses);
    choose(QStringLiteral("priority"), ticketPriorities);
    // One wrong value stops the whole update: with status "done" and priority "high" the priority
    // is not saved either.
    if (!errors.isEmpty())
        return invalid(errors);
    // Set even when the body names neither field, so such a request still moves the ticket to the
    // front of both lists.
    changes.insert(QStringLiteral("updated_at"), DemoServer::now());
    // The update result can be dereferenced because the ticket's existence was checked at the
    // start.
    return ok(adminTicketJson(server, *server.store().update(tickets, id, changes)));
}

} // namespace

void registerSupportRoutes(DemoServer &server)
{
    // The handlers copy this pointer and not the reference parameter; the server has to outlive
    // the routes registered on it.
    DemoServer *s = &server;
    server.route(QStringLiteral("GET"), QStringLiteral("support/tickets/"), Access::User,
                 [s](DemoRequest &r) { return listTickets(*s, r); });
    server.route(QStringLiteral("POST"), QStringLiteral("support/tickets/"), Access::User,
                 [s](DemoRequest &r) { return createTicket(*s, r); });
    server.route(QStringLiteral("GET"), QStringLiteral("support/tickets/{id}/"), Access::User,
                 [s](DemoRequest &r) { return getTicket(*s, r); });
    server.route(QStringLiteral("POST"), QStringLiteral("support/tickets/{id}/"), Access::User,
                 [s](DemoRequest &r) { return replyToTicket(*s, r); });
    // The two administrator routes work on the same collection as the user routes but skip
    // ownTicket, so Access::Admin is what limits who can reach them.
    server.route(QStringLiteral("GET"), QStringLiteral("admin/support/tickets/"), Access::Admin,
                 [s](DemoRequest &r) { return adminListTickets(*s, r); });
    server.route(QStringLiteral("PATCH"), QStringLiteral("admin/support/tickets/{id}/"), Access::Admin,
                 [s](DemoRequest &r) { return adminUpdateTicket(*s, r); });
}

} // namespace demo
