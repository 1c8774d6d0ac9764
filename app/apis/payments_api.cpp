/*
 * Opens a payment with one POST and reads its state with one GET. Nothing here repeats or waits: a
 * single checkPaymentStatus call asks the server once, so a caller that follows a payment has to
 * call it again.
 */
#include "apis/payments_api.h"

#include "apis/support/json_body.h"
#include "services/network/api_client.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/path_segment.h"

using namespace Qt::StringLiterals;

PaymentsApi::PaymentsApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<PaymentInitiationResult> PaymentsApi::initiatePayment(QString orderId, QString gateway)
{
    const QJsonObject body = JsonBody().always("order_id", orderId).always("gateway", gateway).object();
    co_return PaymentInitiationResult::fromJson(co_await _client.postMap(u"payments/initiate/"_s, body));
}

QCoro::Task<QString> PaymentsApi::checkPaymentStatus(QString orderId)
{
    const QJsonObject answer = co_await _client.getMap(u"payments/status/"_s + pathSegment(orderId) + u'/');
    co_return JsonRead::text(answer, "status", u"pending"_s);
}
