#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A support ticket in the administration's list.
struct AdminSupportTicketModel
{
    QString id;
    QString customerName;
    QString subject;
    QString status;
    QString priority;
    // Empty when the ticket concerns no order.
    QString relatedOrderId;
    std::optional<QDateTime> createdAt;

    static AdminSupportTicketModel fromJson(const QJsonObject &json);
};
