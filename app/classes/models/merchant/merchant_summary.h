#pragma once

#include <QJsonObject>
#include <QString>

// A store as customers see it.
struct MerchantSummary
{
    QString id;
    // the store's key in addresses and routes
    QString slug;
    QString storeNameAr;
    QString storeNameKu;
    QString storeNameEn;
    QString supportPhone;
    bool pickupEnabled = false;
    bool deliveryEnabled = false;
    // the merchant may create products; only an explicit false forbids
    bool canAddProduct = true;
    // customers may open a chat with the store; only an explicit false forbids
    bool canChatWithCustomer = true;
    bool canSellOnDebt = false;
    QString descriptionAr;
    QString descriptionKu;
    QString descriptionEn;
    QString logo;
    QString banner;

    static MerchantSummary fromJson(const QJsonObject &json);

    // The store name in the interface language: Kurdish for "ku" and "ckb", English for "en",
    // falling back to Arabic, then English, then Kurdish.
    QString localizedName(const QString &languageCode) const;

    bool operator==(const MerchantSummary &) const = default;
};
