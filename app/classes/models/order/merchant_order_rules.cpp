#include "classes/models/order/merchant_order_rules.h"

namespace MerchantOrderRules {

std::optional<QString> nextStatus(const OrderModel &order)
{
    using namespace orderstatus;
    const QString &status = order.status;
    if (status == placed)
        return confirmed.toString();
    if (status == confirmed)
        return readyForPickup.toString();
    if (status == readyForPickup)
        return outForDelivery.toString();
    if (status == outForDelivery)
        return (order.paymentMethod == u"cash_on_delivery" ? handoverPending : delivered).toString();
    return std::nullopt;
}

bool driverFlowLocked(const OrderModel &order)
{
    if (!order.shipment || order.shipment->driverId.isEmpty())
        return false;
    return orderstatus::isWithDelivery(order.status);
}

bool assignmentAllowed(const OrderModel &order)
{
    if (order.isClosed())
        return false;
    return order.deliveryMethod == u"merchant_delivery" || order.deliveryMethod == u"platform_delivery";
}

bool cashConfirmationDue(const OrderModel &order)
{
    return order.paymentMethod == u"cash_on_delivery" && orderstatus::isAwaitingHandover(order.status)
        && order.cashCollection && order.cashCollection->customerReceivedConfirmedAt.has_value();
}

QString orderNumber(const QString &orderId)
{
    return QLatin1Char('#') + orderId.left(8).toUpper();
}

} // namespace MerchantOrderRules
