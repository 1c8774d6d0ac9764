/*
 * Converts the banner and announcement content between JSON and a record. Both directions use the
 * same five keys, so what toJson() writes, fromJson() reads back.
 */
#include "classes/models/cms/cms_settings.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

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
    // A key renamed here must be renamed in fromJson() too, or its value is lost when the device's
    // copy is read.
    return {
        { u"banner_title"_s, bannerTitle },
        { u"banner_body"_s, bannerBody },
        { u"banner_tag"_s, bannerTag },
        { u"announcement"_s, announcement },
        { u"is_announcement_enabled"_s, isAnnouncementEnabled },
    };
}
