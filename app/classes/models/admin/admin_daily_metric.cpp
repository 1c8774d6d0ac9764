/*
 * Builds one day of the sales series; the date goes through the text reader, not the date reader.
 */
#include "classes/models/admin/admin_daily_metric.h"

#include "utils/helpers/json_read.h"

AdminDailyMetric AdminDailyMetric::fromJson(const QJsonObject &json)
{
    return {
        .date = JsonRead::text(json, "date"),
        .ordersCount = JsonRead::integer(json, "orders_count"),
        .gmvMinor = JsonRead::money(json, "gmv_minor"),
    };
}
