#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// One cart line. Its image and logo addresses are kept exactly as sent.
struct CartItemModel
{
    // the line's id, used to change or remove it
    QString id;
    QString titleAr;
    QString titleKu;
    QString titleEn;
    QString coverImage;
    // metres for a fabric line
    qint64 quantity = 0;
    qint64 lineTotalMinor = 0;
    QString currency = QStringLiteral("IQD");
    QString merchantId;
    QString merchantName;
    QString merchantLogo;
    QString productType = QStringLiteral("standard");
    // the "color_code" of the object under "fabric_details"
    std::optional<QString> colorCode;

    static CartItemModel fromJson(const QJsonObject &json);

    // The title in the interface language: Kurdish for "ku" and "ckb", English for "en",
    // falling back to Arabic, then English, then Kurdish.
    QString localizedTitle(const QString &languageCode) const;

    // The quantity of a fabric line counts metres.
    bool isFabric() const;

    bool operator==(const CartItemModel &) const = default;
};
