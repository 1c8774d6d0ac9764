#include "toolkit/page_load.h"

#include "services/network/api_exception.h"
#include "services/network/error_text.h"

LoadFailure LoadFailure::of(const std::exception_ptr &failure)
{
    LoadFailure made { .text = errorText(failure) };
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        made.status = error.statusCode();
        made.networkError = error.isNetworkError();
    } catch (...) {
        // Any other failure has no status: the text tells it.
    }
    return made;
}

QCoro::Task<> holderLoad(QCoro::Task<> load)
{
    try {
        co_await std::move(load);
    } catch (...) {
        // The holder keeps the failure; the page's states show it.
    }
}

QCoro::Task<std::optional<LoadFailure>> pageLoad(QCoro::Task<> load)
{
    std::exception_ptr failure;
    try {
        co_await std::move(load);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return LoadFailure::of(failure);
    co_return std::nullopt;
}
