// The administration's money and promotion ("admin/..."): payouts, refunds and ad
// campaigns.

#include "demo_server.h"
#include "ledger.h"
#include "orders_state.h"
#include "route_helpers.h"
#include "routes.h"
#include "views.h"

namespace demo {

namespace {

// Serves admin list and update requests over records kept in the demo server's store. List
// handlers read the records newest first and pass each one through a small JSON builder that adds
// display fields without storing them. Update handlers look the record up by id, check the request
// body, save, and answer with the same builder's output. Payout and refund updates also bring the
// ledger in step and then notify the people concerned. In both, the row is saved before the ledger
// call, which receives only the store and an id.
const QString orders = QStringLiteral("orders");
const QString stores = QStringLiteral("stores");

// ---------------------------------------------------------------- payouts and refunds

QJsonObject payoutJson(DemoServer &server, const QJsonObject &payout, MerchantWallets &wallets)
{
    // Works on a copy of the payout, so the added fields reach the reply but not the stored row.
    const QString storeId = str(payout, "merchant_id");
    const std::optional<QJsonObject> store = server.store().find(stores, storeId);
    const QJsonObject wallet = wallets.of(storeId, payoutCurrency(payout));
    // Settings are looked up by the store's id. A store without any gets an empty object, which
    // gives an empty payout_method and payout_verified false.
    const QJsonObject setting
        = server.store().find(QStringLiteral("payout_settings"), storeId).value_or(QJsonObject());
    QJsonObject json = payout;
    json.insert(QStringLiteral("currency"), payoutCurrency(payout));
    // A payout whose store no longer exists still lists, with an empty name.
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
    const QList<QJsonObject> all = newestFirst(server.store().all(QStringLiteral("payouts")));
    QJsonArray list;
    // One MerchantWallets is shared by all rows of the list and handed by reference to payoutJson.
    MerchantWallets wallets(server);
    for (const QJsonObject &payout : all)
        list.append(payoutJson(server, payout, wallets));
    return ok(list);
}

// Changes a payout's status and its bank details. Paid, failed and rejected are final; requested
// and processing can still move to any of the five statuses.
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
    // Judged on the stored status, not the requested one, since it decides whether the payout may
    // still change.
    const bool settled
        = QStringList { QStringLiteral("paid"), QStringLiteral("failed"), QStringLiteral("rejected") }
              .contains(from);
    // Saving a settled payout with its own status passes, so its reference or notes can be edited:
    // paid to paid is accepted, paid to failed is refused.
    if (errors.isEmpty() && settled && to != from)
        errors.append({ QStringLiteral("status"), QStringLiteral("This payout is already %1.").arg(from) });
    // The errors.isEmpty() guards make these checks report one problem at a time. The reference
    // was trimmed above, so one made of spaces counts as missing.
    if (errors.isEmpty() && to == QLatin1String("paid") && reference.isEmpty())
        errors.append(
            { QStringLiteral("bank_reference"), QStringLiteral("Give the bank reference of the transfer.") });
    if (!errors.isEmpty())
        return invalid(errors);

    // A payout paid comes out of what the platform owes the store, which must still cover
    // it (a refund charged back meanwhile may have taken part of it).
    const QString storeId = str(*payout, "merchant_id");
    // Amounts are compared as whole minor units in 64 bits, with no rounding.
    const qint64 amount = payout->value(QStringLiteral("amount_minor")).toInteger();
    if (!settled && to == QLatin1String("paid")) {
        // The balance is read in the payout's own currency. With 40000 due, a payout of 50000 gets
        // a 400 and nothing is saved, while one of exactly 40000 goes through. A payout that was
        // already paid skips this check when it is saved again.
        const qint64 due = ledger::figure(server.store(), ledger::storeAccount(storeId),
                                          payoutCurrency(*payout), QStringLiteral("due"));
        if (amount > due)
            return fail(400, QStringLiteral("The store's balance no longer covers this payout."));
    }
    // The row was found above, so the result is dereferenced directly. All four fields are
    // rewritten from this request, and processed_by_name becomes whoever saved last.
    const QJsonObject updated = *server.store().update(
        QStringLiteral("payouts"), id,
        { { QStringLiteral("status"), to },
          { QStringLiteral("bank_reference"), reference },
          { QStringLiteral("notes"), textOf(body.value(QStringLiteral("notes"))).trimmed() },
          { QStringLiteral("processed_by_name"),
            request.user ? str(*request.user, "full_name") : QString() } });
    ledger::followPayout(server.store(), id);
    // Editing only the notes or reference keeps the status, so the store owner is not notified
    // again.
    if (to != from)
        views::notifyKind(server, storeOwnerId(server, storeId), QStringLiteral("payout_decided"),
                          { { QStringLiteral("payout_id"), id }, { QStringLiteral("status"), to } });
    // Created after the ledger call, so the balances in the reply are not read before this payout
    // is accounted for.
    MerchantWallets wallets(server);
    return ok(payoutJson(server, updated, wallets));
}

// Takes the refund by value and fills in the customer's name only when it is empty. If the order
// is gone too, the refund is returned as it came.
QJsonObject refundJson(DemoServer &server, QJsonObject refund)
{
    if (str(refund, "customer_name").isEmpty())
        if (const std::optional<QJsonObject> order = server.store().find(orders, str(refund, "order_id")))
            refund.insert(QStringLiteral("customer_name"), order->value(QStringLiteral("customer_name")));
    return refund;
}

Reply listRefunds(DemoServer &server, DemoRequest &)
{
    const QList<QJsonObject> all = newestFirst(merchantRefunds(server, {}));
    QJsonArray list;
    for (const QJsonObject &refund : all)
        list.append(refundJson(server, refund));
    return ok(list);
}

// Moves a refund between statuses, settling the money only on processed. The usual path is
// requested, approved, processed; a rejected refund can be reopened but must be approved before it
// is processed.
Reply updateRefund(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    // Refunds are found through merchantRefunds and written through merchantUpdateRefund, not
    // straight from the store. The iterator below points into this list, so the list must live as
    // long as it does.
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
    // Together with the check above this makes processed final: even processed to processed stops
    // here, because the stored status is not approved. The ledger step below therefore runs once
    // per refund.
    if (to == QLatin1String("processed") && from != QLatin1String("approved"))
        return fail(400, QStringLiteral("Approve the refund before marking it processed."));
    const std::optional<QJsonObject> updated
        = merchantUpdateRefund(server, id, { { QStringLiteral("status"), to } });
    // The order may be missing. The refund's new status is then still saved and returned, but the
    // payment status, ledger and notifications are skipped.
    std::optional<QJsonObject> order = server.store().find(orders, str(*updated, "order_id"));
    // The money of a whole order went back: its payment is refunded.
    if (order && to == QLatin1String("processed") && to != from && str(*updated, "order_item_id").isEmpty())
        order = server.store().update(orders, str(*order, "id"),
                                      { { QStringLiteral("payment_status"), QStringLiteral("refunded") } });
    // The money goes back to the customer and is charged to the store.
    if (order && to == QLatin1String("processed"))
        ledger::follow(server.store(), str(*order, "id"));
    if (order && to != from) {
        // Both notifications share this payload. The kind is built from the status, so approving
        // sends refund_approved to the customer.
        const QJsonObject payload { { QStringLiteral("order_id"), order->value(QStringLiteral("id")) },
                                    { QStringLiteral("status"), to } };
        // A decision tells the customer; a refund put back to be decided tells nobody.
        if (to != QLatin1String("requested"))
            views::notifyKind(server, str(*order, "customer_id"), QStringLiteral("refund_") + to, payload);
        // Only processed also reaches the store's owner, since that is when the store is charged.
        if (to == QLatin1String("processed"))
            views::notifyKind(server, storeOwnerId(server, str(*order, "merchant_id")),
                              QStringLiteral("merchant_refund_processed"), payload);
    }
    return ok(refundJson(server, *updated));
}

// ---------------------------------------------------------------- ad campaigns

QJsonObject campaignJson(DemoServer &server, const QJsonObject &ad)
{
    // The owner is reached in two steps, campaign to store to user; a gap in either leaves an
    // empty name.
    QJsonObject json = ad;
    const std::optional<QJsonObject> store = server.store().find(stores, str(ad, "merchant_id"));
    const std::optional<QJsonObject> owner = store ? server.user(str(*store, "owner_id")) : std::nullopt;
    json.insert(QStringLiteral("merchant_owner_name"),
                owner ? owner->value(QStringLiteral("full_name")) : QJsonValue(QString()));
    return json;
}

Reply listCampaigns(DemoServer &server, DemoRequest &)
{
    const QList<QJsonObject> all = newestFirst(server.store().all(QStringLiteral("ads")));
    QJsonArray list;
    for (const QJsonObject &ad : all)
        list.append(campaignJson(server, ad));
    return ok(list);
}

// Records the decision on a campaign, starts its period on approval if it has no start yet, and
// works out whether it is running now.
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
    // The fee is optional. The fallback of -1 makes a value that can't be read fail the same test
    // as a negative one.
    if (body.contains(QStringLiteral("fee_minor")) && intOf(body.value(QStringLiteral("fee_minor")), -1) < 0)
        errors.append({ QStringLiteral("fee_minor"), QStringLiteral("Enter a fee of 0 or more.") });
    if (!errors.isEmpty())
        return invalid(errors);
    // A campaign that is pending or rejected is stored as inactive, whatever the body asks for.
    const bool active
        = flagOf(body.value(QStringLiteral("is_active"))) && approval == QLatin1String("approved");
    // The decision goes into both approval_status and status, which keeps the two equal.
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
    // The offset is 3 × 3600 = 10800 seconds, so stored dates are written with +03:00. Comparisons
    // below go by the instant, so dates with another offset still compare correctly.
    const QDateTime now = QDateTime::currentDateTime().toOffsetFromUtc(3 * 3600);
    // Dates are set only when no valid start is stored, so approving again does not restart the
    // period. Approved on 1 March, a monthly campaign ends on 31 March and any other on 8 March.
    if (approval == QLatin1String("approved") && !starts.isValid()) {
        const QString duration = str(*ad, "duration");
        starts = now;
        ends = now.addDays(duration == QLatin1String("monthly") || duration == QLatin1String("month") ? 30
                                                                                                      : 7);
        changes.insert(QStringLiteral("starts_at"), starts.toString(Qt::ISODate));
        changes.insert(QStringLiteral("ends_at"), ends.toString(Qt::ISODate));
    }
    // The start is included and the end is not; without a valid end the campaign has no closing
    // date. One approved just now has starts equal to now and counts as running. The result is
    // stored as of this save, and listCampaigns returns it without recomputing.
    changes.insert(QStringLiteral("is_currently_active"),
                   active && starts.isValid() && starts <= now && (!ends.isValid() || now < ends));
    return ok(campaignJson(server, *server.store().update(QStringLiteral("ads"), id, changes)));
}

} // namespace

// Registers every route here with admin access through one helper, so a new one added the same way
// gets the same access level.
void registerAdminMoneyRoutes(DemoServer &server)
{
    // The handlers outlive this call, so each captures this pointer by value along with its own
    // copy of the function. The server must outlive its routes.
    DemoServer *s = &server;
    const auto add = [&](const char *method, const char *path,
                         std::function<Reply(DemoServer &, DemoRequest &)> handler) {
        server.route(QLatin1String(method), QLatin1String(path), Access::Admin,
                     [s, handler](DemoRequest &r) { return handler(*s, r); });
    };
    add("GET", "admin/payouts/", listPayouts);
    add("PATCH", "admin/payouts/{id}/", updatePayout);
    add("GET", "admin/refunds/", listRefunds);
    add("PATCH", "admin/refunds/{id}/", updateRefund);
    add("GET", "admin/ad-campaigns/", listCampaigns);
    add("PATCH", "admin/ad-campaigns/{id}/", reviewCampaign);
}

} // namespace demo
