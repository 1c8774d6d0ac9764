#pragma once

#include "classes/models/cart/checkout_summary_model.h"
#include "classes/models/order/order_model.h"
#include "classes/models/order/refund_request_model.h"
#include "providers/base/busy_flag.h"
#include "providers/base/provider_base.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class OrdersRepository;

// The customer's orders and checkout totals for the checkout, the order list, the order
// page and the return request. Loads keep the previous state on failure and raise
// nothing; the summary and every change pass the failure on (after the busy flag is
// down). Changes patch `orders` with the server's answer instead of reloading it.
//
// The busy flag notifies only when it changes: an operation notifies when the flag
// falls, and an operation that overlaps another notifies its change at its own end.
// reset() (when the signed-in user changes) gives no orders, no summary, not busy, no
// load asked for.
class OrdersProvider : public ProviderBase
{
    Q_OBJECT

public:
    OrdersProvider(OrdersRepository &repository, PerUserProviders &perUser, QObject *parent = nullptr);

    // Newest placed first where this provider adds them.
    const QList<OrderModel> &orders() const { return _orders; }
    const std::optional<CheckoutSummaryModel> &checkoutSummary() const { return _checkoutSummary; }
    bool isBusy() const { return _busy.value(); }
    // The text of the last failed loadOrders, cleared when one starts.
    const std::optional<QString> &ordersError() const { return _ordersError; }
    // Whether loadOrders was asked for since the user signed in.
    bool hasStarted() const { return _started; }

    QCoro::Task<> loadOrders();
    // The order's current state, also replacing it in `orders` (put first when not
    // listed); none when the request failed.
    QCoro::Task<std::optional<OrderModel>> refreshOrder(QString orderId);
    // The same, but a failure reaches the caller (after the busy flag is down), so the
    // order page can tell an order that is gone (404) from a request that failed.
    QCoro::Task<OrderModel> loadOrder(QString orderId);
    QCoro::Task<> buildCheckoutSummary(QString addressId, QString couponCode, QString deliveryMethod,
                                       QString paymentMethod);
    // The created orders, put first in `orders` in the answer's order.
    QCoro::Task<QList<OrderModel>> createOrder(QString addressId, QString couponCode, QString deliveryMethod,
                                               QString notes, QString paymentMethod);
    // Replaces the listed order by the answer's; an answer without an order changes
    // nothing.
    QCoro::Task<> confirmReceipt(QString orderId);
    QCoro::Task<OrderModel> rateDriver(QString orderId, QString comment, int rating);
    // The new refund request, put first in the refund requests of the listed order.
    QCoro::Task<RefundRequestModel> requestRefund(QString details, QString orderId, QString orderItemId,
                                                  QString reason);

    // The first listed order with that id. No request.
    std::optional<OrderModel> orderById(const QString &orderId) const;
    // A live status change: replaces the listed order(s) with that id and notifies; an
    // order that is not listed is ignored silently.
    void applyLocalUpdate(const OrderModel &order);

private:
    void _clearUserState() override;

    OrdersRepository &_repository;
    QList<OrderModel> _orders;
    std::optional<CheckoutSummaryModel> _checkoutSummary;
    std::optional<QString> _ordersError;
    bool _started = false;
    BusyFlag _busy { *this, BusyFlag::Notify::onChange };
};
