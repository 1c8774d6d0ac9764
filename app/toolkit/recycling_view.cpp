#include "toolkit/recycling_view.h"

#include "toolkit/focus_order.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/radio_group.h"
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

// Scrolls so that `widget` (a row, a control of the header or the footer) shows whole,
// or its top when it is taller than the view.
void recyclingReveal(RecyclingView *view, QWidget *widget)
{
    QScrollBar *bar = view->verticalScrollBar();
    const QRect box(widget->mapTo(view->viewport(), QPoint(0, 0)), widget->size());
    const int height = view->viewport()->height();
    if (box.top() < 0)
        bar->setValue(bar->value() + box.top());
    else if (box.bottom() >= height)
        bar->setValue(bar->value() + qMin(box.top(), box.bottom() + 1 - height));
}

void recyclingBringIntoSight(RecyclingView *view, int index)
{
    if (index < 0 || index >= view->count())
        return;
    if (!view->rowWidget(index))
        view->scrollToIndex(index);
    if (QWidget *row = view->rowWidget(index))
        recyclingReveal(view, row);
}

// The Tab stops inside `region` (itself included) in the order they stand in it: a row,
// the header or the footer reads as it is laid out, whatever order the window's focus
// chain took (a control added after the page was built joins the chain at its end).
QList<QWidget *> recyclingStopsIn(QWidget *region)
{
    QList<QWidget *> stops;
    const auto walk = [&stops](QWidget *widget, const auto &self) -> void {
        if (!widget->isVisible())
            return;
        if (recyclingIsTabStop(widget))
            stops.append(widget);
        for (QObject *child : widget->children()) {
            if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
                self(static_cast<QWidget *>(child), self);
        }
    };
    walk(region, walk);
    return stops;
}

// The first (or last) Tab stop inside `region` (itself included).
QWidget *recyclingStopIn(QWidget *region, bool first)
{
    const QList<QWidget *> stops = recyclingStopsIn(region);
    if (stops.isEmpty())
        return nullptr;
    return first ? stops.first() : stops.last();
}

// Makes record `index`'s row, scrolls it into sight and focuses its first (or last)
// control; false when it has none.
bool recyclingFocusRecord(RecyclingView *view, int index, bool first)
{
    recyclingBringIntoSight(view, index);
    QWidget *row = view->rowWidget(index);
    QWidget *stop = row ? recyclingStopIn(row, first) : nullptr;
    if (!stop)
        return false;
    stop->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Focuses the first control of the records from `from` on (or back); a few records without
// a control (a group's heading) are passed over.
bool recyclingFocusRecordFrom(RecyclingView *view, int from, bool next)
{
    for (int step = 0; step < 8; ++step) {
        const int index = next ? from + step : from - step;
        if (index < 0 || index >= view->count())
            return false;
        if (recyclingFocusRecord(view, index, next))
            return true;
    }
    return false;
}

// Focuses the first (or last) control of the header or the footer; false when it has none.
bool recyclingFocusRegion(QWidget *region, bool next)
{
    if (!region || region->isHidden())
        return false;
    QWidget *stop = recyclingStopIn(region, next);
    if (!stop)
        return false;
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// The controls on the view itself, outside its rows (a collapsing header's way back, over
// the top of the list): they come before the list's header.
QList<QWidget *> recyclingLeadStops(RecyclingView *view)
{
    QList<QWidget *> stops;
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget != view->viewport() && !widget->isWindow())
            stops += recyclingStopsIn(widget);
    }
    return stops;
}

bool recyclingFocusLead(RecyclingView *view, bool next)
{
    const QList<QWidget *> lead = recyclingLeadStops(view);
    if (lead.isEmpty())
        return false;
    (next ? lead.first() : lead.last())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Whether `region` (the header or the footer) shows in the viewport now.
bool recyclingInSight(const RecyclingView *view, const QWidget *region)
{
    return region && !region->isHidden() && region->geometry().intersects(view->viewport()->rect());
}

// Focuses the view's first control going forward (the last going back), in the reading
// order header, records, footer: the header's when it is in sight, else the first record
// in sight with a control, else the footer's. False when nothing inside takes the focus.
bool recyclingEnter(RecyclingView *view, bool next)
{
    if (next && recyclingFocusLead(view, true))
        return true;
    QWidget *near = next ? view->header() : view->footer();
    QWidget *far = next ? view->footer() : view->header();
    if (recyclingInSight(view, near) && recyclingFocusRegion(near, next))
        return true;
    const auto [first, last] = view->visibleRange();
    const int from = first < 0 ? (next ? 0 : view->count() - 1) : (next ? first : last);
    if (recyclingFocusRecordFrom(view, from, next))
        return true;
    return recyclingFocusRegion(near, next) || recyclingFocusRegion(far, next)
        || (!next && recyclingFocusLead(view, false));
}

// Focuses the first control after the view (before it) in the window's order that is not
// inside it and not below an open sheet or dialog; false when there is none.
bool recyclingLeave(RecyclingView *view, bool next)
{
    for (QWidget *w = recyclingTabStopAfter(view, next); w && w != view; w = recyclingTabStopAfter(w, next)) {
        if (!view->isAncestorOf(w) && !ModalOverlay::covers(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// Tab past the view's last control (Shift+Tab before its first) with nothing outside it
// that takes the focus (the view is the whole page): round to its first control (last).
bool recyclingWrap(RecyclingView *view, bool next)
{
    if (next)
        return recyclingFocusLead(view, true) || recyclingFocusRegion(view->header(), true)
            || recyclingFocusRecordFrom(view, 0, true) || recyclingFocusRegion(view->footer(), true);
    return recyclingFocusRegion(view->footer(), false)
        || recyclingFocusRecordFrom(view, view->count() - 1, false)
        || recyclingFocusRegion(view->header(), false) || recyclingFocusLead(view, false);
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
            if (widget && widget->hasFocus()) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !_tabbing) {
                    // The focus changes this key makes, until the event loop turns again.
                    _tabbing = true;
                    QMetaObject::invokeMethod(
                        this, [this] { _tabbing = false; }, Qt::QueuedConnection);
                }
                return _keyPress(widget, static_cast<QKeyEvent *>(event));
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> _previous;
    bool _tabbing = false; // a Tab key is being handled

    void _focusIn(QWidget *widget, Qt::FocusReason reason)
    {
        if (!widget)
            return;
        const RecordAt at = recyclingRecordAt(widget);
        if (!at.view)
            return;
        QPointer<RecyclingView> view = at.view;
        // Moved by the Tab key itself, not by the program with the Tab's reason.
        const bool byTab = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && _tabbing;
        const bool fromOutside = !_previous || (_previous != at.view && !at.view->isAncestorOf(_previous));
        if (byTab && fromOutside) {
            // Tab lands wherever the window's order puts the view's parts (the view itself,
            // the footer made before the rows, rows made after everything else): after the
            // focus change is done, the view's parts go right after it in the order, and
            // the focus goes where Tab leads from the control it came from: to the view's
            // first control in reading order, or past the view.
            const bool forward = reason == Qt::TabFocusReason;
            QPointer<QWidget> landed = widget;
            QPointer<QWidget> from = _previous;
            QMetaObject::invokeMethod(
                at.view,
                [view, landed, from, forward] {
                    if (!view || !landed || !landed->hasFocus())
                        return;
                    focusorder::placeWhereItStands(view);
                    if (from && from->window() == view->window()) {
                        QWidget *expected = recyclingTabStopAfter(from, forward);
                        if (expected && expected != view && !view->isAncestorOf(expected)) {
                            expected->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                            return;
                        }
                    }
                    recyclingEnter(view, forward);
                },
                Qt::QueuedConnection);
            return;
        }
        if (widget != at.view && at.view->viewport()->isAncestorOf(widget)) {
            // A row, or a control of the header or the footer, partly out of sight comes
            // into it, after the focus change is done.
            QPointer<QWidget> focused = widget;
            QMetaObject::invokeMethod(
                at.view,
                [view, focused] {
                    if (!view || !focused || !focused->hasFocus())
                        return;
                    const RecordAt now = recyclingRecordAt(focused);
                    if (now.view != view)
                        return;
                    if (now.index >= 0)
                        recyclingBringIntoSight(view, now.index);
                    else
                        recyclingReveal(view, focused);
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
        // Arrows move between records from a row or a button in it; fields and the
        // choices of a group keep their own.
        if (!at.view || at.index < 0 || !qobject_cast<QAbstractButton *>(widget) || RadioGroup::of(widget))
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

    // Tab inside a view goes header, records, footer, then out of the view; Shift+Tab the
    // other way.
    bool _tab(QWidget *widget, bool next)
    {
        const RecordAt at = recyclingRecordAt(widget);
        if (!at.view)
            return false; // outside every view: Qt's own order
        RecyclingView *view = at.view;
        if (widget == view) {
            // The view itself holds the focus only while nothing inside takes it.
            return (next && recyclingEnter(view, true)) || recyclingLeave(view, next);
        }
        QWidget *header = view->header();
        QWidget *footer = view->footer();
        if (!view->viewport()->isAncestorOf(widget)) {
            // On the view over its rows: on to the list's header, or back out of the view.
            const QList<QWidget *> lead = recyclingLeadStops(view);
            const qsizetype at = lead.indexOf(widget);
            if (at < 0)
                return false; // a scroll bar
            const qsizetype to = next ? at + 1 : at - 1;
            if (to >= 0 && to < lead.size()) {
                lead.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            const bool moved = next
                && (recyclingFocusRegion(header, true) || recyclingFocusRecordFrom(view, 0, true)
                    || recyclingFocusRegion(footer, true));
            return moved || recyclingLeave(view, next) || recyclingWrap(view, next);
        }
        QWidget *region = nullptr; // the row, the header or the footer that holds the focus
        if (at.index >= 0)
            region = view->rowWidget(at.index);
        else if (header && header->isAncestorOf(widget))
            region = header;
        else if (footer && footer->isAncestorOf(widget))
            region = footer;
        if (!region)
            return recyclingLeave(view, next);
        // Within a row, the header or the footer, Tab goes on to its next control.
        const QList<QWidget *> stops = recyclingStopsIn(region);
        if (const qsizetype at = stops.indexOf(widget); at >= 0) {
            const qsizetype to = next ? at + 1 : at - 1;
            if (to >= 0 && to < stops.size()) {
                stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        bool moved = false;
        if (region == header) {
            moved = next && recyclingFocusRecordFrom(view, 0, true);
            moved = moved || (next && recyclingFocusRegion(footer, true));
        } else if (region == footer) {
            moved = !next && recyclingFocusRecordFrom(view, view->count() - 1, false);
            moved = moved || (!next && recyclingFocusRegion(header, false));
        } else {
            moved = recyclingFocusRecordFrom(view, next ? at.index + 1 : at.index - 1, next);
            moved = moved || recyclingFocusRegion(next ? footer : header, next);
        }
        moved = moved || (!next && recyclingFocusLead(view, false));
        return moved || recyclingLeave(view, next) || recyclingWrap(view, next);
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
            // A row that scrolls away with the focus leaves it with the list, which scrolls
            // on with the keys: Qt would hand it to another row, brought back into sight.
            if (QWidget *focused = QApplication::focusWidget();
                focused && (focused == row || row->isAncestorOf(focused)))
                setFocus(Qt::OtherFocusReason);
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
