#pragma once

#include <QJsonObject>
#include <QString>

// One sellable variant of a product. Prices are minor units.
struct ProductVariantModel
{
    QString id;
    QString barcode;
    // the variant's options as one text
    QString optionSummary;
    qint64 priceMinor = 0;
    qint64 salePriceMinor = 0;
    qint64 wholesalePriceMinor = 0;
    qint64 wholesaleMinQuantity = 0;
    qint64 unitCount = 1;
    bool isActive = false;
    qint64 stockOnHand = 0;
    bool isInStock = false;

    static ProductVariantModel fromJson(const QJsonObject &json);

    bool operator==(const ProductVariantModel &) const = default;
};
