/*
 * Holds one store's amounts, currency and debt flag as plain values.
 */
#pragma once

#include <QJsonObject>
#include <QString>

// One store's part of a checkout preview.
struct MerchantCheckoutSummary
{
    QString merchantName;
    qint64 subtotalMinor = 0;
    qint64 deliveryFeeMinor = 0;
    qint64 grandTotalMinor = 0;
    // False until read, so a default-constructed store blocks debt for the whole checkout.
    bool canSellOnDebt = false;
    // Kept per store; CheckoutSummaryModel has no currency of its own.
    QString currency = QStringLiteral("IQD");

    static MerchantCheckoutSummary fromJson(const QJsonObject &json);

    bool operator==(const MerchantCheckoutSummary &) const = default;
};
