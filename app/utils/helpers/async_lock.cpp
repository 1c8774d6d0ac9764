/*
 * Lets a coroutine take a free lock without suspending, and queues it otherwise; the Guard's end
 * calls _unlock(), which frees the lock or hands it on.
 */
#include "utils/helpers/async_lock.h"

#include <QMetaObject>

AsyncLock::Guard &AsyncLock::Guard::operator=(Guard &&other) noexcept
{
    if (this != &other) {
        if (_lock)
            _lock->_unlock();
        // Emptying `other` keeps its destructor from releasing the lock a second time.
        _lock = std::exchange(other._lock, nullptr);
    }
    return *this;
}

AsyncLock::Guard::~Guard()
{
    if (_lock)
        _lock->_unlock();
}

bool AsyncLock::Awaiter::await_ready() noexcept
{
    if (_lock._locked)
        return false;
    _lock._locked = true;
    return true;
}

void AsyncLock::Awaiter::await_suspend(std::coroutine_handle<> waiter)
{
    _lock._waiters.push_back(waiter);
}

void AsyncLock::_unlock()
{
    if (_waiters.empty()) {
        _locked = false;
        return;
    }
    // The lock passes straight to the first waiter, so nobody can overtake it
    // between now and its resumption.
    const std::coroutine_handle<> next = _waiters.front();
    // _locked stays true during the handover, so a newcomer still has to queue.
    _waiters.pop_front();
    QMetaObject::invokeMethod(
        &_context, [next] { next.resume(); }, Qt::QueuedConnection);
}
