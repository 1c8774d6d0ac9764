/*
 * Arranges items in wrapping rows and tells Qt how high a given width makes them. Measuring and
 * placing share one pass, _arrange, so heightForWidth and setGeometry break rows at the same items
 * for the same width. The layout owns its items until takeAt hands one out, and a change of items
 * or spacing calls invalidate so that Qt asks for the sizes again.
 */
#include "toolkit/flow_layout.h"

#include "toolkit/bidi.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , _hSpacing(horizontalSpacing)
    , _vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setHorizontalSpacing(int spacing)
{
    _hSpacing = spacing;
    invalidate();
}

void FlowLayout::setVerticalSpacing(int spacing)
{
    _vSpacing = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return int(_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    QLayoutItem *item = _items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return _arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // The largest minimum in each direction rather than a sum, since the narrowest arrangement has
    // one item to a row.
    QSize size;
    for (const QLayoutItem *item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row of everything: what the layout would like with unlimited width.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The gap is added from the second shown item on: widths 40 and 30 with spacing 8 give 40
        // + 38 = 78.
        width += hint.width() + (shown++ > 0 ? _hSpacing : 0);
        height = qMax(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int FlowLayout::_arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Qt::LayoutDirection direction
        = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int x = 0; // from the start edge
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // An item wider than the area is cut to it, and the width stays at least 1 when the
        // margins leave no room.
        const int width = qMin(hint.width(), qMax(1, area.width()));
        // The first item of a row never wraps, so a wide one leaves no empty row above it. With
        // area 100, spacing 8 and widths 60, 30 and 20, the second ends at 98 and stays, while the
        // third would start at 106 and wraps.
        if (x > 0 && x + width > area.width()) {
            x = 0;
            y += rowHeight + _vSpacing;
            rowHeight = 0;
        }
        if (apply) {
            const QRect logical(area.x() + x, y, width, hint.height());
            item->setGeometry(Bidi::visual(direction, area, logical));
        }
        x += width + _hSpacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    const QMargins m = contentsMargins();
    // y began at the rectangle's top plus the top margin, so this is the full height with both
    // margins, wherever the rectangle lies.
    return y + rowHeight - rect.y() + m.bottom();
}
