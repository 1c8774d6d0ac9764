/*
 * Carries a customer's order from totals through placement to tracking, receipt, rating and
 * refund, one request per call and no state between calls. Most answers are a single object or a
 * list read straight into models; placement and receipt need more care, because their answers may
 * wrap the order or carry none. Parameters are taken by value since a coroutine keeps its own
 * copies while suspended, where a reference to a caller's text could dangle.
 */
#include "apis/orders_api.h"

#include "apis/support/json_body.h"
#include "apis/support/server_refusal.h"
#include "services/network/api_client.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/path_segment.h"
#include "utils/helpers/read_each.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// The order id goes through pathSegment before it is joined, while the action is appended as it
// stands and must bring its own closing slash: id "42" with "tracking/" gives
// "orders/42/tracking/".
QString orderPath(const QString &orderId, const char *action)
{
    return u"orders/"_s + pathSegment(orderId) + u'/' + QLatin1StringView(action);
}

} // namespace

OrdersApi::OrdersApi(ApiClient &client)
    : _client(client)
{ }

// Every argument is a text, so the compiler does not notice two that are swapped; the parameter
// order also differs from the order of the keys in the body. The same holds for createOrder.
QCoro::Task<CheckoutSummaryModel> OrdersApi::buildCheckoutSummary(QString addressId, QString couponCode,
                                                                  QString deliveryMethod,
                                                                  QString paymentMethod)
{
    const QJsonObject body = JsonBody()
                                 .always("address_id", addressId)
                                 .always("payment_method", paymentMethod)
                                 .always("delivery_method", deliveryMethod)
                                 .whenNotEmpty("coupon_code", couponCode)
                                 .object();
    const QJsonObject answer = co_await _client.postMap(u"checkout/summary/"_s, body);
    co_return CheckoutSummaryModel::fromJson(answer);
}

QCoro::Task<QList<OrderModel>> OrdersApi::createOrder(QString addressId, QString couponCode,
                                                      QString deliveryMethod, QString notes,
                                                      QString paymentMethod)
{
    const QJsonObject body = JsonBody()
                                 .always("address_id", addressId)
                                 .always("payment_method", paymentMethod)
                                 .always("delivery_method", deliveryMethod)
                                 .whenNotEmpty("coupon_code", couponCode)
                                 .always("notes", notes)
                                 .object();
    const HttpResponse answer
        = co_await withServerMessage(_client.httpClient().postJson(u"checkout/create-order/"_s, body));
    co_return readCreatedOrders(answer.data);
}

// Tries the possible shapes from the outside in. A bare array and {"data": [a, b]} both give two
// orders, {"data": {...}} gives one, and an object whose "data" is neither array nor object is
// taken as the order itself.
QList<OrderModel> OrdersApi::readCreatedOrders(const QJsonValue &body)
{
    if (body.isArray())
        return readEach<OrderModel>(body.toArray());
    // Null, a text, a number or a flag gives an empty list instead of a failure, so the caller
    // sees the same result as for an empty array.
    if (!body.isObject())
        return {};
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QLatin1String("data"));
    if (data.isArray())
        return readEach<OrderModel>(data.toArray(), u"data"_s);
    // An envelope around one order: reading the envelope itself would give an order
    // without an id.
    if (data.isObject()) {
        try {
            return { OrderModel::fromJson(data.toObject()) };
        } catch (const JsonReadError &error) {
            // The model saw only the inner object, so the key it sat under is added to the error
            // before it travels on.
            throw error.nestedIn(u"data"_s);
        }
    }
    // An empty object also gets here: it is handed to the model as an order, not counted as no
    // orders.
    return { OrderModel::fromJson(object) };
}

QCoro::Task<QList<OrderModel>> OrdersApi::listCustomerOrders()
{
    const QJsonArray list = co_await _client.getList(u"orders/"_s);
    co_return readEach<OrderModel>(list);
}

QCoro::Task<OrderModel> OrdersApi::trackOrder(QString orderId)
{
    const QJsonObject answer = co_await _client.getMap(orderPath(orderId, "tracking/"));
    co_return OrderModel::fromJson(answer);
}

QCoro::Task<std::optional<OrderModel>> OrdersApi::confirmReceipt(QString orderId)
{
    // A default QString becomes an empty JSON text, not JSON null, so the key is still sent.
    const QJsonObject body = JsonBody().always("note", QString()).object();
    const QJsonObject answer = co_await _client.postMap(orderPath(orderId, "confirm-receipt/"), body);
    // A wrong kind under "order" fails the read; an absent one leaves the held order alone.
    const QJsonObject order = JsonRead::object(answer, "order");
    // The QJsonObject read above cannot say whether the key was there, so the raw value is asked.
    // {"order": null} ends here with none, while {"order": {}} passes and is read by the model.
    if (!answer.value(QLatin1String("order")).isObject())
        co_return std::nullopt;
    try {
        co_return OrderModel::fromJson(order);
    } catch (const JsonReadError &error) {
        throw error.nestedIn(u"order"_s);
    }
}

QCoro::Task<OrderModel> OrdersApi::rateDriver(QString orderId, QString comment, int rating)
{
    const QJsonObject body = JsonBody().always("rating", rating).always("comment", comment).object();
    const QJsonObject answer = co_await _client.postMap(orderPath(orderId, "rate-driver/"), body);
    co_return OrderModel::fromJson(answer);
}

QCoro::Task<RefundRequestModel> OrdersApi::requestRefund(QString details, QString orderId,
                                                         QString orderItemId, QString reason)
{
    // Without an item id the body has no "order_item_id", and the request names the order through
    // its path alone.
    const QJsonObject body = JsonBody()
                                 .always("reason", reason)
                                 .always("details", details)
                                 .whenNotEmpty("order_item_id", orderItemId)
                                 .object();
    const QJsonObject answer = co_await _client.postMap(orderPath(orderId, "request-refund/"), body);
    co_return RefundRequestModel::fromJson(answer);
}
