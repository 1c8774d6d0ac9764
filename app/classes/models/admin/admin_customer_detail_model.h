#pragma once

#include "classes/models/admin/admin_customer_address_model.h"
#include "classes/models/admin/admin_customer_debt_model.h"
#include "classes/models/admin/admin_customer_detail_order_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One customer's detail page. The id is not kept: the caller holds the one it asked for.
struct AdminCustomerDetailModel
{
    QString fullName;
    QString phoneNumber;
    QString email;
    bool isActive = false;
    qint64 totalOrders = 0;
    qint64 totalSpentMinor = 0;
    qint64 reviewsCount = 0;
    QList<AdminCustomerDetailOrderModel> orders;
    QList<AdminCustomerDebtModel> debts;
    QList<AdminCustomerAddressModel> addresses;
    // The picture's address exactly as sent, not resolved.
    std::optional<QString> avatar;

    static AdminCustomerDetailModel fromJson(const QJsonObject &json);
};
