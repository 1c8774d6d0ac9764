/*
 * Places records as tiles in a scrolling view, holding widgets only for the rows in sight.
 * layoutItems takes the tile size from RatioGridLayout::compute, sets the scroll range, derives
 * the visible rows from the scroll value, then recycles the tiles outside them and acquires those
 * inside. rowTop repeats the same arithmetic for scrollToIndex, so a change to the header gap or
 * row pitch must be made in both.
 */
#include "toolkit/record_grid.h"

#include "toolkit/bidi.h"
#include "toolkit/ratio_grid_layout.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;

RecordGrid::RecordGrid(QWidget *parent)
    : RecyclingView(parent)
{
    setObjectName(u"recordGrid"_s);
}

void RecordGrid::setColumns(int columns)
{
    _columns = qMax(0, columns);
    scheduleLayout();
}

void RecordGrid::setMinimumTileWidth(int width)
{
    _minimumTileWidth = qMax(1, width);
    scheduleLayout();
}

void RecordGrid::setAspectRatio(qreal widthOverHeight)
{
    _ratio = widthOverHeight > 0 ? widthOverHeight : 1.0;
    scheduleLayout();
}

void RecordGrid::setSpacing(int horizontal, int vertical)
{
    _hSpacing = qMax(0, horizontal);
    _vSpacing = qMax(0, vertical);
    scheduleLayout();
}

int RecordGrid::columnCount() const
{
    // The arrow keys step by this count to move one line up or down, so it must match what
    // layoutItems uses at the same width.
    return RatioGridLayout::compute(innerWidth(), _columns, _minimumTileWidth, _ratio, _hSpacing).columns;
}

int RecordGrid::rowTop(int index) const
{
    const int width = innerWidth();
    const auto g = RatioGridLayout::compute(width, _columns, _minimumTileWidth, _ratio, _hSpacing);
    const int header = headerHeight(width);
    const int rowsTop = topInset() + contentMargins().top() + header + (header > 0 ? _vSpacing : 0);
    return rowsTop + (index / g.columns) * (g.tileHeight + _vSpacing);
}

void RecordGrid::layoutItems()
{
    // Setting the range below can move the scroll value, which calls scrollContentsBy and would
    // lead back here.
    if (_inLayout)
        return;
    _inLayout = true;
    const int width = innerWidth();
    const auto g = RatioGridLayout::compute(width, _columns, _minimumTileWidth, _ratio, _hSpacing);
    const int header = headerHeight(width);
    const int rowsTop
        = topInset() + contentMargins().top() + header + (header > 0 && _count > 0 ? _vSpacing : 0);
    const int rows = (_count + g.columns - 1) / g.columns;
    const int rowsHeight = rows > 0 ? rows * g.tileHeight + (rows - 1) * _vSpacing : 0;
    const int footerTop = rowsTop + rowsHeight + (footer() && rows > 0 ? _vSpacing : 0);
    const int contentHeight = footerTop + footerHeight(width) + contentMargins().bottom();

    // The range first, so the scroll position is valid for the rows chosen below.
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, qMax(0, contentHeight - viewport()->height()));
    const int scroll = bar->value();
    const int pitch = g.tileHeight + _vSpacing;
    // An empty grid keeps this reversed range: recycleOutside then drops every tile and the loop
    // below does not run.
    int first = -1;
    int last = -2;
    if (rows > 0) {
        // Tiles 162 high with a gap of 16 give a pitch of 178. With rowsTop 100, scroll 500 and a
        // viewport of 400, the rows run from 400 / 178 = 2 to 800 / 178 = 4; in 3 columns that is
        // records 6 to 14, cut to 12 when there are 13.
        const int firstRow = qBound(0, (scroll - rowsTop) / pitch, rows - 1);
        const int lastRow = qBound(0, (scroll + viewport()->height() - rowsTop) / pitch, rows - 1);
        first = firstRow * g.columns;
        last = qMin(_count - 1, (lastRow + 1) * g.columns - 1);
    }
    // Comes before acquire, so tiles that left the view are reused rather than made anew.
    recycleOutside(first, last);
    const QRect area(contentMargins().left(), 0, width, 1);
    for (int i = qMax(0, first); i <= last; ++i) {
        QWidget *tile = acquire(i);
        if (!tile)
            break;
        const int row = i / g.columns;
        const int column = i % g.columns;
        const QRect logical(area.x() + column * (g.tileWidth + _hSpacing), rowsTop + row * pitch - scroll,
                            g.tileWidth, g.tileHeight);
        tile->setGeometry(Bidi::visual(layoutDirection(), QRect(area.x(), logical.y(), width, 1), logical));
    }
    finishLayout(first, last, contentHeight);
    placeHeaderAndFooter(topInset() + contentMargins().top(), footerTop, width);
    _inLayout = false;
}
