/*
 * Builds a customer's detail record from one JSON object, including the nested lists of orders,
 * debts and addresses, each read with its own element type. The avatar goes through textOrNone, so
 * it can be absent.
 */
#include "classes/models/admin/admin_customer_detail_model.h"

#include "utils/helpers/json_read.h"

AdminCustomerDetailModel AdminCustomerDetailModel::fromJson(const QJsonObject &json)
{
    // totalOrders has its own key and is not counted from the orders list, so the two may differ.
    return {
        .fullName = JsonRead::text(json, "full_name"),
        .phoneNumber = JsonRead::text(json, "phone_number"),
        .email = JsonRead::text(json, "email"),
        .isActive = JsonRead::flag(json, "is_active"),
        .totalOrders = JsonRead::integer(json, "total_orders"),
        .totalSpentMinor = JsonRead::money(json, "total_spent_minor"),
        .reviewsCount = JsonRead::integer(json, "reviews_count"),
        .orders = JsonRead::list<AdminCustomerDetailOrderModel>(json, "orders"),
        .debts = JsonRead::list<AdminCustomerDebtModel>(json, "debts"),
        .addresses = JsonRead::list<AdminCustomerAddressModel>(json, "addresses"),
        .avatar = JsonRead::textOrNone(json, "avatar"),
    };
}
