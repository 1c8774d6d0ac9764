#pragma once

#include <QObject>
#include <coroutine>
#include <deque>
#include <utility>

// A first-in, first-out lock for coroutines on the UI thread: `co_await lock.lock()`
// gives a guard that holds the lock until it is destroyed; waiters get the lock in
// the order in which they asked. QCoro 0.8 has no such primitive.
//
//     const AsyncLock::Guard guard = co_await _lock.lock();
//     ... co_await other work; nobody else holds the lock meanwhile ...
//
// A waiter is resumed on a later turn of the event loop, never inside the coroutine
// that releases the lock. The lock must outlive every coroutine that waits on it:
// when it is destroyed first, those waiters are never resumed.
class AsyncLock
{
public:
    class Guard
    {
    public:
        Guard(Guard &&other) noexcept
            : _lock(std::exchange(other._lock, nullptr))
        { }
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard();

    private:
        friend class AsyncLock;
        explicit Guard(AsyncLock *lock)
            : _lock(lock)
        { }
        AsyncLock *_lock;
    };

    class Awaiter
    {
    public:
        explicit Awaiter(AsyncLock &lock)
            : _lock(lock)
        { }
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiter);
        Guard await_resume() noexcept { return Guard(&_lock); }

    private:
        AsyncLock &_lock;
    };

    AsyncLock() = default;
    AsyncLock(const AsyncLock &) = delete;
    AsyncLock &operator=(const AsyncLock &) = delete;

    [[nodiscard]] Awaiter lock() { return Awaiter(*this); }
    bool isLocked() const { return _locked; }
    qsizetype waiting() const { return qsizetype(_waiters.size()); }

private:
    void _unlock();

    bool _locked = false;
    std::deque<std::coroutine_handle<>> _waiters;
    // Context of the queued resumptions: they are dropped with the lock.
    QObject _context;
};
