/*
 * Holds a coupon whose discount is a type text beside two optional values, an amount and a
 * percentage.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A discount coupon.
struct AdminCouponModel
{
    QString id;
    QString code;
    QString discountType;
    // May have no value; check before reading it.
    std::optional<qint64> amountMinor;
    // Hundredths of a percent: 1250 is 12.50 %.
    std::optional<qint64> percentageBps;
    qint64 minOrderMinor = 0;
    bool isActive = false;
    bool isCurrentlyActive = false;
    std::optional<QDateTime> createdAt;

    static AdminCouponModel fromJson(const QJsonObject &json);
};
