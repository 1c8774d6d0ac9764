/*
 * Holds one refund request with its amount in minor units.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A refund request.
struct AdminRefundModel
{
    QString id;
    QString customerName;
    QString merchantName;
    QString reason;
    QString details;
    QString status;
    qint64 refundAmountMinor = 0;
    // Has no value when the request carries no creation time.
    std::optional<QDateTime> createdAt;

    static AdminRefundModel fromJson(const QJsonObject &json);
};
