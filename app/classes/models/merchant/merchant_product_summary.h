#pragma once

#include <QJsonObject>
#include <QString>

// One of a store's other products, listed on a product page.
struct MerchantProductSummary
{
    QString slug;
    QString titleAr;
    QString titleKu;
    QString titleEn;
    qint64 basePriceMinor = 0;
    QString coverImage;

    static MerchantProductSummary fromJson(const QJsonObject &json);

    // The title in the interface language: Kurdish for "ku" and "ckb", English for "en",
    // falling back to Arabic, then English, then Kurdish.
    QString localizedTitle(const QString &languageCode) const;

    bool operator==(const MerchantProductSummary &) const = default;
};
