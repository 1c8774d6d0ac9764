/*
 * Holds a conversation's participants, product, latest activity and messages. The status stays
 * plain text, and isArchived() leaves its meaning to the shared conversationstatus vocabulary.
 */
#pragma once

#include "classes/enums/status_vocabulary.h"
#include "classes/models/chat/chat_message_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One conversation between a customer and a store.
struct ChatRoomModel
{
    QString id;
    QString status;
    QString customerName;
    QString customerPhoneNumber;
    QString merchantName;
    QString merchantOwnerName;
    QString productTitle;
    QString productCoverImage;
    QString conversationTitle;
    QString lastMessagePreview;
    // May be none, so test it before use; createdAt has no such state.
    std::optional<QDateTime> lastMessageAt;
    qint64 unreadCount = 0;
    QDateTime createdAt;
    QList<ChatMessageModel> messages;

    static ChatRoomModel fromJson(const QJsonObject &json);

    bool isArchived() const { return conversationstatus::isArchived(status); }

    // Falls back through several names, so it can differ from conversationTitle.
    QString displayTitle() const;
};
