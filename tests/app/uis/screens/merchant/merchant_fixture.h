/*
 * Gives the merchant tests a signed-in app whose backend already answers the workspace's first
 * requests, along with builders for the JSON those answers are made of. The builders fill in
 * plausible defaults and most take an `extra` object to change single keys. `MerchantApp` scripts
 * its replies in the constructor; a test then replaces the orders or refunds it cares about and
 * calls start() or startOn(), which return after the first load. Later setter calls change what
 * the next request gets, not what the app has already loaded.
 */
#pragma once

#include "providers/merchant_provider.h"
#include "support/run_sync.h"
#include "support/wait_or_fail.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/role_app.h"
#include "support_app/screenshot_helpers.h"
#include "support_app/shell_start.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "utils/localization/app_localizations.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

namespace merchanttest {

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

using testsupport::merged;

// One line of an order. The total is worked out from the arguments, so two pieces at 12000 give
// 24000, and an empty `option` still yields a variant snapshot with an empty summary.
inline QJsonObject item(const QString &id, const QString &title, qint64 price, qint64 quantity,
                        const QString &option = {})
{
    return QJsonObject { { "id", id },
                         { "title_snapshot", title },
                         { "variant_snapshot", QJsonObject { { "option_summary", option } } },
                         { "product_snapshot", QJsonObject {} },
                         { "unit_price_minor", price },
                         { "quantity", quantity },
                         { "line_total_minor", price * quantity } };
}

// An order of the store as the server sends it; `extra` overrides or adds keys.
inline QJsonObject storeOrder(const QString &id, const QString &status, const QJsonObject &extra = {})
{
    // The amounts agree with the two items: 8000 + 2 × 12000 makes the subtotal of 32000, and with
    // no discount and a fee of 3500 the grand total is 35500. They are fixed values, not sums, so
    // a test that overrides the items or the fee has to override the totals as well.
    const QJsonObject json {
        { "id", id },
        { "merchant_name", "Baghdad Silk" },
        { "merchant_slug", "baghdad-silk" },
        { "customer_name", "Zainab Ali" },
        { "customer_phone_number", "+9647701000001" },
        { "status", status },
        { "payment_status", "pending" },
        { "delivery_status", "pending" },
        { "subtotal_minor", 32000 },
        { "discount_minor", 0 },
        { "delivery_fee_minor", 3500 },
        { "grand_total_minor", 35500 },
        { "currency", "IQD" },
        { "payment_method", "cash_on_delivery" },
        { "delivery_method", "merchant_delivery" },
        { "notes", "" },
        { "delivery_address_snapshot",
          QJsonObject { { "label", "Home" },
                        { "city", "Baghdad" },
                        { "district", "Karrada" },
                        { "street", "Street 62" },
                        { "building", "House 14" } } },
        { "items",
          QJsonArray { item(u"i-1"_s, u"Red silk"_s, 8000, 1, u"Red / 1 m"_s),
                       item(u"i-2"_s, u"Black velvet"_s, 12000, 2) } },
        { "status_events", QJsonArray {} },
        { "refund_requests", QJsonArray {} },
        { "created_at", "2026-12-07T09:00:00+03:00" },
    };
    return merged(json, extra);
}

// A shipment already assigned to a driver. The name has a default but the id has none, so a caller
// has to say which driver it means.
inline QJsonObject shipment(const QString &driverId, const QString &driverName = u"Karwan Aziz"_s,
                            const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "current_status", "assigned" },
                                { "tracking_code", "KST-00042" },
                                { "driver_fee_minor", 2500 },
                                { "order_company_name", "" },
                                { "driver_id", driverId },
                                { "driver_name", driverName } },
                  extra);
}

// The confirmation time is six hours after the creation time that storeOrder() uses, which keeps
// the two in a believable order when they are shown together.
inline QJsonObject confirmedCash()
{
    return QJsonObject { { "status", "customer_confirmed" },
                         { "customer_received_confirmed_at", "2026-12-07T15:00:00+03:00" } };
}

// The amount of 24000 matches the "Black velvet" line of storeOrder(), 2 × 12000. Nothing ties
// `orderId` to a scripted order, so a test that opens the order from the refund has to script that
// order too.
inline QJsonObject refund(const QString &id, const QString &orderId, const QString &status,
                          const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "order_id", orderId },
                                { "customer_name", "Zainab Ali" },
                                { "customer_phone_number", "+9647701000001" },
                                { "item_title", "Black velvet" },
                                { "reason", "damaged item" },
                                { "details", "Torn at the edge" },
                                { "status", status },
                                { "refund_amount_minor", 24000 },
                                { "created_at", "2026-12-08T11:20:00+03:00" } },
                  extra);
}

// `status` changes the merchant status alone. The identity check and the payout stay marked as
// done whatever it is, so an unfinished store needs those keys in `extra`.
inline QJsonObject onboarding(const QString &status = u"approved"_s, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "merchant_exists", true },
                                { "merchant_status", status },
                                { "kyc_submitted", true },
                                { "payout_configured", true },
                                { "merchant",
                                  QJsonObject { { "id", "s-01" },
                                                { "slug", "baghdad-silk" },
                                                { "store_name_ar", "حرير بغداد" },
                                                { "store_name_en", "Baghdad Silk" },
                                                { "can_sell_on_debt", false } } },
                                { "kyc", QJsonObject { { "review_notes", "" } } } },
                  extra);
}

// The application signed in as the merchant of the store "Baghdad Silk", in `locale`,
// with the dashboard's answers scripted: an approved store, the given orders and
// refunds, a wallet, no payouts, no chat rooms.
struct MerchantApp : testsupport::RoleApp
{
    // `role` lets a test sign in as another kind of user while the same replies stay scripted.
    explicit MerchantApp(const QString &locale = u"en"_s, const QString &role = u"merchant"_s)
        : RoleApp(locale, AppHarness::user(role))
    {
        // Scripted here and not in start(), so a test can override a reply between building the
        // app and starting it.
        auto &server = harness.backend();
        server.on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(onboarding()));
        server.on(u"GET"_s, u"**merchant/wallet/"_s,
                  Reply::json(QJsonObject { { "available_balance_minor", 125000 },
                                            { "pending_balance_minor", 40000 } }));
        server.on(u"GET"_s, u"**merchant/payouts/"_s, Reply::json(QJsonArray {}));
        server.on(u"GET"_s, u"**chat/rooms/"_s, Reply::json(QJsonArray {}));
        server.on(u"GET"_s, u"**notifications/unread-count/"_s,
                  Reply::json(QJsonObject { { "unread_count", 0 } }));
        server.on(u"GET"_s, u"**notifications/"_s, Reply::json(QJsonArray {}));
        // Empty lists are scripted as well, so a test that sets no orders or refunds still gets a
        // valid answer for them.
        setOrders({});
        setRefunds({});
    }

    MerchantProvider &merchant() { return harness.read<MerchantProvider>(); }

    // Scripts the list and, for each order in it, the page of that order, such as
    // "merchant/orders/o-1/" for the id "o-1". A second call replaces the list; nothing here
    // withdraws the detail replies of orders that are no longer in it.
    void setOrders(const QJsonArray &orders)
    {
        backend().on(u"GET"_s, u"merchant/orders/"_s, Reply::json(orders));
        for (const QJsonValue &value : orders) {
            const QString id = value.toObject().value(u"id"_s).toString();
            backend().on(u"GET"_s, u"merchant/orders/"_s + id + u"/"_s, Reply::json(value.toObject()));
        }
    }
    // The store's orders as a paging server answers them: `pages` in turn, narrowed to the
    // "status" asked for (the pages that keep an order), each with the link to the next
    // and the counts of every order by status, `counts` unless empty.
    void setOrderPages(const QList<QJsonArray> &pages, const QJsonObject &counts = {})
    {
        // The lambda runs at each request, long after this call has returned, so it holds its own
        // copies of `pages` and `counts`. It covers the list alone: an order's own page is
        // scripted by setOrders().
        backend().on(u"GET"_s, u"merchant/orders/"_s, [pages, counts](const testsupport::RecordedRequest &r) {
            const QString wanted = r.queryItem(u"status"_s);
            QList<QJsonArray> narrowed;
            QJsonObject counted;
            for (const QJsonArray &page : pages) {
                QJsonArray kept;
                for (const QJsonValue &order : page) {
                    const QString status = order.toObject().value(u"status"_s).toString();
                    // Counted before the filter, so the counts cover the orders of all statuses
                    // even when the request asks for one.
                    counted.insert(status, counted.value(status).toInt() + 1);
                    if (wanted.isEmpty() || wanted == status)
                        kept.append(order);
                }
                // Pages left empty by the filter drop out and the later ones move up. With pages
                // of pending, delivered and pending orders, asking for pending gives two pages,
                // the second being the third one passed in.
                if (!kept.isEmpty())
                    narrowed.append(kept);
            }
            // Pages count from 1. Text that is not a number turns into 0, which selects no page
            // and gets empty data.
            const int number = r.queryItem(u"page"_s).toInt();
            // With two pages left, page 1 links to page 2, and page 2 has null, which tells the
            // client to stop.
            const QJsonValue next = number < narrowed.size()
                ? QJsonValue(u"/api/v1/merchant/orders/?page=%1"_s.arg(number + 1))
                : QJsonValue(QJsonValue::Null);
            const QJsonObject meta { { "next", next },
                                     { "status_counts", counts.isEmpty() ? counted : counts } };
            // A number outside the range gets an empty array, which keeps at() within the list.
            return Reply::json(QJsonObject {
                { "data", number >= 1 && number <= narrowed.size() ? narrowed.at(number - 1) : QJsonArray() },
                { "meta", meta } });
        });
    }
    void setRefunds(const QJsonArray &refunds)
    {
        backend().on(u"GET"_s, u"merchant/refunds/"_s, Reply::json(refunds));
    }

    // Starts the app (the merchant's workspace shows) and waits for the dashboard's first load.
    void start()
    {
        harness.start();
        testsupport::expectInTime(
            testsupport::waitUntil([&] {
                // The provider is also idle before its load begins, so the request count has to
                // show that the load has started before being idle can mean that it is over.
                return backend().requestCount(u"GET"_s, u"**merchant/onboarding/status/"_s) > 0
                    && !merchant().isBusy();
            }),
            "the merchant's start loads");
        harness.settle();
    }

    // Starts the app with the workspace on `tab` instead of the dashboard (the shell is
    // given its tab before it builds, as the app's start on a tab does) and waits, as
    // start() does, for the store's first load: a tab that loads the store's state (the
    // wallet's) is the only page made and loaded.
    void startOn(int tab)
    {
        // Has to exist before start(), which is where the shell gets built. Asking chosen()
        // afterwards turns a shell that never appeared into a clear failure instead of a test that
        // runs on the wrong page.
        testsupport::ShellStart<MerchantShellScreen> choice(
            [tab](MerchantShellScreen &shell) { shell.select(tab); });
        start();
        QVERIFY2(choice.chosen(), "the merchant's workspace was not made");
    }

    // The merchant's workspace shown now, or nullptr.
    MerchantShellScreen *shell()
    {
        // The shell can be the root content itself or sit somewhere below it. findChild() looks at
        // descendants and not at the object it is called on, so the root is tried first.
        QWidget *root = harness.rootContent();
        if (auto *found = qobject_cast<MerchantShellScreen *>(root))
            return found;
        return root ? root->findChild<MerchantShellScreen *>() : nullptr;
    }

    // Loads the dashboard data into the provider now (what the orders tab shows).
    void loadDashboard()
    {
        // Runs the load to its end before going on, so the provider holds the new data when
        // settle() lets the widgets catch up.
        testsupport::runSync(merchant().loadDashboard());
        harness.settle();
    }
};

// False for a missing widget as well as for a hidden one. isVisibleTo() asks whether the widget
// would show if `root` did, so the answer does not depend on `root` being on screen; `root` itself
// must not be null.
inline bool shown(QWidget *root, const QString &name)
{
    auto *widget = root->findChild<QWidget *>(name);
    return widget && widget->isVisibleTo(root);
}

} // namespace merchanttest
