/*
 * Reads the cash state of an order from JSON. The confirmation time stays optional because the
 * order rules test whether it is present, not what it says.
 */
#include "classes/models/order/cash_collection_model.h"

#include "utils/helpers/json_read.h"

CashCollectionModel CashCollectionModel::fromJson(const QJsonObject &json)
{
    CashCollectionModel result;
    result.status = JsonRead::text(json, "status");
    result.adminNote = JsonRead::text(json, "admin_note");
    result.customerReceivedConfirmedAt = JsonRead::date(json, "customer_received_confirmed_at");
    return result;
}
