#include "classes/models/order/merchant_order_rules.h"

namespace MerchantOrderRules {

std::optional<QString> nextStatus(const OrderModel &order)
{
    const QString &status = order.status;
    if (status == u"placed")
        return QStringLiteral("confirmed");
    if (status == u"confirmed")
        return QStringLiteral("ready_for_pickup");
    if (status == u"ready_for_pickup")
        return QStringLiteral("out_for_delivery");
    if (status == u"out_for_delivery")
        return order.paymentMethod == u"cash_on_delivery" ? QStringLiteral("handover_pending")
                                                          : QStringLiteral("delivered");
    return std::nullopt;
}

bool driverFlowLocked(const OrderModel &order)
{
    if (!order.shipment || order.shipment->driverId.isEmpty())
        return false;
    const QString &status = order.status;
    return status == u"ready_for_pickup" || status == u"out_for_delivery" || status == u"handover_pending";
}

bool assignmentAllowed(const OrderModel &order)
{
    if (order.status == u"completed" || order.status == u"canceled")
        return false;
    return order.deliveryMethod == u"merchant_delivery" || order.deliveryMethod == u"platform_delivery";
}

bool cashConfirmationDue(const OrderModel &order)
{
    return order.paymentMethod == u"cash_on_delivery" && order.status == u"handover_pending"
        && order.cashCollection && order.cashCollection->customerReceivedConfirmedAt.has_value();
}

QString orderNumber(const QString &orderId)
{
    return QLatin1Char('#') + orderId.left(8).toUpper();
}

} // namespace MerchantOrderRules
