/*
 * Fills a scroll area with placeholder cards and positions them by hand, without a layout. Each
 * resize runs _place, which derives tile sizes from the viewport's width and then sizes the
 * content to fit the rows.
 */
#include "uis/widgets/common/product_grid_skeleton.h"

#include "uis/widgets/common/product_skeleton_card.h"

#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace {

constexpr int columns = 2;
constexpr int spacing = 16;
constexpr qreal aspect = 0.74; // width / height

} // namespace

ProductGridSkeleton::ProductGridSkeleton(int count, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(u"productGridSkeleton"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // _place sets the content's size itself; a resizable widget would be resized by the scroll
    // area as well.
    setWidgetResizable(false);
    _grid = new QWidget;
    _grid->setObjectName(u"productGridSkeletonContent"_s);
    _grid->setAutoFillBackground(false);
    for (int i = 0; i < count; ++i)
        _tiles.append(new ProductSkeletonCard(_grid));
    setWidget(_grid);
    viewport()->setAutoFillBackground(false);
}

void ProductGridSkeleton::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    _place();
}

// At a viewport width of 376, tiles are (376 - 16) / 2 = 180 wide and 180 / 0.74, rounded to 243,
// high. Six tiles make three rows, 3 * 243 + 2 * 16 = 761 high.
void ProductGridSkeleton::_place()
{
    const int width = viewport()->width();
    const int tileWidth = qMax(0, (width - spacing * (columns - 1)) / columns);
    const int tileHeight = qRound(tileWidth / aspect);
    // Rounds up, so five tiles still get three rows.
    const int rows = int((_tiles.size() + columns - 1) / columns);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < _tiles.size(); ++i) {
        const int row = i / columns;
        int column = i % columns;
        // setGeometry is not mirrored by Qt, so the columns are swapped here.
        if (rtl)
            column = columns - 1 - column;
        _tiles[i]->setGeometry(column * (tileWidth + spacing), row * (tileHeight + spacing), tileWidth,
                               tileHeight);
    }
    // With no tiles the sum is -16, hence the floor of 0.
    _grid->resize(width, qMax(0, rows * tileHeight + (rows - 1) * spacing));
}
