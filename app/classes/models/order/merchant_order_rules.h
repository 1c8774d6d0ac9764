#pragma once

#include "classes/models/order/order_model.h"

#include <QString>
#include <optional>

// What a merchant may do with an order, the same on the orders list and the order page.
namespace MerchantOrderRules {

// The next step on the order ladder: placed -> confirmed -> ready_for_pickup ->
// out_for_delivery -> handover_pending (cash on delivery) or delivered; none after that.
std::optional<QString> nextStatus(const OrderModel &order);

// A driver is assigned and the order is in the driver's part of the flow
// (ready_for_pickup, out_for_delivery, handover_pending): the steps are the driver's.
bool driverFlowLocked(const OrderModel &order);

// The delivery can be given to a driver or a company: the order is still open and is
// delivered by the store or the platform.
bool assignmentAllowed(const OrderModel &order);

// Cash on delivery, at handover_pending, and the customer has confirmed receipt.
bool cashConfirmationDue(const OrderModel &order);

// "#" + the first 8 characters of the id in capitals (the whole id when shorter).
QString orderNumber(const QString &orderId);

} // namespace MerchantOrderRules
