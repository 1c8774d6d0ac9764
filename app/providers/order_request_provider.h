#pragma once

#include "classes/models/order/order_request_model.h"
#include "providers/base/busy_flag.h"
#include "providers/base/provider_base.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class OrderRequestRepository;

// The customer's price-quote requests, for the request form and the list of requests.
// A failed load keeps the list as it was and its text in requestsError() (cleared when a
// load starts), so a page with nothing loaded can tell a failure from an empty list; a
// failed submit is raised after the busy flag is down. reset() (when the signed-in user
// changes) gives no requests, no error, not busy, no load asked for.
class OrderRequestProvider : public ProviderBase
{
    Q_OBJECT

public:
    OrderRequestProvider(OrderRequestRepository &repository, PerUserProviders &perUser,
                         QObject *parent = nullptr);

    // In the server's order, requests submitted since put in front.
    const QList<OrderRequestModel> &requests() const { return _requests; }
    bool isBusy() const { return _busy.value(); }
    const std::optional<QString> &requestsError() const { return _requestsError; }
    // Whether loadMyRequests was asked for since the user signed in.
    bool hasStarted() const { return _started; }

    QCoro::Task<> loadMyRequests();
    // The new request, also put first in `requests`.
    QCoro::Task<OrderRequestModel> submitOrderRequest(QString productId, int quantity, QString size,
                                                      QString length, QString pattern, QString color,
                                                      QString grade, QString notes);

private:
    void _clearUserState() override;

    OrderRequestRepository &_repository;
    QList<OrderRequestModel> _requests;
    std::optional<QString> _requestsError;
    bool _started = false;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
};
