/*
 * Builds one earning entry from a JSON object, taking the driver's fee from "driver_fee_minor" or
 * else from "delivery_fee_minor".
 */
#include "classes/models/delivery/driver_earning_entry_model.h"

#include "utils/helpers/json_read.h"

DriverEarningEntryModel DriverEarningEntryModel::fromJson(const QJsonObject &json)
{
    // Designated initializers must follow the order in which the struct declares its fields.
    return {
        .trackingCode = JsonRead::text(json, "tracking_code"),
        .driverFeeMinor
        = JsonRead::money(json, JsonRead::elseKey(json, "driver_fee_minor", "delivery_fee_minor")),
        .customerPhoneNumber = JsonRead::text(json, "customer_phone_number"),
        .deliveredAt = JsonRead::date(json, "delivered_at"),
    };
}
