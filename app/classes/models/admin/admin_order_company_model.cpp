/*
 * Reads one delivery company from JSON, with its owner's contact details and its driver and
 * shipment counts.
 */
#include "classes/models/admin/admin_order_company_model.h"

#include "utils/helpers/json_read.h"

AdminOrderCompanyModel AdminOrderCompanyModel::fromJson(const QJsonObject &json)
{
    // isActive goes through flagUnlessFalse, in line with its true default in the header; the
    // plain flag reader would not match that default.
    return {
        .id = JsonRead::text(json, "id"),
        .ownerId = JsonRead::text(json, "owner_id"),
        .ownerName = JsonRead::text(json, "owner_name"),
        .ownerPhoneNumber = JsonRead::text(json, "owner_phone_number"),
        .name = JsonRead::text(json, "name"),
        .phone = JsonRead::text(json, "phone"),
        .serviceArea = JsonRead::text(json, "service_area"),
        .isActive = JsonRead::flagUnlessFalse(json, "is_active"),
        .driverCount = JsonRead::integer(json, "driver_count"),
        .activeShipmentCount = JsonRead::integer(json, "active_shipment_count"),
    };
}
