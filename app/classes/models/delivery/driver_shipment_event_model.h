#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One step of a shipment's status history.
struct DriverShipmentEventModel
{
    QString status;
    QString note;
    QDateTime createdAt;

    static DriverShipmentEventModel fromJson(const QJsonObject &json);
};
