/*
 * Reads a whole order from JSON, makes changed copies of it and answers questions about refunds
 * and receipt. Nested lists and records are read as their own model types.
 * OrderLiveUpdate::applyTo builds on copyWith to bring an order up to date. The answers are worked
 * out from the current fields on each call, so a replaced order needs no cached result refreshed.
 */
#include "classes/models/order/order_model.h"

#include "utils/helpers/json_read.h"
#include "utils/helpers/kept_json.h"

using namespace Qt::StringLiterals;

OrderModel OrderModel::fromJson(const QJsonObject &json)
{
    OrderModel result;
    result.id = JsonRead::text(json, "id");
    result.orderGroupId = JsonRead::text(json, "order_group_id");
    result.merchantSlug = JsonRead::text(json, "merchant_slug");
    result.merchantName = JsonRead::text(json, "merchant_name");
    result.merchantLogo = JsonRead::text(json, "merchant_logo");
    result.customerName = JsonRead::text(json, "customer_name");
    result.customerPhoneNumber = JsonRead::text(json, "customer_phone_number");
    result.status = JsonRead::text(json, "status");
    result.paymentStatus = JsonRead::text(json, "payment_status");
    result.deliveryStatus = JsonRead::text(json, "delivery_status");
    result.subtotalMinor = JsonRead::money(json, "subtotal_minor");
    result.discountMinor = JsonRead::money(json, "discount_minor");
    result.deliveryFeeMinor = JsonRead::money(json, "delivery_fee_minor");
    result.grandTotalMinor = JsonRead::money(json, "grand_total_minor");
    // The fallback is the same as the member's default in the header; the two should change
    // together.
    result.currency = JsonRead::text(json, "currency", u"IQD"_s);
    result.paymentMethod = JsonRead::text(json, "payment_method");
    result.deliveryMethod = JsonRead::text(json, "delivery_method");
    result.notes = JsonRead::text(json, "notes");
    result.deliveryAddressSnapshot = keptJsonObject(json, "delivery_address_snapshot");
    result.items = JsonRead::list<OrderItemModel>(json, "items");
    result.statusEvents = JsonRead::list<OrderStatusEventModel>(json, "status_events");
    result.refundRequests = JsonRead::list<RefundRequestModel>(json, "refund_requests");
    // An unset record has a meaning of its own for these three members: assignmentAllowed, for
    // one, takes an order without a shipment as free to assign.
    result.cashCollection = JsonRead::recordOrNone<CashCollectionModel>(json, "cash_collection");
    result.shipment = JsonRead::recordOrNone<ShipmentModel>(json, "shipment");
    result.driverRating = JsonRead::recordOrNone<order::DriverRatingModel>(json, "driver_rating");
    result.placedAt = JsonRead::date(json, "placed_at");
    result.confirmedAt = JsonRead::date(json, "confirmed_at");
    result.deliveredAt = JsonRead::date(json, "delivered_at");
    result.canceledAt = JsonRead::date(json, "canceled_at");
    result.createdAt = JsonRead::date(json, "created_at");
    result.updatedAt = JsonRead::date(json, "updated_at");
    return result;
}

OrderModel OrderModel::copyWith(const Changes &changes) const
{
    OrderModel copy = *this;
    // Here and below, a given member replaces the value even when it is empty: an empty
    // refundRequests list clears the order's requests, while an unset one keeps them.
    if (changes.status)
        copy.status = *changes.status;
    if (changes.paymentStatus)
        copy.paymentStatus = *changes.paymentStatus;
    if (changes.deliveryStatus)
        copy.deliveryStatus = *changes.deliveryStatus;
    if (changes.refundRequests)
        copy.refundRequests = *changes.refundRequests;
    // The time can be replaced but not cleared, so a live event without a time leaves the order's
    // earlier one in place for the next isNewerThan.
    if (changes.updatedAt)
        copy.updatedAt = *changes.updatedAt;
    return copy;
}

bool OrderModel::hasActiveRefundRequest() const
{
    for (const RefundRequestModel &request : refundRequests) {
        if (request.isActive())
            return true;
    }
    return false;
}

bool OrderModel::hasActiveRefundForItem(const std::optional<QString> &orderItemId) const
{
    // Guards the dereference in the loop and makes an empty id count the same as none.
    const bool forLine = orderItemId && !orderItemId->isEmpty();
    for (const RefundRequestModel &request : refundRequests) {
        if (!request.isActive())
            continue;
        // Tested before the line id because a whole-order request covers each line. With one
        // active request for line "a", asking about "b" gives false; with one for the whole order,
        // both give true.
        if (request.orderItemId.isEmpty())
            return true;
        if (forLine && request.orderItemId == *orderItemId)
            return true;
    }
    return false;
}

bool OrderModel::canConfirmReceipt() const
{
    // For a cash order awaiting handover this is the exact opposite of
    // merchantorderrules::cashConfirmationDue: once the customer's confirmation time is set, this
    // turns false and that turns true.
    return paymentMethod == QLatin1String("cash_on_delivery") && orderstatus::isAwaitingHandover(status)
        && !(cashCollection && cashCollection->customerReceivedConfirmedAt);
}
