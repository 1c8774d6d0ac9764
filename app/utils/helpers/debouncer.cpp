/*
 * Wraps one single-shot QTimer whose active state is the only record of a pending wait, so call,
 * cancel, flush and the pending check need no flag of their own. The process-wide default interval
 * is read once, at construction, so changing it leaves existing objects alone.
 */
#include "utils/helpers/debouncer.h"

#include <QTimer>

namespace {

std::chrono::milliseconds &sharedDebounceInterval()
{
    static std::chrono::milliseconds interval = Debouncer::standardInterval;
    return interval;
}

} // namespace

Debouncer::Debouncer(QObject *parent)
    : Debouncer(sharedDebounceInterval(), parent)
{ }

Debouncer::Debouncer(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , _timer(new QTimer(this))
{
    _timer->setSingleShot(true);
    _timer->setInterval(interval);
    connect(_timer, &QTimer::timeout, this, &Debouncer::triggered);
}

void Debouncer::setDefaultInterval(std::chrono::milliseconds interval)
{
    sharedDebounceInterval() = interval;
}

std::chrono::milliseconds Debouncer::defaultInterval()
{
    return sharedDebounceInterval();
}

std::chrono::milliseconds Debouncer::interval() const
{
    return _timer->intervalAsDuration();
}

void Debouncer::setInterval(std::chrono::milliseconds interval)
{
    _timer->setInterval(interval);
}

void Debouncer::call()
{
    _timer->start();
}

void Debouncer::cancel()
{
    _timer->stop();
}

void Debouncer::flush()
{
    if (!_timer->isActive())
        return;
    // Stopped before the signal, so a slot sees nothing pending and a call() made from it starts a
    // new wait.
    _timer->stop();
    Q_EMIT triggered();
}

bool Debouncer::isPending() const
{
    return _timer->isActive();
}
