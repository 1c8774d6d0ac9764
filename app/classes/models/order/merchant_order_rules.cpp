/*
 * Decides from an order's status, payment, delivery method and shipment what the store may do with
 * it next. The functions read only the order passed in and keep no state, so the answer changes
 * only when the order does. awaitsOnlinePayment is the shared gate: both nextStatus and
 * assignmentAllowed ask it before they look at the shipment.
 */
#include "classes/models/order/merchant_order_rules.h"

namespace merchantorderrules {

bool awaitsOnlinePayment(const OrderModel &order)
{
    const bool online = order.paymentMethod == u"fib" || order.paymentMethod == u"qicard";
    return online && !order.isPaid() && !order.isCanceled();
}

std::optional<QString> nextStatus(const OrderModel &order)
{
    using namespace orderstatus;
    const QString &status = order.status;
    // Asked before the ladder, so an unpaid "fib" order at placed gives none instead of confirmed.
    if (awaitsOnlinePayment(order))
        return std::nullopt;
    // A parcel with a delivery the store does not carry itself leaves with its driver.
    const bool carriedByOthers = order.shipment && !order.shipment->deliveredByMerchant
        && order.shipment->currentStatus != u"canceled";
    // Only the later two steps are withheld: with a driver's shipment, placed still leads to
    // confirmed and confirmed to ready for pickup.
    if (carriedByOthers && (status == readyForPickup || status == outForDelivery))
        return std::nullopt;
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
    if (order.isClosed() || awaitsOnlinePayment(order))
        return false;
    if (order.deliveryMethod != u"merchant_delivery" && order.deliveryMethod != u"platform_delivery")
        return false;
    if (!order.shipment)
        return true;
    using namespace shipmentstatus;
    const QString &status = order.shipment->currentStatus;
    return status.isEmpty() || isWaitingForPickup(status) || status == failed;
}

bool cashConfirmationDue(const OrderModel &order)
{
    return order.paymentMethod == u"cash_on_delivery" && orderstatus::isAwaitingHandover(order.status)
        && order.cashCollection && order.cashCollection->customerReceivedConfirmedAt.has_value();
}

QString orderNumber(const QString &orderId)
{
    // An id starting "3fa85f64-5717" gives "#3FA85F64"; an empty id gives just "#".
    return QLatin1Char('#') + orderId.left(8).toUpper();
}

} // namespace merchantorderrules
