#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The values of the merchant's product form. A create sends the category and the
// product type and only the type-specific values of that type; an update never sends
// the category or the type and sends every type-specific value that is given.
struct MerchantProductInput
{
    QString categoryId;
    QString titleAr;
    QString titleKu;
    QString titleEn;
    QString descriptionAr;
    QString descriptionKu;
    QString descriptionEn;
    qint64 basePriceMinor = 0;
    QString currency;
    // "standard", "fabric", "balloon_press", "sponge"
    QString productType;
    std::optional<QString> colorCode;
    std::optional<QString> patternCode;
    std::optional<QString> collectionId;
    // names a new collection instead of choosing one
    std::optional<QString> collectionName;
    std::optional<qint64> defaultLengthCm;
    std::optional<QString> grade;
};

// A variant's options as the merchant entered them: option name and value, in the
// order they were entered (the option summary keeps that order).
using MerchantVariantOptions = QList<QPair<QString, QString>>;

// The changes of an existing variant; each number is sent only when given.
struct MerchantVariantUpdate
{
    QString barcode;
    bool isActive = true;
    // a finished summary text, sent as it is
    QString optionSummary;
    std::optional<qint64> priceMinor;
    std::optional<qint64> salePriceMinor;
    std::optional<qint64> wholesalePriceMinor;
    std::optional<qint64> wholesaleMinQuantity;
    std::optional<qint64> unitCount;
    std::optional<qint64> stockOnHand;
};
