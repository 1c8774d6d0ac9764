/*
 * Reads a product as lists show it from JSON and tells its kind by the productType text. The kind
 * checks look at that text alone, while the detail records are read whatever the type, so a
 * product of type "fabric" may have no fabricDetails and callers must test the optional first.
 * ProductDetail uses this reader for its inherited part.
 */
#include "classes/models/catalog/product_summary.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

ProductSummary ProductSummary::fromJson(const QJsonObject &json)
{
    ProductSummary result;
    result.id = JsonRead::text(json, "id");
    result.slug = JsonRead::text(json, "slug");
    result.titleAr = JsonRead::text(json, "title_ar");
    result.titleKu = JsonRead::text(json, "title_ku");
    result.titleEn = JsonRead::text(json, "title_en");
    result.basePriceMinor = JsonRead::money(json, "base_price_minor");
    result.currentPriceMinor = JsonRead::money(json, "current_price_minor");
    result.currency = JsonRead::text(json, "currency", u"IQD"_s);
    result.coverImage = JsonRead::media(json, "cover_image");
    result.promoVideo = JsonRead::media(json, "promo_video");
    result.isFeatured = JsonRead::flag(json, "is_featured");
    result.ratingAvg = JsonRead::real(json, "rating_avg");
    result.ratingCount = JsonRead::integer(json, "rating_count");
    result.merchant = JsonRead::sharedRecord<MerchantSummary>(json, "merchant");
    // With the fallback "standard" the three kind checks are all false, and so is
    // requiresOrderRequest().
    result.productType = JsonRead::text(json, "product_type", u"standard"_s);
    result.fabricDetails = JsonRead::recordOrNone<FabricDetails>(json, "fabric_details");
    result.balloonPressDetails = JsonRead::recordOrNone<BalloonPressDetails>(json, "balloon_press_details");
    result.spongeDetails = JsonRead::recordOrNone<SpongeDetails>(json, "sponge_details");
    return result;
}

QString ProductSummary::localizedTitle(const QString &languageCode) const
{
    return JsonRead::pickLanguage(languageCode, titleAr, titleKu, titleEn);
}

bool ProductSummary::isFabric() const
{
    // The match is exact, as in the two checks below; a type unknown to all three is treated like
    // "standard".
    return productType == QLatin1StringView("fabric");
}

bool ProductSummary::isBalloonPress() const
{
    return productType == QLatin1StringView("balloon_press");
}

bool ProductSummary::isSponge() const
{
    return productType == QLatin1StringView("sponge");
}

bool ProductSummary::requiresOrderRequest() const
{
    // Fabric is left out on purpose of the rule: it has a type and details of its own but still
    // goes through the cart, where its quantity counts metres.
    return isBalloonPress() || isSponge();
}
