#pragma once

#include "classes/models/catalog/product_summary.h"

#include <QList>
#include <QMargins>
#include <QString>

class RecordGrid;
class QWidget;

// The product grid of the customer's lists (home, categories, search, a store, the
// wishlist): two columns of product tiles, 16 apart both ways, each tile 0.74 as wide
// as it is high; a tap on a tile opens the product's page.
namespace productgrid {

// A grid set up that way, named `objectName`, with `margins` around the tiles.
RecordGrid *create(const QString &objectName, const QMargins &margins, QWidget *parent = nullptr);

// Shows `products` in `languageCode`; tiles whose product did not change keep their binding.
void show(RecordGrid *grid, const QList<ProductSummary> &products, const QString &languageCode);

// Opens the page of the product `slug` above `context`'s page.
void openProduct(QWidget *context, const QString &slug);

} // namespace productgrid
