#pragma once

#include "classes/models/order/order_model.h"

#include <QString>
#include <optional>

// What a merchant may do with an order, the same on the orders list and the order page.
namespace merchantorderrules {

// The next step on the order ladder the store may take: placed -> confirmed ->
// ready_for_pickup -> out_for_delivery -> handover_pending (cash on delivery) or
// delivered; none after that. None while an order paid online waits for its payment,
// and none to send a parcel on its way that a driver or a delivery company carries (the
// driver moves it, or it waits for one): the store sends on only what it delivers itself.
std::optional<QString> nextStatus(const OrderModel &order);

// Paid online and the payment has not come in: the store neither prepares nor ships it.
bool awaitsOnlinePayment(const OrderModel &order);

// A driver is assigned and the order is in the driver's part of the flow
// (ready_for_pickup, out_for_delivery, handover_pending): the steps are the driver's.
bool driverFlowLocked(const OrderModel &order);

// The delivery can be given to a driver or a company: the order is still open, is
// delivered by the store or the platform, is not waiting for its online payment, and its
// parcel has not left (no shipment yet, or one waiting for a driver, assigned, accepted,
// ready for pickup or failed).
bool assignmentAllowed(const OrderModel &order);

// Cash on delivery, at handover_pending, and the customer has confirmed receipt.
bool cashConfirmationDue(const OrderModel &order);

// "#" + the first 8 characters of the id in capitals (the whole id when shorter).
QString orderNumber(const QString &orderId);

} // namespace merchantorderrules
