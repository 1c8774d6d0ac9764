#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One message of a chat room.
struct ChatMessageModel
{
    // Compared with the signed-in user's id to tell own messages.
    QString senderId;
    QString senderName;
    QString text;
    bool seenByRecipient = false;
    QDateTime createdAt;

    static ChatMessageModel fromJson(const QJsonObject &json);
};
