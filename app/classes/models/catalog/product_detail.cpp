/*
 * Reads a full product from one JSON object in two steps: first the summary part through
 * ProductSummary::fromJson, then the fields that only the detail has. Related products are read as
 * plain summaries, so the nesting of products ends there.
 */
#include "classes/models/catalog/product_detail.h"

#include "utils/helpers/json_read.h"

ProductDetail ProductDetail::fromJson(const QJsonObject &json)
{
    ProductDetail result;
    // Assigning through a base reference fills the inherited fields only. A field added to
    // ProductSummary and its reader arrives here without a change.
    static_cast<ProductSummary &>(result) = ProductSummary::fromJson(json);
    result.descriptionAr = JsonRead::text(json, "description_ar");
    result.descriptionKu = JsonRead::text(json, "description_ku");
    result.descriptionEn = JsonRead::text(json, "description_en");
    result.category = JsonRead::recordOrNone<CategoryModel>(json, "category");
    result.variants = JsonRead::list<ProductVariantModel>(json, "variants");
    result.images = JsonRead::list<ProductImageModel>(json, "images");
    result.inStock = JsonRead::flag(json, "in_stock");
    result.relatedProducts = JsonRead::list<ProductSummary>(json, "related_products");
    result.merchantProducts = JsonRead::list<MerchantProductSummary>(json, "merchant_products");
    return result;
}

QString ProductDetail::localizedDescription(const QString &languageCode) const
{
    return JsonRead::pickLanguage(languageCode, descriptionAr, descriptionKu, descriptionEn);
}
