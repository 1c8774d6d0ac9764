/*
 * Turns each notification operation into one awaited request on the shared ApiClient and reduces
 * the answer to a list of models or a single count. Nothing is kept between calls, so a count
 * fetched earlier does not change when markRead or markAllRead is called later.
 */
#include "apis/notifications_api.h"

#include "apis/support/json_body.h"
#include "services/network/api_client.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/read_each.h"

using namespace Qt::StringLiterals;

NotificationsApi::NotificationsApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QList<InAppNotificationModel>> NotificationsApi::listNotifications()
{
    const QJsonArray list = co_await _client.getList(u"notifications/"_s);
    co_return readEach<InAppNotificationModel>(list);
}

QCoro::Task<qint64> NotificationsApi::unreadCount()
{
    const QJsonObject answer = co_await _client.getMap(u"notifications/unread-count/"_s);
    co_return JsonRead::strictOptionalInteger(answer, "unread_count").value_or(0);
}

QCoro::Task<qint64> NotificationsApi::markRead(QStringList notificationIds)
{
    // An empty id list is still posted, as an empty array, because always does not look at the
    // value.
    const QJsonObject body
        = JsonBody().always("notification_ids", QJsonArray::fromStringList(notificationIds)).object();
    const QJsonObject answer = co_await _client.postMap(u"notifications/read/"_s, body);
    co_return JsonRead::strictOptionalInteger(answer, "marked_count").value_or(0);
}

QCoro::Task<qint64> NotificationsApi::markAllRead()
{
    const QJsonObject answer = co_await _client.postMap(u"notifications/read-all/"_s);
    co_return JsonRead::strictOptionalInteger(answer, "marked_count").value_or(0);
}
