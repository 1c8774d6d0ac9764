#pragma once

#include "classes/enums/status_vocabulary.h"
#include "classes/models/support/support_ticket_message_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One support ticket with its messages.
struct SupportTicketModel
{
    QString id;
    QString subject;
    QString status;
    QString priority;
    std::optional<QString> relatedOrderId;
    QDateTime createdAt;
    qint64 messageCount = 0;
    QList<SupportTicketMessageModel> messages;

    static SupportTicketModel fromJson(const QJsonObject &json);

    bool isOpen() const { return conversationstatus::isOpen(status); }
    // A closed ticket takes no more replies (a resolved one still does).
    bool isClosed() const { return conversationstatus::isClosed(status); }
};
