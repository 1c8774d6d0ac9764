#pragma once

#include <QJsonObject>
#include <QString>

namespace order {

// The customer's rating of the driver of one order.
struct DriverRatingModel
{
    qint64 rating = 0;
    QString comment;

    static DriverRatingModel fromJson(const QJsonObject &json);

    bool operator==(const DriverRatingModel &) const = default;
};

} // namespace order
