/*
 * Relays the listing and submitting of order requests with no stored state; callers await the
 * API's own task for the result or the failure.
 */
#pragma once

#include "apis/order_request_api.h"

// Forwards every order request call to OrderRequestApi unchanged.
class OrderRequestRepository
{
public:
    explicit OrderRequestRepository(OrderRequestApi &api)
        : _api(api)
    { }

    QCoro::Task<QList<OrderRequestModel>> listMyOrderRequests() { return _api.listMyOrderRequests(); }
    // None of the six strings after quantity is optional, so a detail left blank travels as an
    // empty string; keep to the order size, length, pattern, color, grade, notes.
    QCoro::Task<OrderRequestModel> submitOrderRequest(QString productId, int quantity, QString size,
                                                      QString length, QString pattern, QString color,
                                                      QString grade, QString notes)
    {
        return _api.submitOrderRequest(std::move(productId), quantity, std::move(size), std::move(length),
                                       std::move(pattern), std::move(color), std::move(grade),
                                       std::move(notes));
    }

private:
    OrderRequestApi &_api;
};
