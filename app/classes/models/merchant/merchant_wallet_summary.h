#pragma once

#include <QJsonObject>

// The merchant's balances in minor units. A default-constructed wallet is the empty one.
struct MerchantWalletSummary
{
    qint64 pendingBalanceMinor = 0;
    qint64 availableBalanceMinor = 0;
    qint64 onHoldBalanceMinor = 0;
    qint64 totalPaidOutMinor = 0;

    static MerchantWalletSummary fromJson(const QJsonObject &json);

    // Every amount 0.
    static MerchantWalletSummary empty();

    bool operator==(const MerchantWalletSummary &) const = default;
};
