/*
 * Reads one currency's totals from JSON. The total has a key of its own and is not added up from
 * subtotal and delivery fee.
 */
#include "classes/models/cart/cart_currency_total.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

CartCurrencyTotal CartCurrencyTotal::fromJson(const QJsonObject &json)
{
    CartCurrencyTotal result;
    result.currency = JsonRead::text(json, "currency", u"IQD"_s);
    result.subtotalMinor = JsonRead::money(json, "subtotal_minor");
    result.deliveryFeeMinor = JsonRead::money(json, "delivery_fee_minor");
    result.totalMinor = JsonRead::money(json, "total_minor");
    return result;
}
