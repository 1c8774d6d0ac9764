/*
 * Loads a list of order requests through the repository and puts each newly submitted one at its
 * front without a reload. Both operations share one busy flag, but a failed load is recorded in
 * _requestsError while a failed submit goes to the caller.
 */
#include "providers/order_request_provider.h"

#include "repositories/order_request_repository.h"
#include "utils/helpers/list_patch.h"

#include <optional>

OrderRequestProvider::OrderRequestProvider(OrderRequestRepository &repository, PerUserProviders &perUser,
                                           QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{ }

QCoro::Task<> OrderRequestProvider::loadMyRequests()
{
    _started = true;
    return _load(Flags(_busy, _requestsError), &_requests, OnFailure::record,
                 [this] { return _repository.listMyOrderRequests(); });
}

QCoro::Task<OrderRequestModel> OrderRequestProvider::submitOrderRequest(QString productId, int quantity,
                                                                        QString size, QString length,
                                                                        QString pattern, QString color,
                                                                        QString grade, QString notes)
{
    Operation operation(*this, _busy);
    std::optional<OrderRequestModel> created;
    try {
        created = co_await _repository.submitOrderRequest(productId, quantity, size, length, pattern, color,
                                                          grade, notes);
        // The request was accepted even if the user changed meanwhile, so the caller still
        // receives it, but it must not enter the next user's list.
        if (operation.stale())
            co_return *created;
        _requests = listpatch::putFirst(_requests, *created);
        _changed(&_requests);
    } catch (...) {
        // Has to raise the failure: `created` is still empty then, and the return below
        // dereferences it.
        operation.fail(OnFailure::pass);
    }
    co_return *created;
}

void OrderRequestProvider::_clearUserState()
{
    _requests.clear();
    _requestsError.reset();
    _started = false;
    _busy.set(false);
}
