/*
 * Reads the cart from JSON: its lines, the chosen address and coupon, the overall amounts and the
 * totals per currency. The amounts are the server's own; nothing is summed from the lines here.
 */
#include "classes/models/cart/cart_model.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

CartModel CartModel::fromJson(const QJsonObject &json)
{
    CartModel result;
    result.items = JsonRead::list<CartItemModel>(json, "items");
    result.selectedAddressId = JsonRead::textOrNone(json, "selected_address_id");
    result.couponCode = JsonRead::textOrNone(json, "coupon_code");
    result.subtotalMinor = JsonRead::money(json, "subtotal_minor");
    result.discountMinor = JsonRead::money(json, "discount_minor");
    result.deliveryFeeMinor = JsonRead::money(json, "delivery_fee_minor");
    result.totalMinor = JsonRead::money(json, "total_minor");
    result.currency = JsonRead::text(json, "currency", u"IQD"_s);
    result.currencyTotals = JsonRead::listOrEmpty<CartCurrencyTotal>(json, "currency_totals");
    return result;
}

CartModel CartModel::empty()
{
    return {};
}

bool CartModel::isMultiCurrency() const
{
    // Counts the per-currency entries, not the currencies found in the items: two entries give
    // true, one or none gives false.
    return currencyTotals.size() > 1;
}
