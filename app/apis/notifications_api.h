#pragma once

#include "classes/models/notification/in_app_notification_model.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

class ApiClient;

// The signed-in user's in-app notifications on the server.
class NotificationsApi
{
public:
    explicit NotificationsApi(ApiClient &client);

    // GET "notifications/", in the server's order.
    QCoro::Task<QList<InAppNotificationModel>> listNotifications();
    // GET "notifications/unread-count/": "unread_count" (0 when absent or null; a value
    // that is not a number fails the read).
    QCoro::Task<qint64> unreadCount();
    // POST "notifications/read/" with "notification_ids" as given (repeats included);
    // "marked_count", read as unreadCount reads its count.
    QCoro::Task<qint64> markRead(QStringList notificationIds);
    // POST "notifications/read-all/" without a body; "marked_count".
    QCoro::Task<qint64> markAllRead();

private:
    ApiClient &_client;
};
