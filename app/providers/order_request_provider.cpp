#include "providers/order_request_provider.h"

#include "repositories/order_request_repository.h"
#include "utils/helpers/holder_frame.h"
#include "utils/helpers/list_patch.h"

#include <optional>

OrderRequestProvider::OrderRequestProvider(OrderRequestRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
{ }

QCoro::Task<> OrderRequestProvider::loadMyRequests()
{
    HolderFrame frame(_busy);
    try {
        _requests = co_await _repository.listMyOrderRequests();
    } catch (...) {
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<OrderRequestModel> OrderRequestProvider::submitOrderRequest(QString productId, int quantity,
                                                                        QString size, QString length,
                                                                        QString pattern, QString color,
                                                                        QString grade, QString notes)
{
    HolderFrame frame(_busy);
    std::optional<OrderRequestModel> created;
    try {
        created = co_await _repository.submitOrderRequest(productId, quantity, size, length, pattern, color,
                                                          grade, notes);
        _requests = listpatch::putFirst(_requests, *created);
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
    co_return *created;
}
