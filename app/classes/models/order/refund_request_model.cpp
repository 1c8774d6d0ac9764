/*
 * Reads a refund request from JSON and answers questions about its status by asking the
 * refundstatus functions. OrderModel relies on isActive when it decides whether a return may be
 * asked for.
 */
#include "classes/models/order/refund_request_model.h"

#include "classes/enums/status_vocabulary.h"
#include "utils/helpers/json_read.h"

RefundRequestModel RefundRequestModel::fromJson(const QJsonObject &json)
{
    RefundRequestModel result;
    result.id = JsonRead::text(json, "id");
    result.orderId = JsonRead::text(json, "order_id");
    // Must stay empty for a whole-order request: any other text would make hasActiveRefundForItem
    // match it to a single line.
    result.orderItemId = JsonRead::text(json, "order_item_id");
    result.customerName = JsonRead::text(json, "customer_name");
    result.customerPhoneNumber = JsonRead::text(json, "customer_phone_number");
    result.itemTitle = JsonRead::text(json, "item_title");
    result.reason = JsonRead::text(json, "reason");
    result.details = JsonRead::text(json, "details");
    result.status = JsonRead::text(json, "status");
    result.refundAmountMinor = JsonRead::money(json, "refund_amount_minor");
    result.createdAt = JsonRead::dateOrNow(json, "created_at");
    return result;
}

bool RefundRequestModel::isActive() const
{
    // A rejected request is not active, so it does not keep OrderModel::canRequestReturn from
    // allowing another.
    return refundstatus::isActive(status);
}

bool RefundRequestModel::isAwaitingDecision() const
{
    return refundstatus::isAwaitingDecision(status);
}

bool RefundRequestModel::isApproved() const
{
    return refundstatus::isApproved(status);
}
