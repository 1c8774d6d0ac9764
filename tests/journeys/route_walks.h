/*
 * Builds a table keyed by route name whose entries defer their backend requests: routeWalks sends
 * nothing itself, and a request goes out only when an entry's argument function is called. The
 * screen walk takes the entries of the account it is signed in with, calls argument with that
 * account's token and pushes the route with the result. Most arguments come from list answers,
 * which firstRecord cuts down to one record and idOf to an id in text form. The screen walk test
 * also compares the keys with the navigator's routes in both directions, so a route without an
 * entry fails it, and so does an entry without a route.
 */
#pragma once

// How each page of the route table is reached in a journey: the account that reaches it
// and its argument, read from what the demo backend holds. Journeys that walk every
// screen share it, so that a new route is walked by all of them.
#include "classes/models/catalog/product_detail.h"
#include "classes/models/merchant/merchant_summary.h"
#include "classes/models/order/order_model.h"
#include "journey_harness.h"
#include "utils/constants/route_names.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>
#include <functional>

namespace journeys::routewalk {

using namespace Qt::StringLiterals;

// The first record of a list answer: an array, or an object holding one.
inline QJsonObject firstRecord(const QJsonValue &answer)
{
    // On an empty array first() gives an undefined value, which toObject turns into an empty
    // object, so an empty list ends as an empty record and not as an error.
    if (answer.isArray())
        return answer.toArray().first().toObject();
    const QJsonObject object = answer.toObject();
    // The first key that holds an array decides, even when that array is empty: with "results"
    // empty and "items" filled, the answer is still an empty record.
    for (const char *key : { "results", "items", "data", "orders", "rooms", "tickets" }) {
        if (object.value(QLatin1String(key)).isArray())
            return object.value(QLatin1String(key)).toArray().first().toObject();
    }
    return {};
}

inline QString idOf(const QJsonObject &record)
{
    // A numeric id goes through qint64 because QString::number of a double keeps six significant
    // digits: 1234567 would read 1.23457e+06. A missing id, or one of another type, gives an empty
    // string.
    const QJsonValue id = record.value(u"id"_s);
    return id.isString() ? id.toString() : id.isDouble() ? QString::number(qint64(id.toDouble())) : QString();
}

// What a route needs to be walked: the account that reaches it and its argument, read from
// what the demo backend holds. `skip` says why a route is walked elsewhere.
struct RouteWalk
{
    // Compared by address in the screen walk, so it must point at the demoaccounts object itself;
    // a copy with equal fields would match no role.
    const demoaccounts::Account *account = nullptr;
    // The token must belong to `account`, since the lists are asked for in its name.
    std::function<QVariant(const QUrl &base, const QString &token)> argument;
    // A skipped route still needs its entry, because the check for missing walks looks only at the
    // keys.
    const char *skip = nullptr;
};

inline QHash<QString, RouteWalk> routeWalks()
{
    using namespace demoaccounts;
    namespace r = routenames;
    // The invalid QVariant stands for a page that is pushed without an argument.
    const auto none = [](const QUrl &, const QString &) { return QVariant(); };
    const auto firstProductSlug = [](const QUrl &base, const QString &token) {
        return firstRecord(backendCall(base, "GET", u"products/"_s, token)).value(u"slug"_s).toString();
    };
    // Two requests: the list gives the slug, and the detail asked for with it gives the full
    // record. The helpers are captured by value, as the entries outlive this function's locals.
    const auto product = [firstProductSlug](const QUrl &base, const QString &token) {
        const QString slug = firstProductSlug(base, token);
        return backendCall(base, "GET", u"products/%1/"_s.arg(slug), token).toObject();
    };
    const auto customerOrders = [](const QUrl &base, const QString &token) {
        return backendCall(base, "GET", u"orders/"_s, token);
    };
    QHash<QString, RouteWalk> walks;
    walks[r::product] = { &customer, [firstProductSlug](const QUrl &b, const QString &t) {
                             return QVariant(firstProductSlug(b, t));
                         } };
    walks[r::productReviews]
        = { &customer, [product](const QUrl &b, const QString &t) {
               const QJsonObject p = product(b, t);
               return QVariant(QVariantMap { { u"slug"_s, p.value(u"slug"_s).toString() },
                                             { u"title"_s, p.value(u"title"_s).toString() } });
           } };
    walks[r::submitOrderRequest] = { &customer, [product](const QUrl &b, const QString &t) {
                                        return QVariant::fromValue(ProductDetail::fromJson(product(b, t)));
                                    } };
    // The store opened is the one nested in the first product's detail, so it is a store that
    // sells something.
    walks[r::merchantStore] = { &customer, [product](const QUrl &b, const QString &t) {
                                   const QJsonObject p = product(b, t);
                                   const QJsonObject merchant = p.value(u"merchant"_s).toObject();
                                   return QVariant::fromValue(MerchantSummary::fromJson(merchant));
                               } };
    walks[r::orderDetail] = { &customer, [customerOrders](const QUrl &b, const QString &t) {
                                 return QVariant(idOf(firstRecord(customerOrders(b, t))));
                             } };
    walks[r::returnRequest] = walks[r::orderDetail];
    // The page takes a list, so the one order is wrapped in a QList of exactly this type.
    walks[r::ordersPlaced] = { &customer, [customerOrders](const QUrl &b, const QString &t) {
                                  return QVariant::fromValue(QList<OrderModel> {
                                      OrderModel::fromJson(firstRecord(customerOrders(b, t))) });
                              } };
    walks[r::paymentHandoff]
        = { &customer, [customerOrders](const QUrl &b, const QString &t) {
               return QVariant(QVariantMap { { u"orderId"_s, idOf(firstRecord(customerOrders(b, t))) },
                                             { u"gateway"_s, u"fib"_s } });
           } };
    walks[r::supportTicketDetail]
        = { &customer, [](const QUrl &b, const QString &t) {
               return QVariant(idOf(firstRecord(backendCall(b, "GET", u"support/tickets/"_s, t))));
           } };
    walks[r::chatRoom] = { &customer, [](const QUrl &b, const QString &t) {
                              return QVariant(idOf(firstRecord(backendCall(b, "GET", u"chat/rooms/"_s, t))));
                          } };
    for (const QString &route :
         { r::cart, r::checkout, r::notifications, r::supportTickets, r::chat, r::editProfile, r::wishlist,
           r::aiChat, r::allCategories, r::myOrderRequests, r::changePassword, r::driverApplication })
        walks[route] = { &customer, none };
    walks[r::merchantOrderDetail]
        = { &merchant, [](const QUrl &b, const QString &t) {
               return QVariant(idOf(firstRecord(backendCall(b, "GET", u"merchant/orders/"_s, t))));
           } };
    for (const QString &route :
         { r::merchantRegistration, r::merchantKyc, r::merchantPayoutSettings, r::merchantCategories,
           r::merchantDrivers, r::merchantAds, r::merchantOrderRequests })
        walks[route] = { &merchant, none };
    walks[r::adminCustomerDetail]
        = { &demoaccounts::admin, [](const QUrl &b, const QString &t) {
               return QVariant(idOf(firstRecord(backendCall(b, "GET", u"admin/customers/"_s, t))));
           } };
    walks[r::adminMerchantDetail]
        = { &demoaccounts::admin, [](const QUrl &b, const QString &t) {
               return QVariant(idOf(firstRecord(backendCall(b, "GET", u"admin/merchants/"_s, t))));
           } };
    walks[r::adminAdCampaigns] = { &demoaccounts::admin, none };
    walks[r::adminBroadcastNotifications] = { &demoaccounts::admin, none };
    // The workspaces: walked section by section as each role's first page.
    for (const QString &route : { r::customer, r::merchant, r::driver, r::orderCompany, r::admin })
        walks[route] = { nullptr, none, "a workspace" };
    return walks;
}

} // namespace journeys::routewalk
