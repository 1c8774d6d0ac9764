#pragma once

#include <QJsonObject>

// Payout settlement figures on the dashboard.
struct AdminSettlementReport
{
    qint64 requestedPayoutsMinor = 0;
    qint64 processingPayoutsMinor = 0;
    qint64 availableTotalMinor = 0;
    qint64 onHoldTotalMinor = 0;
    qint64 pendingTotalMinor = 0;

    static AdminSettlementReport fromJson(const QJsonObject &json);
};
