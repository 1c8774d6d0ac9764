#include "apis/payments_api.h"

#include "services/network/api_client.h"
#include "apis/support/json_body.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/path_segment.h"

PaymentsApi::PaymentsApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<PaymentInitiationResult> PaymentsApi::initiatePayment(QString orderId, QString gateway)
{
    const QJsonObject body = JsonBody().always("order_id", orderId).always("gateway", gateway).object();
    co_return PaymentInitiationResult::fromJson(
        co_await _client.postMap(QStringLiteral("payments/initiate/"), body));
}

QCoro::Task<QString> PaymentsApi::checkPaymentStatus(QString orderId)
{
    const QJsonObject answer
        = co_await _client.getMap(QStringLiteral("payments/status/") + pathSegment(orderId) + u'/');
    co_return JsonRead::text(answer, "status", QStringLiteral("pending"));
}
