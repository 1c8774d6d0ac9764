#pragma once

#include <QCoroTask>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

// Waits for requests that run at the same time until every one of them has ended, and
// gives all their results, or fails with the failure that arrived first (later failures
// are dropped). Nothing is given when any failed, so a provider stores all answers or none.
//
//     // The four requests start here, at once (a Task starts when it is made).
//     const auto [orders, refunds, wallet, payouts] = co_await whenAllSettled(
//         _repository.listMerchantOrders(), _repository.listMerchantRefunds(),
//         _repository.getWalletSummary(), _repository.listPayouts());
//
// Every task must give a value (not QCoro::Task<>). The tasks are taken by value.
namespace whenallsettled_detail {

template<typename... T> struct State
{
    std::tuple<std::optional<T>...> results;
    std::exception_ptr firstFailure;
};

// Takes its state as a parameter: a capturing coroutine lambda would dangle.
template<std::size_t I, typename S, typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<S> state)
{
    try {
        std::get<I>(state->results).emplace(co_await std::move(task));
    } catch (...) {
        if (!state->firstFailure)
            state->firstFailure = std::current_exception();
    }
}

template<typename S, std::size_t... I, typename... T>
QCoro::Task<> settleAll(std::shared_ptr<S> state, std::index_sequence<I...>, QCoro::Task<T>... tasks)
{
    // Each settle() starts at once and follows its task; awaiting them in turn waits for
    // the slowest without changing who arrived first.
    std::array<QCoro::Task<>, sizeof...(T)> settling { settle<I>(std::move(tasks), state)... };
    for (QCoro::Task<> &each : settling)
        co_await std::move(each);
}

} // namespace whenallsettled_detail

template<typename... T> QCoro::Task<std::tuple<T...>> whenAllSettled(QCoro::Task<T>... tasks)
{
    static_assert(sizeof...(T) > 0, "whenAllSettled needs at least one task");
    using State = whenallsettled_detail::State<T...>;
    auto state = std::make_shared<State>();
    co_await whenallsettled_detail::settleAll(state, std::index_sequence_for<T...> {}, std::move(tasks)...);
    if (state->firstFailure)
        std::rethrow_exception(state->firstFailure);
    co_return std::apply([](auto &...result) { return std::tuple<T...>(std::move(*result)...); },
                         state->results);
}
