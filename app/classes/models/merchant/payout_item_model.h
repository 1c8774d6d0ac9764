#pragma once

#include "classes/enums/status_vocabulary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One payout request of the merchant.
struct PayoutItemModel
{
    qint64 amountMinor = 0;
    // The currency it is paid in: the one its money was earned in.
    QString currency = QStringLiteral("IQD");
    QString bankReference;
    // "requested", "processing", "paid", "failed", "rejected"
    QString status;
    std::optional<QDateTime> createdAt;

    static PayoutItemModel fromJson(const QJsonObject &json);

    bool isPaid() const { return payoutstatus::isPaid(status); }

    bool operator==(const PayoutItemModel &) const = default;
};
