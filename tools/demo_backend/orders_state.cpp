/*
 * Moves orders from status to status and takes cash orders through handover, confirmations and
 * settlement. Status changes go through changeOrder, which writes the record, undoes stock,
 * payments and delivery on a cancellation, has the ledger book the result, then pushes events and
 * notifications. The cash steps check the order, store its cash collection with writeCash and,
 * once enough is confirmed, finish the order through completeCashOrder, which comes back to
 * changeOrder. All state lives in the server's store and the objects here are copies, so code
 * reads a record again after a step that may have changed it.
 */
#include "orders_state.h"

#include "demo_server.h"
#include "ledger.h"
#include "route_helpers.h"
#include "views.h"

#include <QJsonArray>

namespace demo {

namespace {

// The sequence is the rule: canMoveOrder compares positions in this list, so a status put in at
// another place changes which moves are allowed. "canceled" has no position and is handled apart.
const QStringList ladder { QStringLiteral("placed"),           QStringLiteral("confirmed"),
                           QStringLiteral("ready_for_pickup"), QStringLiteral("out_for_delivery"),
                           QStringLiteral("handover_pending"), QStringLiteral("delivered"),
                           QStringLiteral("completed") };
const QString canceled = QStringLiteral("canceled");

} // namespace

// Adds the order's quantities back to its variants and takes them off the sold counts, once per
// order. The guard reads the stamp from the object passed in, so the caller must hand over the
// current record, not a copy from before an earlier return.
void returnStock(DemoStore &store, const QJsonObject &order)
{
    if (!str(order, "stock_returned_at").isEmpty())
        return;
    for (const QJsonValue &value : order.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        const QString variantId = str(item.value(QStringLiteral("variant_snapshot")).toObject(), "id");
        // The product is looked up anew for each item, so two items of the same product add up:
        // the second starts from the stock the first has just written.
        const std::optional<QJsonObject> product
            = store.find(QStringLiteral("products"), str(item, "product_id"));
        // An item whose product is gone, or that names no variant, is passed over; the others
        // still go back and the order is still stamped.
        if (!product || variantId.isEmpty())
            continue;
        const qint64 quantity = item.value(QStringLiteral("quantity")).toInteger();
        QJsonArray variants = product->value(QStringLiteral("variants")).toArray();
        bool anyInStock = false;
        for (qsizetype i = 0; i < variants.size(); ++i) {
            QJsonObject variant = variants[i].toObject();
            if (str(variant, "id") == variantId) {
                const qint64 stock = variant.value(QStringLiteral("stock_on_hand")).toInteger() + quantity;
                variant.insert(QStringLiteral("stock_on_hand"), stock);
                variant.insert(QStringLiteral("is_in_stock"), stock > 0);
                // The array hands out copies, so the changed variant has to be put back. With 0 on
                // hand and a quantity of 2 it now holds 2 and counts as in stock.
                variants[i] = variant;
            }
            // Runs for the other variants too, since the product is in stock as soon as one of its
            // variants is.
            anyInStock = anyInStock || variant.value(QStringLiteral("is_in_stock")).toBool();
        }
        // The sold count stops at 0: with 1 sold and 3 returned it becomes 0, not -2.
        store.update(
            QStringLiteral("products"), str(*product, "id"),
            { { QStringLiteral("variants"), variants },
              { QStringLiteral("in_stock"), anyInStock },
              { QStringLiteral("sold_count"),
                std::max<qint64>(0, product->value(QStringLiteral("sold_count")).toInteger() - quantity) } });
    }
    // This stamp is what makes a second call for the same order return at the top.
    store.update(QStringLiteral("orders"), str(order, "id"),
                 { { QStringLiteral("stock_returned_at"), DemoServer::now() } });
}

// Cancels the order's payments that still wait. A payment in another status keeps it, and the
// order's own payment_status is left to changeOrder.
void closePendingPayments(DemoStore &store, const QString &orderId)
{
    for (const QJsonObject &payment : store.where(QStringLiteral("payments"), [&](const QJsonObject &p) {
             return str(p, "order_id") == orderId && str(p, "status") == QLatin1String("pending");
         }))
        store.update(QStringLiteral("payments"), str(payment, "id"),
                     { { QStringLiteral("status"), QStringLiteral("canceled") },
                       { QStringLiteral("completed_at"), DemoServer::now() } });
}

bool isOrderStatus(const QString &status)
{
    return ladder.contains(status) || status == canceled;
}

// Forward moves may skip steps: placed to delivered is index 0 to 5 and passes, while the same
// status or an earlier one fails. An unknown status has index -1 and fails on either side.
// Canceling is possible from the first two statuses only. changeOrder does not ask this function,
// so its callers decide whether a move is allowed.
bool canMoveOrder(const QString &from, const QString &to)
{
    if (to == canceled)
        return from == QStringLiteral("placed") || from == QStringLiteral("confirmed");
    const qsizetype a = ladder.indexOf(from);
    const qsizetype b = ladder.indexOf(to);
    return a >= 0 && b > a;
}

// Gives an empty string for placed, canceled and unknown statuses, which changeOrder takes as
// "leave the delivery status as it is".
QString deliveryStatusFor(const QString &orderStatus)
{
    if (orderStatus == QStringLiteral("confirmed") || orderStatus == QStringLiteral("ready_for_pickup"))
        return QStringLiteral("processing");
    if (orderStatus == QStringLiteral("out_for_delivery"))
        return QStringLiteral("in_transit");
    if (orderStatus == QStringLiteral("handover_pending"))
        return QStringLiteral("handover_pending");
    if (orderStatus == QStringLiteral("delivered") || orderStatus == QStringLiteral("completed"))
        return QStringLiteral("delivered");
    return {};
}

// Sends one event to those watching the order, to its customer and to the store's owner. `when` is
// the time changeOrder wrote as updated_at, not the time of sending.
void pushOrderEvent(DemoServer &server, const QJsonObject &order, const QString &when)
{
    QJsonObject event {
        { QStringLiteral("type"), QStringLiteral("order_status_changed") },
        { QStringLiteral("order_id"), order.value(QStringLiteral("id")) },
        { QStringLiteral("status"), order.value(QStringLiteral("status")) },
        { QStringLiteral("payment_status"), order.value(QStringLiteral("payment_status")) },
        { QStringLiteral("delivery_status"), order.value(QStringLiteral("delivery_status")) },
        // when the change was made, so a client can drop an event that arrives late
        { QStringLiteral("updated_at"), when },
    };
    const QJsonObject shipment = order.value(QStringLiteral("shipment")).toObject();
    if (!shipment.isEmpty())
        event.insert(QStringLiteral("shipment_status"), shipment.value(QStringLiteral("current_status")));
    server.pushToOrder(str(order, "id"), event);
    const QString customerId = str(order, "customer_id");
    const QString ownerId = storeOwnerId(server, str(order, "merchant_id"));
    server.pushToUser(customerId, event);
    // An owner who ordered from their own store has already had the event as the customer.
    if (!ownerId.isEmpty() && ownerId != customerId)
        server.pushToUser(ownerId, event);
}

// Empty when the store has no record or the record names no owner.
QString storeOwnerId(DemoServer &server, const QString &storeId)
{
    const std::optional<QJsonObject> store = server.store().find(QStringLiteral("stores"), storeId);
    return store ? store->value(QStringLiteral("owner_id")).toString() : QString();
}

// Empty fields of `change` mean "leave as is". Returns nothing for an unknown order, and the order
// untouched, with no booking, event or notification, when there is nothing to write. Otherwise it
// returns the record as it stands after every step, which may already be a later status than the
// one asked for.
std::optional<QJsonObject> changeOrder(DemoServer &server, const QString &orderId, const OrderChange &change)
{
    std::optional<QJsonObject> order = server.store().find(QStringLiteral("orders"), orderId);
    if (!order)
        return std::nullopt;
    const QString now = DemoServer::now();
    QJsonObject changes;
    const QString oldStatus = order->value(QStringLiteral("status")).toString();
    // Asking for the status the order already has adds no status event and moves no timestamp, but
    // a delivery status given along with it is still written by the branch below.
    if (!change.status.isEmpty() && change.status != oldStatus) {
        changes.insert(QStringLiteral("status"), change.status);
        QJsonArray events = order->value(QStringLiteral("status_events")).toArray();
        events.append(QJsonObject { { QStringLiteral("from_status"), oldStatus },
                                    { QStringLiteral("to_status"), change.status },
                                    { QStringLiteral("actor_name"), change.actorName },
                                    { QStringLiteral("note"), change.note },
                                    { QStringLiteral("created_at"), now } });
        changes.insert(QStringLiteral("status_events"), events);
        if (change.status == QStringLiteral("confirmed"))
            changes.insert(QStringLiteral("confirmed_at"), now);
        else if (change.status == QStringLiteral("delivered"))
            changes.insert(QStringLiteral("delivered_at"), now);
        else if (change.status == canceled)
            changes.insert(QStringLiteral("canceled_at"), now);
        // A delivery status named by the caller wins over the one derived from the order status.
        const QString delivery
            = change.deliveryStatus.isEmpty() ? deliveryStatusFor(change.status) : change.deliveryStatus;
        if (!delivery.isEmpty())
            changes.insert(QStringLiteral("delivery_status"), delivery);
    } else if (!change.deliveryStatus.isEmpty()) {
        changes.insert(QStringLiteral("delivery_status"), change.deliveryStatus);
    }
    if (!change.paymentStatus.isEmpty())
        changes.insert(QStringLiteral("payment_status"), change.paymentStatus);
    // A canceled order gives back its stock and, when it was paid online, its payment.
    const bool cancels = changes.value(QStringLiteral("status")).toString() == canceled;
    // Looks at the payment status from before this change and runs after the caller's own value
    // went in, so a refund replaces it. An online payment that was not yet paid does not become
    // refunded; closePendingPayments ends it below.
    if (cancels && ledger::isOnlinePayment(*order) && str(*order, "payment_status") == QLatin1String("paid"))
        changes.insert(QStringLiteral("payment_status"), QStringLiteral("refunded"));
    // Has to come before updated_at goes in, since after that the changes are never empty.
    if (changes.isEmpty())
        return order;
    changes.insert(QStringLiteral("updated_at"), now);
    order = server.store().update(QStringLiteral("orders"), orderId, changes);
    if (cancels) {
        returnStock(server.store(), *order);
        closePendingPayments(server.store(), orderId);
        // Its delivery is called off with it: nobody carries a canceled order.
        if (const std::optional<QJsonObject> shipment = logisticsShipmentOfOrder(server, orderId)) {
            // A shipment that has already been delivered or canceled stays as it is.
            const QString status = str(*shipment, "current_status");
            if (status != QLatin1String("delivered") && status != QLatin1String("canceled"))
                logisticsMoveShipment(server, *shipment, canceled, change.note);
        }
    }
    // Must follow the writes above, because the ledger books what the stored order implies. The
    // order is then read again, as the steps since the update may have changed it, and the event
    // and notifications should carry its latest state.
    ledger::follow(server.store(), orderId);
    order = server.store().find(QStringLiteral("orders"), orderId);

    pushOrderEvent(server, *order, now);
    const QString customerId = order->value(QStringLiteral("customer_id")).toString();
    const QString ownerId = storeOwnerId(server, order->value(QStringLiteral("merchant_id")).toString());

    const QString newStatus = order->value(QStringLiteral("status")).toString();
    // A change of the payment or delivery status alone pushes the event above but notifies nobody.
    // Whoever made the change is not told of it as customer or owner.
    if (change.notify && newStatus != oldStatus) {
        const QJsonObject payload { { QStringLiteral("order_id"), orderId },
                                    { QStringLiteral("status"), newStatus } };
        // Inside this block the name is a flag and hides the status constant of the same name.
        const bool canceled = newStatus == QLatin1String("canceled");
        if (customerId != change.actorUserId)
            views::notifyKind(server, customerId,
                              canceled ? QStringLiteral("order_canceled")
                                       : QStringLiteral("order_status_changed"),
                              payload);
        if (ownerId != change.actorUserId)
            views::notifyKind(server, ownerId,
                              canceled ? QStringLiteral("merchant_order_canceled")
                                       : QStringLiteral("merchant_order_status_updated"),
                              payload);
        // The driver is reached from the order through its shipment; without a shipment or a
        // driver record there is nobody to tell.
        if (canceled)
            if (const std::optional<QJsonObject> shipment = logisticsShipmentOfOrder(server, orderId))
                if (const std::optional<QJsonObject> driver
                    = server.store().find(QStringLiteral("drivers"), str(*shipment, "driver_id")))
                    views::notifyKind(
                        server, str(*driver, "user_id"), QStringLiteral("driver_order_canceled"),
                        { { QStringLiteral("order_id"), orderId },
                          { QStringLiteral("shipment_id"), shipment->value(QStringLiteral("id")) } });
        // Comes on top of the cancellation notice, and also reaches a customer who canceled the
        // order themselves.
        if (canceled && str(*order, "payment_status") == QLatin1String("refunded")
            && ledger::isOnlinePayment(*order))
            views::notifyKind(server, customerId, QStringLiteral("order_payment_returned"), payload);
    }
    // An order paid online or on debt is finished once delivered: its sale is settled at
    // once (a cash order waits for the cash to be confirmed).
    if (newStatus == QLatin1String("delivered") && oldStatus != newStatus
        && !ledger::isCashOnDelivery(*order)) {
        // Calls changeOrder once more, and no deeper: the new status is then "completed", so this
        // condition fails. Notifications are off so that one delivery does not announce two
        // statuses, and the caller receives the completed order.
        OrderChange completion;
        completion.status = QStringLiteral("completed");
        completion.actorName = change.actorName;
        completion.actorUserId = change.actorUserId;
        completion.notify = false;
        order = changeOrder(server, orderId, completion);
    }
    return order;
}

// The step the store may take next. A cash order goes from out_for_delivery to handover_pending,
// where the confirmations take over; another order goes straight to delivered, and changeOrder
// then completes it. Empty where the store has no next step: from handover_pending on, and for
// canceled orders.
QString storeNextStatus(const QJsonObject &order)
{
    const QString status = str(order, "status");
    if (status == QLatin1String("placed"))
        return QStringLiteral("confirmed");
    if (status == QLatin1String("confirmed"))
        return QStringLiteral("ready_for_pickup");
    if (status == QLatin1String("ready_for_pickup"))
        return QStringLiteral("out_for_delivery");
    if (status == QLatin1String("out_for_delivery"))
        return str(order, "payment_method") == QLatin1String("cash_on_delivery")
            ? QStringLiteral("handover_pending")
            : QStringLiteral("delivered");
    return {};
}

// ---------------------------------------------------------------- cash on delivery

namespace {

const QString ordersCollection = QStringLiteral("orders");

bool isCashOrder(const QJsonObject &order)
{
    return str(order, "payment_method") == QLatin1String("cash_on_delivery");
}

// Writes the order's cash collection and its shipment's mirror of it.
void writeCash(DemoServer &server, const QJsonObject &order, const QJsonObject &cash,
               QJsonObject shipmentChanges)
{
    const QString orderId = str(order, "id");
    // The whole cash object is replaced, so callers start from the stored one and change fields in
    // it; a field they drop is lost.
    server.store().update(ordersCollection, orderId, { { QStringLiteral("cash_collection"), cash } });
    if (const std::optional<QJsonObject> shipment = logisticsShipmentOfOrder(server, orderId)) {
        shipmentChanges.insert(QStringLiteral("cod_collection_status"), cash.value(QStringLiteral("status")));
        server.store().update(QStringLiteral("shipments"), str(*shipment, "id"), shipmentChanges);
        // Reads the shipment again so that the order is synced from the values just written, not
        // from the copy found above.
        logisticsSyncOrder(server, *server.store().find(QStringLiteral("shipments"), str(*shipment, "id")));
    }
    ledger::follow(server.store(), orderId);
}

// The order completed and paid; the ledger settles its sale once (ledger::follow).
void completeCashOrder(DemoServer &server, const QString &orderId, const CashStep &step)
{
    // The callers have already found the order, so it must exist here. It is read again because
    // writeCash has changed it since.
    QJsonObject order = *server.store().find(ordersCollection, orderId);
    const QString storeId = str(order, "merchant_id");
    // An order can be completed by both confirmations and settled later. The settlement then finds
    // it completed and neither changes its status nor sends the notices a second time.
    if (str(order, "status") != QLatin1String("completed")) {
        OrderChange change;
        change.status = QStringLiteral("completed");
        change.paymentStatus = QStringLiteral("paid");
        change.actorName = step.actorName;
        change.actorUserId = step.actorUserId;
        change.note = step.note;
        // The cod_completed notices below take the place of the general status notices.
        change.notify = false;
        changeOrder(server, orderId, change);
        const QJsonObject payload { { QStringLiteral("order_id"), orderId } };
        const QString customerId = str(order, "customer_id");
        const QString ownerId = storeOwnerId(server, storeId);
        if (customerId != step.actorUserId)
            views::notifyKind(server, customerId, QStringLiteral("cod_completed"), payload);
        if (ownerId != step.actorUserId)
            views::notifyKind(server, ownerId, QStringLiteral("cod_completed"), payload);
    }
}

} // namespace

// Records that the goods were handed over, with or without the cash, and moves the order to
// handover_pending in both cases. Orders that are unknown or not paid in cash are ignored without
// an error, unlike in the confirmation steps below.
void cashHandedOver(DemoServer &server, const QString &orderId, bool cashCollected, const CashStep &step)
{
    const std::optional<QJsonObject> order = server.store().find(ordersCollection, orderId);
    if (!order || !isCashOrder(*order))
        return;
    QJsonObject cash = order->value(QStringLiteral("cash_collection")).toObject();
    cash.insert(QStringLiteral("status"),
                cashCollected ? QStringLiteral("awaiting_confirmations")
                              : QStringLiteral("pending_handover"));
    cash.insert(QStringLiteral("cash_collected"), cashCollected);
    // Defaults go in only where a field is missing, so a confirmation time already recorded
    // survives.
    if (!cash.contains(QStringLiteral("admin_note")))
        cash.insert(QStringLiteral("admin_note"), QString());
    if (!cash.contains(QStringLiteral("customer_received_confirmed_at")))
        cash.insert(QStringLiteral("customer_received_confirmed_at"), QJsonValue::Null);
    // Stored before the status moves, so that the booking made by changeOrder already sees the
    // cash.
    writeCash(server, *order, cash, { { QStringLiteral("cod_cash_collected"), cashCollected } });
    if (str(*order, "status") != QLatin1String("handover_pending")) {
        OrderChange change;
        change.status = QStringLiteral("handover_pending");
        change.actorName = step.actorName;
        change.actorUserId = step.actorUserId;
        change.note = step.note;
        // Both sides are told below instead, also when the order was in handover_pending already
        // and no status changed.
        change.notify = false;
        changeOrder(server, orderId, change);
    }
    const QJsonObject payload { { QStringLiteral("order_id"), orderId },
                                { QStringLiteral("status"), QStringLiteral("handover_pending") } };
    views::notifyKind(server, str(*order, "customer_id"), QStringLiteral("cod_handover_pending"), payload);
    const QString ownerId = storeOwnerId(server, str(*order, "merchant_id"));
    if (ownerId != step.actorUserId)
        views::notifyKind(server, ownerId, QStringLiteral("merchant_order_status_updated"), payload);
}

// Returns an empty string on success and otherwise the reason for the refusal, as the two
// functions after it do.
QString cashCustomerConfirms(DemoServer &server, const QString &orderId, const CashStep &step)
{
    const std::optional<QJsonObject> order = server.store().find(ordersCollection, orderId);
    if (!order)
        return QStringLiteral("Order not found.");
    if (!isCashOrder(*order))
        return QStringLiteral("This order is not paid in cash.");
    if (str(*order, "status") != QLatin1String("handover_pending"))
        return QStringLiteral("The order has not been handed over yet.");
    QJsonObject cash = order->value(QStringLiteral("cash_collection")).toObject();
    if (!str(cash, "customer_received_confirmed_at").isEmpty())
        return QStringLiteral("Receipt of this order is already confirmed.");
    const QString now = DemoServer::now();
    // The store's side can come first when an administrator confirmed for it. The customer's
    // confirmation is then the last one missing: the cash keeps the status merchant_confirmed and
    // the order completes. Otherwise the cash becomes customer_confirmed and the owner is told.
    const bool merchantConfirmed = !str(cash, "merchant_confirmed_at").isEmpty();
    cash.insert(QStringLiteral("customer_received_confirmed_at"), now);
    cash.insert(QStringLiteral("status"),
                merchantConfirmed ? QStringLiteral("merchant_confirmed")
                                  : QStringLiteral("customer_confirmed"));
    writeCash(server, *order, cash, { { QStringLiteral("cod_customer_confirmed_at"), now } });
    if (merchantConfirmed) {
        completeCashOrder(server, orderId, step);
    } else {
        const QString ownerId = storeOwnerId(server, str(*order, "merchant_id"));
        views::notifyKind(server, ownerId, QStringLiteral("cod_customer_confirmed"),
                          { { QStringLiteral("order_id"), orderId } });
    }
    return {};
}

// The store has to wait for the customer's confirmation; with `byAdmin` the cash can be confirmed
// before it. The order then stays in handover_pending until cashCustomerConfirms completes it.
QString cashMerchantConfirms(DemoServer &server, const QString &orderId, const CashStep &step, bool byAdmin)
{
    const std::optional<QJsonObject> order = server.store().find(ordersCollection, orderId);
    if (!order)
        return QStringLiteral("Order not found.");
    if (!isCashOrder(*order))
        return QStringLiteral("This order is not paid in cash.");
    if (str(*order, "status") != QLatin1String("handover_pending"))
        return QStringLiteral("Cash can be confirmed once the order is handed over.");
    QJsonObject cash = order->value(QStringLiteral("cash_collection")).toObject();
    if (!str(cash, "merchant_confirmed_at").isEmpty())
        return QStringLiteral("The cash of this order is already confirmed.");
    const bool customerConfirmed = !str(cash, "customer_received_confirmed_at").isEmpty();
    if (!customerConfirmed && !byAdmin)
        return QStringLiteral("The customer has not confirmed receipt yet.");
    const QString now = DemoServer::now();
    cash.insert(QStringLiteral("merchant_confirmed_at"), now);
    cash.insert(QStringLiteral("merchant_note"), step.note);
    cash.insert(QStringLiteral("status"), QStringLiteral("merchant_confirmed"));
    writeCash(server, *order, cash, { { QStringLiteral("cod_merchant_confirmed_at"), now } });
    // The other branch is reached only for an administrator, as the check above has turned the
    // store away, and it tells the customer that the cash is confirmed.
    if (customerConfirmed)
        completeCashOrder(server, orderId, step);
    else
        views::notifyKind(server, str(*order, "customer_id"), QStringLiteral("cod_merchant_confirmed_cash"),
                          { { QStringLiteral("order_id"), orderId } });
    return {};
}

// Closes the cash side whatever confirmations there are, and completes an order that is not
// completed yet. For an order completed by its confirmations it records the settlement alone.
QString cashSettle(DemoServer &server, const QString &orderId, const CashStep &step)
{
    const std::optional<QJsonObject> order = server.store().find(ordersCollection, orderId);
    if (!order)
        return QStringLiteral("Order not found.");
    if (!isCashOrder(*order))
        return QStringLiteral("This order is not paid in cash.");
    const QString status = str(*order, "status");
    if (status != QLatin1String("handover_pending") && status != QLatin1String("delivered")
        && status != QLatin1String("completed"))
        return QStringLiteral("Cash can be settled once the order is handed over.");
    QJsonObject cash = order->value(QStringLiteral("cash_collection")).toObject();
    // Both statuses have to be completed for a refusal. Cash marked completed on an order still in
    // handover_pending may be settled again, which lets the order itself be finished.
    if (str(cash, "status") == QLatin1String("completed") && status == QLatin1String("completed"))
        return QStringLiteral("The cash of this order is already settled.");
    const QString now = DemoServer::now();
    cash.insert(QStringLiteral("status"), QStringLiteral("completed"));
    cash.insert(QStringLiteral("admin_note"), step.note);
    cash.insert(QStringLiteral("admin_reconciled_at"), now);
    // writeCash has the ledger book the settlement. If the order completes only in the next call,
    // changeOrder has the ledger look again, and what was booked here is not booked twice.
    writeCash(server, *order, cash,
              { { QStringLiteral("cod_admin_reconciled_at"), now },
                { QStringLiteral("cod_admin_note"), step.note } });
    completeCashOrder(server, orderId, step);
    return {};
}

} // namespace demo
