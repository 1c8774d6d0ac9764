#pragma once

#include <QJsonObject>
#include <QString>

// A customer's open debt with one merchant.
struct AdminCustomerDebtModel
{
    QString merchantName;
    qint64 amountMinor = 0;

    static AdminCustomerDebtModel fromJson(const QJsonObject &json);
};
