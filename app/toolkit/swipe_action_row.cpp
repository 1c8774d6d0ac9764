/*
 * Slides a content widget toward the start edge under the mouse and runs an asynchronous action
 * when it is let go far enough. An event filter on the content and its child widgets follows
 * press, move and release; _setOffset() turns the distance into the content's position and the
 * painted strip behind it. _released() either springs back or starts _run(), whose result reaches
 * _finished(). _busy keeps a second swipe from starting meanwhile, and _serial ties a result to
 * the binding it was started for, so reset() must come with each new record.
 */
#include "toolkit/swipe_action_row.h"

#include "toolkit/bidi.h"
#include "toolkit/design_tokens.h"
#include "toolkit/motion.h"

#include <QApplication>
#include <QChildEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cstdlib>
#include <exception>

using namespace Qt::StringLiterals;

SwipeActionRow::SwipeActionRow(QWidget *parent)
    : QWidget(parent)
    , _animation(new QVariantAnimation(this))
{
    setObjectName(u"swipeActionRow"_s);
    _animation->setDuration(motion::duration(180));
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { _setOffset(value.toInt()); });
}

void SwipeActionRow::setContent(QWidget *content)
{
    if (_content)
        _content->deleteLater();
    _content = content;
    if (!content)
        return;
    content->setParent(this);
    _watch(content);
    content->show();
    // No layout manages the content: this call gives it the row's size and the current
    // displacement.
    _setOffset(_offset);
    updateGeometry();
}

void SwipeActionRow::_watch(QObject *object)
{
    // Mouse events go to the innermost widget under the pointer, so the whole subtree is filtered.
    // Installing the filter twice on one object does no harm, as Qt keeps it once.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            _watch(child);
}

void SwipeActionRow::setAction(Action action)
{
    _action = std::move(action);
}

void SwipeActionRow::setBackground(const QColor &color, const QIcon &icon)
{
    _color = color;
    _icon = icon;
    update();
}

void SwipeActionRow::setLabel(const QString &label, const QColor &color)
{
    _label = label;
    _labelColor = color;
    update();
}

void SwipeActionRow::setThreshold(qreal fractionOfWidth)
{
    _threshold = qBound(0.05, fractionOfWidth, 1.0);
}

void SwipeActionRow::reset()
{
    // The running action is not stopped, but its result no longer matches: started under serial 4,
    // it finds 5 and _finished() drops it.
    ++_serial;
    _busy = false;
    _pressed = false;
    _dragging = false;
    // Stopped before the offset is set, or the next animation tick would move the content away
    // again.
    _animation->stop();
    _setOffset(0);
}

QSize SwipeActionRow::sizeHint() const
{
    return _content ? _content->sizeHint() : QSize(0, 0);
}

QSize SwipeActionRow::minimumSizeHint() const
{
    return _content ? _content->minimumSizeHint() : QSize(0, 0);
}

bool SwipeActionRow::hasHeightForWidth() const
{
    return _content && _content->hasHeightForWidth();
}

int SwipeActionRow::heightForWidth(int width) const
{
    return _content ? _content->heightForWidth(width) : -1;
}

void SwipeActionRow::resizeEvent(QResizeEvent *)
{
    _setOffset(_offset);
}

void SwipeActionRow::_setOffset(int offset)
{
    // Also run on every resize, so an offset of 350 in a row that shrinks to 300 becomes 300. The
    // content keeps the full width and is moved, not squeezed.
    _offset = qBound(0, offset, width());
    if (_content)
        _content->setGeometry(Bidi::visual(this, QRect(-_offset, 0, width(), height())));
    update();
}

void SwipeActionRow::_animateTo(int offset)
{
    _animation->stop();
    _animation->setStartValue(_offset);
    _animation->setEndValue(offset);
    _animation->start();
}

void SwipeActionRow::swipe(qreal fraction)
{
    _setOffset(int(width() * fraction));
    _released();
}

void SwipeActionRow::_released()
{
    if (_busy)
        return;
    // With a width of 400 and the default 0.35 the limit is 140: let go at 120 the row springs
    // back, at 200 it settles at 140 and the action runs. Without an action it springs back from
    // anywhere.
    if (!_action || _offset < width() * _threshold) {
        _animateTo(0);
        return;
    }
    // Held at the threshold while the action runs.
    _busy = true;
    _animateTo(int(width() * _threshold));
    _run(QPointer<SwipeActionRow>(this), _action, _serial);
}

// Static, with its parameters held by value, because the row may be deleted while the action is
// awaited: the coroutine keeps its own copy of the action alive, and the QPointer tells whether
// there is still a row to report to. A std::exception counts as a refusal.
QCoro::Task<> SwipeActionRow::_run(QPointer<SwipeActionRow> row, Action action, quint64 serial)
{
    bool accepted = false;
    try {
        accepted = co_await action();
    } catch (const std::exception &error) {
        qWarning("swipe action failed: %s", error.what());
    }
    if (row)
        row->_finished(accepted, serial);
}

void SwipeActionRow::_finished(bool accepted, quint64 serial)
{
    if (serial != _serial)
        return; // the row shows another record by now
    _busy = false;
    if (accepted) {
        _animateTo(width());
        // Emitted as the slide begins, not when it ends.
        Q_EMIT dismissed();
    } else {
        _animateTo(0);
    }
}

bool SwipeActionRow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            _watch(child);
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && !_busy) {
            _pressed = true;
            _dragging = false;
            // Kept in the row's coordinates, taken from the global position, since the watched
            // widget itself moves during the drag.
            _pressAt = mapFromGlobal(mouse->globalPosition().toPoint());
            // A press that a widget ignores travels on to its parent and passes here again, so the
            // last one noted is the one to receive the cancelling release.
            _pressedChild = qobject_cast<QWidget *>(watched);
            _animation->stop();
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!_pressed)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());
        const int towardStart = (_pressAt.x() - at.x()) * Bidi::forward(this);
        if (!_dragging) {
            const bool sideways = std::abs(at.x() - _pressAt.x()) > std::abs(at.y() - _pressAt.y());
            // With a drag distance of 10, moving 12 toward the start and 5 down begins a drag; 12
            // and 15 down does not, which leaves vertical movement to the content.
            if (towardStart > QApplication::startDragDistance() && sideways) {
                _dragging = true;
                // Take the press away from the child, so it does not count as a click.
                if (_pressedChild) {
                    QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-10000, -10000),
                                       QPointF(-10000, -10000), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                    // The made-up release passes through this same filter. Without the flag it
                    // would be taken for the end of the drag that has just begun.
                    _cancelling = true;
                    QCoreApplication::sendEvent(_pressedChild, &cancel);
                    _cancelling = false;
                }
            }
        }
        if (_dragging) {
            // Moving back past the press point gives a negative distance, which _setOffset() holds
            // at 0; the drag goes on.
            _setOffset(towardStart);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!_pressed || _cancelling)
            break;
        _pressed = false;
        if (_dragging) {
            _dragging = false;
            _released();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SwipeActionRow::paintEvent(QPaintEvent *)
{
    if (_offset <= 0)
        return;
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = _color.isValid() ? _color : tokens.accent;
    const QRect revealed = Bidi::visual(this, QRect(width() - _offset, 0, _offset, height()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(revealed, tokens.radiusLarge, tokens.radiusLarge);
    if (!_icon.isNull() && _offset > 40) {
        const QRect iconRect = Bidi::visual(this, QRect(width() - 24 - 24, (height() - 24) / 2, 24, 24));
        _icon.paint(&painter, iconRect);
    }
    if (!_label.isEmpty() && _offset > 40) {
        // The label lies between the content's edge and the icon. At width 400 and offset 100 with
        // an icon, it runs from 312 to 344 and is elided to 32 pixels; at offset 60 the start,
        // 352, is past the end and nothing is drawn.
        const int end = width() - 24 - (_icon.isNull() ? 0 : 24 + 8);
        const int start = qMax(width() - _offset + 12, 0);
        if (end > start) {
            QFont font = this->font();
            font.setWeight(QFont::Bold);
            painter.setFont(font);
            painter.setPen(_labelColor.isValid() ? _labelColor : tokens.onAccent);
            const QString shown = QFontMetrics(font).elidedText(_label, Qt::ElideRight, end - start);
            painter.drawText(Bidi::visual(this, QRect(start, 0, end - start, height())),
                             Qt::AlignVCenter | Qt::AlignTrailing, shown);
        }
    }
}
