/*
 * Holds one customer account as plain values, filled in one go by fromJson.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A customer account in the administration's list.
struct AdminCustomerModel
{
    QString id;
    QString fullName;
    QString phoneNumber;
    QString email;
    QString preferredLanguage;
    bool isPhoneVerified = false;
    bool isActive = false;
    // Optional, so an account without a creation time needs no made-up date.
    std::optional<QDateTime> createdAt;

    static AdminCustomerModel fromJson(const QJsonObject &json);
};
