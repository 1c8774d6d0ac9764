/*
 * Builds a linked delivery company from JSON: four texts and the number of its drivers.
 */
#include "classes/models/merchant/merchant_order_company_summary.h"

#include "utils/helpers/json_read.h"

MerchantOrderCompanySummary MerchantOrderCompanySummary::fromJson(const QJsonObject &json)
{
    MerchantOrderCompanySummary result;
    result.id = JsonRead::text(json, "id");
    result.name = JsonRead::text(json, "name");
    result.phone = JsonRead::text(json, "phone");
    result.serviceArea = JsonRead::text(json, "service_area");
    // The count is taken from its own key, not worked out from a list of drivers.
    result.driverCount = JsonRead::integer(json, "driver_count");
    return result;
}
