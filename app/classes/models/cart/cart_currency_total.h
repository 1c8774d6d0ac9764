#pragma once

#include <QJsonObject>
#include <QString>

// The totals of the cart's lines in one currency.
struct CartCurrencyTotal
{
    QString currency = QStringLiteral("IQD");
    qint64 subtotalMinor = 0;
    qint64 deliveryFeeMinor = 0;
    qint64 totalMinor = 0;

    static CartCurrencyTotal fromJson(const QJsonObject &json);

    bool operator==(const CartCurrencyTotal &) const = default;
};
