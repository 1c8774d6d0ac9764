#pragma once

#include <QJsonObject>
#include <QString>

// The shipment summary inside an order. Older servers send "status" and
// "delivery_fee_minor"; those are read only when the newer key is absent or null.
struct ShipmentModel
{
    QString currentStatus;
    QString trackingCode;
    qint64 driverFeeMinor = 0;
    // empty when none
    QString orderCompanyName;
    // empty while no driver is assigned
    QString driverId;
    QString driverName;
    // The store carries it itself (no driver).
    bool deliveredByMerchant = false;
    double driverRatingAvg = 0.0;
    qint64 driverRatingCount = 0;

    static ShipmentModel fromJson(const QJsonObject &json);

    bool operator==(const ShipmentModel &) const = default;
};
