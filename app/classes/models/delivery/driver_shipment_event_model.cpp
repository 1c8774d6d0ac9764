/*
 * Builds one step of a shipment's history from JSON; the creation time goes through dateOrNow
 * because its field is not optional.
 */
#include "classes/models/delivery/driver_shipment_event_model.h"

#include "utils/helpers/json_read.h"

DriverShipmentEventModel DriverShipmentEventModel::fromJson(const QJsonObject &json)
{
    return {
        .status = JsonRead::text(json, "status"),
        .note = JsonRead::text(json, "note"),
        .createdAt = JsonRead::dateOrNow(json, "created_at"),
    };
}
