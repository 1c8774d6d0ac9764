/*
 * Holds one order row as plain values and derives its completed and open states from the status
 * text on each call.
 */
#pragma once

#include "classes/enums/status_vocabulary.h"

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
    // Compares every field, so two copies of the same order differ as soon as, say, only the
    // payment status has changed.
    bool operator==(const AdminOrderModel &) const = default;

    bool isCompleted() const { return orderstatus::isCompleted(status); }
    // Neither completed nor canceled.
    bool isOpen() const { return orderstatus::isOpen(status); }
};
