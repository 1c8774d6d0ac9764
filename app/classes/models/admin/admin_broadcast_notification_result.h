#pragma once

#include <QJsonObject>
#include <QString>

// The answer to a broadcast notification, read from the whole answer envelope.
struct AdminBroadcastNotificationResult
{
    QString message = QStringLiteral("Broadcast notification sent successfully");
    qint64 sentCount = 0;

    static AdminBroadcastNotificationResult fromEnvelope(const QJsonObject &envelope);
};
