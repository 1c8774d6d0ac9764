/*
 * Reads a cart line from JSON, picks its title for a language and tells whether it is a fabric
 * line. The product type alone decides the latter; the colour code is read apart from it, so a
 * line can carry one without counting as fabric.
 */
#include "classes/models/cart/cart_item_model.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

CartItemModel CartItemModel::fromJson(const QJsonObject &json)
{
    CartItemModel result;
    result.id = JsonRead::text(json, "id");
    result.titleAr = JsonRead::text(json, "title_ar");
    result.titleKu = JsonRead::text(json, "title_ku");
    result.titleEn = JsonRead::text(json, "title_en");
    result.coverImage = JsonRead::text(json, "cover_image");
    result.quantity = JsonRead::integer(json, "quantity");
    result.lineTotalMinor = JsonRead::money(json, "line_total_minor");
    result.currency = JsonRead::text(json, "currency", u"IQD"_s);
    result.merchantId = JsonRead::text(json, "merchant_id");
    result.merchantName = JsonRead::text(json, "merchant_name");
    result.merchantLogo = JsonRead::text(json, "merchant_logo");
    result.productType = JsonRead::text(json, "product_type", u"standard"_s);
    // The colour code sits one level down, so the nested object is fetched first and the code read
    // from it.
    result.colorCode = JsonRead::textOrNone(JsonRead::object(json, "fabric_details"), "color_code");
    return result;
}

QString CartItemModel::localizedTitle(const QString &languageCode) const
{
    return JsonRead::pickLanguage(languageCode, titleAr, titleKu, titleEn);
}

bool CartItemModel::isFabric() const
{
    // The comparison is exact and case-sensitive: "Fabric" would not count.
    return productType == QLatin1StringView("fabric");
}
