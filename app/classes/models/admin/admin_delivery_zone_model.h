/*
 * Holds one delivery zone with its fees in minor units.
 */
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// A delivery zone with its fees.
struct AdminDeliveryZoneModel
{
    QString id;
    QString city;
    QString district;
    qint64 baseFeeMinor = 0;
    std::optional<qint64> feePerDistanceMinor;
    // Same value as the fallback in fromJson; change the two together.
    qint64 estimatedDays = 1;
    bool isActive = false;

    static AdminDeliveryZoneModel fromJson(const QJsonObject &json);
};
