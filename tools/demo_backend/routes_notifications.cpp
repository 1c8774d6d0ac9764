// The user's in-app notifications: list, unread count, marking read.

#include "demo_server.h"
#include "routes.h"
#include "views.h"

namespace demo {

namespace {

const QString notifications = QStringLiteral("notifications");

// Filters the stored notifications down to those whose user_id matches. All four routes reach
// records through this function, so a user can neither read nor mark someone else's notifications.
QList<QJsonObject> mine(DemoServer &server, const QString &userId)
{
    return server.store().where(notifications,
                                [&](const QJsonObject &n) { return views::text(n, "user_id") == userId; });
}

// Works on its own copy of the record, so dropping the owner's id affects the answer and not the
// stored data.
QJsonObject shaped(QJsonObject record)
{
    record.remove(QStringLiteral("user_id"));
    return record;
}

// Marks the user's unread notifications that the predicate accepts and returns how many changed.
// With three notifications, one of them already read, a predicate that accepts everything gives 2.
int markRead(DemoServer &server, const QString &userId, const std::function<bool(const QString &)> &which)
{
    int marked = 0;
    // Taken once before the loop so that all records marked by one call share the same read_at.
    const QString now = DemoServer::now();
    for (const QJsonObject &notification : mine(server, userId)) {
        const QString id = views::text(notification, "id");
        // Skipping records already read preserves their first read_at and keeps them out of the
        // count. A missing is_read converts to false, so it counts as unread.
        if (notification.value(QStringLiteral("is_read")).toBool() || !which(id))
            continue;
        server.store().update(notifications, id,
                              { { QStringLiteral("is_read"), true }, { QStringLiteral("read_at"), now } });
        ++marked;
    }
    return marked;
}

} // namespace

// The handlers hold the server by reference, so it must outlive the routes registered here.
void registerNotificationsRoutes(DemoServer &server)
{
    server.route(QStringLiteral("GET"), QStringLiteral("notifications/"), Access::User,
                 [&server](DemoRequest &request) {
                     QList<QJsonObject> list = mine(server, request.userId());
                     // Newest first, comparing created_at as text, so the stored format must sort
                     // chronologically as a string. Records with equal times keep the order the
                     // store gave them.
                     std::stable_sort(list.begin(), list.end(),
                                      [](const QJsonObject &a, const QJsonObject &b) {
                                          return views::text(a, "created_at") > views::text(b, "created_at");
                                      });
                     QJsonArray answer;
                     for (const QJsonObject &notification : list)
                         answer.append(shaped(notification));
                     return ok(answer);
                 });
    server.route(QStringLiteral("GET"), QStringLiteral("notifications/unread-count/"), Access::User,
                 [&server](DemoRequest &request) {
                     int unread = 0;
                     for (const QJsonObject &notification : mine(server, request.userId()))
                         unread += notification.value(QStringLiteral("is_read")).toBool() ? 0 : 1;
                     return ok(QJsonObject { { QStringLiteral("unread_count"), unread } });
                 });
    server.route(QStringLiteral("POST"), QStringLiteral("notifications/read/"), Access::User,
                 [&server](DemoRequest &request) {
                     const QJsonValue ids = request.body().value(QStringLiteral("notification_ids"));
                     // A missing key, null or a single bare id is refused here. An empty list
                     // passes and marks nothing.
                     if (!ids.isArray())
                         return invalid({ { QStringLiteral("notification_ids"),
                                            QStringLiteral("Give a list of ids.") } });
                     QStringList wanted;
                     for (const QJsonValue &id : ids.toArray())
                         wanted.append(textOf(id));
                     // Ids that are unknown or belong to another user are ignored without an
                     // error, and duplicates count once: sending a, a and x, where only a is the
                     // user's and unread, answers 1.
                     const int marked = markRead(server, request.userId(),
                                                 [&](const QString &id) { return wanted.contains(id); });
                     return ok(QJsonObject { { QStringLiteral("marked_count"), marked } });
                 });
    server.route(QStringLiteral("POST"), QStringLiteral("notifications/read-all/"), Access::User,
                 [&server](DemoRequest &request) {
                     const int marked
                         = markRead(server, request.userId(), [](const QString &) { return true; });
                     return ok(QJsonObject { { QStringLiteral("marked_count"), marked } });
                 });
}

} // namespace demo
