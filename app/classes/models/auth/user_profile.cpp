/*
 * Reads an account from JSON, turning the role text into an AppRole on the way.
 */
#include "classes/models/auth/user_profile.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

UserProfile UserProfile::fromJson(const QJsonObject &json)
{
    // Designated initializers must follow the order in which the struct declares its fields, so a
    // field moved in the header has to move here too.
    return {
        .id = JsonRead::text(json, "id"),
        .fullName = JsonRead::text(json, "full_name"),
        .phoneNumber = JsonRead::text(json, "phone_number"),
        .email = JsonRead::text(json, "email"),
        .avatar = JsonRead::text(json, "avatar"),
        .role = appRoleFromApi(JsonRead::text(json, "role")),
        .preferredLanguage = JsonRead::text(json, "preferred_language", u"ar"_s),
        .isProfileCompleted = JsonRead::flag(json, "is_profile_completed"),
    };
}
