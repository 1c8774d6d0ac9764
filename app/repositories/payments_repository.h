/*
 * Thin pass-through over a borrowed API: arguments come by value and are moved on, and the API's
 * task is returned without being awaited here.
 */
#pragma once

#include "apis/payments_api.h"

// Forwards every payments call to PaymentsApi unchanged.
class PaymentsRepository
{
public:
    explicit PaymentsRepository(PaymentsApi &api)
        : _api(api)
    { }

    QCoro::Task<PaymentInitiationResult> initiatePayment(QString orderId, QString gateway)
    {
        return _api.initiatePayment(std::move(orderId), std::move(gateway));
    }
    QCoro::Task<QString> checkPaymentStatus(QString orderId)
    {
        return _api.checkPaymentStatus(std::move(orderId));
    }

private:
    // Not owned, so it must outlive this object.
    PaymentsApi &_api;
};
