#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One in-app notification. Kinds the label functions do not know are held as they come.
struct InAppNotificationModel
{
    QString id;
    QString notificationType;
    QString title;
    QString body;
    // Details of the event; the label functions read its "order_id" and "status".
    QJsonObject payload;
    bool isRead = false;
    QDateTime createdAt;
    std::optional<QDateTime> readAt;

    static InAppNotificationModel fromJson(const QJsonObject &json);
};
