#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A merchant's payout request.
struct AdminPayoutModel
{
    QString id;
    QString merchantName;
    qint64 amountMinor = 0;
    // The currency of the payout and of the balances beside it.
    QString currency = QStringLiteral("IQD");
    QString bankReference;
    QString status;
    QString notes;
    qint64 availableBalanceMinor = 0;
    qint64 onHoldBalanceMinor = 0;
    qint64 pendingBalanceMinor = 0;
    QString payoutMethod;
    bool payoutVerified = false;
    QString processedByName;
    std::optional<QDateTime> createdAt;

    static AdminPayoutModel fromJson(const QJsonObject &json);
};
