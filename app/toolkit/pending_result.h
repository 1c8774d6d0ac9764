#pragma once

#include "toolkit/variant_value.h"

#include <QCoroTask>
#include <QVariant>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

// The result of something the user finishes later: a page popped, a sheet or dialog
// closed. Awaiting it gives the value, or none when it was dismissed or went away
// without one. Copies share one state; the first complete() wins.
//
// Waiting coroutines are resumed on a later turn of the event loop, never inside the
// call that completes the result: the pop or the click that closed a sheet finishes
// before the caller's code goes on, so that code may push, pop or open again freely.
class PendingResult
{
public:
    PendingResult();

    void complete(std::optional<QVariant> value);
    bool isComplete() const;
    // The value once complete (none for a dismissal).
    std::optional<QVariant> value() const;

    struct State;

    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<State> state);
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiter);
        std::optional<QVariant> await_resume() const;

    private:
        std::shared_ptr<State> _state;
    };

    Awaiter operator co_await() const;

    // Awaits `result` as a T: none when dismissed or when the value has another type.
    template<class T> static QCoro::Task<std::optional<T>> awaitAs(PendingResult result)
    {
        const std::optional<QVariant> value = co_await result;
        co_return VariantValue::unwrap<T>(value);
    }

private:
    std::shared_ptr<State> _state;
};
