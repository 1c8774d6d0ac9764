/*
 * Holds the pattern code and collection that ProductSummary carries as an optional part.
 */
#pragma once

#include "classes/models/catalog/product_collection.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// What only a balloon-press product has.
struct BalloonPressDetails
{
    QString patternCode;
    // None when the read finds no collection record.
    std::optional<ProductCollection> collection;

    static BalloonPressDetails fromJson(const QJsonObject &json);

    bool operator==(const BalloonPressDetails &) const = default;
};
