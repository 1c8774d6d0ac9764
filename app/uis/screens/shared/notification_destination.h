#pragma once

#include "classes/enums/app_role.h"
#include "classes/models/notification/in_app_notification_model.h"

#include <QString>
#include <QVariant>
#include <optional>

// Where following a notification leads: a route and its argument (none, or the text the
// route takes).
struct NotificationDestination
{
    QString route;
    QVariant argument;
    bool operator==(const NotificationDestination &) const = default;
};

// The page a notification concerns, first match wins: an "admin_" or "driver_" type
// (case-sensitive prefix, before any payload) leads to that workspace, and only for a
// user of that role; then the payload's "room_id" (a chat room), "order_id" (an order)
// or "product_slug" (a product), each in its text form and only when not empty. None
// when nothing applies, also for an "admin_"/"driver_" notification read by anyone else:
// the other roles have no such workspace and read it among their notifications.
// `role` is none for a guest.
std::optional<NotificationDestination> notificationDestination(const InAppNotificationModel &notification,
                                                               std::optional<AppRole> role);
