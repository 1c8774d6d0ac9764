#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One message of a support ticket.
struct SupportTicketMessageModel
{
    QString senderName;
    QString message;
    // The attachment's address as sent; empty when none.
    QString attachment;
    bool isMine = false;
    QDateTime createdAt;

    static SupportTicketMessageModel fromJson(const QJsonObject &json);
};
