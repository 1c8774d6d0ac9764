/*
 * Assembles the whole dashboard from one JSON object: plain counters and sums first, then the
 * breakdown lists, the daily series and the nested reports. Each nested part is read as its own
 * model type, so its keys are known only to that type.
 */
#include "classes/models/admin/admin_dashboard_model.h"

#include "utils/helpers/json_read.h"

AdminDashboardModel AdminDashboardModel::fromJson(const QJsonObject &json)
{
    // Designated initializers must follow the order in which the header declares the fields, or
    // the code does not compile. The merchants' available total uses the signed reader because a
    // balance can be below zero.
    return {
        .merchantsPending = JsonRead::integer(json, "merchants_pending"),
        .ordersTotal = JsonRead::integer(json, "orders_total"),
        .ordersToday = JsonRead::integer(json, "orders_today"),
        .gmvMinor = JsonRead::money(json, "gmv_minor"),
        .refundsOpen = JsonRead::integer(json, "refunds_open"),
        .supportOpen = JsonRead::integer(json, "support_open"),
        .paidOutTotalMinor = JsonRead::money(json, "paid_out_total_minor"),
        .merchantAvailableTotalMinor = JsonRead::signedMoney(json, "merchant_available_total_minor"),
        .orderStatusBreakdown = JsonRead::list<AdminBreakdownMetric>(json, "order_status_breakdown"),
        .paymentMethodBreakdown = JsonRead::list<AdminBreakdownMetric>(json, "payment_method_breakdown"),
        .payoutStatusBreakdown = JsonRead::list<AdminBreakdownMetric>(json, "payout_status_breakdown"),
        .sevenDayGmv = JsonRead::list<AdminDailyMetric>(json, "seven_day_gmv"),
        .codReport = JsonRead::record<AdminCodReport>(json, "cod_report"),
        .settlementReport = JsonRead::record<AdminSettlementReport>(json, "settlement_report"),
        .otherCurrencies = JsonRead::listOrEmpty<AdminSettlementReport>(json, "other_currencies"),
    };
}
