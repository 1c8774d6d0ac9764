#include "classes/models/admin/admin_category_model.h"

#include "utils/helpers/json_read.h"

AdminCategoryModel AdminCategoryModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .parentId = JsonRead::textOrNone(json, "parent_id"),
        .nameAr = JsonRead::text(json, "name_ar"),
        .nameKu = JsonRead::text(json, "name_ku"),
        .nameEn = JsonRead::text(json, "name_en"),
        .slug = JsonRead::text(json, "slug"),
        .sortOrder = JsonRead::integer(json, "sort_order"),
        .isActive = JsonRead::flag(json, "is_active"),
    };
}

QString AdminCategoryModel::displayName(const QString &languageCode) const
{
    // Unlike the language rule of the customer records, the Kurdish name is never a
    // fallback here: after Arabic and English comes the slug.
    if ((languageCode == QLatin1String("ku") || languageCode == QLatin1String("ckb")) && !nameKu.isEmpty())
        return nameKu;
    if (languageCode == QLatin1String("en") && !nameEn.isEmpty())
        return nameEn;
    if (!nameAr.isEmpty())
        return nameAr;
    if (!nameEn.isEmpty())
        return nameEn;
    return slug;
}
