#pragma once

// How the tests of every page reach each route of the route table: the role that opens it
// and its argument, and one record of any kind for a server that answers every request
// alike. A route missing here fails the tests that walk the table, so a new page is
// followed from the day it joins it.
#include "classes/models/catalog/product_detail.h"
#include "classes/models/merchant/merchant_summary.h"
#include "classes/models/order/order_model.h"
#include "toolkit/route_table.h"
#include "uis/routing/app_router.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/driver/driver_shell_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/order_company/order_company_shell_screen.h"
#include "uis/widgets/app_shell/shell_tabs.h"
#include "utils/constants/route_names.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>
#include <utility>

namespace pageroutes {

using namespace Qt::StringLiterals;

// One record of any kind: the fields pages read most, and each list a record may hold
// with one entry.
inline QJsonObject pageLoadsRecord()
{
    QJsonObject record { { u"id"_s, u"r1"_s },
                         { u"slug"_s, u"r1"_s },
                         { u"name"_s, u"Record"_s },
                         { u"title"_s, u"Record"_s },
                         { u"subject"_s, u"Record"_s },
                         { u"full_name"_s, u"Record"_s },
                         { u"store_name"_s, u"Record"_s },
                         { u"status"_s, u"pending"_s },
                         { u"current_status"_s, u"assigned"_s },
                         { u"merchant_exists"_s, true },
                         { u"merchant_status"_s, u"approved"_s },
                         { u"is_default"_s, true },
                         { u"in_stock"_s, true },
                         { u"is_in_stock"_s, true },
                         { u"stock_on_hand"_s, 5 },
                         { u"quantity"_s, 1 },
                         { u"total_orders"_s, 1 } };
    const QJsonArray one { QJsonObject(record) };
    for (const QString &list : { u"items"_s, u"messages"_s, u"variants"_s, u"addresses"_s, u"merchants"_s })
        record.insert(list, one);
    return record;
}

// A route's argument and the role that opens it; a route missing here fails the test,
// so a new page is followed from the day it joins the table.
struct PageRouteUse
{
    QString role;
    QVariant argument = {};
};

inline QHash<QString, PageRouteUse> pageRouteUses()
{
    using namespace routenames;
    ProductDetail anyProduct;
    anyProduct.id = u"r1"_s;
    anyProduct.slug = u"r1"_s;
    MerchantSummary store;
    store.id = u"r1"_s;
    store.slug = u"r1"_s;
    const QVariantMap reviews { { u"slug"_s, u"r1"_s }, { u"title"_s, u"Record"_s } };
    const QVariantMap handoff { { u"orderId"_s, u"r1"_s }, { u"gateway"_s, u"zaincash"_s } };
    return {
        { product, { u"customer"_s, u"r1"_s } },
        { merchantStore, { u"customer"_s, QVariant::fromValue(store) } },
        { orderDetail, { u"customer"_s, u"r1"_s } },
        { merchantOrderDetail, { u"merchant"_s, u"r1"_s } },
        { merchantRegistration, { u"merchant"_s } },
        { merchantKyc, { u"merchant"_s } },
        { merchantPayoutSettings, { u"merchant"_s } },
        { merchantCategories, { u"merchant"_s } },
        { merchantDrivers, { u"merchant"_s } },
        { merchantAds, { u"merchant"_s } },
        { driverApplication, { u"customer"_s } },
        { cart, { u"customer"_s } },
        { checkout, { u"customer"_s } },
        // The shells are followed tab by tab below.
        { merchant, { QString() } },
        { driver, { QString() } },
        { orderCompany, { QString() } },
        { admin, { QString() } },
        { customer, { QString() } },
        { adminAdCampaigns, { QString() } },
        { adminBroadcastNotifications, { QString() } },
        { changePassword, { u"customer"_s } },
        { notifications, { u"customer"_s } },
        { supportTickets, { u"customer"_s } },
        { productReviews, { u"customer"_s, reviews } },
        { paymentHandoff, { u"customer"_s, handoff } },
        { supportTicketDetail, { u"customer"_s, u"r1"_s } },
        { chat, { u"customer"_s } },
        { chatRoom, { u"customer"_s, u"r1"_s } },
        { editProfile, { u"customer"_s } },
        { wishlist, { u"customer"_s } },
        { aiChat, { u"customer"_s } },
        { allCategories, { u"customer"_s } },
        { adminCustomerDetail, { u"admin"_s, u"r1"_s } },
        { adminMerchantDetail, { u"admin"_s, u"r1"_s } },
        { ordersPlaced, { u"customer"_s, QVariant::fromValue(QList<OrderModel>()) } },
        { returnRequest, { u"customer"_s, u"r1"_s } },
        { submitOrderRequest, { u"customer"_s, QVariant::fromValue(anyProduct) } },
        { myOrderRequests, { u"customer"_s } },
        { merchantOrderRequests, { u"merchant"_s } },
    };
}

inline QStringList pageTableRoutes()
{
    RouteTable table;
    AppRouter::install(table);
    return table.names();
}

// Each role's shell as the root shows it after signing in, with its tabs.
inline QList<std::pair<QString, std::span<const ShellTab>>> roleShells()
{
    return { { u"customer"_s, CustomerShellScreen::tabs() },
             { u"merchant"_s, MerchantShellScreen::tabs() },
             { u"driver"_s, DriverShellScreen::tabs() },
             { u"order_company"_s, OrderCompanyShellScreen::tabs() },
             { u"admin"_s, AdminShellScreen::sections() } };
}

} // namespace pageroutes
