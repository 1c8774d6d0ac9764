/*
 * Covers an order from checkout summary and creation to tracking, receipt, rating and refund. The
 * calls are independent here: no summary is kept for createOrder, so the caller passes the
 * address, coupon, delivery and payment choices again.
 */
#pragma once

#include "apis/orders_api.h"

// Forwards every orders call to OrdersApi unchanged.
class OrdersRepository
{
public:
    explicit OrdersRepository(OrdersApi &api)
        : _api(api)
    { }

    QCoro::Task<CheckoutSummaryModel> buildCheckoutSummary(QString addressId, QString couponCode,
                                                           QString deliveryMethod, QString paymentMethod)
    {
        return _api.buildCheckoutSummary(std::move(addressId), std::move(couponCode),
                                         std::move(deliveryMethod), std::move(paymentMethod));
    }
    // The notes sit before paymentMethod, so buildCheckoutSummary's arguments cannot be reused by
    // appending notes at the end. The result is a list, so do not assume exactly one order.
    QCoro::Task<QList<OrderModel>> createOrder(QString addressId, QString couponCode, QString deliveryMethod,
                                               QString notes, QString paymentMethod)
    {
        return _api.createOrder(std::move(addressId), std::move(couponCode), std::move(deliveryMethod),
                                std::move(notes), std::move(paymentMethod));
    }
    QCoro::Task<QList<OrderModel>> listCustomerOrders() { return _api.listCustomerOrders(); }
    QCoro::Task<OrderModel> trackOrder(QString orderId) { return _api.trackOrder(std::move(orderId)); }
    // The optional may be empty, so test it before reading an order.
    QCoro::Task<std::optional<OrderModel>> confirmReceipt(QString orderId)
    {
        return _api.confirmReceipt(std::move(orderId));
    }
    // The comment precedes the rating, which is forwarded as a plain integer.
    QCoro::Task<OrderModel> rateDriver(QString orderId, QString comment, int rating)
    {
        return _api.rateDriver(std::move(orderId), std::move(comment), rating);
    }
    // Four strings with the ids in the middle: details, orderId, orderItemId, reason.
    QCoro::Task<RefundRequestModel> requestRefund(QString details, QString orderId, QString orderItemId,
                                                  QString reason)
    {
        return _api.requestRefund(std::move(details), std::move(orderId), std::move(orderItemId),
                                  std::move(reason));
    }

private:
    OrdersApi &_api;
};
