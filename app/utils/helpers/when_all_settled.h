#pragma once

#include <QCoroTask>
#include <QList>
#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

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
//
// whenEachSettled() waits the same way and gives each request's own outcome (Settled),
// in the order given, so that a provider takes the answers in an order of its choosing
// and treats each failure by that request's rule, as if they had come one after another:
//
//     auto [categories, ads] = co_await whenEachSettled(std::move(asked), std::move(adsAsked));
//     _categories = categories.take();          // its failure is raised here
//     _ads = ads.failed() ? QList<Ad>() : ads.take();

// settleEachAtMost() asks for a list of things, one request each, with at most `limit`
// requests out at a time, and gives each request's outcome in the list's order. Once
// `stop()` says so no further request starts (a user who changed meanwhile); the outcomes
// of those never asked hold nothing (neither settled() nor failed()):
//
//     const auto fetch = [this](const QString &slug) { return _repository.fetchProductDetail(slug); };
//     const auto stale = [&operation] { return operation.stale(); };
//     QList<Settled<ProductDetail>> details
//         = co_await settleEachAtMost<ProductDetail>(HttpClient::parallelRequests, slugs, fetch, stale);

// The outcome of one request that ran with others: its value or its failure.
template<typename T> class Settled
{
public:
    bool settled() const { return _value.has_value() || _failure; }
    bool failed() const { return bool(_failure); }
    const std::exception_ptr &failure() const { return _failure; }
    // The value, moved out; the failure raised again when the request failed.
    T take()
    {
        if (_failure)
            std::rethrow_exception(_failure);
        return std::move(*_value);
    }

    void _settle(T value) { _value.emplace(std::move(value)); }
    void _fail(std::exception_ptr failure) { _failure = std::move(failure); }

private:
    std::optional<T> _value;
    std::exception_ptr _failure;
};

namespace whenallsettleddetail {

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

template<std::size_t I, typename Outcomes, typename T>
QCoro::Task<> settleOne(QCoro::Task<T> task, std::shared_ptr<Outcomes> outcomes)
{
    try {
        std::get<I>(*outcomes)._settle(co_await std::move(task));
    } catch (...) {
        std::get<I>(*outcomes)._fail(std::current_exception());
    }
}

template<typename... T, std::size_t... I>
QCoro::Task<> settleEach(std::shared_ptr<std::tuple<Settled<T>...>> outcomes, std::index_sequence<I...>,
                         QCoro::Task<T>... tasks)
{
    using Outcomes = std::tuple<Settled<T>...>;
    std::array<QCoro::Task<>, sizeof...(T)> settling { settleOne<I, Outcomes>(std::move(tasks),
                                                                              outcomes)... };
    for (QCoro::Task<> &each : settling)
        co_await std::move(each);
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

template<typename T, typename Item, typename Request, typename Stop> struct Batch
{
    QList<Item> items;
    Request request;
    Stop stop;
    QList<Settled<T>> outcomes;
    qsizetype next = 0;
};

// One of the batch's lanes: takes the next item not yet asked for until none is left.
template<typename B> QCoro::Task<> lane(std::shared_ptr<B> batch)
{
    while (batch->next < batch->items.size() && !batch->stop()) {
        const qsizetype index = batch->next++;
        try {
            auto value = co_await batch->request(batch->items.at(index));
            batch->outcomes[index]._settle(std::move(value));
        } catch (...) {
            batch->outcomes[index]._fail(std::current_exception());
        }
    }
}

} // namespace whenallsettleddetail

template<typename... T> QCoro::Task<std::tuple<T...>> whenAllSettled(QCoro::Task<T>... tasks)
{
    static_assert(sizeof...(T) > 0, "whenAllSettled needs at least one task");
    using State = whenallsettleddetail::State<T...>;
    auto state = std::make_shared<State>();
    co_await whenallsettleddetail::settleAll(state, std::index_sequence_for<T...> {}, std::move(tasks)...);
    if (state->firstFailure)
        std::rethrow_exception(state->firstFailure);
    co_return std::apply([](auto &...result) { return std::tuple<T...>(std::move(*result)...); },
                         state->results);
}

template<typename... T> QCoro::Task<std::tuple<Settled<T>...>> whenEachSettled(QCoro::Task<T>... tasks)
{
    static_assert(sizeof...(T) > 0, "whenEachSettled needs at least one task");
    auto outcomes = std::make_shared<std::tuple<Settled<T>...>>();
    co_await whenallsettleddetail::settleEach<T...>(outcomes, std::index_sequence_for<T...> {},
                                                    std::move(tasks)...);
    co_return std::move(*outcomes);
}

template<typename T, typename Item, typename Request, typename Stop>
QCoro::Task<QList<Settled<T>>> settleEachAtMost(int limit, QList<Item> items, Request request, Stop stop)
{
    using Batch = whenallsettleddetail::Batch<T, Item, Request, Stop>;
    auto batch
        = std::make_shared<Batch>(Batch { std::move(items), std::move(request), std::move(stop), {}, 0 });
    batch->outcomes.resize(batch->items.size());
    std::vector<QCoro::Task<>> lanes;
    const qsizetype count = std::min<qsizetype>(std::max(limit, 1), batch->items.size());
    lanes.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        lanes.push_back(whenallsettleddetail::lane(batch));
    for (QCoro::Task<> &each : lanes)
        co_await std::move(each);
    co_return std::move(batch->outcomes);
}
