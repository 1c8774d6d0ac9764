#pragma once

#include "classes/enums/app_role.h"

#include <QJsonObject>
#include <QString>

// The signed-in user as the server describes the account.
struct UserProfile
{
    QString id;
    QString fullName;
    QString phoneNumber;
    QString email;
    QString avatar; // the address as sent, not resolved against the server
    AppRole role = AppRole::unknown;
    QString preferredLanguage = QStringLiteral("ar");
    bool isProfileCompleted = false;

    static UserProfile fromJson(const QJsonObject &json);

    friend bool operator==(const UserProfile &, const UserProfile &) = default;
};
