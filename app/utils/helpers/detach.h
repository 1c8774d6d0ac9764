#pragma once

#include <QCoroTask>

// Starts background work whose failure nobody awaits: a failure is logged (with
// `what` naming the work) and swallowed, so no exception reaches the event loop.
//
//     detach(_loadOrders(), "loading orders");
//
// The task keeps running after the caller returns; a coroutine that belongs to an
// object that can die first must guard itself with QPointer.
void detach(QCoro::Task<> task, const char *what = nullptr);

namespace detail {
template<typename T> QCoro::Task<> dropResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}
} // namespace detail

template<typename T> void detach(QCoro::Task<T> task, const char *what = nullptr)
{
    detach(detail::dropResult(std::move(task)), what);
}
