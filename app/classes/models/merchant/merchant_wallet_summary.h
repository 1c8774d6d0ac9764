#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The merchant's balances in minor units of one currency. A default-constructed wallet is
// the empty one. The server keeps each currency apart: the wallet's own figures are in
// dinars, and the store's money in any other currency comes as a wallet of its own under
// `otherCurrencies`.
struct MerchantWalletSummary
{
    QString currency = QStringLiteral("IQD");
    qint64 pendingBalanceMinor = 0;
    qint64 availableBalanceMinor = 0;
    qint64 onHoldBalanceMinor = 0;
    qint64 totalPaidOutMinor = 0;
    // What the store owes the platform: the commission (and the platform's delivery fee)
    // of the cash orders whose money it took, until that cash is settled.
    qint64 owedToPlatformMinor = 0;
    // The money of cash orders the store took.
    qint64 cashHeldMinor = 0;
    QList<MerchantWalletSummary> otherCurrencies;

    static MerchantWalletSummary fromJson(const QJsonObject &json);

    // Every amount 0.
    static MerchantWalletSummary empty();

    bool operator==(const MerchantWalletSummary &) const = default;
};
