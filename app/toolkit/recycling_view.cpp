#include "toolkit/recycling_view.h"

#include "toolkit/record_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// The keyboard walks a recycling view's records, not just the rows in sight: Tab,
// Shift+Tab and the arrow keys move from a row to the next or the previous record in
// order, making and scrolling its row into sight; Tab into the view enters at the first
// record in sight (Shift+Tab at the last), whichever row widget the focus chain meets
// first; and a row that takes the focus is scrolled fully into sight. One filter on the
// application does it for every view, through the views' public parts.

bool recyclingIsTabStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
        && !widget->focusProxy();
}

// The widget Tab (or Shift+Tab) would focus after `from` in its window, as Qt walks it.
QWidget *recyclingTabStopAfter(QWidget *from, bool next)
{
    QWidget *window = from->window();
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (recyclingIsTabStop(w) && window->isAncestorOf(w))
            return w;
    }
    return nullptr;
}

struct RecordAt
{
    RecyclingView *view = nullptr;
    int index = -1; // -1: the view itself, its header or its footer
};

// The recycling view around `widget` and the record whose row holds it.
RecordAt recyclingRecordAt(QWidget *widget)
{
    for (QWidget *up = widget; up; up = up->parentWidget()) {
        auto *view = qobject_cast<RecyclingView *>(up);
        if (!view)
            continue;
        if (!view->viewport()->isAncestorOf(widget))
            return { view, -1 };
        const auto [first, last] = view->visibleRange();
        for (int i = first; i <= last; ++i) {
            QWidget *row = view->rowWidget(i);
            if (row && (row == widget || row->isAncestorOf(widget)))
                return { view, i };
        }
        return { view, -1 };
    }
    return {};
}

void recyclingBringIntoSight(RecyclingView *view, int index)
{
    if (index < 0 || index >= view->count())
        return;
    if (!view->rowWidget(index))
        view->scrollToIndex(index);
    QWidget *row = view->rowWidget(index);
    if (!row)
        return;
    QScrollBar *bar = view->verticalScrollBar();
    const QRect box = row->geometry();
    const int height = view->viewport()->height();
    if (box.top() < 0)
        bar->setValue(bar->value() + box.top());
    else if (box.bottom() >= height)
        bar->setValue(bar->value() + qMin(box.top(), box.bottom() + 1 - height));
}

// Makes record `index`'s row, scrolls it into sight and focuses its first (or last)
// control; false when it has none.
bool recyclingFocusRecord(RecyclingView *view, int index, bool first)
{
    recyclingBringIntoSight(view, index);
    QWidget *row = view->rowWidget(index);
    if (!row)
        return false;
    QWidget *stop = recyclingIsTabStop(row) ? row : nullptr;
    for (QWidget *w = row->nextInFocusChain(); w && w != row; w = w->nextInFocusChain()) {
        if (!row->isAncestorOf(w) || !recyclingIsTabStop(w))
            continue;
        if (!stop || !first)
            stop = w;
        if (first)
            break;
    }
    if (!stop)
        return false;
    stop->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

class RecyclingKeys : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            // The style hears it too, after the widget.
            if (watched->isWidgetType())
                _previous = static_cast<QWidget *>(watched);
            break;
        case QEvent::FocusIn:
            _focusIn(qobject_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::KeyPress: {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->hasFocus())
                return _keyPress(widget, static_cast<QKeyEvent *>(event));
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> _previous;

    void _focusIn(QWidget *widget, Qt::FocusReason reason)
    {
        if (!widget)
            return;
        const RecordAt at = recyclingRecordAt(widget);
        if (!at.view)
            return;
        QPointer<RecyclingView> view = at.view;
        const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        const bool fromOutside = !_previous || !at.view->isAncestorOf(_previous);
        if (byTab && fromOutside) {
            const bool forward = reason == Qt::TabFocusReason;
            const auto [first, last] = at.view->visibleRange();
            const int entry = forward ? first : last;
            if (entry >= 0 && entry != at.index) {
                // After the focus change is done.
                QMetaObject::invokeMethod(
                    at.view,
                    [view, entry, forward] {
                        if (view)
                            recyclingFocusRecord(view, entry, forward);
                    },
                    Qt::QueuedConnection);
                return;
            }
        }
        if (at.index >= 0) {
            // A row partly out of sight comes into it, after the focus change is done.
            QPointer<QWidget> focused = widget;
            QMetaObject::invokeMethod(
                at.view,
                [view, focused] {
                    if (!view || !focused || !focused->hasFocus())
                        return;
                    const RecordAt now = recyclingRecordAt(focused);
                    if (now.view == view && now.index >= 0)
                        recyclingBringIntoSight(view, now.index);
                },
                Qt::QueuedConnection);
        }
    }

    bool _keyPress(QWidget *widget, QKeyEvent *event)
    {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const bool tab = event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
        const bool backtab = event->key() == Qt::Key_Backtab
            || (event->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
        if (tab || backtab)
            return _tab(widget, tab);
        if (modifiers != Qt::NoModifier)
            return false;
        const RecordAt at = recyclingRecordAt(widget);
        // Arrows move between records from a row or a button in it; fields keep their own.
        if (!at.view || at.index < 0 || !qobject_cast<QAbstractButton *>(widget))
            return false;
        auto *grid = qobject_cast<RecordGrid *>(at.view);
        const int perLine = grid ? qMax(1, grid->columnCount()) : 1;
        const bool rtl = at.view->layoutDirection() == Qt::RightToLeft;
        int step = 0;
        switch (event->key()) {
        case Qt::Key_Down:
            step = perLine;
            break;
        case Qt::Key_Up:
            step = -perLine;
            break;
        case Qt::Key_Right:
            step = perLine > 1 ? (rtl ? -1 : 1) : 0;
            break;
        case Qt::Key_Left:
            step = perLine > 1 ? (rtl ? 1 : -1) : 0;
            break;
        default:
            return false;
        }
        if (step == 0)
            return false;
        event->accept();
        const int target = at.index + step;
        if (target >= 0 && target < at.view->count())
            recyclingFocusRecord(at.view, target, true);
        return true;
    }

    bool _tab(QWidget *widget, bool next)
    {
        const RecordAt at = recyclingRecordAt(widget);
        if (!at.view || !at.view->viewport()->isAncestorOf(widget))
            return false; // outside the view, or the view itself: Qt's own order
        RecyclingView *view = at.view;
        const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
        QWidget *header = view->header();
        QWidget *footer = view->footer();
        QWidget *region = nullptr; // the header or the footer that holds the focus
        if (at.index < 0)
            region = header && header->isAncestorOf(widget) ? header : footer;
        // Within a row, the header or the footer, Tab goes on to its next control.
        QWidget *candidate = recyclingTabStopAfter(widget, next);
        if (candidate) {
            const RecordAt lands = recyclingRecordAt(candidate);
            if (at.index >= 0 ? (lands.view == view && lands.index == at.index)
                              : region->isAncestorOf(candidate))
                return false;
        }
        const auto [first, last] = view->visibleRange();
        if (at.index >= 0) {
            // On to the next record's row, made and scrolled into sight if needed; a few
            // records without a control are passed over.
            for (int step = 1; step <= 8; ++step) {
                const int target = next ? at.index + step : at.index - step;
                if (target < 0 || target >= view->count())
                    break;
                if (recyclingFocusRecord(view, target, next))
                    return true;
            }
        } else if (region == header ? next : !next) {
            // From the header forward (the footer back) into the rows in sight.
            if ((next ? first : last) >= 0 && recyclingFocusRecord(view, next ? first : last, next))
                return true;
        }
        // Past the rows: the footer's first control going on, the header's last going back.
        QWidget *beyond = next ? footer : header;
        if (beyond && beyond != region && beyond->isVisible()) {
            for (QWidget *w = beyond->nextInFocusChain(); w && w != beyond; w = w->nextInFocusChain()) {
                if (!beyond->isAncestorOf(w) || !recyclingIsTabStop(w))
                    continue;
                QWidget *stop = w;
                if (!next) {
                    // The header's last control.
                    for (QWidget *v = w->nextInFocusChain(); v && beyond->isAncestorOf(v);
                         v = v->nextInFocusChain()) {
                        if (recyclingIsTabStop(v))
                            stop = v;
                    }
                }
                stop->setFocus(reason);
                return true;
            }
        }
        // Out of the view: the first control after it (before it) in the window's order.
        for (QWidget *w = recyclingTabStopAfter(view, next); w && w != view;
             w = recyclingTabStopAfter(w, next)) {
            if (!view->isAncestorOf(w)) {
                w->setFocus(reason);
                return true;
            }
        }
        return false;
    }
};

void installRecyclingKeys()
{
    static QPointer<RecyclingKeys> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = new RecyclingKeys(app);
    app->installEventFilter(installed);
}

} // namespace

RecyclingView::RecyclingView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(u"QAbstractScrollArea { background: transparent; }"_s);

    _refresh = new RefreshControl(this);
    connect(_refresh, &RefreshControl::refreshingChanged, this, &RecyclingView::refreshingChanged);
    installRecyclingKeys();
}

RecyclingView::~RecyclingView() = default;

void RecyclingView::setRowFactory(RowFactory factory)
{
    _factory = std::move(factory);
}

void RecyclingView::setRowBinder(RowBinder binder)
{
    _binder = std::move(binder);
    _kept = {};
    ++_generation;
    scheduleLayout();
}

void RecyclingView::setCount(int count)
{
    _kept = {};
    _setCount(count, {});
}

void RecyclingView::_setCount(int count, const std::function<bool(int)> &unchanged)
{
    _count = qMax(0, count);
    const quint64 previous = _generation++; // every row in sight is bound again, unless
    if (unchanged) {
        // ... it shows an unchanged record: bound now, it stays as it is.
        for (auto it = _bound.cbegin(); it != _bound.cend(); ++it) {
            if (it.key() < _count && _boundGeneration.value(it.value()) == previous && unchanged(it.key()))
                _boundGeneration.insert(it.value(), _generation);
        }
    }
    if (_nearEndSignalledFor > _count)
        _nearEndSignalledFor = -1;
    if (isVisible())
        layoutItems();
    else
        scheduleLayout();
}

void RecyclingView::setHeader(QWidget *header)
{
    if (_header)
        _header->deleteLater();
    _header = header;
    if (header) {
        header->setParent(viewport());
        header->installEventFilter(this);
        header->show();
    }
    scheduleLayout();
}

void RecyclingView::setFooter(QWidget *footer)
{
    if (_footer)
        _footer->deleteLater();
    _footer = footer;
    if (footer) {
        footer->setParent(viewport());
        footer->installEventFilter(this);
        footer->show();
    }
    scheduleLayout();
}

void RecyclingView::setTopInset(int inset)
{
    _topInset = qMax(0, inset);
    scheduleLayout();
}

void RecyclingView::setContentMargins(const QMargins &margins)
{
    _margins = margins;
    scheduleLayout();
}

void RecyclingView::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

void RecyclingView::scrollToIndex(int index)
{
    if (index < 0 || index >= _count)
        return;
    layoutItems();
    verticalScrollBar()->setValue(rowTop(index));
}

void RecyclingView::setNearEndThreshold(int rows)
{
    _nearEndThreshold = qMax(0, rows);
}

int RecyclingView::innerWidth() const
{
    return qMax(1, viewport()->width() - _margins.left() - _margins.right());
}

int RecyclingView::measure(QWidget *widget, int width) const
{
    const int h = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return qMax(1, qMax(h, widget->minimumHeight()));
}

int RecyclingView::headerHeight(int width) const
{
    return _header && !_header->isHidden() ? measure(_header, width) : 0;
}

int RecyclingView::footerHeight(int width) const
{
    return _footer && !_footer->isHidden() ? measure(_footer, width) : 0;
}

void RecyclingView::placeHeaderAndFooter(int headerTop, int footerTop, int width)
{
    const int scroll = verticalScrollBar()->value();
    if (_header && !_header->isHidden())
        _header->setGeometry(_margins.left(), headerTop - scroll, width, headerHeight(width));
    if (_footer && !_footer->isHidden())
        _footer->setGeometry(_margins.left(), footerTop - scroll, width, footerHeight(width));
}

QWidget *RecyclingView::acquire(int index)
{
    QWidget *row = _bound.value(index);
    if (!row) {
        if (!_pool.empty()) {
            row = _pool.back();
            _pool.pop_back();
        } else {
            if (!_factory)
                return nullptr;
            row = _factory();
            row->setParent(viewport());
            row->installEventFilter(this);
        }
        _bound.insert(index, row);
        _boundGeneration.insert(row, 0);
    }
    if (_boundGeneration.value(row) != _generation) {
        _boundGeneration.insert(row, _generation);
        if (_binder) {
            _binder(row, index);
            ++_bindCount;
        }
    }
    if (row->isHidden())
        row->show();
    return row;
}

void RecyclingView::recycleOutside(int first, int last)
{
    for (auto it = _bound.begin(); it != _bound.end();) {
        if (it.key() < first || it.key() > last || it.key() >= _count) {
            QWidget *row = it.value();
            row->hide();
            _boundGeneration.insert(row, 0);
            _pool.push_back(row);
            it = _bound.erase(it);
        } else {
            ++it;
        }
    }
}

void RecyclingView::finishLayout(int first, int last, int contentHeight)
{
    _first = first;
    _last = last;
    QScrollBar *bar = verticalScrollBar();
    const int viewportHeight = viewport()->height();
    bar->setPageStep(viewportHeight);
    bar->setRange(0, qMax(0, contentHeight - viewportHeight));
    if (_count > 0 && last >= 0 && last >= _count - 1 - _nearEndThreshold && _nearEndSignalledFor != _count) {
        _nearEndSignalledFor = _count;
        // After the layout, so a handler that adds rows does not run inside it.
        QMetaObject::invokeMethod(this, &RecyclingView::nearEnd, Qt::QueuedConnection);
    }
}

void RecyclingView::scheduleLayout()
{
    if (_layoutScheduled)
        return;
    _layoutScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _layoutScheduled = false;
            // A hidden view (a tab behind another) makes and measures no rows: it lays
            // them out when it is shown, at the size it is shown at.
            if (isVisible())
                layoutItems();
        },
        Qt::QueuedConnection);
}

void RecyclingView::scrollContentsBy(int, int)
{
    if (!_inLayout)
        layoutItems();
}

void RecyclingView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutItems();
}

void RecyclingView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    layoutItems();
}

void RecyclingView::changeEvent(QEvent *event)
{
    // A change of language may turn the direction (tiles change sides) and the font
    // (rows change height).
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        scheduleLayout();
    QAbstractScrollArea::changeEvent(event);
}

bool RecyclingView::eventFilter(QObject *watched, QEvent *event)
{
    // A row, the header or the footer that changes its size inside asks for a new layout.
    if (event->type() == QEvent::LayoutRequest && watched != this && watched != viewport())
        scheduleLayout();
    return QAbstractScrollArea::eventFilter(watched, event);
}
