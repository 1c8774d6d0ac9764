/*
 * Reads the shipment summary from JSON, choosing between two key names for the status and the
 * driver's fee. The status, driver id and store-delivery flag are what merchantorderrules decides
 * by.
 */
#include "classes/models/order/shipment_model.h"

#include "utils/helpers/json_read.h"

ShipmentModel ShipmentModel::fromJson(const QJsonObject &json)
{
    ShipmentModel result;
    // With only "status" sent as "failed", currentStatus becomes "failed"; when both keys hold a
    // value, "current_status" wins.
    result.currentStatus = JsonRead::text(json, JsonRead::elseKey(json, "current_status", "status"));
    result.trackingCode = JsonRead::text(json, "tracking_code");
    result.driverFeeMinor
        = JsonRead::money(json, JsonRead::elseKey(json, "driver_fee_minor", "delivery_fee_minor"));
    result.orderCompanyName = JsonRead::text(json, "order_company_name");
    result.driverId = JsonRead::text(json, "driver_id");
    result.driverName = JsonRead::text(json, "driver_name");
    result.deliveredByMerchant = JsonRead::flag(json, "delivered_by_merchant");
    result.driverRatingAvg = JsonRead::real(json, "driver_rating_avg");
    result.driverRatingCount = JsonRead::integer(json, "driver_rating_count");
    return result;
}
