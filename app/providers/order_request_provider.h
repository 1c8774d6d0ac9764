#pragma once

#include "classes/models/order/order_request_model.h"
#include "providers/base/busy_flag.h"
#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class OrderRequestRepository;
class ProviderFrame;

// The customer's price-quote requests, for the request form and the list of requests.
// A failed load leaves no trace; a failed submit is raised after the busy flag is down.
// Cleared by reset() when the signed-in user changes.
class OrderRequestProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit OrderRequestProvider(OrderRequestRepository &repository, QObject *parent = nullptr);

    // In the server's order, requests submitted since put in front.
    const QList<OrderRequestModel> &requests() const { return _requests; }
    bool isBusy() const { return _busy.value(); }

    QCoro::Task<> loadMyRequests();
    // The new request, also put first in `requests`.
    QCoro::Task<OrderRequestModel> submitOrderRequest(QString productId, int quantity, QString size,
                                                      QString length, QString pattern, QString color,
                                                      QString grade, QString notes);
    // The freshly made state (no requests, not busy), one notification. An operation
    // started before it gives its answer or failure to its caller only.
    void reset();

private:
    // The session moved on since the operation started: hands the flag over.

    OrderRequestRepository &_repository;
    QList<OrderRequestModel> _requests;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
    // Advanced by reset(): an operation writes its answer only while its session lasts.
    quint64 _session = 0;
};
