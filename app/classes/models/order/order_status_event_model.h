#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One step of an order's status history.
struct OrderStatusEventModel
{
    QString toStatus;
    QString actorName;
    QString note;
    QDateTime createdAt;

    static OrderStatusEventModel fromJson(const QJsonObject &json);

    bool operator==(const OrderStatusEventModel &) const = default;
};
