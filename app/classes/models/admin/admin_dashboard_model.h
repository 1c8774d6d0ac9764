#pragma once

#include "classes/models/admin/admin_breakdown_metric.h"
#include "classes/models/admin/admin_cod_report.h"
#include "classes/models/admin/admin_daily_metric.h"
#include "classes/models/admin/admin_settlement_report.h"

#include <QJsonObject>
#include <QList>

// The administration console's dashboard.
struct AdminDashboardModel
{
    qint64 merchantsPending = 0;
    qint64 ordersTotal = 0;
    qint64 ordersToday = 0;
    qint64 gmvMinor = 0;
    qint64 refundsOpen = 0;
    qint64 supportOpen = 0;
    qint64 paidOutTotalMinor = 0;
    qint64 merchantAvailableTotalMinor = 0;
    QList<AdminBreakdownMetric> orderStatusBreakdown;
    QList<AdminBreakdownMetric> paymentMethodBreakdown;
    QList<AdminBreakdownMetric> payoutStatusBreakdown;
    QList<AdminDailyMetric> sevenDayGmv;
    AdminCodReport codReport;
    AdminSettlementReport settlementReport;
    // The same figures for every other currency the marketplace sold in, never added to
    // the dinar ones above.
    QList<AdminSettlementReport> otherCurrencies;

    static AdminDashboardModel fromJson(const QJsonObject &json);
};
