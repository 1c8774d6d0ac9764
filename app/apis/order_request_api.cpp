/*
 * Lists and submits quote requests through the shared ApiClient, using one path for both: GET
 * reads the list element by element, POST sends a body built with JsonBody and reads the answer as
 * one model. Nothing is caught here, so a failed request or read reaches the awaiting caller.
 */
#include "apis/order_request_api.h"

#include "apis/support/json_body.h"
#include "services/network/api_client.h"
#include "utils/helpers/read_each.h"

using namespace Qt::StringLiterals;

OrderRequestApi::OrderRequestApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QList<OrderRequestModel>> OrderRequestApi::listMyOrderRequests()
{
    co_return readEach<OrderRequestModel>(co_await _client.getList(u"order-requests/"_s));
}

QCoro::Task<OrderRequestModel> OrderRequestApi::submitOrderRequest(QString productId, int quantity,
                                                                   QString size, QString length,
                                                                   QString pattern, QString color,
                                                                   QString grade, QString notes)
{
    // With product "p1", quantity 2, color "red" and the other texts empty, the body holds
    // product_id, quantity and color alone.
    const QJsonObject body = JsonBody()
                                 .always("product_id", productId)
                                 .whenNotEmpty("size", size)
                                 .whenNotEmpty("length", length)
                                 .always("quantity", quantity)
                                 .whenNotEmpty("pattern", pattern)
                                 .whenNotEmpty("color", color)
                                 .whenNotEmpty("grade", grade)
                                 .whenNotEmpty("notes", notes)
                                 .object();
    co_return OrderRequestModel::fromJson(co_await _client.postMap(u"order-requests/"_s, body));
}
