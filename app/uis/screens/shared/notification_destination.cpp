#include "uis/screens/shared/notification_destination.h"

#include "utils/constants/route_names.h"
#include "utils/helpers/json_read.h"

#include <utility>

std::optional<NotificationDestination> notificationDestination(const InAppNotificationModel &notification,
                                                               std::optional<AppRole> role)
{
    const QString &type = notification.notificationType;
    if (type.startsWith(QLatin1String("admin_"))) {
        if (role == AppRole::admin)
            return NotificationDestination { routenames::admin, {} };
        return std::nullopt;
    }
    if (type.startsWith(QLatin1String("driver_"))) {
        if (role == AppRole::driver)
            return NotificationDestination { routenames::driver, {} };
        return std::nullopt;
    }
    for (const auto &[key, route] :
         { std::pair { "room_id", routenames::chatRoom }, std::pair { "order_id", routenames::orderDetail },
           std::pair { "product_slug", routenames::product } }) {
        const QString value = JsonRead::text(notification.payload, key);
        if (!value.isEmpty())
            return NotificationDestination { route, value };
    }
    return std::nullopt;
}
