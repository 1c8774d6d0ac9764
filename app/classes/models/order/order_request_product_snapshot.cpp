/*
 * Reads a requested product's titles and cover image from JSON. All three titles are kept, so the
 * language is chosen at each localizedTitle call and can change without reading the JSON again.
 */
#include "classes/models/order/order_request_product_snapshot.h"

#include "utils/helpers/json_read.h"

OrderRequestProductSnapshot OrderRequestProductSnapshot::fromJson(const QJsonObject &json)
{
    OrderRequestProductSnapshot result;
    result.titleAr = JsonRead::text(json, "title_ar");
    result.titleKu = JsonRead::text(json, "title_ku");
    result.titleEn = JsonRead::text(json, "title_en");
    result.coverImage = JsonRead::media(json, "cover_image");
    return result;
}

QString OrderRequestProductSnapshot::localizedTitle(const QString &languageCode) const
{
    return JsonRead::pickLanguage(languageCode, titleAr, titleKu, titleEn);
}
