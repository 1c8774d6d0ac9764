#include "toolkit/recycling_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

RecyclingView::RecyclingView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));

    _refresh = new RefreshControl(this);
    connect(_refresh, &RefreshControl::refreshingChanged, this, &RecyclingView::refreshingChanged);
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
