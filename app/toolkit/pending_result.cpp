#include "toolkit/pending_result.h"

#include <QCoreApplication>
#include <QMetaObject>

struct PendingResult::State
{
    bool complete = false;
    std::optional<QVariant> value;
    std::vector<std::coroutine_handle<>> waiters;
};

PendingResult::PendingResult()
    : _state(std::make_shared<State>())
{ }

void PendingResult::complete(std::optional<QVariant> value)
{
    if (_state->complete)
        return;
    _state->complete = true;
    _state->value = std::move(value);
    auto waiters = std::move(_state->waiters);
    _state->waiters.clear();
    for (const auto waiter : waiters) {
        // The waiting frame stays alive while it is suspended, so its handle is
        // valid until this resumes it. A plain lambda, not a coroutine: capturing is
        // safe here.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

bool PendingResult::isComplete() const
{
    return _state->complete;
}

std::optional<QVariant> PendingResult::value() const
{
    return _state->value;
}

PendingResult::Awaiter PendingResult::operator co_await() const
{
    return Awaiter(_state);
}

PendingResult::Awaiter::Awaiter(std::shared_ptr<State> state)
    : _state(std::move(state))
{ }

bool PendingResult::Awaiter::await_ready() const noexcept
{
    return _state->complete;
}

void PendingResult::Awaiter::await_suspend(std::coroutine_handle<> waiter)
{
    _state->waiters.push_back(waiter);
}

std::optional<QVariant> PendingResult::Awaiter::await_resume() const
{
    return _state->value;
}
