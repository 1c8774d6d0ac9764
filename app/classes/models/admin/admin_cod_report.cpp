/*
 * Reads the dashboard's cash-on-delivery figures from one JSON object: three counts through the
 * integer reader and the open amount through the money reader.
 */
#include "classes/models/admin/admin_cod_report.h"

#include "utils/helpers/json_read.h"

AdminCodReport AdminCodReport::fromJson(const QJsonObject &json)
{
    return {
        .openOrdersCount = JsonRead::integer(json, "open_orders_count"),
        .awaitingConfirmationsCount = JsonRead::integer(json, "awaiting_confirmations_count"),
        .cashCollectedNotFinalizedCount = JsonRead::integer(json, "cash_collected_not_finalized_count"),
        .openAmountMinor = JsonRead::money(json, "open_amount_minor"),
    };
}
