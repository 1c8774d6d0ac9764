/*
 * Reads one customer rating of a driver from JSON.
 */
#include "classes/models/admin/driver_rating_model.h"

#include "utils/helpers/json_read.h"

namespace admin {

DriverRatingModel DriverRatingModel::fromJson(const QJsonObject &json)
{
    // Comment and customer name use textOrNone, so a missing text stays distinct from an empty
    // one.
    return {
        .rating = JsonRead::integer(json, "rating"),
        .comment = JsonRead::textOrNone(json, "comment"),
        .customerName = JsonRead::textOrNone(json, "customer_name"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}

} // namespace admin
