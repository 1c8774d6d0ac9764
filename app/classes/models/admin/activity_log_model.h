#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One entry of a user's activity log. An entry sent without a readable time has none:
// the time of reading would pass for the time of the action.
struct ActivityLogModel
{
    QString action;
    QString actorName;
    QString description;
    std::optional<QDateTime> createdAt;

    static ActivityLogModel fromJson(const QJsonObject &json);
};
