#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One entry of a user's activity log; every entry has a time.
struct ActivityLogModel
{
    QString action;
    QString actorName;
    QString description;
    QDateTime createdAt;

    static ActivityLogModel fromJson(const QJsonObject &json);
};
