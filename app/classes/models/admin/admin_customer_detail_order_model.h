#pragma once

#include <QJsonObject>
#include <QString>

// One order on a customer's detail page.
struct AdminCustomerDetailOrderModel
{
    QString id;
    QString merchantName;
    QString status;
    qint64 grandTotalMinor = 0;

    static AdminCustomerDetailOrderModel fromJson(const QJsonObject &json);
};
