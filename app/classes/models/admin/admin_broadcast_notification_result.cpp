#include "classes/models/admin/admin_broadcast_notification_result.h"

#include "utils/helpers/json_read.h"

AdminBroadcastNotificationResult AdminBroadcastNotificationResult::fromEnvelope(const QJsonObject &envelope)
{
    return {
        .message
        = JsonRead::text(envelope, "message", QStringLiteral("Broadcast notification sent successfully")),
        .sentCount = JsonRead::integer(JsonRead::envelopeData(envelope), "sent_count"),
    };
}
