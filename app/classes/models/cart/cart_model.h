#pragma once

#include "classes/models/cart/cart_currency_total.h"
#include "classes/models/cart/cart_item_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The customer's cart as the server holds it. A default-constructed cart is the empty one:
// no lines, no address, no coupon, every amount 0, currency "IQD".
struct CartModel
{
    QList<CartItemModel> items;
    std::optional<QString> selectedAddressId;
    std::optional<QString> couponCode;
    qint64 subtotalMinor = 0;
    qint64 discountMinor = 0;
    qint64 deliveryFeeMinor = 0;
    qint64 totalMinor = 0;
    QString currency = QStringLiteral("IQD");
    // one entry per currency of the lines
    QList<CartCurrencyTotal> currencyTotals;

    static CartModel fromJson(const QJsonObject &json);

    static CartModel empty();

    // Two or more currencies: the cart screen then shows the per-currency totals.
    bool isMultiCurrency() const;

    bool operator==(const CartModel &) const = default;
};
