/*
 * Lays out equal tiles row by row, their height derived from their width. The static compute turns
 * a width into a column count and a tile size; heightForWidth and setGeometry both go through it,
 * so the height asked for matches the tiles placed. It returns at least one column and a tile of
 * at least 1 by 1, so callers can divide by the column count. Setters and item changes call
 * invalidate, or the parent would go on using old sizes.
 */
#include "toolkit/ratio_grid_layout.h"

#include "toolkit/bidi.h"

#include <QWidget>

RatioGridLayout::RatioGridLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

RatioGridLayout::~RatioGridLayout()
{
    // The layout owns its items, and the base destructor cannot reach _items, so they go here; the
    // widgets behind them belong to their parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void RatioGridLayout::setColumns(int columns)
{
    _columns = qMax(0, columns);
    invalidate();
}

void RatioGridLayout::setMinimumTileWidth(int width)
{
    _minimumTileWidth = qMax(1, width);
    invalidate();
}

void RatioGridLayout::setAspectRatio(qreal widthOverHeight)
{
    _ratio = widthOverHeight > 0 ? widthOverHeight : 1.0;
    invalidate();
}

void RatioGridLayout::setSpacing(int horizontal, int vertical)
{
    _hSpacing = qMax(0, horizontal);
    _vSpacing = qMax(0, vertical);
    invalidate();
}

RatioGridLayout::Geometry RatioGridLayout::compute(int width, int columns, int minimumTileWidth, qreal ratio,
                                                   int horizontalSpacing)
{
    Geometry g;
    width = qMax(1, width);
    // n tiles need n * tile + (n - 1) * gap, so one gap is added to the width before dividing: 520
    // wide with a least tile of 160 and a gap of 16 gives 536 / 176 = 3 columns. Each tile is then
    // (520 - 32) / 3 = 162 wide, and the 2 pixels left over stay empty.
    g.columns = columns > 0
        ? columns
        : qMax(1, (width + horizontalSpacing) / (qMax(1, minimumTileWidth) + horizontalSpacing));
    g.tileWidth = qMax(1, (width - (g.columns - 1) * horizontalSpacing) / g.columns);
    g.tileHeight = qMax(1, qRound(g.tileWidth / (ratio > 0 ? ratio : 1.0)));
    return g;
}

void RatioGridLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
    invalidate();
}

int RatioGridLayout::count() const
{
    return int(_items.size());
}

QLayoutItem *RatioGridLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem *RatioGridLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    QLayoutItem *item = _items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations RatioGridLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool RatioGridLayout::hasHeightForWidth() const
{
    return true;
}

int RatioGridLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const Geometry g = compute(width - m.left() - m.right(), _columns, _minimumTileWidth, _ratio, _hSpacing);
    // Rounds up so that a part-filled row counts: 5 items in 3 columns make (5 + 2) / 3 = 2 rows.
    const int rows = (int(_items.size()) + g.columns - 1) / g.columns;
    return m.top() + m.bottom() + (rows > 0 ? rows * g.tileHeight + (rows - 1) * _vSpacing : 0);
}

QSize RatioGridLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right() + 1, heightForWidth(m.left() + m.right() + 1));
}

QSize RatioGridLayout::sizeHint() const
{
    // When the width decides the columns there is no count to start from, so two are assumed: 2 *
    // 160 + 16 = 336 with the default sizes.
    const int columns = _columns > 0 ? _columns : 2;
    const int width = columns * _minimumTileWidth + (columns - 1) * _hSpacing;
    return QSize(width, heightForWidth(width));
}

void RatioGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Geometry g = compute(area.width(), _columns, _minimumTileWidth, _ratio, _hSpacing);
    const Qt::LayoutDirection direction
        = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    for (int i = 0; i < _items.size(); ++i) {
        const int row = i / g.columns;
        const int column = i % g.columns;
        const QRect logical(area.x() + column * (g.tileWidth + _hSpacing),
                            area.y() + row * (g.tileHeight + _vSpacing), g.tileWidth, g.tileHeight);
        _items.at(i)->setGeometry(Bidi::visual(direction, area, logical));
    }
}
