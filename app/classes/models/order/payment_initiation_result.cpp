/*
 * Takes the payment page's address from the answer and reads no other key.
 */
#include "classes/models/order/payment_initiation_result.h"

#include "utils/helpers/json_read.h"

PaymentInitiationResult PaymentInitiationResult::fromJson(const QJsonObject &json)
{
    PaymentInitiationResult result;
    result.paymentUrl = JsonRead::text(json, "payment_url");
    return result;
}
