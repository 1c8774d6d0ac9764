/*
 * Reads one step of an order's history from JSON. Its time is a plain date, not an optional one
 * like the order's own dates.
 */
#include "classes/models/order/order_status_event_model.h"

#include "utils/helpers/json_read.h"

OrderStatusEventModel OrderStatusEventModel::fromJson(const QJsonObject &json)
{
    OrderStatusEventModel result;
    result.toStatus = JsonRead::text(json, "to_status");
    result.actorName = JsonRead::text(json, "actor_name");
    result.note = JsonRead::text(json, "note");
    result.createdAt = JsonRead::dateOrNow(json, "created_at");
    return result;
}
