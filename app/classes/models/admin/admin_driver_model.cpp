/*
 * Reads one driver from JSON, together with the list of recent ratings, whose entries are
 * DriverRatingModel values.
 */
#include "classes/models/admin/admin_driver_model.h"

#include "utils/helpers/json_read.h"

AdminDriverModel AdminDriverModel::fromJson(const QJsonObject &json)
{
    // The status is stored as the raw text, since isBanned interprets it later. The rating type
    // needs its admin:: prefix because this struct lives outside that namespace.
    return {
        .id = JsonRead::text(json, "id"),
        .userId = JsonRead::text(json, "user_id"),
        .fullName = JsonRead::text(json, "full_name"),
        .loginPhoneNumber = JsonRead::text(json, "login_phone_number"),
        .vehicleType = JsonRead::text(json, "vehicle_type"),
        .status = JsonRead::text(json, "status"),
        .phone = JsonRead::text(json, "phone"),
        .serviceArea = JsonRead::text(json, "service_area"),
        .activeShipmentCount = JsonRead::integer(json, "active_shipment_count"),
        .ratingAvg = JsonRead::number(json, "rating_avg"),
        .ratingCount = JsonRead::optionalInteger(json, "rating_count"),
        .recentRatings = JsonRead::list<admin::DriverRatingModel>(json, "recent_ratings"),
    };
}
