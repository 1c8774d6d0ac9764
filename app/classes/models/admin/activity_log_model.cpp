/*
 * Fills a log entry from one JSON object, reading each member through JsonRead under its own key.
 */
#include "classes/models/admin/activity_log_model.h"

#include "utils/helpers/json_read.h"

ActivityLogModel ActivityLogModel::fromJson(const QJsonObject &json)
{
    return {
        .action = JsonRead::text(json, "action"),
        .actorName = JsonRead::text(json, "actor_name"),
        .description = JsonRead::text(json, "description"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}
