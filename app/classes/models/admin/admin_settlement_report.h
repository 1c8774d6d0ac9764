#pragma once

#include <QJsonObject>
#include <QString>

// The settlement figures on the dashboard, in one currency (dinars unless it says
// otherwise): the payouts, the stores' balances, and who holds the money.
struct AdminSettlementReport
{
    QString currency = QStringLiteral("IQD");
    qint64 requestedPayoutsMinor = 0;
    qint64 processingPayoutsMinor = 0;
    qint64 availableTotalMinor = 0;
    qint64 onHoldTotalMinor = 0;
    qint64 pendingTotalMinor = 0;
    // What the stores owe the platform on the cash they took, and that cash.
    qint64 owedByMerchantsMinor = 0;
    qint64 merchantCashHeldMinor = 0;
    // Cash in the drivers' hands on its way to the stores, and what the platform owes
    // the drivers and delivery companies that carried its deliveries.
    qint64 driverCashHeldMinor = 0;
    qint64 owedToCarriersMinor = 0;
    // Online payments of orders not delivered yet, and the platform's earnings.
    qint64 heldForOrdersMinor = 0;
    qint64 platformRevenueMinor = 0;
    // Given for a currency other than the dashboard's own: its sales and open cash.
    qint64 gmvMinor = 0;
    qint64 codOpenAmountMinor = 0;

    static AdminSettlementReport fromJson(const QJsonObject &json);
};
