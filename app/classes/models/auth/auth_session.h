#pragma once

#include "classes/models/auth/user_profile.h"

#include <QJsonObject>
#include <QString>

// What a sign-in gives: the two tokens and the signed-in user.
struct AuthSession
{
    QString accessToken;
    QString refreshToken;
    UserProfile user;

    // A "user" of another kind than an object fails the read (JsonReadError).
    static AuthSession fromJson(const QJsonObject &json);
};
