#pragma once

#include <QJsonObject>
#include <QString>

// One saved address on a customer's detail page.
struct AdminCustomerAddressModel
{
    QString label;
    QString city;
    bool isDefault = false;

    static AdminCustomerAddressModel fromJson(const QJsonObject &json);
};
