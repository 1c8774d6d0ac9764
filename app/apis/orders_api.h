#pragma once

#include "classes/models/cart/checkout_summary_model.h"
#include "classes/models/order/order_model.h"
#include "classes/models/order/refund_request_model.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

class ApiClient;

// The customer's checkout and orders on the server: the totals before placing, the
// placement (one order per store of the cart), the order list, one order's state,
// receipt, the driver's rating and refund requests.
class OrdersApi
{
public:
    explicit OrdersApi(ApiClient &client);

    // POST "checkout/summary/"; "coupon_code" only when not empty.
    QCoro::Task<CheckoutSummaryModel> buildCheckoutSummary(QString addressId, QString couponCode,
                                                           QString deliveryMethod, QString paymentMethod);
    // POST "checkout/create-order/" on the authenticated transport, which accepts a list
    // answer; "coupon_code" only when not empty, "notes" always. The created orders in
    // the answer's order (see readCreatedOrders). A refusal fails with the server's
    // message when its body has one (ApiException), otherwise with the transport's error.
    QCoro::Task<QList<OrderModel>> createOrder(QString addressId, QString couponCode, QString deliveryMethod,
                                               QString notes, QString paymentMethod);
    // GET "orders/".
    QCoro::Task<QList<OrderModel>> listCustomerOrders();
    // GET "orders/<id>/tracking/".
    QCoro::Task<OrderModel> trackOrder(QString orderId);
    // POST "orders/<id>/confirm-receipt/" with an empty "note"; the answer's "order", or
    // none when the answer carries no order (absent or null).
    QCoro::Task<std::optional<OrderModel>> confirmReceipt(QString orderId);
    // POST "orders/<id>/rate-driver/" with "rating" as a number and "comment".
    QCoro::Task<OrderModel> rateDriver(QString orderId, QString comment, int rating);
    // POST "orders/<id>/request-refund/" with "reason", "details" and, only when not
    // empty, "order_item_id".
    QCoro::Task<RefundRequestModel> requestRefund(QString details, QString orderId, QString orderItemId,
                                                  QString reason);

    // The orders of a placement answer: an array, or the array or object in "data", or
    // else the object itself as one order; any other body gives none. An element that is
    // not an object fails the read (JsonReadError).
    static QList<OrderModel> readCreatedOrders(const QJsonValue &body);

private:
    ApiClient &_client;
};
