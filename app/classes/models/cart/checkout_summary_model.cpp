/*
 * Reads the checkout preview from JSON and derives from its stores whether the order may be sold
 * on debt.
 */
#include "classes/models/cart/checkout_summary_model.h"

#include "utils/helpers/json_read.h"

CheckoutSummaryModel CheckoutSummaryModel::fromJson(const QJsonObject &json)
{
    CheckoutSummaryModel result;
    result.subtotalMinor = JsonRead::money(json, "subtotal_minor");
    result.discountMinor = JsonRead::money(json, "discount_minor");
    result.deliveryFeeMinor = JsonRead::money(json, "delivery_fee_minor");
    result.grandTotalMinor = JsonRead::money(json, "grand_total_minor");
    result.merchants = JsonRead::list<MerchantCheckoutSummary>(json, "merchants");
    return result;
}

bool CheckoutSummaryModel::merchantCanSellOnDebt() const
{
    // Without this check the loop would pass over an empty list and the method would return true
    // with no store to grant the debt.
    if (merchants.isEmpty())
        return false;
    // One refusal settles it: with stores answering true, false, true the loop ends at the second.
    for (const MerchantCheckoutSummary &merchant : merchants) {
        if (!merchant.canSellOnDebt)
            return false;
    }
    return true;
}
