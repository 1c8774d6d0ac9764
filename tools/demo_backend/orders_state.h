#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace demo {

class DemoServer;

// Orders live in the store's "orders" collection as the app reads them (OrderModel's
// keys) plus "customer_id" (a "users" id) and "merchant_id" (a "stores" id).
//
// The status ladder: placed -> confirmed -> ready_for_pickup -> out_for_delivery ->
// handover_pending -> delivered -> completed; placed and confirmed may be canceled.
bool isOrderStatus(const QString &status);
bool canMoveOrder(const QString &from, const QString &to);
// The delivery status that goes with an order status ("" when it stays).
QString deliveryStatusFor(const QString &orderStatus);

struct OrderChange
{
    QString status; // empty: unchanged
    QString paymentStatus; // empty: unchanged
    QString deliveryStatus; // empty: follows the status
    QString actorName; // who made the change ("customer", "merchant", a name...)
    QString note;
};

// Applies a change: the statuses, a status event when the status changes, the dates
// ("confirmed_at", "delivered_at", "canceled_at"), then pushes "order_status_changed"
// on the order's sockets and on the user sockets of its customer and its store's owner.
// Does not check the ladder (callers do, with canMoveOrder). Returns the new order, or
// nullopt when there is no such order.
std::optional<QJsonObject> changeOrder(DemoServer &server, const QString &orderId, const OrderChange &change);

// The user id of the owner of a store ("stores" record "owner_id").
QString storeOwnerId(DemoServer &server, const QString &storeId);

} // namespace demo
