#pragma once

#include "classes/models/catalog/balloon_press_details.h"
#include "classes/models/catalog/fabric_details.h"
#include "classes/models/catalog/sponge_details.h"
#include "classes/models/merchant/merchant_summary.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// A product as lists show it. Prices are minor units of `currency`. The three detail
// records are read whenever the server sends them, whatever productType says.
struct ProductSummary
{
    QString id;
    // the product's key in addresses, routes and the wishlist
    QString slug;
    QString titleAr;
    QString titleKu;
    QString titleEn;
    // the list price
    qint64 basePriceMinor = 0;
    // the price now asked
    qint64 currentPriceMinor = 0;
    QString currency = QStringLiteral("IQD");
    QString coverImage;
    QString promoVideo;
    bool isFeatured = false;
    double ratingAvg = 0.0;
    qint64 ratingCount = 0;
    // the selling store; never none
    MerchantSummary merchant;
    // "standard", "fabric", "balloon_press" or "sponge"
    QString productType = QStringLiteral("standard");
    std::optional<FabricDetails> fabricDetails;
    std::optional<BalloonPressDetails> balloonPressDetails;
    std::optional<SpongeDetails> spongeDetails;

    static ProductSummary fromJson(const QJsonObject &json);

    // The title in the interface language: Kurdish for "ku" and "ckb", English for "en",
    // falling back to Arabic, then English, then Kurdish.
    QString localizedTitle(const QString &languageCode) const;

    bool isFabric() const;
    bool isBalloonPress() const;
    bool isSponge() const;
    // Balloon-press and sponge products are bought through an order request, not the cart.
    bool requiresOrderRequest() const;

    bool operator==(const ProductSummary &) const = default;
};
