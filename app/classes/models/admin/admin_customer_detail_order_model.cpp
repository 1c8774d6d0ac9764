/*
 * Builds one order row of a customer's detail page from its JSON object; the total stays a whole
 * number of minor units.
 */
#include "classes/models/admin/admin_customer_detail_order_model.h"

#include "utils/helpers/json_read.h"

AdminCustomerDetailOrderModel AdminCustomerDetailOrderModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .merchantName = JsonRead::text(json, "merchant_name"),
        .status = JsonRead::text(json, "status"),
        .grandTotalMinor = JsonRead::money(json, "grand_total_minor"),
    };
}
