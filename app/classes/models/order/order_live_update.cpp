/*
 * Turns a socket message into an update and lays it over an order. fromMessage filters the
 * messages, isNewerThan holds back late events and applyTo returns a changed copy. applyTo checks
 * neither the order id nor the time, so the caller must compare both first.
 */
#include "classes/models/order/order_live_update.h"

#include "utils/helpers/json_read.h"

std::optional<OrderLiveUpdate> OrderLiveUpdate::fromMessage(const QJsonObject &message)
{
    if (JsonRead::textForm(message.value(QLatin1String("type"))) != QLatin1String("order_status_changed"))
        return std::nullopt;
    OrderLiveUpdate update;
    update.orderId = JsonRead::textForm(message.value(QLatin1String("order_id")));
    if (update.orderId.isEmpty())
        return std::nullopt;
    update.status = JsonRead::textOrNone(message, "status");
    update.paymentStatus = JsonRead::textOrNone(message, "payment_status");
    update.deliveryStatus = JsonRead::textOrNone(message, "delivery_status");
    update.shipmentStatus = JsonRead::textOrNone(message, "shipment_status");
    update.eventTime = JsonRead::date(message, "updated_at");
    return update;
}

bool OrderLiveUpdate::isNewerThan(const OrderModel &order) const
{
    if (!eventTime || !order.updatedAt)
        return true;
    // Equal times pass, so an event stamped the same as the order is still applied.
    return *eventTime >= *order.updatedAt;
}

OrderModel OrderLiveUpdate::applyTo(const OrderModel &order) const
{
    OrderModel updated = order.copyWith({ .status = status,
                                          .paymentStatus = paymentStatus,
                                          .deliveryStatus = deliveryStatus,
                                          .updatedAt = eventTime });
    // copyWith has no member for the shipment, so its status is set on the copy afterwards. An
    // order without a shipment ignores the value instead of gaining a shipment with nothing but a
    // status.
    if (shipmentStatus && updated.shipment)
        updated.shipment->currentStatus = *shipmentStatus;
    return updated;
}
