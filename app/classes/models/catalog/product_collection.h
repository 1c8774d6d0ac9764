#pragma once

#include <QJsonObject>
#include <QString>

// A named collection of fabric or balloon-press products.
struct ProductCollection
{
    QString id;
    QString name;

    static ProductCollection fromJson(const QJsonObject &json);

    bool operator==(const ProductCollection &) const = default;
};
