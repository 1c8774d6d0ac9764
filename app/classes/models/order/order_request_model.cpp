/*
 * Reads a quote request from JSON and tells two of its statuses apart. A request still pending
 * gives false from both isResponded and isClosed. The status is compared as exact text, so a value
 * in other letter case matches neither.
 */
#include "classes/models/order/order_request_model.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

OrderRequestModel OrderRequestModel::fromJson(const QJsonObject &json)
{
    OrderRequestModel result;
    result.id = JsonRead::text(json, "id");
    result.product = JsonRead::recordOrNone<OrderRequestProductSnapshot>(json, "product");
    result.size = JsonRead::text(json, "size");
    result.length = JsonRead::text(json, "length");
    result.quantity = JsonRead::integerNotZero(json, "quantity", 1);
    result.pattern = JsonRead::text(json, "pattern");
    result.color = JsonRead::text(json, "color");
    result.grade = JsonRead::text(json, "grade");
    result.notes = JsonRead::text(json, "notes");
    result.status = JsonRead::text(json, "status", u"pending"_s);
    result.responseNotes = JsonRead::text(json, "response_notes");
    result.customerName = JsonRead::text(json, "customer_name");
    // The phone number may come under either key, so the key is chosen first and the text then
    // read from that one alone.
    result.customerPhone
        = JsonRead::text(json, JsonRead::elseKey(json, "customer_phone", "customer_phone_number"));
    return result;
}

bool OrderRequestModel::isResponded() const
{
    return status == QLatin1StringView("responded");
}

bool OrderRequestModel::isClosed() const
{
    return status == QLatin1StringView("closed");
}
