#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One recent earning on the driver's dashboard.
struct DriverEarningEntryModel
{
    QString trackingCode;
    qint64 driverFeeMinor = 0;
    QString customerPhoneNumber;
    std::optional<QDateTime> deliveredAt;

    static DriverEarningEntryModel fromJson(const QJsonObject &json);
};
