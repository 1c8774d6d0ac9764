#include "toolkit/recycling_view.h"

#include "toolkit/design_tokens.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <exception>

namespace {

// A thin line along the top that runs while a refresh is under way.
class RefreshLine : public QWidget
{
public:
    explicit RefreshLine(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("refreshIndicator"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    qreal phase = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor accent = DesignTokens::current().accent;
        QColor track = accent;
        track.setAlphaF(0.2);
        painter.fillRect(rect(), track);
        const qreal w = width() * 0.35;
        const qreal x = -w + (width() + w) * phase;
        painter.fillRect(QRectF(x, 0, w, height()), accent);
    }
};

} // namespace

RecyclingView::RecyclingView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));

    _refreshAction = new QAction(this);
    _refreshAction->setObjectName(QStringLiteral("refreshAction"));
    _refreshAction->setShortcut(QKeySequence::Refresh);
    _refreshAction->setShortcutContext(Qt::WindowShortcut);
    _refreshAction->setEnabled(false);
    addAction(_refreshAction);
    connect(_refreshAction, &QAction::triggered, this, [this] { _runRefresh(); });

    auto *line = new RefreshLine(this);
    line->hide();
    _progress = line;
    _progressAnimation = new QVariantAnimation(this);
    _progressAnimation->setStartValue(0.0);
    _progressAnimation->setEndValue(1.0);
    _progressAnimation->setDuration(1100);
    _progressAnimation->setLoopCount(-1);
    connect(_progressAnimation, &QVariantAnimation::valueChanged, line, [line](const QVariant &value) {
        line->phase = value.toReal();
        line->update();
    });

    _refreshDone.complete(QVariant());
}

RecyclingView::~RecyclingView()
{
    _refreshDone.complete(QVariant());
}

void RecyclingView::setRowFactory(RowFactory factory)
{
    _factory = std::move(factory);
}

void RecyclingView::setRowBinder(RowBinder binder)
{
    _binder = std::move(binder);
    ++_generation;
    scheduleLayout();
}

void RecyclingView::setCount(int count)
{
    _count = qMax(0, count);
    ++_generation; // every row in sight is bound again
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
        if (_binder)
            _binder(row, index);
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
    if (_progress)
        _progress->setGeometry(viewport()->geometry().left(), viewport()->geometry().top(),
                               viewport()->width(), 3);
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

void RecyclingView::setRefreshHandler(RefreshHandler handler)
{
    _refreshHandler = std::move(handler);
    _refreshAction->setEnabled(bool(_refreshHandler));
}

QCoro::Task<> RecyclingView::refresh()
{
    _runRefresh();
    return _wait(_refreshDone);
}

void RecyclingView::_runRefresh()
{
    if (_refreshing || !_refreshHandler)
        return; // a refresh under way is shared
    _refreshDone = PendingResult();
    _setRefreshing(true);
    _runHandler(QPointer<RecyclingView>(this), _refreshHandler, _refreshDone);
}

QCoro::Task<> RecyclingView::_runHandler(QPointer<RecyclingView> view, RefreshHandler handler,
                                         PendingResult done)
{
    try {
        co_await handler();
    } catch (const std::exception &error) {
        // Providers report their own failures; a refresh never throws into the loop.
        qWarning("refresh failed: %s", error.what());
    }
    if (view)
        view->_setRefreshing(false);
    done.complete(QVariant());
}

QCoro::Task<> RecyclingView::_wait(PendingResult done)
{
    co_await done;
}

void RecyclingView::_setRefreshing(bool refreshing)
{
    if (_refreshing == refreshing)
        return;
    _refreshing = refreshing;
    _progress->setVisible(refreshing);
    _progress->raise();
    if (refreshing)
        _progressAnimation->start();
    else
        _progressAnimation->stop();
    Q_EMIT refreshingChanged(refreshing);
}
