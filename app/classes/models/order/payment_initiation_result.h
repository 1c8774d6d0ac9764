#pragma once

#include <QJsonObject>
#include <QString>

// The answer of a payment start.
struct PaymentInitiationResult
{
    // the payment page the customer is sent to
    QString paymentUrl;

    static PaymentInitiationResult fromJson(const QJsonObject &json);

    bool operator==(const PaymentInitiationResult &) const = default;
};
