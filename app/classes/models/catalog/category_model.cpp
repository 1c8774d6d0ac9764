/*
 * Reads a category from JSON with its name in three languages, and picks one of them by language
 * code.
 */
#include "classes/models/catalog/category_model.h"

#include "utils/helpers/json_read.h"

CategoryModel CategoryModel::fromJson(const QJsonObject &json)
{
    CategoryModel result;
    result.id = JsonRead::text(json, "id");
    result.nameAr = JsonRead::text(json, "name_ar");
    result.nameKu = JsonRead::text(json, "name_ku");
    result.nameEn = JsonRead::text(json, "name_en");
    result.slug = JsonRead::text(json, "slug");
    return result;
}

QString CategoryModel::localizedName(const QString &languageCode) const
{
    // All three names are kept, so a change of interface language needs no new read.
    return JsonRead::pickLanguage(languageCode, nameAr, nameKu, nameEn);
}
