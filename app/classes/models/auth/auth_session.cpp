/*
 * Turns a sign-in reply into the two tokens and a user record read from the nested "user" object.
 */
#include "classes/models/auth/auth_session.h"

#include "utils/helpers/json_read.h"

AuthSession AuthSession::fromJson(const QJsonObject &json)
{
    return {
        .accessToken = JsonRead::text(json, "access_token"),
        .refreshToken = JsonRead::text(json, "refresh_token"),
        .user = JsonRead::record<UserProfile>(json, "user"),
    };
}
