#pragma once

#include <QJsonObject>
#include <QString>

// One day of the dashboard's sales series.
struct AdminDailyMetric
{
    // Kept exactly as the server sends it; never parsed.
    QString date;
    qint64 ordersCount = 0;
    qint64 gmvMinor = 0;

    static AdminDailyMetric fromJson(const QJsonObject &json);
};
