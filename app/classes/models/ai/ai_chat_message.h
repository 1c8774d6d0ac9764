#pragma once

#include "classes/models/catalog/product_summary.h"

#include <QList>
#include <QString>
#include <optional>

// One entry of the shopping-assistant conversation; made on the device, never read from JSON.
struct AIChatMessage
{
    QString message;
    bool isUser = false;
    // The suggested products of an answer; none on the user's own entry.
    std::optional<QList<ProductSummary>> products;
};
