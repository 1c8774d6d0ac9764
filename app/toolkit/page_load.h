#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>
#include <utility>

// What a page's load brought when it failed: the failure's text (errorText), the HTTP
// status (none when no answer came) and whether the connection failed. A page picks its
// words by these, never by the words of the text.
struct LoadFailure
{
    QString text;
    std::optional<int> status;
    bool networkError = false;

    bool isNotFound() const { return status == 404; }
    // A 4xx answer: the server refuses what was asked; no answer or a 5xx one is a failure
    // a retry may mend.
    bool isRefusal() const { return !networkError && status && *status >= 400 && *status < 500; }

    static LoadFailure of(const std::exception_ptr &failure);
};

// A load a page starts (its first load, a retry, a pull to refresh), as opposed to an
// action (GuardedAction): nothing is told in the message bar, for the page shows a failed
// load through its page states, and no failure leaves it.
//
// A load whose holder keeps the failure, which the page states follow:
//
//     QCoro::Task<> MerchantAdsScreen::_load() { return holderLoad(read<MerchantProvider>().loadAdCampaigns()); }
//
// A page that keeps its own copy of a record keeps the failure too:
//
//     const std::optional<LoadFailure> failure = co_await pageLoad(catalog.loadProductDetail(_slug));
//     if (!self)
//         co_return;
//     _loadError = failure ? std::optional(failure->text) : std::nullopt;
QCoro::Task<> holderLoad(QCoro::Task<> load);
QCoro::Task<std::optional<LoadFailure>> pageLoad(QCoro::Task<> load);

// A load that gives a record: the record, or the failure.
template<class T> struct PageLoaded
{
    std::optional<T> value;
    std::optional<LoadFailure> failure;
};

template<class T> QCoro::Task<PageLoaded<T>> pageLoad(QCoro::Task<T> load)
{
    PageLoaded<T> loaded;
    std::exception_ptr failure;
    try {
        loaded.value.emplace(co_await std::move(load));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        loaded.failure = LoadFailure::of(failure);
    co_return loaded;
}
