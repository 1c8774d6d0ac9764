#include "orders_state.h"

#include "demo_server.h"

#include <QJsonArray>

namespace demo {

namespace {

const QStringList ladder { QStringLiteral("placed"),           QStringLiteral("confirmed"),
                           QStringLiteral("ready_for_pickup"), QStringLiteral("out_for_delivery"),
                           QStringLiteral("handover_pending"), QStringLiteral("delivered"),
                           QStringLiteral("completed") };
const QString canceled = QStringLiteral("canceled");

} // namespace

bool isOrderStatus(const QString &status)
{
    return ladder.contains(status) || status == canceled;
}

bool canMoveOrder(const QString &from, const QString &to)
{
    if (to == canceled)
        return from == QStringLiteral("placed") || from == QStringLiteral("confirmed");
    const qsizetype a = ladder.indexOf(from);
    const qsizetype b = ladder.indexOf(to);
    return a >= 0 && b > a;
}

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

QString storeOwnerId(DemoServer &server, const QString &storeId)
{
    const std::optional<QJsonObject> store = server.store().find(QStringLiteral("stores"), storeId);
    return store ? store->value(QStringLiteral("owner_id")).toString() : QString();
}

std::optional<QJsonObject> changeOrder(DemoServer &server, const QString &orderId, const OrderChange &change)
{
    std::optional<QJsonObject> order = server.store().find(QStringLiteral("orders"), orderId);
    if (!order)
        return std::nullopt;
    const QString now = DemoServer::now();
    QJsonObject changes;
    const QString oldStatus = order->value(QStringLiteral("status")).toString();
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
        const QString delivery
            = change.deliveryStatus.isEmpty() ? deliveryStatusFor(change.status) : change.deliveryStatus;
        if (!delivery.isEmpty())
            changes.insert(QStringLiteral("delivery_status"), delivery);
    } else if (!change.deliveryStatus.isEmpty()) {
        changes.insert(QStringLiteral("delivery_status"), change.deliveryStatus);
    }
    if (!change.paymentStatus.isEmpty())
        changes.insert(QStringLiteral("payment_status"), change.paymentStatus);
    if (changes.isEmpty())
        return order;
    changes.insert(QStringLiteral("updated_at"), now);
    order = server.store().update(QStringLiteral("orders"), orderId, changes);

    const QJsonObject event {
        { QStringLiteral("type"), QStringLiteral("order_status_changed") },
        { QStringLiteral("order_id"), orderId },
        { QStringLiteral("status"), order->value(QStringLiteral("status")) },
        { QStringLiteral("payment_status"), order->value(QStringLiteral("payment_status")) },
        { QStringLiteral("delivery_status"), order->value(QStringLiteral("delivery_status")) },
        // when the change was made, so a client can drop an event that arrives late
        { QStringLiteral("updated_at"), now },
    };
    server.pushToOrder(orderId, event);
    const QString customerId = order->value(QStringLiteral("customer_id")).toString();
    const QString ownerId = storeOwnerId(server, order->value(QStringLiteral("merchant_id")).toString());
    server.pushToUser(customerId, event);
    if (!ownerId.isEmpty() && ownerId != customerId)
        server.pushToUser(ownerId, event);
    return order;
}

} // namespace demo
