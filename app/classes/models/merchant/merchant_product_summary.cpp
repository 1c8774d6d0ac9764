/*
 * Builds a short product entry from JSON and picks its title by language. All three titles are
 * kept, so a language change needs no new parse.
 */
#include "classes/models/merchant/merchant_product_summary.h"

#include "utils/helpers/json_read.h"

MerchantProductSummary MerchantProductSummary::fromJson(const QJsonObject &json)
{
    MerchantProductSummary result;
    result.slug = JsonRead::text(json, "slug");
    result.titleAr = JsonRead::text(json, "title_ar");
    result.titleKu = JsonRead::text(json, "title_ku");
    result.titleEn = JsonRead::text(json, "title_en");
    result.basePriceMinor = JsonRead::money(json, "base_price_minor");
    result.coverImage = JsonRead::media(json, "cover_image");
    return result;
}

QString MerchantProductSummary::localizedTitle(const QString &languageCode) const
{
    // The order is Arabic, Kurdish, English; all are QString, so swapped arguments would still
    // compile.
    return JsonRead::pickLanguage(languageCode, titleAr, titleKu, titleEn);
}
