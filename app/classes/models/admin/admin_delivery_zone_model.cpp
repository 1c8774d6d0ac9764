/*
 * Reads one delivery zone and its fees from JSON. The base fee is a plain amount, while the fee
 * per distance stays optional, so a zone without one is not mistaken for a zone that charges 0.
 */
#include "classes/models/admin/admin_delivery_zone_model.h"

#include "utils/helpers/json_read.h"

AdminDeliveryZoneModel AdminDeliveryZoneModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .city = JsonRead::text(json, "city"),
        .district = JsonRead::text(json, "district"),
        .baseFeeMinor = JsonRead::money(json, "base_fee_minor"),
        .feePerDistanceMinor = JsonRead::optionalMoney(json, "fee_per_distance_minor"),
        // One day when the server says nothing; a 0 it sends stands.
        .estimatedDays = JsonRead::optionalInteger(json, "estimated_days").value_or(1),
        .isActive = JsonRead::flag(json, "is_active"),
    };
}
