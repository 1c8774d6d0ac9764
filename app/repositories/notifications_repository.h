/*
 * Relays notification requests and returns the API's task directly, keeping no unread count of its
 * own, so a caller that needs a current count asks again.
 */
#pragma once

#include "apis/notifications_api.h"

// Forwards every notifications call to NotificationsApi unchanged.
class NotificationsRepository
{
public:
    explicit NotificationsRepository(NotificationsApi &api)
        : _api(api)
    { }

    QCoro::Task<QList<InAppNotificationModel>> listNotifications() { return _api.listNotifications(); }
    QCoro::Task<qint64> unreadCount() { return _api.unreadCount(); }
    // An empty list is forwarded too, not turned into markAllRead.
    QCoro::Task<qint64> markRead(QStringList notificationIds)
    {
        return _api.markRead(std::move(notificationIds));
    }
    QCoro::Task<qint64> markAllRead() { return _api.markAllRead(); }

private:
    NotificationsApi &_api;
};
