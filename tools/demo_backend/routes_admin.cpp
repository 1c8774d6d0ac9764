// The administration console ("admin/..."): the dashboard (worked out from the state),
// merchants, customers and their activity, orders, brands, categories, coupons,
// delivery zones, drivers, delivery companies, shipments with cash-on-delivery and
// recovery actions, driver applications, payouts, refunds, ad campaigns and broadcast
// notifications. The support queue lives in routes_support.cpp.
//
// Own records: "brands", "activity_logs", "customer_debts".

#include "demo_server.h"
#include "orders_state.h"
#include "routes.h"
#include "seed.h"
#include "views.h"

#include <QDate>
#include <QRegularExpression>
#include <map>

namespace demo {

// Shared helpers of routes_logistics.cpp and routes_merchant.cpp.
QJsonObject logisticsShipmentJson(DemoServer &server, const QJsonObject &shipment);
QJsonObject logisticsAssign(DemoServer &server, const QJsonObject &shipment, const QString &driverId,
                            const QString &companyId, std::optional<qint64> fee, const QString &note);
QJsonObject logisticsMoveShipment(DemoServer &server, const QJsonObject &shipment, const QString &status,
                                  const QString &note, QJsonObject changes);
std::optional<QJsonObject> logisticsCreateDriverUser(DemoServer &server, const QString &fullName,
                                                     const QString &phoneNumber, const QString &password);
bool logisticsIsPhoneNumber(const QString &phone);
void logisticsCloseCanceledShipments(DemoServer &server);
QJsonObject merchantWallet(DemoServer &server, const QString &storeId);
QJsonObject merchantAdjustWallet(DemoServer &server, const QString &storeId, const QJsonObject &deltas);
QList<QJsonObject> merchantRefunds(DemoServer &server, const QString &storeId);
std::optional<QJsonObject> merchantUpdateRefund(DemoServer &server, const QString &refundId,
                                                const QJsonObject &changes);

namespace {

QString str(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toString();
}

const QString orders = QStringLiteral("orders");
const QString stores = QStringLiteral("stores");
const QString shipments = QStringLiteral("shipments");
const QString drivers = QStringLiteral("drivers");
const QString companies = QStringLiteral("order_companies");

const QStringList shipmentStatuses {
    QStringLiteral("pending_assignment"), QStringLiteral("assigned"),  QStringLiteral("accepted"),
    QStringLiteral("ready_for_pickup"),   QStringLiteral("picked_up"), QStringLiteral("in_transit"),
    QStringLiteral("delivered"),          QStringLiteral("failed"),    QStringLiteral("canceled")
};
const QStringList activeShipmentStatuses { QStringLiteral("assigned"), QStringLiteral("accepted"),
                                           QStringLiteral("ready_for_pickup"), QStringLiteral("picked_up"),
                                           QStringLiteral("in_transit") };

bool flagOf(const QJsonValue &value)
{
    return value.isBool() ? value.toBool() : textOf(value).toLower() == QLatin1String("true");
}

QString choice(const QJsonObject &body, const QString &key, const QStringList &choices,
               QList<FieldError> &errors)
{
    const QString value = textOf(body.value(key)).trimmed();
    if (!choices.contains(value))
        errors.append({ key, QStringLiteral("\"%1\" is not a valid choice.").arg(value) });
    return value;
}

QDate dayOf(const QString &isoTime)
{
    return QDateTime::fromString(isoTime, Qt::ISODate).toOffsetFromUtc(3 * 3600).date();
}

QDate today()
{
    return QDateTime::currentDateTime().toOffsetFromUtc(3 * 3600).date();
}

// ---------------------------------------------------------------- dashboard

QJsonArray breakdown(const std::map<QString, std::pair<qint64, qint64>> &rows)
{
    QJsonArray list;
    for (const auto &[status, figures] : rows)
        list.append(QJsonObject { { QStringLiteral("status"), status },
                                  { QStringLiteral("count"), figures.first },
                                  { QStringLiteral("amount_minor"), figures.second } });
    return list;
}

Reply dashboard(DemoServer &server, DemoRequest &)
{
    const QList<QJsonObject> allOrders = server.store().all(orders);
    const QDate now = today();
    qint64 gmv = 0, ordersToday = 0;
    std::map<QString, std::pair<qint64, qint64>> byStatus, byMethod, byPayout;
    std::map<QDate, std::pair<qint64, qint64>> byDay;
    for (int i = 6; i >= 0; --i)
        byDay[now.addDays(-i)] = { 0, 0 };
    qint64 codOpen = 0, codAwaiting = 0, codOpenMinor = 0, customerConfirmed = 0, merchantConfirmed = 0;
    for (const QJsonObject &order : allOrders) {
        const QString status = str(order, "status");
        const qint64 total = order.value(QStringLiteral("grand_total_minor")).toInteger();
        auto &row = byStatus[status];
        ++row.first;
        row.second += total;
        if (status == QLatin1String("canceled"))
            continue;
        gmv += total;
        auto &method = byMethod[str(order, "payment_method")];
        ++method.first;
        method.second += total;
        const QDate day = dayOf(str(order, "created_at"));
        if (day == now)
            ++ordersToday;
        if (byDay.count(day)) {
            ++byDay[day].first;
            byDay[day].second += total;
        }
        if (str(order, "payment_method") == QLatin1String("cash_on_delivery")
            && status != QLatin1String("completed")) {
            ++codOpen;
            codOpenMinor += total;
            const QString cash = str(order.value(QStringLiteral("cash_collection")).toObject(), "status");
            if (cash == QLatin1String("awaiting_confirmations"))
                ++codAwaiting;
            else if (cash == QLatin1String("customer_confirmed"))
                ++customerConfirmed;
            else if (cash == QLatin1String("merchant_confirmed"))
                ++merchantConfirmed;
        }
    }
    qint64 collectedNotFinal = 0;
    for (const QJsonObject &shipment : server.store().all(shipments))
        if (shipment.value(QStringLiteral("cod_cash_collected")).toBool()
            && str(shipment, "cod_collection_status") != QLatin1String("completed"))
            ++collectedNotFinal;

    std::map<QString, qint64> payoutTotals;
    qint64 payoutsRequested = 0;
    for (const QJsonObject &payout : server.store().all(QStringLiteral("payouts"))) {
        const QString status = str(payout, "status");
        const qint64 amount = payout.value(QStringLiteral("amount_minor")).toInteger();
        auto &row = byPayout[status];
        ++row.first;
        row.second += amount;
        payoutTotals[status] += amount;
        if (status == QLatin1String("requested"))
            ++payoutsRequested;
    }
    qint64 available = 0, onHold = 0, pending = 0;
    for (const QJsonObject &store : server.store().all(stores)) {
        const QJsonObject wallet = merchantWallet(server, str(store, "id"));
        available += wallet.value(QStringLiteral("available_balance_minor")).toInteger();
        onHold += wallet.value(QStringLiteral("on_hold_balance_minor")).toInteger();
        pending += wallet.value(QStringLiteral("pending_balance_minor")).toInteger();
    }
    int refundsOpen = 0;
    for (const QJsonObject &refund : merchantRefunds(server, {}))
        if (str(refund, "status") == QLatin1String("requested")
            || str(refund, "status") == QLatin1String("approved"))
            ++refundsOpen;
    const int supportOpen = int(server.store()
                                    .where(QStringLiteral("support_tickets"),
                                           [](const QJsonObject &t) {
                                               return str(t, "status") == QLatin1String("open")
                                                   || str(t, "status") == QLatin1String("in_progress");
                                           })
                                    .size());

    QJsonArray sevenDays;
    for (const auto &[day, figures] : byDay)
        sevenDays.append(QJsonObject { { QStringLiteral("date"), day.toString(Qt::ISODate) },
                                       { QStringLiteral("orders_count"), figures.first },
                                       { QStringLiteral("gmv_minor"), figures.second } });
    const qint64 paidOut = payoutTotals[QStringLiteral("paid")];
    return ok(QJsonObject {
        { QStringLiteral("merchants_pending"),
          int(server.store()
                  .where(stores,
                         [](const QJsonObject &s) { return str(s, "status") == QLatin1String("pending"); })
                  .size()) },
        { QStringLiteral("merchants_total"), server.store().count(stores) },
        { QStringLiteral("customers_total"),
          int(server.store()
                  .where(QStringLiteral("users"),
                         [](const QJsonObject &u) { return str(u, "role") == QLatin1String("customer"); })
                  .size()) },
        { QStringLiteral("orders_total"), int(allOrders.size()) },
        { QStringLiteral("orders_today"), ordersToday },
        { QStringLiteral("gmv_minor"), gmv },
        { QStringLiteral("refunds_open"), refundsOpen },
        { QStringLiteral("support_open"), supportOpen },
        { QStringLiteral("payouts_requested"), payoutsRequested },
        { QStringLiteral("paid_out_total_minor"), paidOut },
        { QStringLiteral("merchant_available_total_minor"), available },
        { QStringLiteral("order_status_breakdown"), breakdown(byStatus) },
        { QStringLiteral("payment_method_breakdown"), breakdown(byMethod) },
        { QStringLiteral("payout_status_breakdown"), breakdown(byPayout) },
        { QStringLiteral("seven_day_gmv"), sevenDays },
        { QStringLiteral("cod_report"),
          QJsonObject { { QStringLiteral("open_orders_count"), codOpen },
                        { QStringLiteral("awaiting_confirmations_count"), codAwaiting },
                        { QStringLiteral("cash_collected_not_finalized_count"), collectedNotFinal },
                        { QStringLiteral("open_amount_minor"), codOpenMinor },
                        { QStringLiteral("customer_confirmed_count"), customerConfirmed },
                        { QStringLiteral("merchant_confirmed_count"), merchantConfirmed } } },
        { QStringLiteral("settlement_report"),
          QJsonObject {
              { QStringLiteral("requested_payouts_minor"), payoutTotals[QStringLiteral("requested")] },
              { QStringLiteral("processing_payouts_minor"), payoutTotals[QStringLiteral("processing")] },
              { QStringLiteral("available_total_minor"), available },
              { QStringLiteral("on_hold_total_minor"), onHold },
              { QStringLiteral("pending_total_minor"), pending },
              { QStringLiteral("paid_payouts_minor"), paidOut },
              { QStringLiteral("failed_payouts_minor"), payoutTotals[QStringLiteral("failed")] },
              { QStringLiteral("rejected_payouts_minor"), payoutTotals[QStringLiteral("rejected")] },
              { QStringLiteral("paid_out_total_minor"), paidOut } } } });
}

// ---------------------------------------------------------------- merchants

QJsonObject merchantJson(DemoServer &server, const QJsonObject &store)
{
    const QString id = str(store, "id");
    const std::optional<QJsonObject> owner = server.user(str(store, "owner_id"));
    const QJsonObject kyc = server.store().find(QStringLiteral("merchant_kyc"), id).value_or(QJsonObject());
    const QJsonObject payout
        = server.store().find(QStringLiteral("payout_settings"), id).value_or(QJsonObject());
    const QJsonObject wallet = merchantWallet(server, id);
    QJsonObject json = views::storeSummary(store);
    json.insert(QStringLiteral("owner_id"), store.value(QStringLiteral("owner_id")));
    json.insert(QStringLiteral("owner_name"),
                owner ? owner->value(QStringLiteral("full_name")) : QJsonValue(QString()));
    json.insert(QStringLiteral("owner_phone_number"),
                owner ? owner->value(QStringLiteral("phone_number")) : QJsonValue(QString()));
    json.insert(QStringLiteral("status"), store.value(QStringLiteral("status")));
    json.insert(QStringLiteral("commission_rate_bps"),
                store.value(QStringLiteral("commission_rate_bps")).toInteger(1000));
    json.insert(QStringLiteral("wallet_available_minor"),
                wallet.value(QStringLiteral("available_balance_minor")));
    json.insert(QStringLiteral("wallet_pending_minor"),
                wallet.value(QStringLiteral("pending_balance_minor")));
    json.insert(QStringLiteral("kyc_legal_name"), kyc.value(QStringLiteral("legal_name")).toString());
    json.insert(QStringLiteral("kyc_review_status"), kyc.value(QStringLiteral("review_status")).toString());
    json.insert(QStringLiteral("kyc_review_notes"), kyc.value(QStringLiteral("review_notes")).toString());
    json.insert(QStringLiteral("kyc_document_front"), kyc.value(QStringLiteral("document_front")).toString());
    json.insert(QStringLiteral("kyc_document_back"), kyc.value(QStringLiteral("document_back")).toString());
    json.insert(QStringLiteral("kyc_business_license"),
                kyc.value(QStringLiteral("business_license")).toString());
    json.insert(QStringLiteral("payout_method"), payout.value(QStringLiteral("payout_method")).toString());
    json.insert(QStringLiteral("payout_verified"), payout.value(QStringLiteral("is_verified")).toBool());
    json.insert(QStringLiteral("created_at"), store.value(QStringLiteral("created_at")));
    return json;
}

Reply listMerchants(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    for (const QJsonObject &store : server.store().all(stores))
        list.append(merchantJson(server, store));
    return ok(list);
}

Reply updateMerchant(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    std::optional<QJsonObject> store = server.store().find(stores, id);
    if (!store)
        return notFound(QStringLiteral("Merchant not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors;
    QJsonObject changes;
    if (body.contains(QStringLiteral("status"))) {
        const QString status
            = choice(body, QStringLiteral("status"),
                     { QStringLiteral("draft"), QStringLiteral("pending"), QStringLiteral("approved"),
                       QStringLiteral("rejected"), QStringLiteral("suspended"), QStringLiteral("banned") },
                     errors);
        changes.insert(QStringLiteral("status"), status);
        // Only an approved store sells: the catalogue hides the products of an inactive one.
        changes.insert(QStringLiteral("is_active"), status == QLatin1String("approved"));
    }
    for (const char *key : { "can_add_product", "can_chat_with_customer", "can_sell_on_debt" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), flagOf(body.value(QLatin1String(key))));
    QJsonObject kyc = server.store().find(QStringLiteral("merchant_kyc"), id).value_or(QJsonObject());
    const QString kycStatus = textOf(body.value(QStringLiteral("kyc_review_status"))).trimmed();
    if (!kycStatus.isEmpty() || body.contains(QStringLiteral("kyc_review_notes"))) {
        if (!kycStatus.isEmpty()
            && !QStringList { QStringLiteral("pending"), QStringLiteral("approved"),
                              QStringLiteral("rejected") }
                    .contains(kycStatus))
            errors.append({ QStringLiteral("kyc_review_status"),
                            QStringLiteral("\"%1\" is not a valid choice.").arg(kycStatus) });
        else if (kyc.isEmpty() && kycStatus == QLatin1String("approved"))
            errors.append(
                { QStringLiteral("kyc_review_status"), QStringLiteral("This merchant sent no documents.") });
    }
    if (body.contains(QStringLiteral("payout_verified"))
        && !server.store().contains(QStringLiteral("payout_settings"), id)
        && flagOf(body.value(QStringLiteral("payout_verified"))))
        errors.append(
            { QStringLiteral("payout_verified"), QStringLiteral("This merchant has no payout settings.") });
    if (!errors.isEmpty())
        return invalid(errors);

    if (!kyc.isEmpty()) {
        if (!kycStatus.isEmpty())
            kyc.insert(QStringLiteral("review_status"), kycStatus);
        if (body.contains(QStringLiteral("kyc_review_notes")))
            kyc.insert(QStringLiteral("review_notes"),
                       textOf(body.value(QStringLiteral("kyc_review_notes"))).trimmed());
        server.store().replace(QStringLiteral("merchant_kyc"), kyc);
    }
    if (body.contains(QStringLiteral("payout_verified")))
        server.store().update(
            QStringLiteral("payout_settings"), id,
            { { QStringLiteral("is_verified"), flagOf(body.value(QStringLiteral("payout_verified"))) } });
    store = server.store().update(stores, id, changes);
    // An approved store's owner gets the merchant workspace at the next sign-in.
    if (str(*store, "status") == QLatin1String("approved")) {
        const std::optional<QJsonObject> owner = server.user(str(*store, "owner_id"));
        if (owner && str(*owner, "role") == QLatin1String("customer"))
            server.store().update(QStringLiteral("users"), str(*owner, "id"),
                                  { { QStringLiteral("role"), QStringLiteral("merchant") } });
    }
    // The owner hears of a new status.
    if (changes.contains(QStringLiteral("status")))
        views::notifyUser(server, str(*store, "owner_id"), QStringLiteral("merchant_status"),
                          QStringLiteral("Store status"),
                          QStringLiteral("Your store is now %1.").arg(str(*store, "status")),
                          { { QStringLiteral("status"), store->value(QStringLiteral("status")) } });
    return ok(merchantJson(server, *store));
}

bool isOpenOrder(const QJsonObject &order)
{
    const QString status = str(order, "status");
    return status != QLatin1String("completed") && status != QLatin1String("canceled")
        && status != QLatin1String("delivered");
}

Reply deleteMerchant(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!server.store().contains(stores, id))
        return notFound(QStringLiteral("Merchant not found."));
    if (server.store().findFirst(
            orders, [&](const QJsonObject &o) { return str(o, "merchant_id") == id && isOpenOrder(o); }))
        return fail(400, QStringLiteral("This store still has open orders; ban it instead."));
    server.store().removeWhere(QStringLiteral("products"),
                               [&](const QJsonObject &p) { return str(p, "merchant_id") == id; });
    server.store().removeWhere(QStringLiteral("ads"),
                               [&](const QJsonObject &a) { return str(a, "merchant_id") == id; });
    server.store().remove(stores, id);
    return Reply::empty(204);
}

// ---------------------------------------------------------------- customers

Reply listCustomers(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    for (const QJsonObject &user : server.store().where(QStringLiteral("users"), [](const QJsonObject &u) {
             return str(u, "role") == QLatin1String("customer");
         }))
        list.append(QJsonObject {
            { QStringLiteral("id"), user.value(QStringLiteral("id")) },
            { QStringLiteral("full_name"), user.value(QStringLiteral("full_name")) },
            { QStringLiteral("phone_number"), user.value(QStringLiteral("phone_number")) },
            { QStringLiteral("email"), user.value(QStringLiteral("email")) },
            { QStringLiteral("preferred_language"), user.value(QStringLiteral("preferred_language")) },
            { QStringLiteral("is_phone_verified"),
              user.value(QStringLiteral("is_phone_verified")).toBool(true) },
            { QStringLiteral("is_active"), user.value(QStringLiteral("is_active")).toBool(true) },
            { QStringLiteral("created_at"), user.value(QStringLiteral("date_joined")) } });
    return ok(list);
}

Reply getCustomer(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> user = server.user(request.param(QStringLiteral("id")));
    if (!user || str(*user, "role") != QLatin1String("customer"))
        return notFound(QStringLiteral("Customer not found."));
    const QString id = str(*user, "id");
    QJsonArray orderList;
    qint64 spent = 0;
    for (const QJsonObject &order :
         server.store().where(orders, [&](const QJsonObject &o) { return str(o, "customer_id") == id; })) {
        if (str(order, "status") != QLatin1String("canceled"))
            spent += order.value(QStringLiteral("grand_total_minor")).toInteger();
        orderList.append(QJsonObject {
            { QStringLiteral("id"), order.value(QStringLiteral("id")) },
            { QStringLiteral("merchant_name"), order.value(QStringLiteral("merchant_name")) },
            { QStringLiteral("status"), order.value(QStringLiteral("status")) },
            { QStringLiteral("grand_total_minor"), order.value(QStringLiteral("grand_total_minor")) },
            { QStringLiteral("created_at"), order.value(QStringLiteral("created_at")) } });
    }
    QJsonArray debts;
    for (const QJsonObject &debt :
         server.store().where(QStringLiteral("customer_debts"),
                              [&](const QJsonObject &d) { return str(d, "customer_id") == id; })) {
        const std::optional<QJsonObject> store = server.store().find(stores, str(debt, "merchant_id"));
        debts.append(
            QJsonObject { { QStringLiteral("merchant_name"),
                            store ? store->value(QStringLiteral("store_name_ar")) : QJsonValue(QString()) },
                          { QStringLiteral("amount_minor"), debt.value(QStringLiteral("amount_minor")) } });
    }
    QJsonArray addresses;
    for (const QJsonObject &address : server.store().where(
             QStringLiteral("addresses"), [&](const QJsonObject &a) { return str(a, "user_id") == id; }))
        addresses.append(
            QJsonObject { { QStringLiteral("label"), address.value(QStringLiteral("label")) },
                          { QStringLiteral("city"), address.value(QStringLiteral("city")) },
                          { QStringLiteral("is_default"), address.value(QStringLiteral("is_default")) } });
    const int reviews = int(
        server.store()
            .where(QStringLiteral("reviews"), [&](const QJsonObject &r) { return str(r, "user_id") == id; })
            .size());
    const QString avatar = str(*user, "avatar");
    return ok(
        QJsonObject { { QStringLiteral("id"), id },
                      { QStringLiteral("full_name"), user->value(QStringLiteral("full_name")) },
                      { QStringLiteral("phone_number"), user->value(QStringLiteral("phone_number")) },
                      { QStringLiteral("email"), user->value(QStringLiteral("email")) },
                      { QStringLiteral("is_active"), user->value(QStringLiteral("is_active")).toBool(true) },
                      { QStringLiteral("total_orders"), orderList.size() },
                      { QStringLiteral("total_spent_minor"), spent },
                      { QStringLiteral("reviews_count"), reviews },
                      { QStringLiteral("orders"), orderList },
                      { QStringLiteral("debts"), debts },
                      { QStringLiteral("addresses"), addresses },
                      { QStringLiteral("avatar"), avatar.isEmpty() ? QJsonValue() : QJsonValue(avatar) } });
}

Reply customerActivity(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> user = server.user(request.param(QStringLiteral("id")));
    if (!user)
        return notFound(QStringLiteral("User not found."));
    const QString id = str(*user, "id");
    QList<QJsonObject> entries = server.store().where(
        QStringLiteral("activity_logs"), [&](const QJsonObject &a) { return str(a, "user_id") == id; });
    // Orders and tickets speak for themselves.
    for (const QJsonObject &order :
         server.store().where(orders, [&](const QJsonObject &o) { return str(o, "customer_id") == id; }))
        entries.append(
            { { QStringLiteral("action"), QStringLiteral("order_created") },
              { QStringLiteral("actor_name"), user->value(QStringLiteral("full_name")) },
              { QStringLiteral("description"), QStringLiteral("Placed order %1").arg(str(order, "id")) },
              { QStringLiteral("created_at"), order.value(QStringLiteral("created_at")) } });
    std::stable_sort(entries.begin(), entries.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return str(a, "created_at") > str(b, "created_at");
    });
    QStringList seen;
    QJsonArray list;
    for (const QJsonObject &entry : entries) {
        const QString key = str(entry, "description") + str(entry, "created_at");
        if (!seen.contains(key)) {
            seen.append(key);
            list.append(entry);
        }
    }
    return ok(list);
}

// ---------------------------------------------------------------- orders

Reply listOrders(DemoServer &server, DemoRequest &)
{
    QList<QJsonObject> all = server.store().all(orders);
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return str(a, "created_at") > str(b, "created_at");
    });
    QJsonArray list;
    for (const QJsonObject &order : all) {
        QJsonObject json;
        for (const char *key :
             { "id", "customer_name", "customer_phone_number", "merchant_name", "status", "payment_status",
               "grand_total_minor", "payment_method", "delivery_method", "created_at" })
            json.insert(QLatin1String(key), order.value(QLatin1String(key)));
        list.append(json);
    }
    return ok(list);
}

Reply getOrder(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> order = server.store().find(orders, request.param(QStringLiteral("id")));
    if (!order)
        return notFound(QStringLiteral("Order not found."));
    return ok(*order);
}

// ---------------------------------------------------------------- brands

QJsonObject brandJson(DemoServer &server, const QJsonObject &brand)
{
    QJsonObject json = brand;
    const std::optional<QJsonObject> store = server.store().find(stores, str(brand, "merchant_id"));
    json.insert(QStringLiteral("merchant_name"),
                store ? store->value(QStringLiteral("store_name_ar")) : QJsonValue(QString()));
    return json;
}

Reply listBrands(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    for (const QJsonObject &brand : server.store().all(QStringLiteral("brands")))
        list.append(brandJson(server, brand));
    return ok(list);
}

Reply saveBrand(DemoServer &server, DemoRequest &request, bool create)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!create && !server.store().contains(QStringLiteral("brands"), id))
        return notFound(QStringLiteral("Brand not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("name") });
    const QString status = choice(
        body, QStringLiteral("status"),
        { QStringLiteral("pending"), QStringLiteral("approved"), QStringLiteral("rejected") }, errors);
    const QString merchantId = textOf(body.value(QStringLiteral("merchant_id"))).trimmed();
    if (!merchantId.isEmpty() && !server.store().contains(stores, merchantId))
        errors.append({ QStringLiteral("merchant_id"), QStringLiteral("Merchant not found.") });
    const QString name = textOf(body.value(QStringLiteral("name"))).trimmed();
    if (server.store().findFirst(QStringLiteral("brands"), [&](const QJsonObject &b) {
            return str(b, "id") != id && str(b, "name").compare(name, Qt::CaseInsensitive) == 0;
        }))
        errors.append({ QStringLiteral("name"), QStringLiteral("A brand with this name exists.") });
    if (!errors.isEmpty())
        return invalid(errors);
    const QJsonObject fields { { QStringLiteral("merchant_id"), merchantId },
                               { QStringLiteral("name"), name },
                               { QStringLiteral("status"), status } };
    if (create)
        return ok(brandJson(server, server.store().insert(QStringLiteral("brands"), fields)), 201);
    return ok(brandJson(server, *server.store().update(QStringLiteral("brands"), id, fields)));
}

// ---------------------------------------------------------------- categories

Reply listCategories(DemoServer &server, DemoRequest &)
{
    return ok(toArray(server.store().all(QStringLiteral("categories"))));
}

Reply saveCategory(DemoServer &server, DemoRequest &request, bool create)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!create && !server.store().contains(QStringLiteral("categories"), id))
        return notFound(QStringLiteral("Category not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("name_ar"), QStringLiteral("slug") });
    const QString slug = textOf(body.value(QStringLiteral("slug"))).trimmed();
    static const QRegularExpression slugPattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    if (!slug.isEmpty() && !slugPattern.match(slug).hasMatch())
        errors.append(
            { QStringLiteral("slug"), QStringLiteral("Use lower-case letters, digits and single hyphens.") });
    else if (server.store().findFirst(QStringLiteral("categories"), [&](const QJsonObject &c) {
                 return str(c, "id") != id && str(c, "slug") == slug;
             }))
        errors.append({ QStringLiteral("slug"), QStringLiteral("A category with this slug exists.") });
    QJsonObject fields;
    if (body.contains(QStringLiteral("parent_id"))) {
        const QString parent = textOf(body.value(QStringLiteral("parent_id"))).trimmed();
        // A parent must exist and must not be the category itself or one of its descendants.
        QString cursor = parent;
        for (int depth = 0; !cursor.isEmpty() && depth < 50; ++depth) {
            if (!create && cursor == id) {
                errors.append(
                    { QStringLiteral("parent_id"), QStringLiteral("A category cannot sit under itself.") });
                break;
            }
            const std::optional<QJsonObject> next = server.store().find(QStringLiteral("categories"), cursor);
            if (!next) {
                errors.append({ QStringLiteral("parent_id"), QStringLiteral("Parent category not found.") });
                break;
            }
            cursor = str(*next, "parent_id");
        }
        fields.insert(QStringLiteral("parent_id"), parent.isEmpty() ? QJsonValue() : QJsonValue(parent));
    } else if (create) {
        fields.insert(QStringLiteral("parent_id"), QJsonValue());
    }
    if (!errors.isEmpty())
        return invalid(errors);
    for (const char *key : { "name_ar", "name_ku", "name_en" })
        fields.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    fields.insert(QStringLiteral("slug"), slug);
    fields.insert(QStringLiteral("sort_order"), intOf(body.value(QStringLiteral("sort_order"))));
    fields.insert(QStringLiteral("is_active"),
                  body.contains(QStringLiteral("is_active")) ? flagOf(body.value(QStringLiteral("is_active")))
                                                             : true);
    if (create)
        return ok(server.store().insert(QStringLiteral("categories"), fields), 201);
    return ok(*server.store().update(QStringLiteral("categories"), id, fields));
}

// ---------------------------------------------------------------- coupons

QJsonObject couponJson(QJsonObject coupon)
{
    coupon.insert(QStringLiteral("is_currently_active"), coupon.value(QStringLiteral("is_active")).toBool());
    return coupon;
}

Reply listCoupons(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    for (const QJsonObject &coupon : server.store().all(QStringLiteral("coupons")))
        list.append(couponJson(coupon));
    return ok(list);
}

Reply saveCoupon(DemoServer &server, DemoRequest &request, bool create)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!create && !server.store().contains(QStringLiteral("coupons"), id))
        return notFound(QStringLiteral("Coupon not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("code") });
    const QString code = textOf(body.value(QStringLiteral("code"))).trimmed().toUpper();
    const QString type = choice(body, QStringLiteral("discount_type"),
                                { QStringLiteral("percentage"), QStringLiteral("fixed") }, errors);
    if (server.store().findFirst(QStringLiteral("coupons"), [&](const QJsonObject &c) {
            return str(c, "id") != id && str(c, "code").compare(code, Qt::CaseInsensitive) == 0;
        }))
        errors.append({ QStringLiteral("code"), QStringLiteral("A coupon with this code exists.") });
    const qint64 amount = intOf(body.value(QStringLiteral("amount_minor")), 0);
    const qint64 percentage = intOf(body.value(QStringLiteral("percentage_bps")), 0);
    if (type == QLatin1String("fixed") && amount <= 0)
        errors.append(
            { QStringLiteral("amount_minor"), QStringLiteral("A fixed coupon needs an amount above 0.") });
    if (type == QLatin1String("percentage") && (percentage <= 0 || percentage > 10000))
        errors.append({ QStringLiteral("percentage_bps"),
                        QStringLiteral("Give a percentage between 0.01% and 100%.") });
    if (intOf(body.value(QStringLiteral("min_order_minor")), 0) < 0)
        errors.append({ QStringLiteral("min_order_minor"), QStringLiteral("Enter 0 or more.") });
    if (!errors.isEmpty())
        return invalid(errors);
    QJsonObject fields {
        { QStringLiteral("code"), code },
        { QStringLiteral("discount_type"), type },
        { QStringLiteral("amount_minor"), type == QLatin1String("fixed") ? amount : 0 },
        { QStringLiteral("percentage_bps"), type == QLatin1String("percentage") ? percentage : 0 },
        { QStringLiteral("min_order_minor"), intOf(body.value(QStringLiteral("min_order_minor")), 0) },
        { QStringLiteral("is_active"), flagOf(body.value(QStringLiteral("is_active"))) }
    };
    if (create) {
        fields.insert(QStringLiteral("created_at"), DemoServer::now());
        return ok(couponJson(server.store().insert(QStringLiteral("coupons"), fields)), 201);
    }
    fields.insert(QStringLiteral("is_currently_active"), fields.value(QStringLiteral("is_active")));
    return ok(couponJson(*server.store().update(QStringLiteral("coupons"), id, fields)));
}

// ---------------------------------------------------------------- zones

Reply listZones(DemoServer &server, DemoRequest &)
{
    return ok(toArray(server.store().all(QStringLiteral("zones"))));
}

Reply saveZone(DemoServer &server, DemoRequest &request, bool create)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!create && !server.store().contains(QStringLiteral("zones"), id))
        return notFound(QStringLiteral("Zone not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("city"), QStringLiteral("district") });
    const qint64 fee = intOf(body.value(QStringLiteral("base_fee_minor")), -1);
    const qint64 days = intOf(body.value(QStringLiteral("estimated_days")), 0);
    if (fee < 0)
        errors.append({ QStringLiteral("base_fee_minor"), QStringLiteral("Enter a fee of 0 or more.") });
    if (days < 1)
        errors.append({ QStringLiteral("estimated_days"), QStringLiteral("Enter 1 day or more.") });
    const QString city = textOf(body.value(QStringLiteral("city"))).trimmed();
    const QString district = textOf(body.value(QStringLiteral("district"))).trimmed();
    if (server.store().findFirst(QStringLiteral("zones"), [&](const QJsonObject &z) {
            return str(z, "id") != id && str(z, "city") == city && str(z, "district") == district;
        }))
        errors.append({ QStringLiteral("district"), QStringLiteral("This district already has a zone.") });
    if (!errors.isEmpty())
        return invalid(errors);
    QJsonObject fields { { QStringLiteral("city"), city },
                         { QStringLiteral("district"), district },
                         { QStringLiteral("base_fee_minor"), fee },
                         { QStringLiteral("estimated_days"), days },
                         { QStringLiteral("is_active"), flagOf(body.value(QStringLiteral("is_active"))) } };
    // Null removes the distance fee.
    if (body.contains(QStringLiteral("fee_per_distance_minor"))) {
        const QJsonValue perDistance = body.value(QStringLiteral("fee_per_distance_minor"));
        fields.insert(QStringLiteral("fee_per_distance_minor"),
                      perDistance.isNull() ? QJsonValue() : QJsonValue(intOf(perDistance)));
    }
    if (create)
        return ok(server.store().insert(QStringLiteral("zones"), fields), 201);
    return ok(*server.store().update(QStringLiteral("zones"), id, fields));
}

// ---------------------------------------------------------------- drivers

int activeShipmentCount(DemoServer &server, const char *key, const QString &id)
{
    return int(server.store()
                   .where(shipments,
                          [&](const QJsonObject &s) {
                              return str(s, key) == id
                                  && activeShipmentStatuses.contains(str(s, "current_status"));
                          })
                   .size());
}

QJsonObject driverJson(DemoServer &server, const QJsonObject &driver)
{
    const std::optional<QJsonObject> user = server.user(str(driver, "user_id"));
    QJsonObject json;
    for (const char *key :
         { "id", "user_id", "full_name", "vehicle_type", "status", "phone", "service_area", "rating_avg",
           "rating_count", "recent_ratings", "merchant_id", "order_company_id", "source" })
        json.insert(QLatin1String(key), driver.value(QLatin1String(key)));
    json.insert(QStringLiteral("login_phone_number"),
                user ? user->value(QStringLiteral("phone_number")) : QJsonValue(QString()));
    json.insert(QStringLiteral("active_shipment_count"),
                activeShipmentCount(server, "driver_id", str(driver, "id")));
    if (!driver.value(QStringLiteral("recent_ratings")).isArray())
        json.insert(QStringLiteral("recent_ratings"), QJsonArray());
    return json;
}

const QStringList driverStatuses { QStringLiteral("available"), QStringLiteral("busy"),
                                   QStringLiteral("offline"), QStringLiteral("suspended"),
                                   QStringLiteral("banned") };

Reply listDrivers(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    for (const QJsonObject &driver : server.store().all(drivers))
        list.append(driverJson(server, driver));
    return ok(list);
}

Reply createDriver(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(
        body, { QStringLiteral("phone_number"), QStringLiteral("password"), QStringLiteral("full_name") });
    const QString login = textOf(body.value(QStringLiteral("phone_number"))).trimmed();
    const QString password = textOf(body.value(QStringLiteral("password")));
    if (!login.isEmpty() && !logisticsIsPhoneNumber(login))
        errors.append({ QStringLiteral("phone_number"), QStringLiteral("Enter a valid phone number.") });
    if (!password.isEmpty() && password.size() < 6)
        errors.append(
            { QStringLiteral("password"), QStringLiteral("The password needs at least 6 characters.") });
    QString status = textOf(body.value(QStringLiteral("status"))).trimmed();
    if (status.isEmpty())
        status = QStringLiteral("available");
    if (!driverStatuses.contains(status))
        errors.append(
            { QStringLiteral("status"), QStringLiteral("\"%1\" is not a valid choice.").arg(status) });
    if (!errors.isEmpty())
        return invalid(errors);
    const QString fullName = textOf(body.value(QStringLiteral("full_name"))).trimmed();
    const std::optional<QJsonObject> user = logisticsCreateDriverUser(server, fullName, login, password);
    if (!user)
        return invalid({ { QStringLiteral("phone_number"),
                           QStringLiteral("An account with this phone number exists.") } });
    const QString phone = textOf(body.value(QStringLiteral("phone"))).trimmed();
    const QJsonObject driver = server.store().insert(
        drivers,
        { { QStringLiteral("user_id"), user->value(QStringLiteral("id")) },
          { QStringLiteral("full_name"), fullName },
          { QStringLiteral("vehicle_type"), textOf(body.value(QStringLiteral("vehicle_type"))).trimmed() },
          { QStringLiteral("status"), status },
          { QStringLiteral("phone"), phone.isEmpty() ? login : phone },
          { QStringLiteral("service_area"), textOf(body.value(QStringLiteral("service_area"))).trimmed() },
          { QStringLiteral("merchant_id"), QString() },
          { QStringLiteral("order_company_id"), QString() },
          { QStringLiteral("source"), QStringLiteral("admin") },
          { QStringLiteral("rating_avg"), QJsonValue() },
          { QStringLiteral("rating_count"), 0 },
          { QStringLiteral("created_at"), DemoServer::now() } });
    return ok(driverJson(server, driver), 201);
}

Reply updateDriver(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> driver = server.store().find(drivers, id);
    if (!driver)
        return notFound(QStringLiteral("Driver not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors;
    QJsonObject changes;
    if (body.contains(QStringLiteral("status")))
        changes.insert(QStringLiteral("status"),
                       choice(body, QStringLiteral("status"), driverStatuses, errors));
    if (body.contains(QStringLiteral("full_name"))
        && textOf(body.value(QStringLiteral("full_name"))).trimmed().isEmpty())
        errors.append({ QStringLiteral("full_name"), QStringLiteral("This field may not be blank.") });
    if (!errors.isEmpty())
        return invalid(errors);
    for (const char *key : { "full_name", "vehicle_type", "phone", "service_area" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    const QJsonObject updated = *server.store().update(drivers, id, changes);
    // A banned or suspended driver is signed out and can do nothing until allowed again.
    if ((str(updated, "status") == QLatin1String("banned")
         || str(updated, "status") == QLatin1String("suspended"))
        && !str(updated, "user_id").isEmpty())
        server.revokeUserTokens(str(updated, "user_id"));
    return ok(driverJson(server, updated));
}

Reply deleteDriver(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> driver = server.store().find(drivers, id);
    if (!driver)
        return notFound(QStringLiteral("Driver not found."));
    if (activeShipmentCount(server, "driver_id", id) > 0)
        return fail(400, QStringLiteral("This driver has shipments under way; reassign them first."));
    if (!str(*driver, "user_id").isEmpty()) {
        server.revokeUserTokens(str(*driver, "user_id"));
        server.store().update(QStringLiteral("users"), str(*driver, "user_id"),
                              { { QStringLiteral("is_active"), false } });
    }
    server.store().remove(drivers, id);
    return Reply::empty(204);
}

// ---------------------------------------------------------------- order companies

QJsonObject companyJson(DemoServer &server, const QJsonObject &company)
{
    const QString id = str(company, "id");
    const std::optional<QJsonObject> owner = server.user(str(company, "owner_id"));
    QJsonObject json = company;
    json.insert(QStringLiteral("owner_name"),
                owner ? owner->value(QStringLiteral("full_name")) : QJsonValue(QString()));
    json.insert(QStringLiteral("owner_phone_number"),
                owner ? owner->value(QStringLiteral("phone_number")) : QJsonValue(QString()));
    json.insert(
        QStringLiteral("driver_count"),
        int(server.store()
                .where(drivers, [&](const QJsonObject &d) { return str(d, "order_company_id") == id; })
                .size()));
    json.insert(QStringLiteral("active_shipment_count"), activeShipmentCount(server, "order_company_id", id));
    return json;
}

Reply listCompanies(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    for (const QJsonObject &company : server.store().all(companies))
        list.append(companyJson(server, company));
    return ok(list);
}

Reply createCompany(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body,
                                             { QStringLiteral("phone_number"), QStringLiteral("password"),
                                               QStringLiteral("full_name"), QStringLiteral("name") });
    const QString login = textOf(body.value(QStringLiteral("phone_number"))).trimmed();
    const QString password = textOf(body.value(QStringLiteral("password")));
    if (!login.isEmpty() && !logisticsIsPhoneNumber(login))
        errors.append({ QStringLiteral("phone_number"), QStringLiteral("Enter a valid phone number.") });
    if (!password.isEmpty() && password.size() < 6)
        errors.append(
            { QStringLiteral("password"), QStringLiteral("The password needs at least 6 characters.") });
    if (!errors.isEmpty())
        return invalid(errors);
    std::optional<QJsonObject> user = logisticsCreateDriverUser(
        server, textOf(body.value(QStringLiteral("full_name"))).trimmed(), login, password);
    if (!user)
        return invalid({ { QStringLiteral("phone_number"),
                           QStringLiteral("An account with this phone number exists.") } });
    server.store().update(QStringLiteral("users"), str(*user, "id"),
                          { { QStringLiteral("role"), QStringLiteral("order_company") } });
    const QJsonObject company = server.store().insert(
        companies,
        { { QStringLiteral("owner_id"), user->value(QStringLiteral("id")) },
          { QStringLiteral("name"), textOf(body.value(QStringLiteral("name"))).trimmed() },
          { QStringLiteral("phone"), textOf(body.value(QStringLiteral("phone"))).trimmed() },
          { QStringLiteral("service_area"), textOf(body.value(QStringLiteral("service_area"))).trimmed() },
          { QStringLiteral("is_active"),
            body.contains(QStringLiteral("is_active")) ? flagOf(body.value(QStringLiteral("is_active")))
                                                       : true },
          { QStringLiteral("created_at"), DemoServer::now() } });
    return ok(companyJson(server, company), 201);
}

Reply updateCompany(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> company = server.store().find(companies, id);
    if (!company)
        return notFound(QStringLiteral("Delivery company not found."));
    const QJsonObject body = request.body();
    const QString password = textOf(body.value(QStringLiteral("password")));
    if (body.contains(QStringLiteral("password")) && !password.isEmpty() && password.size() < 6)
        return invalid(
            { { QStringLiteral("password"), QStringLiteral("The password needs at least 6 characters.") } });
    if (body.contains(QStringLiteral("name"))
        && textOf(body.value(QStringLiteral("name"))).trimmed().isEmpty())
        return invalid({ { QStringLiteral("name"), QStringLiteral("This field may not be blank.") } });
    const QString ownerId = str(*company, "owner_id");
    if (!password.isEmpty() && !ownerId.isEmpty()) {
        server.store().update(
            QStringLiteral("users"), ownerId,
            { { QStringLiteral("password_hash"), hashPassword(password, server.store().newId()) } });
        server.revokeUserTokens(ownerId);
    }
    if (body.contains(QStringLiteral("full_name")) && !ownerId.isEmpty())
        server.store().update(
            QStringLiteral("users"), ownerId,
            { { QStringLiteral("full_name"), textOf(body.value(QStringLiteral("full_name"))).trimmed() } });
    QJsonObject changes;
    for (const char *key : { "name", "phone", "service_area" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    if (body.contains(QStringLiteral("is_active")))
        changes.insert(QStringLiteral("is_active"), flagOf(body.value(QStringLiteral("is_active"))));
    return ok(companyJson(server, *server.store().update(companies, id, changes)));
}

Reply deleteCompany(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> company = server.store().find(companies, id);
    if (!company)
        return notFound(QStringLiteral("Delivery company not found."));
    if (activeShipmentCount(server, "order_company_id", id) > 0
        || server.store().findFirst(shipments, [&](const QJsonObject &s) {
               return str(s, "order_company_id") == id
                   && str(s, "current_status") == QLatin1String("pending_assignment");
           }))
        return fail(400, QStringLiteral("This company has shipments under way; reassign them first."));
    if (!str(*company, "owner_id").isEmpty()) {
        server.revokeUserTokens(str(*company, "owner_id"));
        server.store().update(QStringLiteral("users"), str(*company, "owner_id"),
                              { { QStringLiteral("is_active"), false } });
    }
    server.store().removeWhere(drivers,
                               [&](const QJsonObject &d) { return str(d, "order_company_id") == id; });
    server.store().remove(companies, id);
    return Reply::empty(204);
}

// ---------------------------------------------------------------- shipments

Reply listShipments(DemoServer &server, DemoRequest &)
{
    logisticsCloseCanceledShipments(server);
    QList<QJsonObject> all = server.store().all(shipments);
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return str(a, "created_at") > str(b, "created_at");
    });
    QJsonArray list;
    for (const QJsonObject &shipment : all) {
        QJsonObject json = logisticsShipmentJson(server, shipment);
        const std::optional<QJsonObject> order = server.store().find(orders, str(shipment, "order_id"));
        const std::optional<QJsonObject> store
            = order ? server.store().find(stores, str(*order, "merchant_id")) : std::nullopt;
        const qint64 total = json.value(QStringLiteral("grand_total_minor")).toInteger();
        const qint64 rate
            = store ? store->value(QStringLiteral("commission_rate_bps")).toInteger(1000) : 1000;
        json.insert(QStringLiteral("commission_minor"), total * rate / 10000);
        json.insert(QStringLiteral("delivery_fee_minor"),
                    order ? order->value(QStringLiteral("delivery_fee_minor")) : QJsonValue(0));
        list.append(json);
    }
    return ok(list);
}

Reply updateShipment(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    std::optional<QJsonObject> shipment = server.store().find(shipments, id);
    if (!shipment)
        return notFound(QStringLiteral("Shipment not found."));
    const QJsonObject body = request.body();
    const QString note = textOf(body.value(QStringLiteral("note"))).trimmed();
    const QString orderId = str(*shipment, "order_id");
    const QString now = DemoServer::now();
    const QString adminName = request.user ? str(*request.user, "full_name") : QString();
    const auto answer
        = [&]() { return ok(logisticsShipmentJson(server, *server.store().find(shipments, id))); };

    if (body.contains(QStringLiteral("cod_action"))) {
        const QString action = textOf(body.value(QStringLiteral("cod_action")));
        const std::optional<QJsonObject> order = server.store().find(orders, orderId);
        if (!order || str(*order, "payment_method") != QLatin1String("cash_on_delivery"))
            return fail(400, QStringLiteral("This shipment is not cash on delivery."));
        QJsonObject cash = order->value(QStringLiteral("cash_collection")).toObject();
        QJsonObject changes { { QStringLiteral("cod_admin_note"), note } };
        if (action == QLatin1String("confirm_customer_receipt")) {
            changes.insert(QStringLiteral("cod_collection_status"), QStringLiteral("customer_confirmed"));
            changes.insert(QStringLiteral("cod_customer_confirmed_at"), now);
            cash.insert(QStringLiteral("status"), QStringLiteral("customer_confirmed"));
            cash.insert(QStringLiteral("customer_received_confirmed_at"), now);
        } else if (action == QLatin1String("confirm_merchant_cash")) {
            changes.insert(QStringLiteral("cod_collection_status"), QStringLiteral("merchant_confirmed"));
            changes.insert(QStringLiteral("cod_merchant_confirmed_at"), now);
            cash.insert(QStringLiteral("status"), QStringLiteral("merchant_confirmed"));
        } else if (action == QLatin1String("finalize_cod")) {
            if (str(*shipment, "current_status") != QLatin1String("delivered"))
                return fail(400, QStringLiteral("Cash can be settled once the shipment is delivered."));
            changes.insert(QStringLiteral("cod_collection_status"), QStringLiteral("completed"));
            changes.insert(QStringLiteral("cod_admin_reconciled_at"), now);
            cash.insert(QStringLiteral("status"), QStringLiteral("completed"));
        } else {
            return invalid({ { QStringLiteral("cod_action"),
                               QStringLiteral("\"%1\" is not a valid choice.").arg(action) } });
        }
        cash.insert(QStringLiteral("admin_note"), note);
        server.store().update(shipments, id, changes);
        server.store().update(orders, orderId, { { QStringLiteral("cash_collection"), cash } });
        if (action == QLatin1String("finalize_cod")) {
            const QString status = str(*order, "status");
            if (status == QLatin1String("delivered") || status == QLatin1String("handover_pending")) {
                OrderChange change;
                change.status = QStringLiteral("completed");
                change.paymentStatus = QStringLiteral("paid");
                change.actorName = adminName;
                change.note = note;
                changeOrder(server, orderId, change);
            }
        }
        return answer();
    }

    if (body.contains(QStringLiteral("recovery_action"))) {
        const QString action = textOf(body.value(QStringLiteral("recovery_action")));
        const QString status = str(*shipment, "current_status");
        if (status == QLatin1String("delivered") || status == QLatin1String("canceled"))
            return fail(400, QStringLiteral("A %1 shipment needs no recovery.").arg(status));
        if (action == QLatin1String("cancel_order")) {
            logisticsMoveShipment(server, *shipment, QStringLiteral("canceled"), note, {});
            const std::optional<QJsonObject> order = server.store().find(orders, orderId);
            if (order && str(*order, "status") != QLatin1String("canceled")) {
                OrderChange change;
                change.status = QStringLiteral("canceled");
                change.actorName = adminName;
                change.note = note;
                changeOrder(server, orderId, change);
            }
        } else if (action == QLatin1String("reassign")) {
            const QString driverId = textOf(body.value(QStringLiteral("assigned_driver_id"))).trimmed();
            const std::optional<QJsonObject> driver = server.store().find(drivers, driverId);
            if (!driver || str(*driver, "status") == QLatin1String("banned"))
                return invalid(
                    { { QStringLiteral("assigned_driver_id"), QStringLiteral("Choose an active driver.") } });
            logisticsAssign(server, *shipment, driverId, str(*driver, "order_company_id"), std::nullopt,
                            note);
        } else if (action == QLatin1String("ready_for_pickup")) {
            if (str(*shipment, "driver_id").isEmpty())
                return fail(400, QStringLiteral("Assign a driver first."));
            logisticsMoveShipment(server, *shipment, QStringLiteral("ready_for_pickup"), note, {});
        } else if (action == QLatin1String("return_to_queue")) {
            logisticsMoveShipment(server, *shipment, QStringLiteral("pending_assignment"), note,
                                  { { QStringLiteral("driver_id"), QString() } });
        } else {
            return invalid({ { QStringLiteral("recovery_action"),
                               QStringLiteral("\"%1\" is not a valid choice.").arg(action) } });
        }
        return answer();
    }

    // A plain edit.
    QList<FieldError> errors;
    QJsonObject changes;
    QString status = str(*shipment, "current_status");
    if (body.contains(QStringLiteral("current_status")))
        status = choice(body, QStringLiteral("current_status"), shipmentStatuses, errors);
    QString driverId = str(*shipment, "driver_id");
    if (body.contains(QStringLiteral("assigned_driver_id"))) {
        driverId = textOf(body.value(QStringLiteral("assigned_driver_id"))).trimmed();
        if (!driverId.isEmpty() && !server.store().contains(drivers, driverId))
            errors.append({ QStringLiteral("assigned_driver_id"), QStringLiteral("Driver not found.") });
        changes.insert(QStringLiteral("driver_id"), driverId);
        if (driverId.isEmpty() && !body.contains(QStringLiteral("current_status")))
            status = QStringLiteral("pending_assignment");
    }
    if (driverId.isEmpty() && activeShipmentStatuses.contains(status))
        errors.append({ QStringLiteral("current_status"),
                        QStringLiteral("A shipment without a driver cannot be %1.").arg(status) });
    if (!errors.isEmpty())
        return invalid(errors);
    for (const char *key : { "failed_reason", "exception_code" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    logisticsMoveShipment(server, *shipment, status, note, changes);
    return answer();
}

// ---------------------------------------------------------------- driver applications

Reply listApplications(DemoServer &server, DemoRequest &)
{
    QList<QJsonObject> all = server.store().all(QStringLiteral("driver_applications"));
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return str(a, "submitted_at") > str(b, "submitted_at");
    });
    return ok(toArray(all));
}

Reply reviewApplication(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> application
        = server.store().find(QStringLiteral("driver_applications"), id);
    if (!application)
        return notFound(QStringLiteral("Application not found."));
    QList<FieldError> errors;
    const QString decision = choice(request.body(), QStringLiteral("decision"),
                                    { QStringLiteral("approved"), QStringLiteral("rejected") }, errors);
    if (!errors.isEmpty())
        return invalid(errors);
    const QString status = str(*application, "status");
    if (status == QLatin1String("approved") || status == QLatin1String("rejected"))
        return fail(400, QStringLiteral("This application was already decided."));
    if (status == QLatin1String("pending_merchant_review") && decision == QLatin1String("approved"))
        return fail(400, QStringLiteral("The sponsoring store has not approved this application yet."));
    const QJsonObject updated
        = *server.store().update(QStringLiteral("driver_applications"), id,
                                 { { QStringLiteral("status"), decision },
                                   { QStringLiteral("admin_decision_status"), decision },
                                   { QStringLiteral("admin_decision_notes"),
                                     textOf(request.body().value(QStringLiteral("notes"))).trimmed() },
                                   { QStringLiteral("reviewed_at"), DemoServer::now() } });
    const QString userId = str(updated, "user_id");
    if (decision == QLatin1String("approved") && !userId.isEmpty()) {
        // The applicant becomes a driver: a driver profile, and the driver workspace at the next sign-in.
        server.store().update(QStringLiteral("users"), userId,
                              { { QStringLiteral("role"), QStringLiteral("driver") } });
        const std::optional<QJsonObject> user = server.user(userId);
        QString merchantId;
        if (str(updated, "approval_path") == QLatin1String("merchant"))
            if (server.store().contains(stores, str(updated, "preferred_merchant_id")))
                merchantId = str(updated, "preferred_merchant_id");
        if (!server.store().findFirst(drivers,
                                      [&](const QJsonObject &d) { return str(d, "user_id") == userId; }))
            server.store().insert(
                drivers,
                { { QStringLiteral("user_id"), userId },
                  { QStringLiteral("full_name"), updated.value(QStringLiteral("applicant_name")) },
                  { QStringLiteral("vehicle_type"), updated.value(QStringLiteral("vehicle_type")) },
                  { QStringLiteral("status"), QStringLiteral("offline") },
                  { QStringLiteral("phone"),
                    user ? user->value(QStringLiteral("phone_number")) : QJsonValue(QString()) },
                  { QStringLiteral("service_area"), updated.value(QStringLiteral("service_area")) },
                  { QStringLiteral("merchant_id"), merchantId },
                  { QStringLiteral("order_company_id"), QString() },
                  { QStringLiteral("source"),
                    merchantId.isEmpty() ? QStringLiteral("admin") : QStringLiteral("merchant") },
                  { QStringLiteral("rating_avg"), QJsonValue() },
                  { QStringLiteral("rating_count"), 0 },
                  { QStringLiteral("created_at"), DemoServer::now() } });
        server.revokeUserTokens(userId);
    }
    if (!userId.isEmpty())
        views::notifyUser(
            server, userId, QStringLiteral("driver_application_reviewed"),
            QStringLiteral("Driver application"),
            decision == QLatin1String("approved")
                ? QStringLiteral("Your driver application was approved. Sign in again to start.")
                : QStringLiteral("Your driver application was not approved."),
            { { QStringLiteral("application_id"), id }, { QStringLiteral("status"), decision } });
    return ok(updated);
}

// ---------------------------------------------------------------- payouts and refunds

QJsonObject payoutJson(DemoServer &server, const QJsonObject &payout)
{
    const QString storeId = str(payout, "merchant_id");
    const std::optional<QJsonObject> store = server.store().find(stores, storeId);
    const QJsonObject wallet = merchantWallet(server, storeId);
    const QJsonObject setting
        = server.store().find(QStringLiteral("payout_settings"), storeId).value_or(QJsonObject());
    QJsonObject json = payout;
    json.insert(QStringLiteral("merchant_name"),
                store ? store->value(QStringLiteral("store_name_ar")) : QJsonValue(QString()));
    json.insert(QStringLiteral("available_balance_minor"),
                wallet.value(QStringLiteral("available_balance_minor")));
    json.insert(QStringLiteral("on_hold_balance_minor"),
                wallet.value(QStringLiteral("on_hold_balance_minor")));
    json.insert(QStringLiteral("pending_balance_minor"),
                wallet.value(QStringLiteral("pending_balance_minor")));
    json.insert(QStringLiteral("payout_method"), setting.value(QStringLiteral("payout_method")).toString());
    json.insert(QStringLiteral("payout_verified"), setting.value(QStringLiteral("is_verified")).toBool());
    return json;
}

Reply listPayouts(DemoServer &server, DemoRequest &)
{
    QList<QJsonObject> all = server.store().all(QStringLiteral("payouts"));
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return str(a, "created_at") > str(b, "created_at");
    });
    QJsonArray list;
    for (const QJsonObject &payout : all)
        list.append(payoutJson(server, payout));
    return ok(list);
}

Reply updatePayout(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> payout = server.store().find(QStringLiteral("payouts"), id);
    if (!payout)
        return notFound(QStringLiteral("Payout not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors;
    const QString to
        = choice(body, QStringLiteral("status"),
                 { QStringLiteral("requested"), QStringLiteral("processing"), QStringLiteral("paid"),
                   QStringLiteral("failed"), QStringLiteral("rejected") },
                 errors);
    const QString from = str(*payout, "status");
    const QString reference = textOf(body.value(QStringLiteral("bank_reference"))).trimmed();
    const bool settled
        = QStringList { QStringLiteral("paid"), QStringLiteral("failed"), QStringLiteral("rejected") }
              .contains(from);
    if (errors.isEmpty() && settled && to != from)
        errors.append({ QStringLiteral("status"), QStringLiteral("This payout is already %1.").arg(from) });
    if (errors.isEmpty() && to == QLatin1String("paid") && reference.isEmpty())
        errors.append(
            { QStringLiteral("bank_reference"), QStringLiteral("Give the bank reference of the transfer.") });
    if (!errors.isEmpty())
        return invalid(errors);

    // The money on hold leaves the wallet when paid, or goes back when refused.
    const QString storeId = str(*payout, "merchant_id");
    const qint64 amount = payout->value(QStringLiteral("amount_minor")).toInteger();
    if (!settled && to == QLatin1String("paid"))
        merchantAdjustWallet(server, storeId,
                             { { QStringLiteral("on_hold_balance_minor"), -amount },
                               { QStringLiteral("total_paid_out_minor"), amount } });
    else if (!settled && (to == QLatin1String("failed") || to == QLatin1String("rejected")))
        merchantAdjustWallet(server, storeId,
                             { { QStringLiteral("on_hold_balance_minor"), -amount },
                               { QStringLiteral("available_balance_minor"), amount } });
    const QJsonObject updated = *server.store().update(
        QStringLiteral("payouts"), id,
        { { QStringLiteral("status"), to },
          { QStringLiteral("bank_reference"), reference },
          { QStringLiteral("notes"), textOf(body.value(QStringLiteral("notes"))).trimmed() },
          { QStringLiteral("processed_by_name"),
            request.user ? str(*request.user, "full_name") : QString() } });
    return ok(payoutJson(server, updated));
}

QJsonObject refundJson(DemoServer &server, QJsonObject refund)
{
    if (str(refund, "customer_name").isEmpty())
        if (const std::optional<QJsonObject> order = server.store().find(orders, str(refund, "order_id")))
            refund.insert(QStringLiteral("customer_name"), order->value(QStringLiteral("customer_name")));
    return refund;
}

Reply listRefunds(DemoServer &server, DemoRequest &)
{
    QList<QJsonObject> all = merchantRefunds(server, {});
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return str(a, "created_at") > str(b, "created_at");
    });
    QJsonArray list;
    for (const QJsonObject &refund : all)
        list.append(refundJson(server, refund));
    return ok(list);
}

Reply updateRefund(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const QList<QJsonObject> all = merchantRefunds(server, {});
    const auto refund
        = std::find_if(all.begin(), all.end(), [&](const QJsonObject &r) { return str(r, "id") == id; });
    if (refund == all.end())
        return notFound(QStringLiteral("Refund not found."));
    QList<FieldError> errors;
    const QString to = choice(request.body(), QStringLiteral("status"),
                              { QStringLiteral("requested"), QStringLiteral("approved"),
                                QStringLiteral("rejected"), QStringLiteral("processed") },
                              errors);
    if (!errors.isEmpty())
        return invalid(errors);
    const QString from = str(*refund, "status");
    if (from == QLatin1String("processed") && to != from)
        return fail(400, QStringLiteral("This refund was already paid back."));
    if (to == QLatin1String("processed") && from != QLatin1String("approved"))
        return fail(400, QStringLiteral("Approve the refund before marking it processed."));
    const std::optional<QJsonObject> updated
        = merchantUpdateRefund(server, id, { { QStringLiteral("status"), to } });
    const std::optional<QJsonObject> order = server.store().find(orders, str(*updated, "order_id"));
    if (order && to != from)
        views::notifyUser(server, str(*order, "customer_id"), QStringLiteral("refund_") + to,
                          QStringLiteral("Refund %1").arg(to),
                          QStringLiteral("Your refund request is %1.").arg(to),
                          { { QStringLiteral("order_id"), order->value(QStringLiteral("id")) },
                            { QStringLiteral("status"), to } });
    return ok(refundJson(server, *updated));
}

// ---------------------------------------------------------------- ad campaigns

QJsonObject campaignJson(DemoServer &server, const QJsonObject &ad)
{
    QJsonObject json = ad;
    const std::optional<QJsonObject> store = server.store().find(stores, str(ad, "merchant_id"));
    const std::optional<QJsonObject> owner = store ? server.user(str(*store, "owner_id")) : std::nullopt;
    json.insert(QStringLiteral("merchant_owner_name"),
                owner ? owner->value(QStringLiteral("full_name")) : QJsonValue(QString()));
    return json;
}

Reply listCampaigns(DemoServer &server, DemoRequest &)
{
    QList<QJsonObject> all = server.store().all(QStringLiteral("ads"));
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return str(a, "created_at") > str(b, "created_at");
    });
    QJsonArray list;
    for (const QJsonObject &ad : all)
        list.append(campaignJson(server, ad));
    return ok(list);
}

Reply reviewCampaign(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> ad = server.store().find(QStringLiteral("ads"), id);
    if (!ad)
        return notFound(QStringLiteral("Campaign not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors;
    const QString approval = choice(
        body, QStringLiteral("approval_status"),
        { QStringLiteral("pending"), QStringLiteral("approved"), QStringLiteral("rejected") }, errors);
    if (body.contains(QStringLiteral("fee_minor")) && intOf(body.value(QStringLiteral("fee_minor")), -1) < 0)
        errors.append({ QStringLiteral("fee_minor"), QStringLiteral("Enter a fee of 0 or more.") });
    if (!errors.isEmpty())
        return invalid(errors);
    const bool active
        = flagOf(body.value(QStringLiteral("is_active"))) && approval == QLatin1String("approved");
    QJsonObject changes { { QStringLiteral("approval_status"), approval },
                          { QStringLiteral("status"), approval },
                          { QStringLiteral("review_notes"),
                            textOf(body.value(QStringLiteral("review_notes"))).trimmed() },
                          { QStringLiteral("is_active"), active } };
    if (body.contains(QStringLiteral("fee_minor")))
        changes.insert(QStringLiteral("fee_minor"), intOf(body.value(QStringLiteral("fee_minor"))));
    // An approved campaign runs from its approval for its booked period.
    QDateTime starts = QDateTime::fromString(str(*ad, "starts_at"), Qt::ISODate);
    QDateTime ends = QDateTime::fromString(str(*ad, "ends_at"), Qt::ISODate);
    const QDateTime now = QDateTime::currentDateTime().toOffsetFromUtc(3 * 3600);
    if (approval == QLatin1String("approved") && !starts.isValid()) {
        const QString duration = str(*ad, "duration");
        starts = now;
        ends = now.addDays(duration == QLatin1String("monthly") || duration == QLatin1String("month") ? 30
                                                                                                      : 7);
        changes.insert(QStringLiteral("starts_at"), starts.toString(Qt::ISODate));
        changes.insert(QStringLiteral("ends_at"), ends.toString(Qt::ISODate));
    }
    changes.insert(QStringLiteral("is_currently_active"),
                   active && starts.isValid() && starts <= now && (!ends.isValid() || now < ends));
    return ok(campaignJson(server, *server.store().update(QStringLiteral("ads"), id, changes)));
}

// ---------------------------------------------------------------- broadcast

Reply broadcast(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    const QList<FieldError> errors = requireFields(body, { QStringLiteral("title"), QStringLiteral("body") });
    if (!errors.isEmpty())
        return invalid(errors);
    QString role = textOf(body.value(QStringLiteral("target_role"))).trimmed();
    const QString userId = textOf(body.value(QStringLiteral("user_id"))).trimmed();
    if (!role.isEmpty()
        && !QStringList { QStringLiteral("customer"), QStringLiteral("merchant"), QStringLiteral("driver"),
                          QStringLiteral("order_company"), QStringLiteral("admin"), QStringLiteral("all") }
                .contains(role))
        return invalid(
            { { QStringLiteral("target_role"), QStringLiteral("\"%1\" is not a valid choice.").arg(role) } });
    if (!userId.isEmpty() && !server.user(userId))
        return invalid({ { QStringLiteral("user_id"), QStringLiteral("User not found.") } });
    // "all" reaches every active account, as no role at all does.
    if (role == QLatin1String("all"))
        role.clear();
    const QJsonValue payload = body.value(QStringLiteral("payload"));
    if (!payload.isUndefined() && !payload.isNull() && !payload.isObject())
        return invalid({ { QStringLiteral("payload"), QStringLiteral("The payload must be an object.") } });
    int sent = 0;
    for (const QJsonObject &user : server.store().where(QStringLiteral("users"), [&](const QJsonObject &u) {
             return u.value(QStringLiteral("is_active")) != QJsonValue(false)
                 && (userId.isEmpty() || str(u, "id") == userId)
                 && (role.isEmpty() || str(u, "role") == role);
         })) {
        views::notifyUser(server, str(user, "id"), QStringLiteral("broadcast"),
                          textOf(body.value(QStringLiteral("title"))).trimmed(),
                          textOf(body.value(QStringLiteral("body"))).trimmed(), payload.toObject());
        ++sent;
    }
    return ok(QJsonObject { { QStringLiteral("sent_count"), sent } }, 200,
              QStringLiteral("Broadcast notification sent to %1 users").arg(sent));
}

} // namespace

void registerAdminRoutes(DemoServer &server)
{
    DemoServer *s = &server;
    // Every route here is for administrators only.
    const auto add = [&](const char *method, const char *path,
                         std::function<Reply(DemoServer &, DemoRequest &)> handler) {
        server.route(QLatin1String(method), QLatin1String(path), Access::User, [s, handler](DemoRequest &r) {
            if (!r.hasRole(QStringLiteral("admin")))
                return forbidden();
            return handler(*s, r);
        });
    };
    add("GET", "admin/dashboard/", dashboard);
    add("GET", "admin/merchants/", listMerchants);
    add("PATCH", "admin/merchants/{id}/", updateMerchant);
    add("DELETE", "admin/merchants/{id}/", deleteMerchant);
    add("GET", "admin/customers/", listCustomers);
    add("GET", "admin/customers/{id}/", getCustomer);
    add("GET", "admin/users/{id}/activity/", customerActivity);
    add("GET", "admin/orders/", listOrders);
    add("GET", "admin/orders/{id}/", getOrder);
    add("GET", "admin/brands/", listBrands);
    add("POST", "admin/brands/", [](DemoServer &sv, DemoRequest &r) { return saveBrand(sv, r, true); });
    add("PATCH", "admin/brands/{id}/",
        [](DemoServer &sv, DemoRequest &r) { return saveBrand(sv, r, false); });
    add("GET", "admin/categories/", listCategories);
    add("POST", "admin/categories/",
        [](DemoServer &sv, DemoRequest &r) { return saveCategory(sv, r, true); });
    add("PATCH", "admin/categories/{id}/",
        [](DemoServer &sv, DemoRequest &r) { return saveCategory(sv, r, false); });
    add("GET", "admin/coupons/", listCoupons);
    add("POST", "admin/coupons/", [](DemoServer &sv, DemoRequest &r) { return saveCoupon(sv, r, true); });
    add("PATCH", "admin/coupons/{id}/",
        [](DemoServer &sv, DemoRequest &r) { return saveCoupon(sv, r, false); });
    add("GET", "admin/delivery-zones/", listZones);
    add("POST", "admin/delivery-zones/",
        [](DemoServer &sv, DemoRequest &r) { return saveZone(sv, r, true); });
    add("PATCH", "admin/delivery-zones/{id}/",
        [](DemoServer &sv, DemoRequest &r) { return saveZone(sv, r, false); });
    add("GET", "admin/drivers/", listDrivers);
    add("POST", "admin/drivers/", createDriver);
    add("PATCH", "admin/drivers/{id}/", updateDriver);
    add("DELETE", "admin/drivers/{id}/", deleteDriver);
    add("GET", "admin/order-companies/", listCompanies);
    add("POST", "admin/order-companies/", createCompany);
    add("PATCH", "admin/order-companies/{id}/", updateCompany);
    add("DELETE", "admin/order-companies/{id}/", deleteCompany);
    add("GET", "admin/shipments/", listShipments);
    add("PATCH", "admin/shipments/{id}/", updateShipment);
    add("GET", "admin/driver-applications/", listApplications);
    add("PATCH", "admin/driver-applications/{id}/review/", reviewApplication);
    add("GET", "admin/payouts/", listPayouts);
    add("PATCH", "admin/payouts/{id}/", updatePayout);
    add("GET", "admin/refunds/", listRefunds);
    add("PATCH", "admin/refunds/{id}/", updateRefund);
    add("GET", "admin/ad-campaigns/", listCampaigns);
    add("PATCH", "admin/ad-campaigns/{id}/", reviewCampaign);
    add("POST", "admin/notifications/broadcast/", broadcast);
}

} // namespace demo
