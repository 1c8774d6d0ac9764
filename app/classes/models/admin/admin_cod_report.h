/*
 * Plain record of four figures that start at zero, so a default-constructed report shows no
 * obligations.
 */
#pragma once

#include <QJsonObject>

// Cash-on-delivery obligations on the dashboard.
struct AdminCodReport
{
    qint64 openOrdersCount = 0;
    qint64 awaitingConfirmationsCount = 0;
    qint64 cashCollectedNotFinalizedCount = 0;
    qint64 openAmountMinor = 0;

    static AdminCodReport fromJson(const QJsonObject &json);
};
