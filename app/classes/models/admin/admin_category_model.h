#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// A catalogue category as the administration manages it.
struct AdminCategoryModel
{
    QString id;
    // None for a top-level category.
    std::optional<QString> parentId;
    QString nameAr;
    QString nameKu;
    QString nameEn;
    QString slug;
    qint64 sortOrder = 0;
    bool isActive = false;

    static AdminCategoryModel fromJson(const QJsonObject &json);

    // The name for a language code, falling back to Arabic, English and then the slug.
    QString displayName(const QString &languageCode) const;
};
