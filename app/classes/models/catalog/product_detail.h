#pragma once

#include "classes/models/catalog/category_model.h"
#include "classes/models/catalog/product_image_model.h"
#include "classes/models/catalog/product_summary.h"
#include "classes/models/catalog/product_variant_model.h"
#include "classes/models/merchant/merchant_product_summary.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The full product of the product page and the merchant's catalogue: a summary with
// descriptions, category, variants, images and neighbouring products. inStock comes from the
// server's flag alone, never from the variants.
struct ProductDetail : ProductSummary
{
    QString descriptionAr;
    QString descriptionKu;
    QString descriptionEn;
    // none when the server sends the category as an id
    std::optional<CategoryModel> category;
    QList<ProductVariantModel> variants;
    QList<ProductImageModel> images;
    bool inStock = false;
    QList<ProductSummary> relatedProducts;
    // the store's other products
    QList<MerchantProductSummary> merchantProducts;

    static ProductDetail fromJson(const QJsonObject &json);

    // The description in the interface language: Kurdish for "ku" and "ckb", English for "en",
    // falling back to Arabic, then English, then Kurdish.
    QString localizedDescription(const QString &languageCode) const;

    bool operator==(const ProductDetail &) const = default;
};
