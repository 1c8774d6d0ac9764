#pragma once

#include <QObject>
#include <coroutine>
#include <utility>
#include <vector>

// A one-shot event for coroutines on the UI thread: `co_await event.wait()` returns at
// once when the event is set, otherwise when set() is called; waiters are resumed on
// a later turn of the event loop. Used to share one pending result among several
// waiters (QCoro 0.8 lets only one coroutine await a Task). The event must outlive
// its waiters.
class AsyncEvent
{
public:
    class Awaiter
    {
    public:
        explicit Awaiter(AsyncEvent &event)
            : _event(event)
        { }
        bool await_ready() const noexcept { return _event._set; }
        void await_suspend(std::coroutine_handle<> waiter) { _event._waiters.push_back(waiter); }
        void await_resume() const noexcept { }

    private:
        AsyncEvent &_event;
    };

    AsyncEvent() = default;
    AsyncEvent(const AsyncEvent &) = delete;
    AsyncEvent &operator=(const AsyncEvent &) = delete;

    [[nodiscard]] Awaiter wait() { return Awaiter(*this); }
    void set();

private:
    bool _set = false;
    std::vector<std::coroutine_handle<>> _waiters;
    QObject _context;
};
