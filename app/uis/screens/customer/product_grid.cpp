/*
 * Builds a two-column grid of product tiles, fills it with records, and sends a tap on a tile to
 * the product's page through the navigator found from the grid.
 */
#include "uis/screens/customer/product_grid.h"

#include "toolkit/navigator.h"
#include "toolkit/record_grid.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/widgets/product/product_card.h"
#include "utils/constants/route_names.h"

#include <QPointer>
#include <tuple>

using namespace Qt::StringLiterals;

namespace productgrid {

RecordGrid *create(const QString &objectName, const QMargins &margins, QWidget *parent)
{
    auto *grid = new RecordGrid(parent);
    grid->setObjectName(objectName);
    grid->setColumns(2);
    grid->setAspectRatio(0.74);
    grid->setSpacing(16, 16);
    grid->setContentMargins(margins);
    return grid;
}

void show(RecordGrid *grid, const QList<ProductSummary> &products, const QString &languageCode)
{
    // The tap handler is kept by the card, so it holds the grid weakly and has its own copy of the
    // slug; once the grid is gone, a tap does nothing.
    QPointer<RecordGrid> owner(grid);
    grid->setRecords<ProductCard>(
        products,
        [owner, languageCode](ProductCard &card, const ProductSummary &product) {
            card.setProduct(product, languageCode, [owner, slug = product.slug] {
                if (owner)
                    openProduct(owner, slug);
            });
        },
        std::tuple(languageCode));
}

void openProduct(QWidget *context, const QString &slug)
{
    // When no navigator is found for `context`, the tap is dropped.
    if (Navigator *navigator = Navigator::find(context))
        openRouteOrUnavailable(*navigator, routenames::product, slug);
}

} // namespace productgrid
