/*
 * Builds one notification from JSON, keeping its payload as a JSON object. The read flag and the
 * read time come from separate keys, so neither guarantees the other, and the creation time uses
 * dateOrNow because its field is not optional.
 */
#include "classes/models/notification/in_app_notification_model.h"

#include "utils/helpers/json_read.h"

InAppNotificationModel InAppNotificationModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .notificationType = JsonRead::text(json, "notification_type"),
        .title = JsonRead::text(json, "title"),
        .body = JsonRead::text(json, "body"),
        .payload = JsonRead::object(json, "payload"),
        .isRead = JsonRead::flag(json, "is_read"),
        .createdAt = JsonRead::dateOrNow(json, "created_at"),
        .readAt = JsonRead::date(json, "read_at"),
    };
}
