#pragma once

#include <QJsonObject>
#include <QString>

// The eleven texts of a driver application, as the application screen fills them.
struct DriverApplicationForm
{
    QString fullName;
    QString vehicleType;
    QString city;
    QString serviceArea;
    QString nationalId;
    QString driverLicenseNumber;
    QString vehiclePlateNumber;
    QString experienceNotes;
    QString approvalPath;
    QString preferredMerchantName;
    QString preferredMerchantPhone;

    // The request body: every text under its server key, as it stands.
    QJsonObject toJson() const;
};
