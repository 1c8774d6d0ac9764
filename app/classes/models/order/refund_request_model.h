#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// A customer's request to return an order or one of its lines.
struct RefundRequestModel
{
    QString id;
    QString orderId;
    // empty for a request that covers the whole order
    QString orderItemId;
    QString customerName;
    QString customerPhoneNumber;
    QString itemTitle;
    QString reason;
    QString details;
    // "requested", "approved", "rejected", "processed"
    QString status;
    qint64 refundAmountMinor = 0;
    QDateTime createdAt;

    static RefundRequestModel fromJson(const QJsonObject &json);

    // Still in play: requested, approved or processed.
    bool isActive() const;
    // Waiting for the store's decision.
    bool isAwaitingDecision() const;
    bool isApproved() const;

    bool operator==(const RefundRequestModel &) const = default;
};
