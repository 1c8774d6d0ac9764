// The administration console ("admin/..."), for administrators only (Access::Admin):
// the dashboard (worked out from the state), merchants, customers and their activity,
// orders, brands, categories, coupons, delivery zones and broadcast notifications.
// Deliveries are in routes_admin_logistics.cpp, payouts, refunds and ad campaigns in
// routes_admin_money.cpp, the support queue in routes_support.cpp.
//
// Own records: "brands", "activity_logs", "customer_debts".

#include "demo_server.h"
#include "ledger.h"
#include "orders_state.h"
#include "route_helpers.h"
#include "routes.h"
#include "views.h"

#include <QDate>
#include <QRegularExpression>
#include <map>

namespace demo {

namespace {

// Collection names that several handlers below share; the collections used in fewer places are
// spelled out where they are read.
const QString orders = QStringLiteral("orders");
const QString stores = QStringLiteral("stores");
const QString shipments = QStringLiteral("shipments");

// Turns a stored ISO time into its calendar day at a fixed UTC+3, so that an order placed late in
// the evening by UTC falls on the right local day. For example 2024-05-01T22:30:00Z is 01:30 on 2
// May at UTC+3, and the result is 2 May. A text without an offset is read by Qt as the machine's
// local time.
QDate dayOf(const QString &isoTime)
{
    return QDateTime::fromString(isoTime, Qt::ISODate).toOffsetFromUtc(3 * 3600).date();
}

// Uses the same fixed offset as dayOf, whatever time zone the machine is set to. The two must stay
// alike, since dashboard compares their results to find today's orders and to fill the seven days.
QDate today()
{
    return QDateTime::currentDateTime().toOffsetFromUtc(3 * 3600).date();
}

// ---------------------------------------------------------------- dashboard

QJsonArray breakdown(const std::map<QString, std::pair<qint64, qint64>> &rows)
{
    // The rows map a key to a pair of count and amount. std::map walks its keys in order, so the
    // list comes out sorted by key. A key that was not met has no row at all, not a row of zeros.
    // The key goes out as "status" even when the rows are payment methods.
    QJsonArray list;
    for (const auto &[status, figures] : rows)
        list.append(QJsonObject { { QStringLiteral("status"), status },
                                  { QStringLiteral("count"), figures.first },
                                  { QStringLiteral("amount_minor"), figures.second } });
    return list;
}

// Who holds the money and who owes whom in one currency, as the ledger has it.
QJsonObject settlementFigures(DemoServer &server, const QString &currency, MerchantWallets &wallets)
{
    // The figures come from three sources: the wallets give the stores' side, the ledger accounts
    // give the carriers' and the platform's side, and the payout records give the amounts by
    // payout status. Each is read for the one currency asked for, so no two currencies meet in a
    // sum.
    qint64 owedByStores = 0, storeCash = 0, driverCash = 0, owedToCarriers = 0;
    qint64 available = 0, onHold = 0, pending = 0;
    // Stores of every status are summed, not just approved ones: a suspended or banned store can
    // still have a balance or owe money.
    for (const QJsonObject &store : server.store().all(stores)) {
        const QJsonObject wallet = wallets.of(str(store, "id"), currency);
        available += wallet.value(QStringLiteral("available_balance_minor")).toInteger();
        onHold += wallet.value(QStringLiteral("on_hold_balance_minor")).toInteger();
        pending += wallet.value(QStringLiteral("pending_balance_minor")).toInteger();
        owedByStores += wallet.value(QStringLiteral("owed_to_platform_minor")).toInteger();
        storeCash += wallet.value(QStringLiteral("cash_held_minor")).toInteger();
    }
    const ledger::Figures figures = ledger::totals(server.store());
    // Ledger accounts are told apart by the prefix of their key. Only "driver:" and "company:"
    // accounts are added here; the stores' side was summed from the wallets above and the
    // platform's own account is read below, so neither must be added in this loop.
    for (auto account = figures.cbegin(); account != figures.cend(); ++account) {
        const bool carrier = account.key().startsWith(QLatin1String("driver:"))
            || account.key().startsWith(QLatin1String("company:"));
        if (!carrier)
            continue;
        // An account without entries in this currency gives an empty hash here, and both figures
        // then read as 0.
        const QHash<QString, qint64> mine = account->value(currency);
        driverCash += mine.value(QStringLiteral("cash"));
        owedToCarriers += mine.value(QStringLiteral("due"));
    }
    // Reads one named figure of the platform's own account in this currency; it serves the last
    // three fields of the answer.
    const auto platform = [&](const char *field) {
        return ledger::figure(server.store(), ledger::platform, currency, QLatin1String(field));
    };
    // Amounts by payout status. The operator[] of std::map creates a missing entry as 0, so a
    // status that no payout has is reported as 0 in the answer below. That is also why the map
    // cannot be const.
    std::map<QString, qint64> payoutTotals;
    for (const QJsonObject &payout : server.store().all(QStringLiteral("payouts")))
        if (payoutCurrency(payout) == currency)
            payoutTotals[str(payout, "status")] += payout.value(QStringLiteral("amount_minor")).toInteger();
    // Taken once because the answer gives it under two names, "paid_payouts_minor" and
    // "paid_out_total_minor"; the two must stay equal.
    const qint64 paidOut = payoutTotals[QStringLiteral("paid")];
    return { { QStringLiteral("currency"), currency },
             { QStringLiteral("requested_payouts_minor"), payoutTotals[QStringLiteral("requested")] },
             { QStringLiteral("processing_payouts_minor"), payoutTotals[QStringLiteral("processing")] },
             { QStringLiteral("available_total_minor"), available },
             { QStringLiteral("on_hold_total_minor"), onHold },
             { QStringLiteral("pending_total_minor"), pending },
             { QStringLiteral("paid_payouts_minor"), paidOut },
             { QStringLiteral("failed_payouts_minor"), payoutTotals[QStringLiteral("failed")] },
             { QStringLiteral("rejected_payouts_minor"), payoutTotals[QStringLiteral("rejected")] },
             { QStringLiteral("paid_out_total_minor"), paidOut },
             // What the stores owe the platform on the cash they took, and what they hold.
             { QStringLiteral("owed_by_merchants_minor"), owedByStores },
             { QStringLiteral("merchant_cash_held_minor"), storeCash },
             // Cash in the drivers' hands on its way to the stores, and what the platform
             // owes the drivers and delivery companies for its deliveries.
             { QStringLiteral("driver_cash_held_minor"), driverCash },
             { QStringLiteral("owed_to_carriers_minor"), owedToCarriers },
             // Online payments of orders not delivered yet, the platform's own money and
             // what it earned.
             { QStringLiteral("held_for_orders_minor"), platform("escrow") },
             { QStringLiteral("platform_cash_minor"), platform("cash") },
             { QStringLiteral("platform_revenue_minor"), platform("revenue") } };
}

// Works everything out anew from the store on each request. One pass over the orders fills the
// sales, status, payment method, day and cash-on-delivery figures; shorter passes over shipments,
// payouts, refunds and tickets follow, and settlementFigures is called once for dinars and once
// for each other currency.
Reply dashboard(DemoServer &server, DemoRequest &)
{
    const QList<QJsonObject> allOrders = server.store().all(orders);
    const QDate now = today();
    // Amounts are summed in dinars; the sales and open cash of other currencies are given
    // apart under "other_currencies", never added in.
    const QString dinars = QStringLiteral("IQD");
    qint64 ordersToday = 0;
    // Each pair holds a count first and an amount in dinars second. Entries start as zeros when
    // operator[] first meets a key, which is why the loops below add to them without a check.
    std::map<QString, std::pair<qint64, qint64>> byStatus, byMethod, byPayout;
    std::map<QDate, std::pair<qint64, qint64>> byDay;
    std::map<QString, qint64> gmv, codOpenMinor;
    // Puts in today and the six days before it, so that a day without orders still shows as zeros.
    // If today is 10 May, the keys run from 4 May to 10 May.
    for (int i = 6; i >= 0; --i)
        byDay[now.addDays(-i)] = { 0, 0 };
    qint64 codOpen = 0, codAwaiting = 0, customerConfirmed = 0, merchantConfirmed = 0;
    for (const QJsonObject &order : allOrders) {
        const QString status = str(order, "status");
        // The currency comes from the terms of the order. An order in another currency still adds
        // 1 to the counts but 0 to the dinar amounts: after an IQD order of 25000 and a USD order
        // of 4000 with the same status, the row holds a count of 2 and an amount of 25000.
        const QString currency = ledger::termsOf(server.store(), order).currency;
        const qint64 total
            = currency == dinars ? order.value(QStringLiteral("grand_total_minor")).toInteger() : 0;
        auto &row = byStatus[status];
        ++row.first;
        row.second += total;
        // A canceled order counts in the status breakdown and in the total number of orders, but
        // in nothing below this point: not in sales, payment methods, the daily figures or open
        // cash. A new figure that should leave out canceled orders belongs after this check.
        if (status == QLatin1String("canceled"))
            continue;
        // Takes the order's own amount, not the dinar-only total above, because this map keeps a
        // separate sum for each currency.
        gmv[currency] += order.value(QStringLiteral("grand_total_minor")).toInteger();
        auto &method = byMethod[str(order, "payment_method")];
        ++method.first;
        method.second += total;
        const QDate day = dayOf(str(order, "created_at"));
        if (day == now)
            ++ordersToday;
        // The count() check keeps older orders out of the report. Writing byDay[day] without it
        // would add a new key for each older day, and the list would grow past seven entries.
        if (byDay.count(day)) {
            ++byDay[day].first;
            byDay[day].second += total;
        }
        // Cash on delivery stays open until the order is completed. A delivered order is therefore
        // still open here, although isOpenOrder below counts it as closed.
        if (str(order, "payment_method") == QLatin1String("cash_on_delivery")
            && status != QLatin1String("completed")) {
            ++codOpen;
            codOpenMinor[currency] += order.value(QStringLiteral("grand_total_minor")).toInteger();
            // The three counts split the open orders by how far the cash has been confirmed. An
            // order with no cash_collection object, or with some other status in it, matches none
            // of them, so together they can be less than the number of open orders.
            const QString cash = str(order.value(QStringLiteral("cash_collection")).toObject(), "status");
            if (cash == QLatin1String("awaiting_confirmations"))
                ++codAwaiting;
            else if (cash == QLatin1String("customer_confirmed"))
                ++customerConfirmed;
            else if (cash == QLatin1String("merchant_confirmed"))
                ++merchantConfirmed;
        }
    }
    // Counted from the shipments and not from the orders: the cash has been collected at the door,
    // but the collection has not reached "completed" yet.
    qint64 collectedNotFinal = 0;
    for (const QJsonObject &shipment : server.store().all(shipments))
        if (shipment.value(QStringLiteral("cod_cash_collected")).toBool()
            && str(shipment, "cod_collection_status") != QLatin1String("completed"))
            ++collectedNotFinal;

    // Counts the requested payouts of all currencies, whereas the amounts in byPayout take in
    // dinars only. A requested payout in dollars thus raises both counts by 1 and leaves the
    // amount as it was.
    qint64 payoutsRequested = 0;
    for (const QJsonObject &payout : server.store().all(QStringLiteral("payouts"))) {
        const QString status = str(payout, "status");
        auto &row = byPayout[status];
        ++row.first;
        if (payoutCurrency(payout) == dinars)
            row.second += payout.value(QStringLiteral("amount_minor")).toInteger();
        if (status == QLatin1String("requested"))
            ++payoutsRequested;
    }
    // One wallets object serves the dinar figures and those of every other currency below.
    MerchantWallets wallets(server);
    const QJsonObject settlement = settlementFigures(server, dinars, wallets);
    // The currencies to report are those of the ledger together with those met in orders that are
    // not canceled. Without the second group, a currency that has sales but no ledger entry yet
    // would be missing from the answer.
    QStringList currencies = ledger::currencies(server.store());
    for (const auto &[currency, amount] : gmv)
        if (!currencies.contains(currency))
            currencies.append(currency);
    QJsonArray others;
    for (const QString &currency : std::as_const(currencies)) {
        if (currency == dinars)
            continue;
        // A currency known only from the ledger has no entry in gmv or codOpenMinor, and
        // operator[] then gives 0 for it. Adding entries is fine here, because the loop that
        // walked gmv has ended.
        QJsonObject figures = settlementFigures(server, currency, wallets);
        figures.insert(QStringLiteral("gmv_minor"), gmv[currency]);
        figures.insert(QStringLiteral("cod_open_amount_minor"), codOpenMinor[currency]);
        others.append(figures);
    }
    // A refund counts as open while it waits for a decision and also after approval, as long as
    // its status stays "approved". A refund in any other status is left out.
    int refundsOpen = 0;
    for (const QJsonObject &refund : merchantRefunds(server, {}))
        if (str(refund, "status") == QLatin1String("requested")
            || str(refund, "status") == QLatin1String("approved"))
            ++refundsOpen;
    // A ticket that someone has started on still counts as open.
    const int supportOpen = int(server.store()
                                    .where(QStringLiteral("support_tickets"),
                                           [](const QJsonObject &t) {
                                               return str(t, "status") == QLatin1String("open")
                                                   || str(t, "status") == QLatin1String("in_progress");
                                           })
                                    .size());

    // The map is ordered by date, so the list runs from the oldest day to today and always has the
    // seven entries put in above.
    QJsonArray sevenDays;
    for (const auto &[day, figures] : byDay)
        sevenDays.append(QJsonObject { { QStringLiteral("date"), day.toString(Qt::ISODate) },
                                       { QStringLiteral("orders_count"), figures.first },
                                       { QStringLiteral("gmv_minor"), figures.second } });
    // The amounts beside "currency" are in dinars, and "other_currencies" carries its own code in
    // each entry. Two settlement totals are repeated at the top level, taken from the settlement
    // object itself so that they cannot differ from the report.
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
        { QStringLiteral("currency"), dinars },
        { QStringLiteral("gmv_minor"), gmv[dinars] },
        { QStringLiteral("refunds_open"), refundsOpen },
        { QStringLiteral("support_open"), supportOpen },
        { QStringLiteral("payouts_requested"), payoutsRequested },
        { QStringLiteral("paid_out_total_minor"), settlement.value(QStringLiteral("paid_out_total_minor")) },
        { QStringLiteral("merchant_available_total_minor"),
          settlement.value(QStringLiteral("available_total_minor")) },
        { QStringLiteral("order_status_breakdown"), breakdown(byStatus) },
        { QStringLiteral("payment_method_breakdown"), breakdown(byMethod) },
        { QStringLiteral("payout_status_breakdown"), breakdown(byPayout) },
        { QStringLiteral("seven_day_gmv"), sevenDays },
        { QStringLiteral("cod_report"),
          QJsonObject { { QStringLiteral("open_orders_count"), codOpen },
                        { QStringLiteral("awaiting_confirmations_count"), codAwaiting },
                        { QStringLiteral("cash_collected_not_finalized_count"), collectedNotFinal },
                        { QStringLiteral("open_amount_minor"), codOpenMinor[dinars] },
                        { QStringLiteral("customer_confirmed_count"), customerConfirmed },
                        { QStringLiteral("merchant_confirmed_count"), merchantConfirmed } } },
        { QStringLiteral("settlement_report"), settlement },
        { QStringLiteral("other_currencies"), others } });
}

// ---------------------------------------------------------------- merchants

QJsonObject merchantJson(DemoServer &server, const QJsonObject &store, MerchantWallets &wallets)
{
    // The store's id is also the key of its identity documents in "merchant_kyc" and of its payout
    // settings, so both are found without a search.
    const QString id = str(store, "id");
    const std::optional<QJsonObject> owner = server.user(str(store, "owner_id"));
    // A merchant that sent no documents or has no payout settings gets an empty object here. The
    // fields below then come out as empty texts and false, and the answer has the same keys for
    // every merchant.
    const QJsonObject kyc = server.store().find(QStringLiteral("merchant_kyc"), id).value_or(QJsonObject());
    const QJsonObject payout
        = server.store().find(QStringLiteral("payout_settings"), id).value_or(QJsonObject());
    const QJsonObject wallet = wallets.of(id);
    // Starts from the store summary and adds what an administrator needs on top. Inserting a key
    // that the summary already has replaces its value, so the values set below are the ones that
    // go out.
    QJsonObject json = views::storeSummary(store);
    json.insert(QStringLiteral("owner_id"), store.value(QStringLiteral("owner_id")));
    json.insert(QStringLiteral("owner_name"),
                owner ? owner->value(QStringLiteral("full_name")) : QJsonValue(QString()));
    json.insert(QStringLiteral("owner_phone_number"),
                owner ? owner->value(QStringLiteral("phone_number")) : QJsonValue(QString()));
    json.insert(QStringLiteral("status"), store.value(QStringLiteral("status")));
    // A store without its own rate is shown with 1000 basis points, which is 10 percent.
    json.insert(QStringLiteral("commission_rate_bps"),
                store.value(QStringLiteral("commission_rate_bps")).toInteger(1000));
    json.insert(QStringLiteral("wallet_available_minor"),
                wallet.value(QStringLiteral("available_balance_minor")));
    json.insert(QStringLiteral("wallet_pending_minor"),
                wallet.value(QStringLiteral("pending_balance_minor")));
    json.insert(QStringLiteral("wallet_owed_minor"), wallet.value(QStringLiteral("owed_to_platform_minor")));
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

// Gives every store, whatever its status. The wallets object is made once, outside the loop, and
// shared by all the rows.
Reply listMerchants(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    MerchantWallets wallets(server);
    for (const QJsonObject &store : server.store().all(stores))
        list.append(merchantJson(server, store, wallets));
    return ok(list);
}

// Changes only what the body names. All checks come first and gather their errors into one answer;
// then the documents, the payout settings and the store are written, the owner's role is raised if
// needed, and the owner is notified last. Keep that order, so that a refused request changes
// nothing and notifies nobody.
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
        // Gathered before the errors are looked at, which does no harm: changes is written only
        // after the check for errors below. is_active always follows the status here, so
        // "suspended" sets it to false and "approved" to true.
        changes.insert(QStringLiteral("status"), status);
        // Only an approved store sells: the catalogue hides the products of an inactive one.
        changes.insert(QStringLiteral("is_active"), status == QLatin1String("approved"));
    }
    // A flag that is absent from the body is not put in changes, so its stored value stays as it
    // is.
    for (const char *key : { "can_add_product", "can_chat_with_customer", "can_sell_on_debt" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), flagOf(body.value(QLatin1String(key))));
    QJsonObject kyc = server.store().find(QStringLiteral("merchant_kyc"), id).value_or(QJsonObject());
    // Both earlier values have to be read here. store is replaced by the updated record and kyc is
    // edited in place further down, and the notifications at the end need the old values to tell a
    // real change from the same value sent again.
    const QString statusBefore = str(*store, "status");
    const QString kycBefore = str(kyc, "review_status");
    // An empty review status means "leave it as it is", so a form can send notes alone.
    const QString kycStatus = textOf(body.value(QStringLiteral("kyc_review_status"))).trimmed();
    if (!kycStatus.isEmpty() || body.contains(QStringLiteral("kyc_review_notes"))) {
        // For a merchant that sent no documents, approval is refused. "pending" and "rejected"
        // pass this check but write nothing and send no notification, since both steps below need
        // an existing record.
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
    // Only switching the flag on is refused when there are no payout settings to verify; a false
    // value is no error.
    if (body.contains(QStringLiteral("payout_verified"))
        && !server.store().contains(QStringLiteral("payout_settings"), id)
        && flagOf(body.value(QStringLiteral("payout_verified"))))
        errors.append(
            { QStringLiteral("payout_verified"), QStringLiteral("This merchant has no payout settings.") });
    // Up to this point the store has only been read. Any new check belongs above this line, as the
    // writes below are not undone.
    if (!errors.isEmpty())
        return invalid(errors);

    // kyc began as the full stored record, so replacing the record keeps the document images and
    // the other fields that are not set here. Notes that are sent empty clear the old ones.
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
    // From here on store holds the record after the update; the role step, the notifications and
    // the answer all read the new state from it.
    store = server.store().update(stores, id, changes);
    // An approved store's owner gets the merchant workspace at the next sign-in.
    if (str(*store, "status") == QLatin1String("approved")) {
        // The test is on the stored status and not on a change of it, so any PATCH to an approved
        // store raises an owner who is still a customer. An owner with another role, such as an
        // administrator, keeps it. Suspending or rejecting a store does not take the merchant role
        // away here.
        const std::optional<QJsonObject> owner = server.user(str(*store, "owner_id"));
        if (owner && str(*owner, "role") == QLatin1String("customer"))
            server.store().update(QStringLiteral("users"), str(*owner, "id"),
                                  { { QStringLiteral("role"), QStringLiteral("merchant") } });
    }
    // The owner hears of a new status (the moderation form sends both every time).
    if (changes.contains(QStringLiteral("status")) && str(*store, "status") != statusBefore)
        views::notifyKind(server, str(*store, "owner_id"), QStringLiteral("merchant_review_decided"),
                          { { QStringLiteral("merchant_id"), id },
                            { QStringLiteral("status"), store->value(QStringLiteral("status")) } });
    // Kept apart from the status notification, so one request that changes both the store and the
    // document review sends two. Sending "approved" again for documents already approved sends
    // none.
    if (!kyc.isEmpty() && !kycStatus.isEmpty() && kycStatus != kycBefore)
        views::notifyKind(server, str(*store, "owner_id"), QStringLiteral("kyc_review_decided"),
                          { { QStringLiteral("merchant_id"), id }, { QStringLiteral("status"), kycStatus } });
    // Made after the writes. The answer has the same shape as a row of listMerchants.
    MerchantWallets wallets(server);
    return ok(merchantJson(server, *store, wallets));
}

// Tells whether an order still stands in the way of deleting its store. "delivered" counts as
// closed along with "completed" and "canceled"; every other status, including one added later,
// counts as open.
bool isOpenOrder(const QJsonObject &order)
{
    const QString status = str(order, "status");
    return status != QLatin1String("completed") && status != QLatin1String("canceled")
        && status != QLatin1String("delivered");
}

// Refuses while the store has an open order, then removes its products and ads and finally the
// store itself. Closed orders stay, and the order lists can still show the store's name because
// they read it from the order. Code that looks up the store of an older record has to cope with
// its absence, as brandJson and getCustomer do.
Reply deleteMerchant(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!server.store().contains(stores, id))
        return notFound(QStringLiteral("Merchant not found."));
    // The search stops at the first open order, as one is enough to refuse. It has to run before
    // the removals below, which are not undone.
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
    // The list goes by role alone. A customer whose store is approved becomes a merchant in
    // updateMerchant and then no longer appears here. A user record without is_active or
    // is_phone_verified is shown with true for it.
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

// Gathers one customer's orders, debts, addresses and number of reviews by comparing user ids in
// each collection. An account with another role gets the same answer as an unknown id, so a
// customer who has become a merchant is not found here, while customerActivity still works for
// that account.
Reply getCustomer(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> user = server.user(request.param(QStringLiteral("id")));
    if (!user || str(*user, "role") != QLatin1String("customer"))
        return notFound(QStringLiteral("Customer not found."));
    const QString id = str(*user, "id");
    // The list takes every order, but the sum leaves out canceled ones and other currencies. With
    // a completed IQD order of 20000, a canceled IQD order of 15000 and an order in dollars,
    // total_orders is 3 and total_spent_minor is 20000.
    QJsonArray orderList;
    qint64 spent = 0;
    for (const QJsonObject &order :
         server.store().where(orders, [&](const QJsonObject &o) { return str(o, "customer_id") == id; })) {
        // Dinars only: a dollar order is not added to a dinar sum.
        if (str(order, "status") != QLatin1String("canceled")
            && ledger::termsOf(server.store(), order).currency == QLatin1String("IQD"))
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
        // The store may have been deleted since. The debt is listed all the same, with an empty
        // merchant name.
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
    // A customer without a picture gets null here and not an empty text, so a client can test for
    // it directly.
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

// Merges the stored log entries of a user with entries made here from the user's orders, newest
// first and without repeats. It takes an account of any role, unlike getCustomer.
Reply customerActivity(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> user = server.user(request.param(QStringLiteral("id")));
    if (!user)
        return notFound(QStringLiteral("User not found."));
    const QString id = str(*user, "id");
    // Works on a copy of the log. The order entries added next exist only in this answer and are
    // not written back to "activity_logs", so they follow the orders as they are at the time of
    // the request.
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
    QStringList seen;
    QJsonArray list;
    for (const QJsonObject &entry : newestFirst(entries)) {
        // Two entries with the same description and the same time count as one. If an order was
        // also logged as "Placed order 42" at its creation time, the stored entry and the one made
        // above share a key and only the first is listed. The action and the actor's name play no
        // part in the comparison.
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
    // The order is fixed before the fields are picked, as the rows keep the sequence of this list.
    const QList<QJsonObject> all = newestFirst(server.store().all(orders));
    QJsonArray list;
    for (const QJsonObject &order : all) {
        QJsonObject json;
        // Copies just the fields a table row needs; getOrder gives the rest. A field the order
        // lacks is left out of its row, because inserting an undefined value into a QJsonObject
        // adds no key.
        for (const char *key :
             { "id", "customer_name", "customer_phone_number", "merchant_name", "status", "payment_status",
               "grand_total_minor", "payment_method", "delivery_method", "created_at" })
            json.insert(QLatin1String(key), order.value(QLatin1String(key)));
        list.append(json);
    }
    return ok(list);
}

// Gives the stored record as it is, so a field added to orders anywhere shows up here without a
// change, and also becomes visible to administrators.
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
    // Works on a copy: merchant_name is looked up for each answer and not stored with the brand,
    // so it follows a renamed store. A brand without a store, or whose store has been deleted,
    // gets an empty name.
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

// Serves both POST and PATCH, with create telling them apart. PATCH takes the whole form and not a
// partial change: the name is required and all three fields are written each time.
Reply saveBrand(DemoServer &server, DemoRequest &request, bool create)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!create && !server.store().contains(QStringLiteral("brands"), id))
        return notFound(QStringLiteral("Brand not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("name") });
    const QString status = choice(body, QStringLiteral("status"),
                                  { QStringLiteral("active"), QStringLiteral("inactive") }, errors);
    // A brand may stand without a merchant, so only an id that was actually given is looked up.
    const QString merchantId = textOf(body.value(QStringLiteral("merchant_id"))).trimmed();
    if (!merchantId.isEmpty() && !server.store().contains(stores, merchantId))
        errors.append({ QStringLiteral("merchant_id"), QStringLiteral("Merchant not found.") });
    const QString name = textOf(body.value(QStringLiteral("name"))).trimmed();
    // Names are compared after trimming and without regard to case, so " alpha " clashes with
    // "Alpha". Leaving out the brand's own id lets a PATCH keep its name or change only the case
    // of it.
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
    // The optional is used without a test because the check at the top has already made sure that
    // the brand exists. saveCategory, saveCoupon and saveZone rely on their own first check in the
    // same way.
    return ok(brandJson(server, *server.store().update(QStringLiteral("brands"), id, fields)));
}

// ---------------------------------------------------------------- categories

Reply listCategories(DemoServer &server, DemoRequest &)
{
    return ok(toArray(server.store().all(QStringLiteral("categories"))));
}

// Serves POST and PATCH like saveBrand. Names, slug, sort order and is_active are written on every
// save; parent_id alone can be left out of a PATCH to keep its stored value.
Reply saveCategory(DemoServer &server, DemoRequest &request, bool create)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!create && !server.store().contains(QStringLiteral("categories"), id))
        return notFound(QStringLiteral("Category not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("name_ar"), QStringLiteral("slug") });
    const QString slug = textOf(body.value(QStringLiteral("slug"))).trimmed();
    // Static, so the pattern is compiled once and reused. "home-garden" and "size-42" match;
    // "Home", "-home", "home-" and "home--garden" do not.
    static const QRegularExpression slugPattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    if (!slug.isEmpty() && !slugPattern.match(slug).hasMatch())
        errors.append(
            { QStringLiteral("slug"), QStringLiteral("Use lower-case letters, digits and single hyphens.") });
    else if (server.store().findFirst(QStringLiteral("categories"), [&](const QJsonObject &c) {
                 // Reached only when the form of the slug raised no error, so one slug gets one
                 // message at most from these two checks. The category's own id is left out so
                 // that a PATCH can keep its slug.
                 return str(c, "id") != id && str(c, "slug") == slug;
             }))
        errors.append({ QStringLiteral("slug"), QStringLiteral("A category with this slug exists.") });
    QJsonObject fields;
    if (body.contains(QStringLiteral("parent_id"))) {
        const QString parent = textOf(body.value(QStringLiteral("parent_id"))).trimmed();
        // A parent must exist and must not be the category itself or one of its descendants.
        QString cursor = parent;
        // Walks up from the chosen parent to the top. With A above B above C, moving A under C
        // visits C, then B, then A, which is the category being saved, and is refused; without
        // this the three would form a ring. The limit of 50 steps ends the walk even if the stored
        // data already holds a ring.
        for (int depth = 0; !cursor.isEmpty() && depth < 50; ++depth) {
            // Only an existing category can meet itself on the way up. A new one has no id that a
            // stored category could name as its parent.
            if (!create && cursor == id) {
                errors.append(
                    { QStringLiteral("parent_id"), QStringLiteral("A category cannot sit under itself.") });
                break;
            }
            // Each step is looked up, not only the first, so a missing category higher up the
            // chain gives this error too.
            const std::optional<QJsonObject> next = server.store().find(QStringLiteral("categories"), cursor);
            if (!next) {
                errors.append({ QStringLiteral("parent_id"), QStringLiteral("Parent category not found.") });
                break;
            }
            // A top-level category has no parent id, which leaves the cursor empty and ends the
            // loop.
            cursor = str(*next, "parent_id");
        }
        // An empty parent is stored as null, the same value a new category gets below when no
        // parent is sent. If there was an error this value is dropped with the rest of fields.
        fields.insert(QStringLiteral("parent_id"), parent.isEmpty() ? QJsonValue() : QJsonValue(parent));
    } else if (create) {
        // A new category gets the key even when none was sent, so it is stored as a top-level one.
        // On a PATCH the key stays out of fields and the stored parent is kept.
        fields.insert(QStringLiteral("parent_id"), QJsonValue());
    }
    if (!errors.isEmpty())
        return invalid(errors);
    // Only the Arabic name is required above; the other two are written as they come and may be
    // empty.
    for (const char *key : { "name_ar", "name_ku", "name_en" })
        fields.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    fields.insert(QStringLiteral("slug"), slug);
    fields.insert(QStringLiteral("sort_order"), intOf(body.value(QStringLiteral("sort_order"))));
    // A body without is_active makes the category active, on a PATCH as well. A client that edits
    // a hidden category has to send the flag again to keep it hidden.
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
    // The answer's is_currently_active is worked out from is_active alone; no date or usage limit
    // plays a part. The coupon is passed by value, so the stored record is not touched.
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

// Serves POST and PATCH. As in saveBrand, a PATCH carries the whole form: every field of the
// coupon is checked and written again, except the creation time.
Reply saveCoupon(DemoServer &server, DemoRequest &request, bool create)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!create && !server.store().contains(QStringLiteral("coupons"), id))
        return notFound(QStringLiteral("Coupon not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("code") });
    // Stored in upper case without surrounding spaces, so " save10 " becomes "SAVE10".
    const QString code = textOf(body.value(QStringLiteral("code"))).trimmed().toUpper();
    const QString type = choice(body, QStringLiteral("discount_type"),
                                { QStringLiteral("percentage"), QStringLiteral("fixed") }, errors);
    // The comparison ignores case as well, which also catches a stored code that is not in upper
    // case.
    if (server.store().findFirst(QStringLiteral("coupons"), [&](const QJsonObject &c) {
            return str(c, "id") != id && str(c, "code").compare(code, Qt::CaseInsensitive) == 0;
        }))
        errors.append({ QStringLiteral("code"), QStringLiteral("A coupon with this code exists.") });
    // Amounts are in minor units and percentages in basis points, where 10000 is 100% and 1 is
    // 0.01%; 15% is sent as 1500. A value that is not given reads as 0 and fails the check of its
    // own discount type. The value of the other type is not checked, since it is not stored.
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
    // Only the value that belongs to the discount type is kept, and the other is set to 0.
    // Changing a fixed coupon of 5000 into one of 1000 basis points stores an amount of 0 and a
    // percentage of 1000, so nothing of the old discount remains.
    QJsonObject fields {
        { QStringLiteral("code"), code },
        { QStringLiteral("discount_type"), type },
        { QStringLiteral("amount_minor"), type == QLatin1String("fixed") ? amount : 0 },
        { QStringLiteral("percentage_bps"), type == QLatin1String("percentage") ? percentage : 0 },
        { QStringLiteral("min_order_minor"), intOf(body.value(QStringLiteral("min_order_minor")), 0) },
        { QStringLiteral("is_active"), flagOf(body.value(QStringLiteral("is_active"))) }
    };
    if (create) {
        // Set only for a new coupon; a PATCH does not have the field and leaves the stored time
        // alone.
        fields.insert(QStringLiteral("created_at"), DemoServer::now());
        return ok(couponJson(server.store().insert(QStringLiteral("coupons"), fields)), 201);
    }
    // Here the flag goes into the record too. A coupon stored with is_currently_active would
    // otherwise keep its old value after is_active changes, and code that reads the record without
    // couponJson would see it.
    fields.insert(QStringLiteral("is_currently_active"), fields.value(QStringLiteral("is_active")));
    return ok(couponJson(*server.store().update(QStringLiteral("coupons"), id, fields)));
}

// ---------------------------------------------------------------- zones

Reply listZones(DemoServer &server, DemoRequest &)
{
    return ok(toArray(server.store().all(QStringLiteral("zones"))));
}

// Serves POST and PATCH. The city, the district, the fee, the days and is_active are written on
// every save, while the distance fee is touched only when the body names it.
Reply saveZone(DemoServer &server, DemoRequest &request, bool create)
{
    const QString id = request.param(QStringLiteral("id"));
    if (!create && !server.store().contains(QStringLiteral("zones"), id))
        return notFound(QStringLiteral("Zone not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("city"), QStringLiteral("district") });
    // The fallback values are chosen to fail the checks below: a fee that is not given becomes -1
    // and days that are not given become 0. A fee of 0 is valid and means free delivery, which is
    // why the fallback for the fee cannot be 0.
    const qint64 fee = intOf(body.value(QStringLiteral("base_fee_minor")), -1);
    const qint64 days = intOf(body.value(QStringLiteral("estimated_days")), 0);
    if (fee < 0)
        errors.append({ QStringLiteral("base_fee_minor"), QStringLiteral("Enter a fee of 0 or more.") });
    if (days < 1)
        errors.append({ QStringLiteral("estimated_days"), QStringLiteral("Enter 1 day or more.") });
    const QString city = textOf(body.value(QStringLiteral("city"))).trimmed();
    const QString district = textOf(body.value(QStringLiteral("district"))).trimmed();
    // The pair of city and district must be unique, so the same district name may be used in two
    // cities. The comparison is exact, case included, after the new values have been trimmed.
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
        // There are three cases: a number sets the fee, null is stored as null, and a body without
        // the key leaves the stored value of an existing zone as it is.
        const QJsonValue perDistance = body.value(QStringLiteral("fee_per_distance_minor"));
        fields.insert(QStringLiteral("fee_per_distance_minor"),
                      perDistance.isNull() ? QJsonValue() : QJsonValue(intOf(perDistance)));
    }
    if (create)
        return ok(server.store().insert(QStringLiteral("zones"), fields), 201);
    return ok(*server.store().update(QStringLiteral("zones"), id, fields));
}

// ---------------------------------------------------------------- broadcast

Reply broadcast(DemoServer &server, DemoRequest &request)
{
    // Checks the whole request before the first notification goes out, because one that has been
    // sent cannot be taken back. A refused request therefore reaches nobody.
    const QJsonObject body = request.body();
    const QList<FieldError> errors = requireFields(body, { QStringLiteral("title"), QStringLiteral("body") });
    if (!errors.isEmpty())
        return invalid(errors);
    // Role and user id are both optional filters and both must hold when both are given. A user id
    // together with a role that the user does not have passes the checks and reaches no one, with
    // a sent_count of 0.
    QString role = textOf(body.value(QStringLiteral("target_role"))).trimmed();
    const QString userId = textOf(body.value(QStringLiteral("user_id"))).trimmed();
    if (!role.isEmpty()
        && !QStringList { QStringLiteral("customer"), QStringLiteral("merchant"), QStringLiteral("driver"),
                          QStringLiteral("order_company"), QStringLiteral("admin"), QStringLiteral("all") }
                .contains(role))
        return invalid(
            { { QStringLiteral("target_role"), QStringLiteral("\"%1\" is not a valid choice.").arg(role) } });
    // An unknown user is reported as an error, so that a mistyped id does not look like a
    // broadcast that simply matched nobody.
    if (!userId.isEmpty() && !server.user(userId))
        return invalid({ { QStringLiteral("user_id"), QStringLiteral("User not found.") } });
    // "all" reaches every active account, as no role at all does.
    if (role == QLatin1String("all"))
        role.clear();
    // An absent payload and a null one are both accepted and go out as an empty object. A text,
    // number or list is refused, as toObject() below would quietly turn it into an empty object.
    const QJsonValue payload = body.value(QStringLiteral("payload"));
    if (!payload.isUndefined() && !payload.isNull() && !payload.isObject())
        return invalid({ { QStringLiteral("payload"), QStringLiteral("The payload must be an object.") } });
    int sent = 0;
    // Comparing with false, not asking for true, lets an account without the is_active field count
    // as active, in line with the default in listCustomers. Empty filters let everyone through.
    for (const QJsonObject &user : server.store().where(QStringLiteral("users"), [&](const QJsonObject &u) {
             return u.value(QStringLiteral("is_active")) != QJsonValue(false)
                 && (userId.isEmpty() || str(u, "id") == userId)
                 && (role.isEmpty() || str(u, "role") == role);
         })) {
        views::notifyUser(server, str(user, "id"), QStringLiteral("broadcast"),
                          textOf(body.value(QStringLiteral("title"))).trimmed(),
                          textOf(body.value(QStringLiteral("body"))).trimmed(), payload.toObject());
        // Counts the accounts that were notified here; it does not tell whether a message was
        // received or read.
        ++sent;
    }
    return ok(QJsonObject { { QStringLiteral("sent_count"), sent } }, 200,
              QStringLiteral("Broadcast notification sent to %1 users").arg(sent));
}

} // namespace

// Binds the handlers above to their paths. Everything goes through the local add helper, so no
// route of this file can be registered with an access level other than Access::Admin.
void registerAdminRoutes(DemoServer &server)
{
    // The route handlers run long after this function has returned, so they hold a copy of this
    // pointer and of their handler. Nothing local may be captured by reference in them, and the
    // server has to outlive its routes. The helper itself may capture by reference, as it is used
    // only within this function.
    DemoServer *s = &server;
    const auto add = [&](const char *method, const char *path,
                         std::function<Reply(DemoServer &, DemoRequest &)> handler) {
        server.route(QLatin1String(method), QLatin1String(path), Access::Admin,
                     [s, handler](DemoRequest &r) { return handler(*s, r); });
    };
    add("GET", "admin/dashboard/", dashboard);
    add("GET", "admin/merchants/", listMerchants);
    // The name in braces is what the handlers ask for with request.param, so renaming it here
    // means changing it there as well.
    add("PATCH", "admin/merchants/{id}/", updateMerchant);
    add("DELETE", "admin/merchants/{id}/", deleteMerchant);
    add("GET", "admin/customers/", listCustomers);
    add("GET", "admin/customers/{id}/", getCustomer);
    // The path says users and not customers because customerActivity accepts an account of any
    // role.
    add("GET", "admin/users/{id}/activity/", customerActivity);
    add("GET", "admin/orders/", listOrders);
    add("GET", "admin/orders/{id}/", getOrder);
    add("GET", "admin/brands/", listBrands);
    // The save functions take a third argument and do not fit the handler type, so small lambdas
    // fill it in: true for POST, which creates, and false for PATCH, which requires an existing
    // id. Swapping the two would make POST answer "not found".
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
    add("POST", "admin/notifications/broadcast/", broadcast);
}

} // namespace demo
