/*
 * Lays a shrinking header over a scroll area and keeps its height in step with the scroll
 * position. Scroll bar signals, the view's resize and layout events, and the setters all lead to
 * _follow, which derives everything afresh from the current scroll value. The layers are the
 * background at the bottom, the veil over it and the bar on top. The header is a child of the
 * view, not of its viewport, so the content scrolls beneath it.
 */
#include "toolkit/collapsing_header.h"

#include "toolkit/design_tokens.h"
#include "toolkit/recycling_view.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// Over the background, the page surface comes in as the header collapses, so the
// pinned bar stays readable.
class Veil : public QWidget
{
public:
    explicit Veil(QWidget *parent)
        : QWidget(parent)
    {
        // Clicks pass through to the background underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    qreal opacity = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor veil = DesignTokens::current().surface;
        veil.setAlphaF(opacity);
        painter.fillRect(rect(), veil);
    }
};

} // namespace

CollapsingHeader::CollapsingHeader(QAbstractScrollArea *view, int expandedHeight, int collapsedHeight)
    : QWidget(view)
    , _view(view)
    , _expanded(qMax(1, expandedHeight))
    , _collapsed(qBound(0, collapsedHeight, expandedHeight))
{
    setObjectName(u"collapsingHeader"_s);
    _veil = new Veil(this);
    if (auto *recycling = qobject_cast<RecyclingView *>(view))
        recycling->setTopInset(_expanded);
    view->installEventFilter(this);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CollapsingHeader::_follow);
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CollapsingHeader::_follow);
    _follow();
    show();
    raise();
}

// The header takes ownership and drops the previous background. Null leaves none, and the veil
// then stays opaque.
void CollapsingHeader::setBackground(QWidget *background)
{
    if (_background)
        _background->deleteLater();
    _background = background;
    if (background) {
        background->setParent(this);
        // setParent puts the widget on top of its siblings and hides it, so it must be moved below
        // the veil and shown again. This also keeps it under a bar that was set earlier.
        background->stackUnder(_veil);
        background->show();
    }
    _follow();
}

void CollapsingHeader::setBar(QWidget *bar)
{
    // Deleted later, so a button inside the old bar can trigger its replacement.
    if (_bar)
        _bar->deleteLater();
    _bar = bar;
    if (bar) {
        bar->setParent(this);
        bar->raise();
        bar->show();
    }
    _follow();
}

void CollapsingHeader::_follow()
{
    if (!_view)
        return;
    const QRect area = _view->viewport()->geometry();
    const int scroll = _view->verticalScrollBar()->value();
    // With heights 180 and 56, a scroll of 100 gives 80, and anything from 124 on gives 56.
    const int height = qBound(_collapsed, _expanded - scroll, _expanded);
    setGeometry(area.left(), area.top(), area.width(), height);
    if (_background)
        _background->setGeometry(0, 0, area.width(), height);
    _veil->setGeometry(0, 0, area.width(), height);
    if (_bar)
        _bar->setGeometry(0, 0, area.width(), qMax(_collapsed, 1));
    const qreal range = _expanded - _collapsed;
    // In that example progress is 100 / 124, about 0.81. Equal heights leave no range to divide by
    // and count as collapsed.
    const qreal progress = range > 0 ? qBound(0.0, (_expanded - height) / range, 1.0) : 1.0;
    raise();
    static_cast<Veil *>(_veil)->opacity = _background ? progress : 1.0;
    _veil->update();
    // Shifted by one because qFuzzyCompare is of no use next to zero. The first call runs in the
    // constructor, before anyone can connect, so a listener should read progress() once itself.
    if (!qFuzzyCompare(progress + 1, _progress + 1)) {
        _progress = progress;
        Q_EMIT progressChanged(progress);
    }
}

bool CollapsingHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _view && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        _follow();
    return QWidget::eventFilter(watched, event);
}
