#pragma once

#include <QJsonObject>
#include <QString>

// One product image: only its address is kept.
struct ProductImageModel
{
    QString image;

    static ProductImageModel fromJson(const QJsonObject &json);

    bool operator==(const ProductImageModel &) const = default;
};
