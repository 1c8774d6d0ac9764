/*
 * Builds one breakdown row from JSON, with the amount going through the money reader rather than
 * the integer one.
 */
#include "classes/models/admin/admin_breakdown_metric.h"

#include "utils/helpers/json_read.h"

AdminBreakdownMetric AdminBreakdownMetric::fromJson(const QJsonObject &json)
{
    return {
        .status = JsonRead::text(json, "status"),
        .count = JsonRead::integer(json, "count"),
        .amountMinor = JsonRead::money(json, "amount_minor"),
    };
}
