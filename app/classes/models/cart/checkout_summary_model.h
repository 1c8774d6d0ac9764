#pragma once

#include "classes/models/cart/merchant_checkout_summary.h"

#include <QJsonObject>
#include <QList>

// The totals of a checkout preview, with one part per store.
struct CheckoutSummaryModel
{
    qint64 subtotalMinor = 0;
    qint64 discountMinor = 0;
    qint64 deliveryFeeMinor = 0;
    qint64 grandTotalMinor = 0;
    QList<MerchantCheckoutSummary> merchants;

    static CheckoutSummaryModel fromJson(const QJsonObject &json);

    // Debt is offered only when there is at least one store and every store accepts it.
    bool merchantCanSellOnDebt() const;

    bool operator==(const CheckoutSummaryModel &) const = default;
};
