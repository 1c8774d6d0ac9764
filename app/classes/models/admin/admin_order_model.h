#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// An order in the administration's order list.
struct AdminOrderModel
{
    QString id;
    QString customerName;
    QString customerPhoneNumber;
    QString merchantName;
    QString status;
    QString paymentStatus;
    qint64 grandTotalMinor = 0;
    QString paymentMethod;
    QString deliveryMethod;
    std::optional<QDateTime> createdAt;

    static AdminOrderModel fromJson(const QJsonObject &json);
};
