/*
 * An event filter on the whole application notices the first paint and queues _fire, and an early
 * fire() ends in that same function, so both ways share one guard against running twice.
 */
#include "toolkit/first_paint_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

FirstPaintWatch::FirstPaintWatch(QWidget *widget, std::function<void(bool painted)> start, QObject *parent)
    : QObject(parent)
    , _widget(widget)
    , _start(std::move(start))
{
    qApp->installEventFilter(this);
}

bool FirstPaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && _widget
        && static_cast<QWidget *>(watched)->window() == _widget->window()) {
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { _fire(true); }, Qt::QueuedConnection);
    }
    return false;
}

void FirstPaintWatch::_fire(bool painted)
{
    if (!_start)
        return;
    qApp->removeEventFilter(this);
    // _start is emptied before the call, so a queued _fire that arrives after fire() stops at the
    // check above.
    std::exchange(_start, {})(painted);
    deleteLater();
}
