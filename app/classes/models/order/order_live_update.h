#pragma once

#include "classes/models/order/order_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One "order_status_changed" event of the live order socket: the order it is about and
// the statuses it sets (each absent or null one keeps the order's own), with the time
// the server made the change when it says so ("updated_at").
//
//   const auto update = OrderLiveUpdate::fromMessage(message);
//   if (update && update->orderId == order.id && update->isNewerThan(order))
//       order = update->applyTo(order);
struct OrderLiveUpdate
{
    QString orderId;
    std::optional<QString> status;
    std::optional<QString> paymentStatus;
    std::optional<QString> deliveryStatus;
    // The order's shipment's status ("shipment_status"), when the event carries it.
    std::optional<QString> shipmentStatus;
    std::optional<QDateTime> eventTime;

    // None for any other kind of message and for one without an order id; an id sent as
    // a number reads as its decimal text.
    static std::optional<OrderLiveUpdate> fromMessage(const QJsonObject &message);

    // False when the event is older than the state of `order` it would change: a late
    // event never moves an order back. An event or an order without a time counts as
    // newer.
    bool isNewerThan(const OrderModel &order) const;
    // The order with the event's statuses (and its time), its shipment's too when it has
    // one; everything else as it was.
    OrderModel applyTo(const OrderModel &order) const;
};
