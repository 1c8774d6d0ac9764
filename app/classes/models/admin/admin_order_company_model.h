/*
 * Holds one delivery company, its owner and its workload as plain values, with no link to the
 * driver or shipment models.
 */
#pragma once

#include <QJsonObject>
#include <QString>

// A delivery (order) company.
struct AdminOrderCompanyModel
{
    QString id;
    QString ownerId;
    QString ownerName;
    QString ownerPhoneNumber;
    QString name;
    QString phone;
    QString serviceArea;
    bool isActive = true;
    qint64 driverCount = 0;
    qint64 activeShipmentCount = 0;

    static AdminOrderCompanyModel fromJson(const QJsonObject &json);
};
