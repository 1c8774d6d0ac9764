/*
 * Builds the driver rating from the JSON object that OrderModel::fromJson reads under
 * "driver_rating".
 */
#include "classes/models/order/driver_rating_model.h"

#include "utils/helpers/json_read.h"

namespace order {

DriverRatingModel DriverRatingModel::fromJson(const QJsonObject &json)
{
    DriverRatingModel result;
    result.rating = JsonRead::integer(json, "rating");
    result.comment = JsonRead::text(json, "comment");
    return result;
}

} // namespace order
