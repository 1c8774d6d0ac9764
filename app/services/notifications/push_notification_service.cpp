/*
 * Relays push messages as a signal until dispose() sets the closed flag, after which deliver() and
 * dispose() return without emitting.
 */
#include "services/notifications/push_notification_service.h"

#include <QCoroTimer>
#include <QPointer>
#include <chrono>

PushNotificationService::PushNotificationService(QObject *parent)
    : QObject(parent)
{ }

QCoro::Task<> PushNotificationService::registerToken()
{
    co_return;
}

QCoro::Task<> PushNotificationService::unregisterCurrentToken()
{
    QPointer<PushNotificationService> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // The service can be destroyed while this coroutine is suspended, so members are touched only
    // if the guard is still set.
    if (!self)
        co_return;
    _currentToken.reset();
}

void PushNotificationService::deliver(const PushMessage &message)
{
    if (_closed)
        return;
    Q_EMIT messageReceived(message);
}

void PushNotificationService::dispose()
{
    if (_closed)
        return;
    _closed = true;
    Q_EMIT messagesClosed();
}
