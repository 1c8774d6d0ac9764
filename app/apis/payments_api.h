#pragma once

#include "classes/models/order/payment_initiation_result.h"

#include <QCoroTask>
#include <QString>

class ApiClient;

// Electronic payments: the server opens a payment at the chosen gateway and tells its
// state while the customer pays outside the application.
class PaymentsApi
{
public:
    explicit PaymentsApi(ApiClient &client);

    // POST "payments/initiate/" with "order_id" and "gateway" (the payment method code).
    QCoro::Task<PaymentInitiationResult> initiatePayment(QString orderId, QString gateway);
    // GET "payments/status/<order id>/": the answer's "status" in its text form,
    // "pending" when absent or null.
    QCoro::Task<QString> checkPaymentStatus(QString orderId);

private:
    ApiClient &_client;
};
