#include "toolkit/record_list.h"

#include <QScrollBar>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultEstimate = 80;

} // namespace

RecordList::RecordList(QWidget *parent)
    : RecyclingView(parent)
{
    setObjectName(u"recordList"_s);
}

void RecordList::setSpacing(int spacing)
{
    _spacing = qMax(0, spacing);
    _offsetsDirty = true;
    scheduleLayout();
}

int RecordList::_heightOf(int index) const
{
    const int measured = _heights[std::size_t(index)];
    if (measured >= 0)
        return measured;
    return _measuredCount > 0 ? int(_measuredSum / _measuredCount) : kDefaultEstimate;
}

void RecordList::_updateOffsets() const
{
    if (!_offsetsDirty && _offsets.size() == _heights.size() + 1)
        return;
    _offsets.resize(_heights.size() + 1);
    int y = 0;
    for (std::size_t i = 0; i < _heights.size(); ++i) {
        _offsets[i] = y;
        y += _heightOf(int(i)) + _spacing;
    }
    _offsets[_heights.size()] = y;
    _offsetsDirty = false;
}

int RecordList::_rowsTop(int width) const
{
    const int header = headerHeight(width);
    return topInset() + contentMargins().top() + header + (header > 0 && _count > 0 ? _spacing : 0);
}

int RecordList::rowTop(int index) const
{
    _updateOffsets();
    return _rowsTop(innerWidth()) + _offsets[std::size_t(qBound(0, index, _count))];
}

void RecordList::layoutItems()
{
    if (_inLayout)
        return;
    _inLayout = true;
    const int width = innerWidth();
    if (_heights.size() != std::size_t(_count)) {
        _heights.resize(std::size_t(_count), -1);
        _offsetsDirty = true;
    }
    // A change of width changes row heights; the ones known stay as estimates until
    // each row is measured again in sight (rows in sight always are).
    QScrollBar *bar = verticalScrollBar();
    const int viewportHeight = viewport()->height();
    const int rowsTop = _rowsTop(width);
    const auto contentHeight = [&] {
        const int rowsHeight = _count > 0 ? _offsets[std::size_t(_count)] - _spacing : 0;
        const int footerTop = rowsTop + rowsHeight + (footer() && _count > 0 ? _spacing : 0);
        return footerTop + footerHeight(width) + contentMargins().bottom();
    };
    int first = -1;
    int last = -2;
    // A view scrolled to the very end stays at the end while rows are measured.
    const bool atEnd = bar->maximum() > 0 && bar->value() >= bar->maximum();

    // Measuring rows can change the heights above and below, hence a few passes;
    // the second one rarely changes anything.
    for (int pass = 0; pass < 4; ++pass) {
        _updateOffsets();
        bar->setRange(0, qMax(0, contentHeight() - viewportHeight));
        if (_count == 0)
            break;
        const int scroll = bar->value();
        // The first row whose bottom is below the top edge anchors the view.
        const int target = scroll - rowsTop;
        auto it = std::upper_bound(_offsets.begin(), _offsets.begin() + _count, target);
        int anchor = qBound(0, int(std::distance(_offsets.begin(), it)) - 1, _count - 1);
        if (anchor < _count - 1 && _offsets[std::size_t(anchor)] + _heightOf(anchor) <= target)
            ++anchor;
        const int anchorDelta = rowsTop + _offsets[std::size_t(anchor)] - scroll;
        // Rows that went out of sight give their widgets back before new ones are needed.
        int expectedLast = anchor;
        while (expectedLast + 1 < _count
               && rowsTop + _offsets[std::size_t(expectedLast + 1)] < scroll + viewportHeight)
            ++expectedLast;
        recycleOutside(anchor, expectedLast);

        bool changed = false;
        int y = rowsTop + _offsets[std::size_t(anchor)];
        int i = anchor;
        for (; i < _count && y < scroll + viewportHeight; ++i) {
            QWidget *row = acquire(i);
            if (!row)
                break;
            const int h = measure(row, width);
            int &known = _heights[std::size_t(i)];
            if (known != h) {
                if (known < 0) {
                    _measuredSum += h;
                    ++_measuredCount;
                } else {
                    _measuredSum += h - known;
                }
                known = h;
                changed = true;
            }
            y += h + _spacing;
        }
        first = anchor;
        last = i - 1;
        if (!changed)
            break;
        // Keep the anchor row where it was on screen, then look again.
        _offsetsDirty = true;
        _updateOffsets();
        bar->setRange(0, qMax(0, contentHeight() - viewportHeight));
        bar->setValue(atEnd ? bar->maximum() : rowsTop + _offsets[std::size_t(anchor)] - anchorDelta);
    }
    recycleOutside(first, last);

    _updateOffsets();
    const int rowsHeight = _count > 0 ? _offsets[std::size_t(_count)] - _spacing : 0;
    const int footerTop = rowsTop + rowsHeight + (footer() && _count > 0 ? _spacing : 0);
    finishLayout(first, last, contentHeight());

    const int scroll = bar->value();
    const int left = contentMargins().left();
    for (int i = qMax(first, 0); i <= last; ++i) {
        if (QWidget *row = rowWidget(i))
            row->setGeometry(left, rowsTop + _offsets[std::size_t(i)] - scroll, width,
                             _heights[std::size_t(i)]);
    }
    placeHeaderAndFooter(topInset() + contentMargins().top(), footerTop, width);
    _inLayout = false;
}
