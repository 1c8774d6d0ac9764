#pragma once

#include <QJsonObject>
#include <QString>

// One row of a dashboard breakdown: an order status, a payment method or a payout
// status, with its count and amount.
struct AdminBreakdownMetric
{
    QString status;
    qint64 count = 0;
    qint64 amountMinor = 0;

    static AdminBreakdownMetric fromJson(const QJsonObject &json);
};
