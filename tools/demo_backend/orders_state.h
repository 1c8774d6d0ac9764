#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace demo {

class DemoServer;
class DemoStore;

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
    QString actorUserId; // the user who made it: not told of their own change
    bool notify = true; // false when the caller sends a notification of its own
};

// Applies a change: the statuses, a status event when the status changes, the dates
// ("confirmed_at", "delivered_at", "canceled_at"), then pushes "order_status_changed"
// on the order's sockets and on the user sockets of its customer and its store's owner,
// and, when the status changed, notifies them (but not the one who made the change):
// "order_status_changed" / "merchant_order_status_updated", or "order_canceled" /
// "merchant_order_canceled" (and "driver_order_canceled" to its driver).
// Does not check the ladder (callers do, with canMoveOrder). Returns the new order, or
// nullopt when there is no such order.
std::optional<QJsonObject> changeOrder(DemoServer &server, const QString &orderId, const OrderChange &change);

// Gives a canceled order's quantities back to its products' stock (once).
void returnStock(DemoStore &store, const QJsonObject &order);
// Closes an order's online payments still waiting for the payer (canceled).
void closePendingPayments(DemoStore &store, const QString &orderId);

// Pushes the order's statuses (its shipment's too, as "shipment_status") as an
// "order_status_changed" event, dated `when`, on the order's sockets and on the user
// sockets of its customer and its store's owner.
void pushOrderEvent(DemoServer &server, const QJsonObject &order, const QString &when);

// The user id of the owner of a store ("stores" record "owner_id").
QString storeOwnerId(DemoServer &server, const QString &storeId);

// The step the store may take next (none when the order is not the store's to move):
// placed -> confirmed -> ready_for_pickup -> out_for_delivery -> handover_pending (cash
// on delivery) or delivered (other payments).
QString storeNextStatus(const QJsonObject &order);

// ---------------------------------------------------------------- cash on delivery
//
// A cash order delivered (by a driver, or by the store itself) waits in
// "handover_pending" with its cash collection "awaiting_confirmations" (the cash was
// taken) or "pending_handover"; the customer confirms receipt ("customer_confirmed"),
// then the store confirms the cash: the order is "completed" and "paid", the store's
// share is credited to its wallet once, and the shipment's cash stays
// "merchant_confirmed" for the administrator to settle ("completed"). The
// administrator may confirm either side in their stead, and settling completes an
// order that is not yet completed. Each function answers an error message, or an empty
// text when the step was taken.
struct CashStep
{
    QString actorName;
    QString actorUserId;
    QString note;
};
void cashHandedOver(DemoServer &server, const QString &orderId, bool cashCollected, const CashStep &step);
QString cashCustomerConfirms(DemoServer &server, const QString &orderId, const CashStep &step);
QString cashMerchantConfirms(DemoServer &server, const QString &orderId, const CashStep &step, bool byAdmin);
QString cashSettle(DemoServer &server, const QString &orderId, const CashStep &step);

} // namespace demo
