/*
 * Shows pages side by side and slides between them by drag, sideways wheel, arrow keys or call.
 * The shared state is _position, a fractional page index: 1.25 is a quarter of the way from page 1
 * to page 2. Jumps, drags and animation steps go through _setPosition(), which clamps it, places
 * the pages and reports a new nearest page. Whatever sets the position directly stops the
 * animation first, or its next step would overwrite the value.
 */
#include "toolkit/page_view.h"

#include "toolkit/bidi.h"
#include "toolkit/motion.h"

#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

using namespace Qt::StringLiterals;

PageView::PageView(QWidget *parent)
    : QWidget(parent)
    , _animation(new QVariantAnimation(this))
{
    setObjectName(u"pageView"_s);
    setFocusPolicy(Qt::StrongFocus);
    _animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { _setPosition(value.toReal()); });
}

void PageView::addPage(QWidget *page)
{
    // setParent() hides the page; _place() then shows it if it is in sight.
    page->setParent(this);
    _pages.append(page);
    _place();
}

void PageView::setCurrentIndex(int index)
{
    if (_pages.isEmpty())
        return;
    _animation->stop();
    _setPosition(qBound(0, index, count() - 1));
}

void PageView::animateToPage(int index, int durationMs)
{
    if (_pages.isEmpty())
        return;
    index = qBound(0, index, count() - 1);
    _animation->stop();
    durationMs = motion::duration(durationMs);
    // The + 1 on both sides is there because qFuzzyCompare() is unreliable when a value is 0, as
    // it is on the first page.
    if (durationMs <= 0 || qFuzzyCompare(_position + 1, qreal(index) + 1)) {
        _setPosition(index);
        return;
    }
    _animation->setDuration(durationMs);
    _animation->setStartValue(_position);
    _animation->setEndValue(qreal(index));
    _animation->start();
}

bool PageView::isAnimating() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

void PageView::_setPosition(qreal position)
{
    _position = qBound(0.0, position, qreal(qMax(0, count() - 1)));
    _place();
    // The report comes when the nearest page changes, about halfway through a slide, not when the
    // slide ends.
    const int nearest = int(std::lround(_position));
    if (nearest != _reported) {
        _reported = nearest;
        Q_EMIT currentChanged(nearest);
    }
}

void PageView::_place()
{
    const int w = width();
    for (int i = 0; i < _pages.size(); ++i) {
        const qreal offset = (i - _position) * w;
        QWidget *page = _pages[i];
        // At position 1.25 and width 400, pages 0 to 3 lie at -500, -100, 300 and 700, so only 1
        // and 2 are shown.
        const bool inSight = std::abs(offset) < w;
        page->setVisible(inSight);
        if (!inSight)
            continue;
        const QRect logical(int(std::lround(offset)), 0, w, height());
        page->setGeometry(Bidi::visual(this, logical));
    }
}

void PageView::_settle()
{
    animateToPage(int(std::lround(_position)), 200);
}

void PageView::resizeEvent(QResizeEvent *)
{
    _place();
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _animation->stop();
    _dragging = true;
    _dragStartX = event->position().x();
    _dragStartPosition = _position;
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!_dragging || width() <= 0)
        return;
    // Dragging toward the start edge brings the next page.
    const qreal dx = (event->position().x() - _dragStartX) * Bidi::forward(this);
    // Measured from the press, not the last move, so rounding does not add up: with a width of
    // 400, dx = -100 adds 0.25.
    _setPosition(_dragStartPosition - dx / width());
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_dragging)
        return QWidget::mouseReleaseEvent(event);
    _dragging = false;
    const qreal moved = _position - _dragStartPosition;
    if (std::abs(moved) > 0.2) {
        // The 0.001 makes a whole start position yield its neighbour: from 1 the target is 2 or 0.
        // A drag that caught a slide at 1.4 goes to 2 or 1.
        const int target
            = int(moved > 0 ? std::ceil(_dragStartPosition + 0.001) : std::floor(_dragStartPosition - 0.001));
        animateToPage(target, 250);
    } else {
        _settle();
    }
}

void PageView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A mainly vertical turn is left to the parent, so that a scrolling area around the pages can
    // use it.
    if (std::abs(delta.x()) <= std::abs(delta.y())) {
        event->ignore();
        return;
    }
    _wheelTravel += delta.x() * Bidi::forward(this);
    // Small touchpad deltas add up until they reach 120, one notch of a common mouse wheel; what
    // exceeds it is dropped.
    if (std::abs(_wheelTravel) >= 120) {
        animateToPage(_reported + (_wheelTravel < 0 ? 1 : -1));
        _wheelTravel = 0;
    }
    event->accept();
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    if (event->key() == Qt::Key_Right)
        step = Bidi::forward(this);
    else if (event->key() == Qt::Key_Left)
        step = -Bidi::forward(this);
    if (step == 0)
        return QWidget::keyPressEvent(event);
    // May be one outside the pages at either end; animateToPage() clamps it.
    animateToPage(_reported + step);
}

void PageView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        _place();
    QWidget::changeEvent(event);
}
