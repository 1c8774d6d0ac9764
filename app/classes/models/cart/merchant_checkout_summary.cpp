/*
 * Reads one store's share of a checkout preview from JSON. The debt flag read here feeds
 * CheckoutSummaryModel::merchantCanSellOnDebt(), and the grand total has its own key instead of
 * being computed from subtotal and fee.
 */
#include "classes/models/cart/merchant_checkout_summary.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

MerchantCheckoutSummary MerchantCheckoutSummary::fromJson(const QJsonObject &json)
{
    MerchantCheckoutSummary result;
    result.merchantName = JsonRead::text(json, "merchant_name");
    result.subtotalMinor = JsonRead::money(json, "subtotal_minor");
    result.deliveryFeeMinor = JsonRead::money(json, "delivery_fee_minor");
    result.grandTotalMinor = JsonRead::money(json, "grand_total_minor");
    result.canSellOnDebt = JsonRead::flag(json, "can_sell_on_debt");
    result.currency = JsonRead::text(json, "currency", u"IQD"_s);
    return result;
}
