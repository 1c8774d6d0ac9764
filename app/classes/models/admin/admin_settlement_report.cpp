#include "classes/models/admin/admin_settlement_report.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

AdminSettlementReport AdminSettlementReport::fromJson(const QJsonObject &json)
{
    return {
        .currency = JsonRead::text(json, "currency", u"IQD"_s),
        .requestedPayoutsMinor = JsonRead::integer(json, "requested_payouts_minor"),
        .processingPayoutsMinor = JsonRead::integer(json, "processing_payouts_minor"),
        .availableTotalMinor = JsonRead::integer(json, "available_total_minor"),
        .onHoldTotalMinor = JsonRead::integer(json, "on_hold_total_minor"),
        .pendingTotalMinor = JsonRead::integer(json, "pending_total_minor"),
        .owedByMerchantsMinor = JsonRead::integer(json, "owed_by_merchants_minor"),
        .merchantCashHeldMinor = JsonRead::integer(json, "merchant_cash_held_minor"),
        .driverCashHeldMinor = JsonRead::integer(json, "driver_cash_held_minor"),
        .owedToCarriersMinor = JsonRead::integer(json, "owed_to_carriers_minor"),
        .heldForOrdersMinor = JsonRead::integer(json, "held_for_orders_minor"),
        .platformRevenueMinor = JsonRead::integer(json, "platform_revenue_minor"),
        .gmvMinor = JsonRead::integer(json, "gmv_minor"),
        .codOpenAmountMinor = JsonRead::integer(json, "cod_open_amount_minor"),
    };
}
