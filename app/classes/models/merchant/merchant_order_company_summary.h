/*
 * A plain value type for a delivery company, filled from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

// A delivery company linked to the merchant.
struct MerchantOrderCompanySummary
{
    QString id;
    QString name;
    QString phone;
    QString serviceArea;
    qint64 driverCount = 0;

    static MerchantOrderCompanySummary fromJson(const QJsonObject &json);

    // Compares every field, so two entries with the same id but different driver counts are
    // unequal.
    bool operator==(const MerchantOrderCompanySummary &) const = default;
};
