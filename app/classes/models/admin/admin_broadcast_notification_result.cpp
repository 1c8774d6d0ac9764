/*
 * Reads the answer at two levels: the message from the envelope itself, the sent count from what
 * envelopeData returns for it.
 */
#include "classes/models/admin/admin_broadcast_notification_result.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

AdminBroadcastNotificationResult AdminBroadcastNotificationResult::fromEnvelope(const QJsonObject &envelope)
{
    return {
        .message = JsonRead::text(envelope, "message", u"Broadcast notification sent successfully"_s),
        .sentCount = JsonRead::integer(JsonRead::envelopeData(envelope), "sent_count"),
    };
}
