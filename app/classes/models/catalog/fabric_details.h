#pragma once

#include "classes/models/catalog/product_collection.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// What only a fabric product has.
struct FabricDetails
{
    // the fabric's colour code
    QString colorCode;
    std::optional<ProductCollection> collection;

    static FabricDetails fromJson(const QJsonObject &json);

    bool operator==(const FabricDetails &) const = default;
};
