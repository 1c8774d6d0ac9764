/*
 * Builds one debt entry from JSON: the merchant's name as text, the amount through the money
 * reader.
 */
#include "classes/models/admin/admin_customer_debt_model.h"

#include "utils/helpers/json_read.h"

AdminCustomerDebtModel AdminCustomerDebtModel::fromJson(const QJsonObject &json)
{
    return {
        .merchantName = JsonRead::text(json, "merchant_name"),
        .amountMinor = JsonRead::money(json, "amount_minor"),
    };
}
