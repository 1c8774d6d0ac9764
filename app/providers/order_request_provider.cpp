#include "providers/order_request_provider.h"

#include "repositories/order_request_repository.h"
#include "utils/helpers/holder_frame.h"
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
    HolderFrame frame(_busy);
    try {
        QList<OrderRequestModel> requests = co_await _repository.listMyOrderRequests();
        if (_outdated(session, frame))
            co_return;
        _requests = std::move(requests);
    } catch (...) {
        _outdated(session, frame);
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<OrderRequestModel> OrderRequestProvider::submitOrderRequest(QString productId, int quantity,
                                                                        QString size, QString length,
                                                                        QString pattern, QString color,
                                                                        QString grade, QString notes)
{
    const quint64 session = _session;
    HolderFrame frame(_busy);
    std::optional<OrderRequestModel> created;
    try {
        created = co_await _repository.submitOrderRequest(productId, quantity, size, length, pattern, color,
                                                          grade, notes);
        if (_outdated(session, frame))
            co_return *created;
        _requests = listpatch::putFirst(_requests, *created);
    } catch (...) {
        _outdated(session, frame);
        frame.fail(OnFailure::pass);
    }
    co_return *created;
}

bool OrderRequestProvider::_outdated(quint64 session, HolderFrame &frame)
{
    if (session == _session)
        return false;
    // Started for an earlier user: the holder and its flag belong to the new session.
    frame.handOver();
    return true;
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
