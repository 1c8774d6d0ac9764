#include "classes/models/cms/cms_settings.h"

#include "utils/helpers/json_read.h"

CmsSettings CmsSettings::fromJson(const QJsonObject &json)
{
    return {
        .bannerTitle = JsonRead::text(json, "banner_title"),
        .bannerBody = JsonRead::text(json, "banner_body"),
        .bannerTag = JsonRead::text(json, "banner_tag"),
        .announcement = JsonRead::text(json, "announcement"),
        .isAnnouncementEnabled = JsonRead::flag(json, "is_announcement_enabled"),
    };
}

QJsonObject CmsSettings::toJson() const
{
    return {
        { QStringLiteral("banner_title"), bannerTitle },
        { QStringLiteral("banner_body"), bannerBody },
        { QStringLiteral("banner_tag"), bannerTag },
        { QStringLiteral("announcement"), announcement },
        { QStringLiteral("is_announcement_enabled"), isAnnouncementEnabled },
    };
}
