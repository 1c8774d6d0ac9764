/*
 * Reads the settlement figures of a single currency from JSON. The dashboard uses the same type
 * for its main report and for each entry of its other currencies, so the currency field is what
 * tells two reports apart.
 */
#include "classes/models/admin/admin_settlement_report.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

AdminSettlementReport AdminSettlementReport::fromJson(const QJsonObject &json)
{
    // Three figures use the signed reader: the available total, the pending total and the
    // platform's revenue. Switching one of them to the plain reader would drop the distinction the
    // model makes for sums that can be negative.
    return {
        .currency = JsonRead::text(json, "currency", u"IQD"_s),
        .requestedPayoutsMinor = JsonRead::money(json, "requested_payouts_minor"),
        .processingPayoutsMinor = JsonRead::money(json, "processing_payouts_minor"),
        .availableTotalMinor = JsonRead::signedMoney(json, "available_total_minor"),
        .onHoldTotalMinor = JsonRead::money(json, "on_hold_total_minor"),
        .pendingTotalMinor = JsonRead::signedMoney(json, "pending_total_minor"),
        .owedByMerchantsMinor = JsonRead::money(json, "owed_by_merchants_minor"),
        .merchantCashHeldMinor = JsonRead::money(json, "merchant_cash_held_minor"),
        .driverCashHeldMinor = JsonRead::money(json, "driver_cash_held_minor"),
        .owedToCarriersMinor = JsonRead::money(json, "owed_to_carriers_minor"),
        .heldForOrdersMinor = JsonRead::money(json, "held_for_orders_minor"),
        // Refunds beyond what was earned take it below zero.
        .platformRevenueMinor = JsonRead::signedMoney(json, "platform_revenue_minor"),
        .gmvMinor = JsonRead::money(json, "gmv_minor"),
        .codOpenAmountMinor = JsonRead::money(json, "cod_open_amount_minor"),
    };
}
