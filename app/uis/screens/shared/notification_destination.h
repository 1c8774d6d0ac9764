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

// The page a notification concerns for the role that reads it, first match wins: an
// "admin_" type leads administrators to their workspace; "driver_application_decided"
// leads a driver to the driver workspace and anyone else signed in to the application
// page; another "driver_" type leads drivers to their workspace. Then the payload (each
// value in its text form, only when not empty): "room_id" a chat room; "order_id" the
// order: a kind written to the buyer (the order's progress, payment, refunds) opens the
// customer's order page whatever the reader's role (a store's owner buys too), a kind
// written to the store opens the store's order page for a store; any other as the role
// sees it (a store: its order page; a driver, a delivery company or an administrator:
// their workspace; a customer or a guest: the customer's order page);
// "product_slug" a product; "ticket_id" a support ticket; "order_request_id" the price
// quote requests (the store's list for a store, the customer's otherwise). A store's
// payout or review decision leads the store to its workspace. None when nothing applies,
// also for an "admin_"/"driver_" notification read by anyone else. `role` is none for a
// guest.
std::optional<NotificationDestination> notificationDestination(const InAppNotificationModel &notification,
                                                               std::optional<AppRole> role);
