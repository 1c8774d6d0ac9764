#pragma once

#include "classes/enums/status_vocabulary.h"
#include "classes/models/delivery/driver_shipment_event_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One shipment as a driver or an order company handles it.
struct DriverShipmentModel
{
    QString id;
    QString orderId;
    QString trackingCode;
    QString currentStatus;
    QString driverId;
    QString driverName;
    QString customerPhoneNumber;
    qint64 itemCount = 0;
    QString paymentMethod;
    qint64 driverFeeMinor = 0;
    QJsonObject customerAddressSnapshot;
    QString pickupVerifiedCode;
    std::optional<qint64> pickupItemCountVerified;
    QString receiverName;
    // Kept as sent; the screens resolve it when they show the photo.
    QString proofPhoto;
    bool codCashCollected = false;
    QString exceptionCode;
    QString failedReason;
    std::optional<QDateTime> createdAt;
    QList<DriverShipmentEventModel> events;

    static DriverShipmentModel fromJson(const QJsonObject &json);

    std::optional<double> latitude() const;
    std::optional<double> longitude() const;
    // The address's city, district, street and building, the blank ones left out; the
    // summary joins them with ", " (a screen sets them in a line of its own direction).
    QStringList addressParts() const;
    QString addressSummary() const;
    QString deliveryNotes() const;
    bool isCashOnDelivery() const;
    // Delivered, failed, canceled or completed: nothing is left for a driver to do.
    bool isFinished() const { return shipmentstatus::isFinished(currentStatus); }
};
