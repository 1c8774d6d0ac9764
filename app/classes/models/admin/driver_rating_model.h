#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace admin {

// A customer's rating of a driver, as the administration's driver list shows it.
struct DriverRatingModel
{
    qint64 rating = 0;
    std::optional<QString> comment;
    std::optional<QString> customerName;
    std::optional<QDateTime> createdAt;

    static DriverRatingModel fromJson(const QJsonObject &json);
};

} // namespace admin
