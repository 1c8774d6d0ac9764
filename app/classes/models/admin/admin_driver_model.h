/*
 * Holds one driver's account, workload and ratings, and answers from the stored status whether the
 * driver is banned.
 */
#pragma once

#include "classes/enums/status_vocabulary.h"
#include "classes/models/admin/driver_rating_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// A driver as the administration manages it.
struct AdminDriverModel
{
    QString id;
    QString userId;
    QString fullName;
    QString loginPhoneNumber;
    QString vehicleType;
    QString status;
    QString phone;
    QString serviceArea;
    qint64 activeShipmentCount = 0;
    // The average and the count are separate optionals: either can be missing without the other,
    // so check each before use.
    std::optional<double> ratingAvg;
    std::optional<qint64> ratingCount;
    QList<admin::DriverRatingModel> recentRatings;

    static AdminDriverModel fromJson(const QJsonObject &json);

    bool isBanned() const { return accountstatus::isBanned(status); }
};
