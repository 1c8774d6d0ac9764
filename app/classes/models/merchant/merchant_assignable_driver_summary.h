#pragma once

#include <QJsonObject>
#include <QString>

// A driver that a merchant may assign to an order; also a driver of an order company.
struct MerchantAssignableDriverSummary
{
    QString id;
    QString fullName;
    QString vehicleType;
    // "available", "busy", "offline", "suspended", "banned"
    QString status;
    QString phone;
    QString serviceArea;
    // the entry stands for the merchant delivering in person
    bool isSelf = false;
    // "merchant", "self"; anything else counts as added by the administration
    QString source = QStringLiteral("admin");

    static MerchantAssignableDriverSummary fromJson(const QJsonObject &json);

    bool operator==(const MerchantAssignableDriverSummary &) const = default;
};
