#include "providers/order_request_provider.h"

#include "repositories/order_request_repository.h"
#include "providers/base/provider_frame.h"
#include "utils/helpers/list_patch.h"

#include <QSignalBlocker>
#include <optional>

OrderRequestProvider::OrderRequestProvider(OrderRequestRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
{ }

QCoro::Task<> OrderRequestProvider::loadMyRequests()
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    try {
        QList<OrderRequestModel> requests = co_await _repository.listMyOrderRequests();
        if (frame.handOverIfStale(session, _session))
            co_return;
        _requests = std::move(requests);
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<OrderRequestModel> OrderRequestProvider::submitOrderRequest(QString productId, int quantity,
                                                                        QString size, QString length,
                                                                        QString pattern, QString color,
                                                                        QString grade, QString notes)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    std::optional<OrderRequestModel> created;
    try {
        created = co_await _repository.submitOrderRequest(productId, quantity, size, length, pattern, color,
                                                          grade, notes);
        if (frame.handOverIfStale(session, _session))
            co_return *created;
        _requests = listpatch::putFirst(_requests, *created);
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::pass);
    }
    co_return *created;
}

void OrderRequestProvider::reset()
{
    ++_session;
    {
        const QSignalBlocker quiet(this);
        _requests.clear();
        _busy.set(false);
    }
    notifyListeners();
}
