#pragma once

#include <QJsonObject>
#include <QString>

// The product of an order request.
struct OrderRequestProductSnapshot
{
    QString titleAr;
    QString titleKu;
    QString titleEn;
    QString coverImage;

    static OrderRequestProductSnapshot fromJson(const QJsonObject &json);

    // The title in the interface language: Kurdish for "ku" and "ckb", English for "en",
    // falling back to Arabic, then English, then Kurdish.
    QString localizedTitle(const QString &languageCode) const;

    bool operator==(const OrderRequestProductSnapshot &) const = default;
};
