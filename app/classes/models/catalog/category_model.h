#pragma once

#include <QJsonObject>
#include <QString>

// A catalogue category.
struct CategoryModel
{
    QString id;
    QString nameAr;
    QString nameKu;
    QString nameEn;
    QString slug;

    static CategoryModel fromJson(const QJsonObject &json);

    // The category name in the interface language: Kurdish for "ku" and "ckb", English for "en",
    // falling back to Arabic, then English, then Kurdish.
    QString localizedName(const QString &languageCode) const;

    bool operator==(const CategoryModel &) const = default;
};
