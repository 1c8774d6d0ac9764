#include "classes/models/admin/admin_settlement_report.h"

#include "utils/helpers/json_read.h"

AdminSettlementReport AdminSettlementReport::fromJson(const QJsonObject &json)
{
    return {
        .requestedPayoutsMinor = JsonRead::integer(json, "requested_payouts_minor"),
        .processingPayoutsMinor = JsonRead::integer(json, "processing_payouts_minor"),
        .availableTotalMinor = JsonRead::integer(json, "available_total_minor"),
        .onHoldTotalMinor = JsonRead::integer(json, "on_hold_total_minor"),
        .pendingTotalMinor = JsonRead::integer(json, "pending_total_minor"),
    };
}
