/*
 * Drives a MerchantProvider against a scripted backend and checks what it stores, which requests
 * it sends and what it tells its listeners. Each test scripts answers by method and path, runs one
 * or more provider coroutines to their end, then compares the held lists, the recorded requests
 * and the logged "busy/idle plus error" states. The fixture seeds known data first, so a value
 * that was kept, replaced or emptied can be told apart. Seeding ends by clearing the request
 * record and the log, so the later checks see only the step under test. Overlapping loads are
 * arranged with delayed answers and by waiting for a request to arrive.
 */
#include "apis/merchant_api.h"
#include "apis/support/merchant_error.h"
#include "fixtures/customer_services_fixture.h"
#include "fixtures/reading_pool_hold.h"
#include "providers/base/per_user_providers.h"
#include "providers/merchant_provider.h"
#include "repositories/merchant_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"
#include "utils/localization/current_language.h"

#include <QFile>
#include <QTemporaryDir>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The answer of the onboarding status endpoint. An empty `merchant` leaves the key out altogether
// instead of sending an empty object, so a test can tell "no store record" from a record without
// fields. A default QJsonValue passed as `status` is sent as JSON null.
QJsonObject onboarding(bool exists, const QJsonValue &status, QJsonObject merchant = {})
{
    QJsonObject json { { "merchant_exists", exists }, { "merchant_status", status } };
    if (!merchant.isEmpty())
        json.insert(QStringLiteral("merchant"), merchant);
    return json;
}

// Builds one record per id, each with the same extra members: "o1 o2" gives two objects. Skipping
// empty parts makes "" an empty list; without it the split would yield one record with an empty
// id.
QJsonArray listOf(const QString &ids, QJsonObject members = {})
{
    QJsonArray list;
    for (const QString &id : ids.split(u' ', Qt::SkipEmptyParts))
        list.append(withId(id, members));
    return list;
}

// The store's orders as a paging server answers them: `pages` holds each page's ids ("id" or
// "id:status", placed unless told), the counts cover every page. A status asked for narrows
// the pages to orders in it.
Reply ordersPage(const RecordedRequest &request, const QStringList &pages)
{
    // Without a status in the request this stays empty, and the filter below then lets every order
    // through.
    const QString wanted = request.queryItem(QStringLiteral("status"));
    QList<QJsonArray> narrowed;
    QJsonObject counts;
    for (const QString &page : pages) {
        QJsonArray orders;
        for (const QString &entry : page.split(u' ', Qt::SkipEmptyParts)) {
            // "o2:delivered" splits into id o2 and status delivered. "o1" has nothing after the
            // colon, so its status falls back to placed.
            const QString status
                = entry.section(u':', 1).isEmpty() ? QStringLiteral("placed") : entry.section(u':', 1);
            // Counting comes before the filter, so a narrowed request still gets the totals of the
            // whole store. For the pages "o1 o2:delivered" and "o3:delivered o4" the counts are
            // placed 2 and delivered 2, whatever status was asked for.
            counts.insert(status, counts.value(status).toInt() + 1);
            if (wanted.isEmpty() || wanted == status)
                orders.append(withId(entry.section(u':', 0, 0), { { "status", status } }));
        }
        // A page the filter left empty is dropped, and the remaining ones are numbered afresh.
        // With the pages "o1" and "o2:delivered", a request for delivered finds o2 on page 1, not
        // on page 2.
        if (!orders.isEmpty())
            narrowed.append(orders);
    }
    // Page numbers start at 1 while the list starts at 0, hence the `number - 1`. A value that
    // does not parse becomes 0, and like a number past the end it yields an empty list instead of
    // an index out of range.
    const int number = request.queryItem(QStringLiteral("page")).toInt();
    const QJsonArray data = number >= 1 && number <= narrowed.size() ? narrowed.at(number - 1) : QJsonArray();
    // The last page carries a null `next`, which is how a reader learns to stop. Of three pages,
    // page 2 answers "?page=3" and page 3 answers null.
    const QJsonValue next = number < narrowed.size()
        ? QJsonValue(QStringLiteral("/api/v1/merchant/orders/?page=%1").arg(number + 1))
        : QJsonValue(QJsonValue::Null);
    return Reply::json(QJsonObject {
        { "data", data }, { "meta", QJsonObject { { "next", next }, { "status_counts", counts } } } });
}

// Member order matters here. Members are built in the order they are declared and destroyed in
// reverse: the api needs the client, the repository the api, the provider the repository and the
// per-user registry, and the log reads the provider. Moving one above something it refers to would
// hand it an object that is not built yet.
struct MerchantProviderFixture : ServiceBackend
{
    MerchantApi api { client };
    MerchantRepository repository { api };
    PerUserProviders perUser;
    MerchantProvider provider { repository, perUser };
    // At each notification the log records the provider's state as one string, such as "busy -"
    // while a load runs and "idle wallet down" after it failed. "-" stands for no error. Comparing
    // the whole list therefore checks the number of notifications, their order and what a listener
    // could read at that moment.
    NotificationLog log { &provider, [this] {
                             return QStringLiteral("%1 %2").arg(provider.isBusy() ? "busy" : "idle",
                                                                provider.errorMessage().value_or("-"));
                         } };
    QTemporaryDir dir;

    // Creates a real one-byte file for the upload methods, which take a path. It lies in the
    // fixture's temporary directory and goes away with it, so tests may reuse a name.
    QString file(const QString &name)
    {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write("x");
        return out.fileName();
    }

    // An approved store with orders o1 o2, refund r1, wallet 500 available and payout y1.
    void seedDashboard()
    {
        // These answers are standing ones: they serve later loads too, until a test scripts the
        // same path again. An answer given with once() is used up first, after which the standing
        // one is back. Many tests rely on this to let a single request fail.
        backend.on("GET", "merchant/onboarding/status/", Reply::json(onboarding(true, "approved")));
        backend.on("GET", "merchant/orders/", Reply::json(listOf("o1 o2", { { "status", "pending" } })));
        backend.on("GET", "merchant/refunds/", Reply::json(listOf("r1")));
        backend.on("GET", "merchant/wallet/",
                   Reply::json(QJsonObject { { "available_balance_minor", 500 } }));
        backend.on("GET", "merchant/payouts/",
                   Reply::json(QJsonArray { QJsonObject { { "bank_reference", "y1" } } }));
        // A load with the default policy. The two checks after it confirm that the seed was really
        // stored; were it not, a test expecting "the old values are kept" would fail for the wrong
        // reason.
        runSync(provider.loadDashboard());
        QCOMPARE(idsOf(provider.orders()), QStringLiteral("o1 o2"));
        QCOMPARE(provider.wallet().availableBalanceMinor, 500);
        forget();
    }

    // Products as the merchant's catalogue answers them; no collections.
    void seedProducts(const QJsonArray &products)
    {
        // The products' load asks for the onboarding status only while none is held. Scripting
        // that answer when it is not needed would leave it queued, and a later dashboard load
        // would pick it up in place of the one its test set.
        if (!provider.onboardingStatus())
            backend.once("GET", "merchant/onboarding/status/", Reply::json(onboarding(true, "approved")));
        // All the answers here are used up by this one load, so a test that loads products again
        // has to script its own.
        backend.once("GET", "merchant/products/", Reply::json(products));
        backend.once("GET", "merchant/categories/", Reply::json(QJsonArray {}));
        backend.once("GET", "merchant/fabric-collections/", Reply::json(QJsonArray {}));
        backend.once("GET", "merchant/balloon-press-collections/", Reply::json(QJsonArray {}));
        runSync(provider.loadProducts());
        QCOMPARE(provider.products().size(), products.size());
        forget();
    }

    // Clears the recorded requests and the logged states together. The provider's held data stays,
    // so what follows is measured from a known state.
    void forget()
    {
        backend.clearRequests();
        log.clear();
    }

    // The requests as "METHOD path" without the common prefix: a GET of "/api/v1/merchant/wallet/"
    // becomes "GET merchant/wallet/". The prefix is cut by its length of eight characters and not
    // compared, so the result only reads well for paths that begin with it.
    QStringList paths() const
    {
        QStringList result;
        for (const RecordedRequest &request : backend.requests())
            result.append(request.method + u' ' + request.path.mid(QStringLiteral("/api/v1/").size()));
        return result;
    }
};

// Payouts carry no id: their bank references, joined by spaces.
QString referencesOf(const QList<PayoutItemModel> &payouts)
{
    QStringList references;
    for (const PayoutItemModel &payout : payouts)
        references.append(payout.bankReference);
    return references.join(u' ');
}

// Turns a captured failure into the text a test compares. The null check must come first, because
// rethrowing a null exception_ptr is undefined. A MerchantError gives its toString(), prefix
// included ("Bad state: ..."), and an ApiException just its message. The "?" for other types makes
// a comparison fail visibly instead of letting the exception escape the test.
QString failureTextOf(const std::exception_ptr &failure)
{
    if (!failure)
        return QStringLiteral("no failure");
    try {
        std::rethrow_exception(failure);
    } catch (const MerchantError &error) {
        return error.toString();
    } catch (const ApiException &error) {
        return error.message();
    } catch (...) {
        return QStringLiteral("?");
    }
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table instead,
// and the slot without the suffix then runs once per row. Each test builds its own fixture, so
// neither tests nor rows share provider state or scripted answers, and their order does not
// matter.
class MerchantProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dashboardLoad_data()
    {
        QTest::addColumn<QJsonObject>("status");
        QTest::addColumn<QString>("failing"); // a dashboard path answered with a failure
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("orders");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<QString>("error");

        // Five requests are the status plus orders, refunds, wallet and payouts. Those four are
        // sent only for an approved store, so the rows that stop after the status expect one
        // request.
        QTest::newRow("approved") << onboarding(true, "approved") << "" << 5 << "n1" << qint64(900) << "-";
        // The status is compared with its case: "Approved" counts as not approved. Such a store
        // ends with empty lists and a balance of 0, although the seed held o1, o2 and 500.
        QTest::newRow("Approved is not approved")
            << onboarding(true, "Approved") << "" << 1 << "" << qint64(0) << "-";
        QTest::newRow("pending") << onboarding(true, "pending") << "" << 1 << "" << qint64(0) << "-";
        // The missing store outweighs the status: "approved" alone is not enough to send the
        // dashboard requests.
        QTest::newRow("no store") << onboarding(false, "approved") << "" << 1 << "" << qint64(0) << "-";
        QTest::newRow("no status") << onboarding(true, QJsonValue()) << "" << 1 << "" << qint64(0) << "-";
        // One failure keeps all four as they were, though three answered.
        QTest::newRow("wallet fails") << onboarding(true, "approved") << "merchant/wallet/" << 5 << "o1 o2"
                                      << qint64(500) << "wallet down";
        // The text is "wallet down" here too, because the test gives the same message to whichever
        // path it makes fail.
        QTest::newRow("orders fail") << onboarding(true, "approved") << "merchant/orders/" << 5 << "o1 o2"
                                     << qint64(500) << "wallet down";
    }

    void dashboardLoad()
    {
        QFETCH(QJsonObject, status);
        QFETCH(QString, failing);
        QFETCH(int, requests);
        QFETCH(QString, orders);
        QFETCH(qint64, available);
        QFETCH(QString, error);
        MerchantProviderFixture f;
        // The seed holds o1 o2 and 500, while the answers scripted next carry n1 and 900. Each
        // outcome thus has its own values: new ones for a stored load, the seeded ones for a
        // failed load, none and 0 for a store that is not approved.
        f.seedDashboard();
        f.backend.on("GET", "merchant/onboarding/status/", Reply::json(status));
        f.backend.on("GET", "merchant/orders/", Reply::json(listOf("n1")));
        f.backend.on("GET", "merchant/wallet/",
                     Reply::json(QJsonObject { { "available_balance_minor", 900 } }));
        if (!failing.isEmpty())
            f.backend.on("GET", failing, Reply::error(503, QStringLiteral("wallet down")));

        runSync(f.provider.loadDashboard()); // never raises
        QCOMPARE(f.backend.requests().size(), requests);
        QCOMPARE(idsOf(f.provider.orders()), orders);
        QCOMPARE(f.provider.wallet().availableBalanceMinor, available);
        // Refunds and payouts share the fate of the orders: they are filled whenever the orders
        // are and empty whenever those are, in the failing rows as well.
        QCOMPARE(f.provider.refunds().isEmpty(), orders.isEmpty());
        QCOMPARE(f.provider.payouts().isEmpty(), orders.isEmpty());
        // The new status is stored also when the dashboard requests fail.
        QCOMPARE(f.provider.onboardingStatus()->merchantStatus,
                 JsonRead::textOrNone(status, "merchant_status"));
        // Exactly two notifications for a whole load. Lists stored one by one with a notification
        // each would show up here as additional entries, and listeners would see a half-updated
        // dashboard.
        QCOMPARE(f.log.seen(), (QStringList { "busy -", "idle " + error }));
    }

    // A tab shown again soon after its lists were loaded shows them without asking; a
    // pull to refresh, a window that has passed, a failed load or another user asks.
    void dashboardWithinTheFreshnessWindowIsKept_data()
    {
        QTest::addColumn<bool>("pull"); // LoadPolicy::always rather than unlessFresh
        QTest::addColumn<int>("windowMs");
        QTest::addColumn<QString>("before"); // what happened after the first whole load
        QTest::addColumn<bool>("asks");
        // The window is one hour, far longer than a test takes, so time alone cannot make the
        // lists stale in the rows that use it.
        QTest::newRow("tab switch within the window") << false << 3600000 << "" << false;
        QTest::newRow("pull to refresh within the window") << true << 3600000 << "" << true;
        // A window of 0 has passed as soon as the load ends, so the row needs no waiting.
        QTest::newRow("tab switch once the window passed") << false << 0 << "" << true;
        QTest::newRow("tab switch after a failed reload") << false << 3600000 << "failed" << true;
        QTest::newRow("tab switch after the user changed") << false << 3600000 << "reset" << true;
    }

    void dashboardWithinTheFreshnessWindowIsKept()
    {
        QFETCH(bool, pull);
        QFETCH(int, windowMs);
        QFETCH(QString, before);
        QFETCH(bool, asks);
        MerchantProviderFixture f;
        f.provider.setFreshnessWindow(std::chrono::milliseconds(windowMs));
        f.seedDashboard();
        if (before == u"failed") {
            // Only this one wallet request fails. The seeded wallet answer serves the load under
            // test again, so that load can succeed and store n1.
            f.backend.once("GET", "merchant/wallet/", Reply::error(503, QStringLiteral("wallet down")));
            // Without an argument the load asks although the lists are still fresh. It has to
            // reach the backend here, because it is the failure that ends their freshness.
            runSync(f.provider.loadDashboard());
            QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1 o2"));
        } else if (before == u"reset") {
            f.provider.reset();
        }
        f.forget();
        // The changed orders answer makes a silent reload visible: n1 appears only if the provider
        // asked, while o1 o2 means that it showed what it held.
        f.backend.on("GET", "merchant/orders/", Reply::json(listOf("n1")));

        runSync(f.provider.loadDashboard(pull ? LoadPolicy::always : LoadPolicy::unlessFresh));
        QCOMPARE(f.backend.requests().isEmpty(), !asks);
        QCOMPARE(idsOf(f.provider.orders()), asks ? QStringLiteral("n1") : QStringLiteral("o1 o2"));
        // Kept: no flag raised, nobody told.
        QCOMPARE(f.log.seen().isEmpty(), !asks);
    }

    // A change to an order, a refund, a quote or a payout may move the wallet's balances,
    // which only the dashboard's load reads: the next tab shown asks again. A change to the
    // catalogue leaves the dashboard fresh.
    void changesThatMayMoveTheWalletAskForTheDashboardAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        QTest::newRow("order status") << "status" << true;
        QTest::newRow("driver assigned") << "assign" << true;
        QTest::newRow("cash confirmed") << "cash" << true;
        QTest::newRow("payout asked") << "payout" << true;
        QTest::newRow("refund decided") << "refund" << true;
        QTest::newRow("quote answered") << "quote" << true;
        QTest::newRow("product added") << "product" << false;
    }

    void changesThatMayMoveTheWalletAskForTheDashboardAgain()
    {
        QFETCH(QString, change);
        QFETCH(bool, asks);
        MerchantProviderFixture f;
        f.provider.setFreshnessWindow(std::chrono::hours(1));
        f.seedDashboard();
        f.backend.on("PATCH", "merchant/orders/o2/status/",
                     Reply::json(withId("o2", { { "status", "shipped" } })));
        f.backend.on("PATCH", "merchant/orders/o2/assign-driver/", Reply::json(withId("o2")));
        f.backend.on("POST", "merchant/orders/o2/confirm-cash-collected/",
                     Reply::json(QJsonObject { { "order", withId("o2", { { "status", "delivered" } }) } }));
        f.backend.on("POST", "merchant/payouts/request/",
                     Reply::json(QJsonObject { { "bank_reference", "y2" } }, 201));
        f.backend.on("PATCH", "merchant/refunds/r1/",
                     Reply::json(withId("r1", { { "status", "approved" } })));
        f.backend.on("PATCH", "merchant/order-requests/q1/", Reply::json(withId("q1")));
        f.backend.on("POST", "merchant/products/", Reply::json(withId("p9"), 201));
        // The coroutine lambda captures nothing and takes the change by value. A coroutine keeps
        // its parameters in its own frame, so the string stays valid across each co_await, whereas
        // captures would live in the lambda object. The provider is a reference and must outlive
        // the task, which the fixture does.
        const auto run = [](MerchantProvider &p, QString change) -> QCoro::Task<> {
            const QString o2 = QStringLiteral("o2");
            if (change == u"status")
                co_await p.updateMerchantOrderStatus(o2, QStringLiteral("shipped"), QString());
            else if (change == u"assign")
                co_await p.assignOrderDriver(o2, 1000, QStringLiteral("d1"), std::nullopt);
            else if (change == u"cash")
                co_await p.confirmCashCollected(o2, QString());
            else if (change == u"payout")
                co_await p.requestPayout(300);
            else if (change == u"refund")
                co_await p.updateMerchantRefundStatus(QStringLiteral("r1"), QStringLiteral("approved"));
            else if (change == u"quote")
                co_await p.respondToOrderRequest(QStringLiteral("q1"), QStringLiteral("quoted"), QString());
            else
                co_await p.createProduct(MerchantProductInput {});
        };
        // The change has to succeed before freshness is judged; a request that failed would leave
        // the result below open to a different explanation. The failure's text goes into the test
        // message.
        const std::exception_ptr failure = failureOf(run(f.provider, change));
        QVERIFY2(!failure, qPrintable(failureTextOf(failure)));
        // Confirming cash and asking for a payout read the wallet themselves. Clearing the record
        // after the change makes sure that a wallet request found below belongs to the dashboard's
        // load.
        f.forget();
        // Scripted after the change on purpose. Set earlier, the wallet read that follows a payout
        // or a cash confirmation would already store 900, and the balance would no longer show
        // whether the dashboard asked. As it stands, 500 turns into 900 only through the load
        // below.
        f.backend.on("GET", "merchant/wallet/",
                     Reply::json(QJsonObject { { "available_balance_minor", 900 } }));

        runSync(f.provider.loadDashboard(LoadPolicy::unlessFresh));
        QCOMPARE(f.paths().contains(QStringLiteral("GET merchant/wallet/")), asks);
        QCOMPARE(f.provider.wallet().availableBalanceMinor, asks ? 900 : 500);
    }

    void productsWithinTheFreshnessWindowAreKept()
    {
        MerchantProviderFixture f;
        f.provider.setFreshnessWindow(std::chrono::hours(1));
        // Products that were never loaded are not fresh, however long the window is.
        QVERIFY(!f.provider.productsAreFresh());
        f.seedProducts(listOf("p1 p2"));
        QVERIFY(f.provider.productsAreFresh());
        // New answers are in place before the load, so the unchanged p1 p2 and the empty request
        // record together show that nothing was asked.
        f.backend.on("GET", "merchant/products/", Reply::json(listOf("n1")));
        f.backend.on("GET", "merchant/categories/", Reply::json(QJsonArray {}));
        runSync(f.provider.loadProducts(LoadPolicy::unlessFresh));
        QVERIFY(f.backend.requests().isEmpty());
        QCOMPARE(idsOf(f.provider.products()), QStringLiteral("p1 p2"));

        // A failed reload leaves the held products stale: the next tab switch asks.
        f.backend.once("GET", "merchant/products/", Reply::error(503, QStringLiteral("down")));
        runSync(f.provider.loadProducts());
        QVERIFY(!f.provider.productsAreFresh());
        f.forget();
        // The policy that sent nothing above now sends the request, since the failed reload ended
        // the freshness. Storing n1 makes the products fresh again.
        runSync(f.provider.loadProducts(LoadPolicy::unlessFresh));
        QVERIFY(f.paths().contains(QStringLiteral("GET merchant/products/")));
        QCOMPARE(idsOf(f.provider.products()), QStringLiteral("n1"));
        QVERIFY(f.provider.productsAreFresh());
    }

    // Two loads overlap (a tab switch, then a pull to refresh): the first one's answer,
    // slower to come or to read, arrives last and must not replace the second's.
    void anOvertakenLoadStoresNothing_data()
    {
        QTest::addColumn<bool>("lateFails");
        QTest::newRow("late answer") << false;
        QTest::newRow("late failure") << true;
    }

    void anOvertakenLoadStoresNothing()
    {
        QFETCH(bool, lateFails);
        MerchantProviderFixture f;
        f.seedDashboard();
        // The two queued answers are handed out in order: the first load gets the one delayed by
        // 400 ms, the second load gets new1 at once.
        f.backend.once(
            "GET", "merchant/orders/",
            (lateFails ? Reply::error(500, QStringLiteral("late")) : Reply::json(listOf("old1 old2")))
                .withDelay(400ms));
        f.backend.once("GET", "merchant/orders/", Reply::json(listOf("new1")));
        // A QCoro task starts running when it is called, not when it is awaited. The first load is
        // therefore already under way while the test goes on.
        auto first = f.provider.loadDashboard();
        // The second load may start only once the first one's orders request has arrived.
        // Otherwise the second could take the delayed answer, and the two loads would swap roles.
        QVERIFY(f.backend.waitForRequests("GET", "merchant/orders/", 1));
        runSync(f.provider.loadDashboard());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("new1"));
        // Now the overtaken load runs to its end. Its late answer must not bring back old1 old2,
        // and its late failure must not set an error over a page that loaded well. The task is
        // moved because it cannot be copied.
        runSync(std::move(first));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("new1"));
        QCOMPARE(f.provider.errorMessage(), std::nullopt);
        QVERIFY(!f.provider.isBusy());

        // The same for the products.
        f.seedProducts(listOf("p1"));
        f.backend.once("GET", "merchant/products/",
                       (lateFails ? Reply::error(500, QStringLiteral("late")) : Reply::json(listOf("old1")))
                           .withDelay(400ms));
        f.backend.once("GET", "merchant/products/", Reply::json(listOf("new1")));
        // The categories need an answer because their failure would reach errorMessage(), which is
        // expected to be empty below. A failing collection list would not, as productsLoad shows.
        f.backend.on("GET", "merchant/categories/", Reply::json(QJsonArray {}));
        auto firstProducts = f.provider.loadProducts();
        QVERIFY(f.backend.waitForRequests("GET", "merchant/products/", 1));
        runSync(f.provider.loadProducts());
        runSync(std::move(firstProducts));
        QCOMPARE(idsOf(f.provider.products()), QStringLiteral("new1"));
        QCOMPARE(f.provider.errorMessage(), std::nullopt);
        QVERIFY(!f.provider.isBusy());
    }

    // An overtaken load that ends while the newer one is still out leaves the page busy:
    // a tab must not show the empty lists as loaded meanwhile.
    void anOvertakenLoadLeavesTheBusyFlagToTheNewerOne()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        // The delays order the two ends: the first load's answer comes after 300 ms, the second's
        // after 1500 ms. The busy flag is checked in the gap between them.
        f.backend.once("GET", "merchant/orders/", Reply::json(listOf("old1")).withDelay(300ms));
        f.backend.once("GET", "merchant/orders/", Reply::json(listOf("new1")).withDelay(1500ms));
        auto first = f.provider.loadDashboard();
        QVERIFY(f.backend.waitForRequests("GET", "merchant/orders/", 1));
        auto second = f.provider.loadDashboard();
        runSync(std::move(first));
        // The first load has ended, but the newer one is still out. If each load cleared the flag
        // on its own, the page would read as idle here.
        QVERIFY(f.provider.isBusy());
        runSync(std::move(second));
        QVERIFY(!f.provider.isBusy());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("new1"));
    }

    // A long list is read on the reading pool; a sign-out while it waits there must not
    // let the old user's orders land in the holder afterwards.
    void aSignOutDuringALongReadStoresNothing()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        // With 400 orders of 60 characters of notes each, the answer is long enough to be read on
        // the pool. A short list would not go there, and the wait below would find no work handed
        // over.
        QJsonArray many;
        for (int i = 0; i < 400; ++i)
            many.append(withId(QStringLiteral("late%1").arg(i),
                               { { "status", "pending" }, { "notes", QString(60, u'n') } }));
        f.backend.on("GET", "merchant/orders/", Reply::json(many));
        // The hold keeps the pool from finishing the read, so the reset is certain to happen
        // between the hand-over and the result. Without it the outcome would depend on thread
        // timing.
        ReadingPoolHold hold;
        // The counter is a running total, so only its growth tells something. It is taken before
        // the load starts; taken later, it might already include this read.
        const quint64 handedOff = offThreadWorkBegun();
        auto loading = f.provider.loadDashboard();
        QVERIFY(waitUntil([&] { return offThreadWorkBegun() > handedOff; }));
        // The order of these steps is the test: the read is waiting, the user changes, and only
        // then is the pool released. The finished read finds another user's state and must drop
        // its result. The balance falls from the seeded 500 to 0 through the reset.
        f.provider.reset();
        hold.release();
        runSync(std::move(loading));
        QVERIFY(f.provider.orders().isEmpty());
        QCOMPARE(f.provider.wallet().availableBalanceMinor, 0);
        QCOMPARE(f.provider.errorMessage(), std::nullopt);
        QVERIFY(!f.provider.isBusy());

        // Read again by the next user, the same list is stored whole.
        runSync(f.provider.loadDashboard());
        QCOMPARE(f.provider.orders().size(), 400);
    }

    void dashboardKeepsTheFirstFailureToArrive()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        // Orders are slow and payouts answer at once, so which failure is reported depends on
        // arrival and not on the order in which the requests were sent. The later text does not
        // replace the first.
        f.backend.on("GET", "merchant/orders/",
                     Reply::error(500, QStringLiteral("orders late")).withDelay(300ms));
        f.backend.on("GET", "merchant/payouts/", Reply::error(500, QStringLiteral("payouts early")));
        runSync(f.provider.loadDashboard());
        QCOMPARE(f.provider.errorMessage(), std::optional<QString>(QStringLiteral("payouts early")));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1 o2"));
        QVERIFY(!f.provider.isBusy());
    }

    // The store's lists are held once stored, by any later load until the user changes:
    // a status read alone holds none of them.
    void dashboardIsHeldOnceItsListsAreStored()
    {
        MerchantProviderFixture f;
        f.backend.on("GET", "merchant/onboarding/status/", Reply::json(onboarding(true, "approved")));
        // The first load gets this failure, the next one the standing answer below it. So the
        // first load stores the status but no lists, which is the state where hasDashboard() must
        // still be false.
        f.backend.once("GET", "merchant/orders/", Reply::error(503, QStringLiteral("orders down")));
        f.backend.on("GET", "merchant/orders/", Reply::json(listOf("o1")));
        f.backend.on("GET", "merchant/refunds/", Reply::json(QJsonArray {}));
        f.backend.on("GET", "merchant/wallet/", Reply::json(QJsonObject {}));
        f.backend.on("GET", "merchant/payouts/", Reply::json(QJsonArray {}));
        runSync(f.provider.loadDashboard());
        QVERIFY(f.provider.onboardingStatus().has_value());
        QVERIFY(!f.provider.hasDashboard());

        runSync(f.provider.loadDashboard());
        QVERIFY(f.provider.hasDashboard());
        // A failed reload does not undo the holding: the lists from the earlier load are still
        // there to show.
        f.backend.once("GET", "merchant/wallet/", Reply::error(503, QStringLiteral("wallet down")));
        runSync(f.provider.loadDashboard());
        QVERIFY(f.provider.hasDashboard());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1"));

        f.provider.reset();
        QVERIFY(!f.provider.hasDashboard());
        // A store that is not approved holds its lists empty.
        f.backend.on("GET", "merchant/onboarding/status/", Reply::json(onboarding(true, "pending")));
        runSync(f.provider.loadDashboard());
        QVERIFY(f.provider.hasDashboard());
        QVERIFY(f.provider.orders().isEmpty());
    }

    // The orders come a page at a time: the first with the dashboard, the next appended
    // (none repeated), none asked once the last came; the counts are the server's, of
    // every order; a change of user drops the pages.
    void ordersComePageByPage()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        // Over the three pages o1, o3 and o5 are placed, o2 is delivered and o4 is confirmed. The
        // expected counts of 3, 1 and 1 are complete after the first page, although only o1 and o2
        // have been read by then.
        const QStringList pages { QStringLiteral("o1 o2:delivered"), QStringLiteral("o3 o4:confirmed"),
                                  QStringLiteral("o5") };
        f.backend.on("GET", "merchant/orders/",
                     [pages](const RecordedRequest &r) { return ordersPage(r, pages); });
        runSync(f.provider.loadDashboard());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1 o2"));
        QVERIFY(f.provider.ordersPages().hasMore());
        QCOMPARE(f.provider.orderStatusCounts(),
                 (QHash<QString, qint64> { { QStringLiteral("placed"), 3 },
                                           { QStringLiteral("delivered"), 1 },
                                           { QStringLiteral("confirmed"), 1 } }));
        // Two calls fetch pages 2 and 3. After that `next` is null, so a third call sends nothing
        // and must also leave the busy flag down.
        runSync(f.provider.loadMoreOrders());
        runSync(f.provider.loadMoreOrders());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1 o2 o3 o4 o5"));
        QVERIFY(!f.provider.ordersPages().hasMore());
        f.forget();
        runSync(f.provider.loadMoreOrders());
        QCOMPARE(f.backend.requestCount(), 0);
        QVERIFY(!f.provider.isBusy());

        // An order that moved to a later page while the pages were read shows once.
        f.backend.on("GET", "merchant/orders/", [](const RecordedRequest &r) {
            // n2 stands on both pages, as if a new order had pushed it down between the two
            // requests. Appending must skip it by its id, giving n1 n2 n3.
            return ordersPage(r, { QStringLiteral("n1 n2"), QStringLiteral("n2 n3") });
        });
        runSync(f.provider.loadDashboard());
        runSync(f.provider.loadMoreOrders());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("n1 n2 n3"));

        // After the reset the page count and the counts by status are gone too, not just the
        // orders. Left behind, they would belong to the previous user.
        f.provider.reset();
        QVERIFY(f.provider.orders().isEmpty());
        QCOMPARE(f.provider.ordersPages().pages(), 0);
        QVERIFY(f.provider.orderStatusCounts().isEmpty());
    }

    // A further page that fails keeps the pages read and says why, and the next try asks
    // for the same page; a server without pages gives the whole list and its counts here.
    void aFailedPageKeepsWhatWasRead()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        const QStringList pages { QStringLiteral("o1"), QStringLiteral("o2") };
        f.backend.on("GET", "merchant/orders/",
                     [pages](const RecordedRequest &r) { return ordersPage(r, pages); });
        runSync(f.provider.loadDashboard());
        // Only the first request for page 2 fails; the repeated one falls through to the paging
        // answer.
        f.backend.once("GET", "merchant/orders/", Reply::error(503, QStringLiteral("orders resting")));
        runSync(f.provider.loadMoreOrders());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1"));
        // The reason is kept with the pages, beside the list that could not grow. The loading flag
        // has to come down as well, or the next try could not be told from one still running.
        QCOMPARE(f.provider.ordersPages().moreError(),
                 std::optional<QString>(QStringLiteral("orders resting")));
        QVERIFY(!f.provider.ordersPages().isLoadingMore());
        QVERIFY(!f.provider.isBusy());
        runSync(f.provider.loadMoreOrders());
        // The failed try must not advance the page number: asking for page 3 here would lose o2.
        QCOMPARE(f.backend.lastRequest().queryItem(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1 o2"));
        QVERIFY(!f.provider.ordersPages().moreError());

        // A plain array has neither `next` nor counts. The provider then treats it as the complete
        // list and counts the held orders itself: one placed, one completed.
        f.backend.on("GET", "merchant/orders/",
                     Reply::json(QJsonArray { withId("w1", { { "status", "placed" } }),
                                              withId("w2", { { "status", "completed" } }) }));
        runSync(f.provider.loadDashboard());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("w1 w2"));
        QVERIFY(!f.provider.ordersPages().hasMore());
        QCOMPARE(
            f.provider.orderStatusCounts(),
            (QHash<QString, qint64> { { QStringLiteral("placed"), 1 }, { QStringLiteral("completed"), 1 } }));
    }

    // Narrowing asks the server for that status's first page; the same narrowing asks
    // nothing; a page of the list before it that comes late is dropped; the dashboard's
    // reload keeps the narrowing.
    void narrowingAsksTheServer()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        const QStringList pages { QStringLiteral("o1 o2:delivered"), QStringLiteral("o3:delivered o4") };
        f.backend.on("GET", "merchant/orders/",
                     [pages](const RecordedRequest &r) { return ordersPage(r, pages); });
        runSync(f.provider.loadDashboard());
        // The second page of every order comes after the narrowed first page.
        f.backend.on("GET", "merchant/orders/", [pages](const RecordedRequest &r) {
            Reply reply = ordersPage(r, pages);
            if (!r.hasQueryItem(QStringLiteral("status")))
                reply.withDelay(300ms);
            return reply;
        });
        // This asks for page 2 of the whole list, which would bring o3 and o4. It is left running
        // while the narrowing takes over the list.
        QCoro::Task<> late = f.provider.loadMoreOrders();
        runSync(f.provider.showOrders({ QStringLiteral("delivered") }));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o2"));
        // The late page ends after the narrowing. Appending it would mix o4, which is placed, into
        // the delivered orders.
        runSync(std::move(late));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o2"));
        QVERIFY(f.provider.ordersPages().hasMore());
        // The narrowed list has pages of its own: o2 is its first and o3 its second. The further
        // page must therefore carry both the status and page 2 of that narrowed list.
        runSync(f.provider.loadMoreOrders());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o2 o3"));
        QCOMPARE(f.backend.lastRequest().queryItem(QStringLiteral("status")), QStringLiteral("delivered"));
        QCOMPARE(f.backend.lastRequest().queryItem(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(f.provider.ordersStatuses(), QStringList { QStringLiteral("delivered") });
        QVERIFY(!f.provider.ordersPages().hasMore());
        f.forget();
        runSync(f.provider.showOrders({ QStringLiteral("delivered") }));
        QCOMPARE(f.backend.requestCount(), 0);
        // The reload starts again at the narrowed list's first page, so o3, read as a further page
        // before, is gone and only o2 is held.
        runSync(f.provider.loadDashboard());
        QCOMPARE(f.backend.requestCount("GET", "merchant/orders/"), 1);
        for (const RecordedRequest &request : f.backend.requests())
            if (request.path.endsWith(u"merchant/orders/"))
                QCOMPARE(request.queryItem(QStringLiteral("status")), QStringLiteral("delivered"));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o2"));
    }

    // A changed order moves the counts from its old status to its new one.
    void countsFollowAChangedOrder()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        f.backend.on("GET", "merchant/orders/",
                     [](const RecordedRequest &r) { return ordersPage(r, { QStringLiteral("o1 o2") }); });
        runSync(f.provider.loadDashboard());
        // Both orders begin as placed, giving a count of 2. The answer says confirmed, so one
        // moves over: placed 1, confirmed 1. No reload takes part in this.
        f.backend.on("PATCH", "merchant/orders/o1/status/",
                     Reply::json(withId("o1", { { "status", "confirmed" } })));
        runSync(f.provider.updateMerchantOrderStatus(QStringLiteral("o1"), QStringLiteral("confirmed"), {}));
        QCOMPARE(
            f.provider.orderStatusCounts(),
            (QHash<QString, qint64> { { QStringLiteral("placed"), 1 }, { QStringLiteral("confirmed"), 1 } }));
    }

    // The status comes first in a load. When it fails, the old status stays, the lists stay, and
    // the failure's text is what the listeners see at the end.
    void dashboardStatusFailureKeepsEverything()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        f.backend.on("GET", "merchant/onboarding/status/", Reply::error(500, QStringLiteral("down")));
        runSync(f.provider.loadDashboard());
        QCOMPARE(f.provider.onboardingStatus()->merchantStatus, std::optional<QString>("approved"));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1 o2"));
        QCOMPARE(f.log.seen(), (QStringList { "busy -", "idle down" }));
    }

    // A change whose own request succeeded is a success although its follow-up reload
    // failed: the patch stands, the reload's text is kept, nothing is raised.
    void followUpReloads_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("reloadPath"); // answered with a failure
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("notifications");

        // The wallet reload runs inside the change's own busy period, so there is one busy and one
        // idle state. In the rows with four entries the reload is a load that notifies for itself,
        // which doubles both states.
        QTest::newRow("payout: wallet reload")
            << "requestPayout"
            << "merchant/wallet/" << QStringList { "POST merchant/payouts/request/", "GET merchant/wallet/" }
            << QStringList { "busy -", "idle reload failed" };
        QTest::newRow("cash: wallet reload")
            << "confirmCashCollected"
            << "merchant/wallet/"
            << QStringList { "POST merchant/orders/o1/confirm-cash-collected/", "GET merchant/wallet/" }
            << QStringList { "busy -", "idle reload failed" };
        QTest::newRow("review: drivers reload")
            << "reviewDriverApplication"
            << "merchant/drivers/manage/"
            << QStringList { "PATCH merchant/driver-applications/a1/review/", "GET merchant/drivers/manage/" }
            << QStringList { "busy -", "busy -", "idle reload failed", "idle reload failed" };
        // The reload path is the onboarding status, the first request of a dashboard load. Since
        // it fails, the orders, refunds, wallet and payouts are not asked for and do not appear
        // among the sent requests.
        QTest::newRow("identity: dashboard reload")
            << "submitKyc"
            << "merchant/onboarding/status/"
            << QStringList { "POST merchant/onboarding/kyc/", "GET merchant/onboarding/status/" }
            << QStringList { "busy -", "busy -", "idle reload failed", "idle reload failed" };
        QTest::newRow("payout settings: dashboard reload")
            << "submitPayoutSettings"
            << "merchant/onboarding/status/"
            << QStringList { "POST merchant/onboarding/payout-settings/", "GET merchant/onboarding/status/" }
            << QStringList { "busy -", "busy -", "idle reload failed", "idle reload failed" };
    }

    void followUpReloads()
    {
        QFETCH(QString, operation);
        QFETCH(QString, reloadPath);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, notifications);
        MerchantProviderFixture f;
        f.seedDashboard();
        // The review changes a record in a held list, so the applications have to be loaded first.
        // They come back as pending, which makes the later "approved" a visible change.
        f.backend.once("GET", "merchant/driver-applications/",
                       Reply::json(listOf("a1 a2", { { "status", "pending" } })));
        runSync(f.provider.loadDriverApplications());
        f.forget();

        f.backend.on("POST", "merchant/payouts/request/",
                     Reply::json(QJsonObject { { "bank_reference", "y2" } }, 201));
        f.backend.on("POST", "merchant/orders/o1/confirm-cash-collected/",
                     Reply::json(QJsonObject { { "order", withId("o1", { { "status", "delivered" } }) } }));
        f.backend.on("PATCH", "merchant/driver-applications/a1/review/",
                     Reply::json(withId("a1", { { "status", "approved" } })));
        f.backend.on("POST", "merchant/onboarding/kyc/", Reply::json(QJsonObject { { "success", true } }));
        f.backend.on("POST", "merchant/onboarding/payout-settings/", Reply::json(QJsonObject {}));
        // Set last, so that it takes over from the answers seeded for the same path. It is a
        // standing answer, and each further request to that path would fail as well.
        f.backend.on("GET", reloadPath, Reply::error(500, QStringLiteral("reload failed")));

        // Takes the operation by value for the same reason as the runner above: the coroutine's
        // frame then owns the string while requests are out.
        const auto run = [](MerchantProvider &p, QString operation) -> QCoro::Task<> {
            if (operation == "requestPayout")
                co_await p.requestPayout(300);
            else if (operation == "confirmCashCollected")
                co_await p.confirmCashCollected(QStringLiteral("o1"), QStringLiteral("paid"));
            else if (operation == "reviewDriverApplication")
                co_await p.reviewDriverApplication(QStringLiteral("a1"), QStringLiteral("approve"),
                                                   QString());
            else if (operation == "submitKyc")
                co_await p.submitKyc(QStringLiteral("Legal"), QStringLiteral("ID"), {}, {}, {});
            else
                co_await p.submitPayoutSettings("bank", "A", "B", "1", "IQ00", "");
        };
        const std::exception_ptr failure = failureOf(run(f.provider, operation));
        // The failed reload must not surface as a failure of the change. A caller that saw one
        // might repeat a payout request which had already gone through.
        QVERIFY2(!failure, qPrintable(failureTextOf(failure)));
        // The full list in order: the change goes out first, its reload second, and nothing else
        // is sent.
        QCOMPARE(f.paths(), sent);
        QCOMPARE(f.log.seen(), notifications);
        // The change's own patch stands; the reloaded fields keep their old values.
        QCOMPARE(f.provider.wallet().availableBalanceMinor, 500);
        // The payout from the answer is put in front of the seeded y1, without reading the payouts
        // again.
        if (operation == "requestPayout")
            QCOMPARE(referencesOf(f.provider.payouts()), QStringLiteral("y2 y1"));
        if (operation == "confirmCashCollected")
            QCOMPARE(f.provider.orders().first().status, QStringLiteral("delivered"));
        if (operation == "reviewDriverApplication")
            QCOMPARE(f.provider.driverApplications().first().status, QStringLiteral("approved"));
        if (operation.startsWith("submit"))
            QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1 o2"));
    }

    void followUpReloadsThatSucceed()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        f.backend.on("POST", "merchant/payouts/request/",
                     Reply::json(QJsonObject { { "bank_reference", "y2" } }, 201));
        f.backend.on("GET", "merchant/wallet/",
                     Reply::json(QJsonObject { { "available_balance_minor", 200 } }));
        // The new balance of 200 comes from the wallet request that follows the payout, not from
        // subtracting 300 from 500 locally.
        runSync(f.provider.requestPayout(300));
        QCOMPARE(f.provider.wallet().availableBalanceMinor, 200);
        QCOMPARE(f.log.seen(), (QStringList { "busy -", "idle -" }));

        // The change's own failure is raised, with no reload.
        f.forget();
        f.backend.on("POST", "merchant/payouts/request/", Reply::error(400, QStringLiteral("Too little")));
        const std::exception_ptr failure = failureOf(f.provider.requestPayout(1));
        QCOMPARE(failureTextOf(failure), QStringLiteral("Too little"));
        QCOMPARE(f.paths(), QStringList { "POST merchant/payouts/request/" });
        QCOMPARE(f.log.seen(), (QStringList { "busy -", "idle Too little" }));
        // The refused request adds no payout: y2 is the one from the successful call before.
        QCOMPARE(referencesOf(f.provider.payouts()), QStringLiteral("y2 y1"));
    }

    void cashConfirmationWithoutOrderKeepsTheHeldOne()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        // The answer reports success but carries no `order`. There is nothing to patch with, so o2
        // stays pending instead of being overwritten by an empty record.
        f.backend.on("POST", "merchant/orders/o2/confirm-cash-collected/",
                     Reply::json(QJsonObject { { "ok", true } }));
        runSync(f.provider.confirmCashCollected(QStringLiteral("o2"), QString()));
        QCOMPARE(f.provider.orderById(QStringLiteral("o2"))->status, QStringLiteral("pending"));
        QVERIFY(!f.provider.orderById(QStringLiteral("o9")));
    }

    void orderPatches()
    {
        MerchantProviderFixture f;
        f.seedDashboard();
        // o9 is not in the held list. A status change for such an order is sent, but its answer is
        // not added to the list.
        f.backend.on("PATCH", "merchant/orders/o9/status/", Reply::json(withId("o9")));
        f.backend.on("PATCH", "merchant/orders/o2/status/",
                     Reply::json(withId("o2", { { "status", "shipped" } })));
        f.backend.on("PATCH", "merchant/orders/o9/assign-driver/", Reply::json(withId("o9")));
        runSync(
            f.provider.updateMerchantOrderStatus(QStringLiteral("o9"), QStringLiteral("shipped"), QString()));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1 o2"));
        runSync(
            f.provider.updateMerchantOrderStatus(QStringLiteral("o2"), QStringLiteral("shipped"), QString()));
        QCOMPARE(f.provider.orders().at(1).status, QStringLiteral("shipped"));
        // An assignment behaves differently from a status change: an order that is not held yet is
        // put in front. The list goes from o1 o2 to o9 o1 o2.
        runSync(f.provider.assignOrderDriver(QStringLiteral("o9"), 2000, QStringLiteral("d1"), std::nullopt));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o9 o1 o2"));

        // The assignment check's argument error reaches the caller and the error field.
        const std::exception_ptr failure
            = failureOf(f.provider.assignOrderDriver(QStringLiteral("o1"), 0, {}, {}));
        QVERIFY(failure);
        // Here the error field holds the very text of the raised failure, unlike a refused product
        // creation, where the two differ.
        QCOMPARE(*f.provider.errorMessage(), failureTextOf(failure));
        QVERIFY(f.provider.errorMessage()->startsWith("Invalid argument(s): "));
    }

    void productCreationRefusal_data()
    {
        // The column doubles as a selector. Null means the status is loaded with the flag left
        // out, undefined means no status is loaded at all. Only an explicit false refuses the
        // creation; in the other cases the server decides.
        QTest::addColumn<QJsonValue>("canAdd"); // undefined: no status loaded
        QTest::addColumn<bool>("sent");
        QTest::newRow("store may not add") << QJsonValue(false) << false;
        QTest::newRow("store may add") << QJsonValue(true) << true;
        QTest::newRow("flag absent") << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("no status loaded") << QJsonValue(QJsonValue::Undefined) << true;
    }

    void productCreationRefusal()
    {
        QFETCH(QJsonValue, canAdd);
        QFETCH(bool, sent);
        MerchantProviderFixture f;
        if (!canAdd.isUndefined()) {
            // The store's status is pending, so loading the dashboard takes the single status
            // request. The flag is read from the store record inside that answer.
            QJsonObject store = withId("m1");
            if (!canAdd.isNull())
                store.insert(QStringLiteral("can_add_product"), canAdd);
            f.backend.on("GET", "merchant/onboarding/status/",
                         Reply::json(onboarding(true, "pending", store)));
            runSync(f.provider.loadDashboard());
            f.forget();
        }
        f.backend.on("POST", "merchant/products/", Reply::json(withId("p1"), 201));
        MerchantProductInput input;
        input.productType = QStringLiteral("standard");
        const std::exception_ptr failure = failureOf(f.provider.createProduct(input));
        // A refusal happens before anything is sent. When the product is sent, the record from the
        // answer joins the list even though no products were loaded before.
        QCOMPARE(f.backend.requests().size(), sent ? 1 : 0);
        QCOMPARE(idsOf(f.provider.products()), sent ? QStringLiteral("p1") : QString());
        if (!sent) {
            // The failure keeps its developer's text; the provider keeps the user's, in
            // the application's language.
            QCOMPARE(failureTextOf(failure),
                     QStringLiteral("Bad state: Product creation is disabled for this merchant."));
            const QString shown = currentLocalizations().t(QStringLiteral("add_product_disabled"));
            // Makes sure the key has a translation; without this check a text that is just the
            // bare key could satisfy the comparison below.
            QVERIFY(shown != QLatin1String("add_product_disabled"));
            QCOMPARE(f.log.seen(), (QStringList { "busy -", "idle " + shown }));
        } else {
            QVERIFY(!failure);
        }
    }

    void productRebuilds()
    {
        MerchantProviderFixture f;
        // p1 has its only variant at 0, p2 has one at 3 and a cover image. Both variants are
        // called v1, so a variant is identified by its product together with its own id.
        f.seedProducts(
            { QJsonObject { { "id", "p1" },
                            { "variants", QJsonArray { withId("v1", { { "stock_on_hand", 0 } }) } } },
              QJsonObject { { "id", "p2" },
                            { "cover_image", "https://cdn/p2.png" },
                            { "variants", QJsonArray { withId("v1", { { "stock_on_hand", 3 } }) } } } });
        // The answers carry no stock flag for the product; inStock follows from the variants. One
        // variant above 0 is enough.
        QVERIFY(!f.provider.productById("p1")->inStock);
        QVERIFY(f.provider.productById("p2")->inStock);

        f.backend.on("POST", "merchant/products/p1/variants/",
                     Reply::json(withId("v2", { { "stock_on_hand", 0 } }), 201));
        // Adding a variant makes the provider work out the product's stock again. v2 arrives with
        // 0, so p1 stays out of stock; v3 arrives with 5 and turns it around.
        runSync(f.provider.createVariant("p1", {}, {}, 0, 100, {}, {}, 1, 1));
        QVERIFY(!f.provider.productById("p1")->inStock);
        f.backend.on("POST", "merchant/products/p1/variants/",
                     Reply::json(withId("v3", { { "stock_on_hand", 5 } }), 201));
        runSync(f.provider.createVariant("p1", {}, {}, 5, 100, {}, {}, 1, 1));
        QCOMPARE(idsOf(f.provider.productById("p1")->variants), QStringLiteral("v1 v2 v3"));
        QVERIFY(f.provider.productById("p1")->inStock);

        // The only stocked variant of p2 goes to 0.
        f.backend.on("PATCH", "merchant/products/p2/variants/v1/",
                     Reply::json(withId("v1", { { "stock_on_hand", 0 } })));
        MerchantVariantUpdate update;
        update.stockOnHand = 0;
        runSync(f.provider.updateVariant("p2", "v1", update));
        QVERIFY(!f.provider.productById("p2")->inStock);
        QVERIFY(f.provider.productById("p1")->inStock);

        // Images: the first one becomes the cover only where there is none.
        f.backend.on(
            "POST", "merchant/products/*/images/",
            Reply::json(QJsonObject { { "data", QJsonObject { { "image", "https://cdn/new.png" } } } }, 201));
        runSync(f.provider.uploadProductImage("p1", "front", f.file("a.png")));
        runSync(f.provider.uploadProductImage("p2", "front", f.file("a.png")));
        QCOMPARE(f.provider.productById("p1")->coverImage, QStringLiteral("https://cdn/new.png"));
        QCOMPARE(f.provider.productById("p2")->coverImage, QStringLiteral("https://cdn/p2.png"));
        // The new image joins the images of p2 although its cover stays as it was.
        QCOMPARE(f.provider.productById("p2")->images.size(), 1);
        // Replacing a product in the list keeps its place and adds no second entry, after all the
        // changes above.
        QCOMPARE(idsOf(f.provider.products()), QStringLiteral("p1 p2"));
        QVERIFY(!f.provider.productById("p9"));
    }

    // An upload answer without its record never replaces a held product or adds an
    // empty campaign.
    void uploadAnswersWithoutRecord()
    {
        MerchantProviderFixture f;
        f.seedProducts({ QJsonObject { { "id", "p1" }, { "title_en", "Sofa" } } });
        // Two shapes of an answer without a record: this one has no `data` key at all, the image
        // answer below has `data` set to null. Both must leave the product as it is.
        f.backend.on("POST", "merchant/products/p1/video/",
                     Reply::json(QJsonObject { { "success", true } }, 201));
        f.backend.on("POST", "merchant/products/p1/images/",
                     Reply::json(QJsonObject { { "data", QJsonValue() } }, 201));
        f.backend.on("POST", "merchant/ads/", Reply::json(QJsonObject { { "success", true } }, 201));
        f.backend.on("GET", "merchant/onboarding/status/", Reply::json(onboarding(true, "pending")));
        // A copy taken before the uploads. Comparing the whole record afterwards also catches a
        // field that was emptied, which a check of the title alone would miss.
        const ProductDetail before = *f.provider.productById("p1");
        runSync(f.provider.uploadProductVideo("p1", f.file("v.mp4")));
        runSync(f.provider.uploadProductImage("p1", "alt", f.file("i.png")));
        QCOMPARE(*f.provider.productById("p1"), before);
        runSync(f.provider.createAdCampaign("t", "b", "c", "weekly", f.file("ad.png")));
        QVERIFY(f.provider.adCampaigns().isEmpty());

        // The counterpart: an answer with a full record does replace the held product, so its
        // title changes from Sofa to Bed.
        f.backend.on(
            "POST", "merchant/products/p1/video/",
            Reply::json(QJsonObject { { "data", QJsonObject { { "id", "p1" }, { "title_en", "Bed" } } } },
                        201));
        runSync(f.provider.uploadProductVideo("p1", f.file("v.mp4")));
        QCOMPARE(f.provider.productById("p1")->titleEn, QStringLiteral("Bed"));
    }

    void productsLoad_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("products");
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("fabric");
        QTest::addColumn<int>("balloon");
        QTest::addColumn<QString>("error");
        // Each list holds one entry before the load and is offered two. A 2 thus means the new
        // list was stored, a 1 that the old one was kept, and a 0 that it was emptied.
        QTest::newRow("all answer") << ""
                                    << "n1" << 2 << 2 << 2 << "-";
        // The products are stored before the categories are, so n1 is there although the load
        // failed. The categories and both collections keep their old entry.
        QTest::newRow("categories fail") << "merchant/categories/"
                                         << "n1" << 1 << 1 << 1 << "nope";
        // When the products themselves fail, nothing at all changes.
        QTest::newRow("products fail") << "merchant/products/"
                                       << "p1" << 1 << 1 << 1 << "nope";
        // A failing collection list does not fail the load: the list is emptied, the other one is
        // stored, and no error is shown.
        QTest::newRow("fabric fails: emptied, ignored") << "merchant/fabric-collections/"
                                                        << "n1" << 2 << 0 << 2 << "-";
        QTest::newRow("balloon fails: emptied, ignored") << "merchant/balloon-press-collections/"
                                                         << "n1" << 2 << 2 << 0 << "-";
    }

    void productsLoad()
    {
        QFETCH(QString, failing);
        QFETCH(QString, products);
        QFETCH(int, categories);
        QFETCH(int, fabric);
        QFETCH(int, balloon);
        QFETCH(QString, error);
        MerchantProviderFixture f;
        f.backend.on("GET", "merchant/onboarding/status/", Reply::json(onboarding(true, "approved")));
        f.backend.on("GET", "merchant/products/", Reply::json(listOf("p1")));
        f.backend.on("GET", "merchant/categories/", Reply::json(listOf("c1")));
        f.backend.on("GET", "merchant/fabric-collections/", Reply::json(listOf("f1")));
        f.backend.on("GET", "merchant/balloon-press-collections/", Reply::json(listOf("b1")));
        runSync(f.provider.loadProducts());
        f.forget();

        f.backend.on("GET", "merchant/products/", Reply::json(listOf("n1")));
        f.backend.on("GET", "merchant/categories/", Reply::json(listOf("c1 c2")));
        f.backend.on("GET", "merchant/fabric-collections/", Reply::json(listOf("f1 f2")));
        f.backend.on("GET", "merchant/balloon-press-collections/", Reply::json(listOf("b1 b2")));
        if (!failing.isEmpty())
            f.backend.on("GET", failing, Reply::error(500, QStringLiteral("nope")));
        runSync(f.provider.loadProducts());
        // The status was stored by the first load, so the second goes without asking for it.
        QVERIFY(!f.paths().contains("GET merchant/onboarding/status/"));
        QCOMPARE(idsOf(f.provider.products()), products);
        QCOMPARE(f.provider.categories().size(), categories);
        QCOMPARE(f.provider.fabricCollections().size(), fabric);
        QCOMPARE(f.provider.balloonPressCollections().size(), balloon);
        QCOMPARE(f.log.seen(), (QStringList { "busy -", "idle " + error }));
    }

    // Loading the collections alone treats a failure differently from loading the products: the
    // failed list is kept instead of emptied, while the other is still replaced. No error is set,
    // and a single notification comes at the end without a busy state before it.
    void collectionsLoadKeepsAFailedList()
    {
        MerchantProviderFixture f;
        f.backend.on("GET", "merchant/fabric-collections/", Reply::json(listOf("f1")));
        f.backend.on("GET", "merchant/balloon-press-collections/", Reply::json(listOf("b1")));
        runSync(f.provider.loadCollections());
        f.forget();
        f.backend.on("GET", "merchant/fabric-collections/", Reply::error(500, QStringLiteral("nope")));
        f.backend.on("GET", "merchant/balloon-press-collections/", Reply::json(listOf("b1 b2")));
        runSync(f.provider.loadCollections());
        QCOMPARE(idsOf(f.provider.fabricCollections()), QStringLiteral("f1"));
        QCOMPARE(idsOf(f.provider.balloonPressCollections()), QStringLiteral("b1 b2"));
        QCOMPARE(f.log.seen(), (QStringList { "idle -" }));
    }

    void profileDriverQuoteAndRefundPatches()
    {
        MerchantProviderFixture f;
        // No status loaded: the new store record is not stored anywhere.
        f.backend.on(
            "PATCH", "merchant/profile/",
            Reply::json(QJsonObject { { "data", withId("m1", { { "logo", "https://cdn/l.png" } }) } }));
        // Sending the profile works without a loaded status, but the store record in the answer
        // has nowhere to go, and no status may be made up to hold it.
        runSync(f.provider.updateMerchantProfile(f.file("l.png"), std::nullopt));
        QVERIFY(!f.provider.onboardingStatus());
        f.seedDashboard();
        runSync(f.provider.updateMerchantProfile(f.file("l.png"), std::nullopt));
        // The seeded status has no store record, so m1 can only come from the profile's answer.
        // Its "approved" must survive the patch, since the answer says nothing about it.
        QCOMPARE(f.provider.onboardingStatus()->merchant->id, QStringLiteral("m1"));
        QCOMPARE(f.provider.onboardingStatus()->merchantStatus, std::optional<QString>("approved"));

        f.backend.on("GET", "merchant/drivers/manage/", Reply::json(listOf("d1")));
        f.backend.on("GET", "merchant/order-requests/",
                     Reply::json(listOf("q1 q2", { { "status", "pending" } })));
        runSync(f.provider.loadManagedDrivers());
        runSync(f.provider.loadOrderRequests());
        f.backend.on("POST", "merchant/drivers/manage/", Reply::json(withId("d2"), 201));
        f.backend.on("PATCH", "merchant/order-requests/q2/",
                     Reply::json(withId("q2", { { "status", "quoted" } })));
        f.backend.on("PATCH", "merchant/refunds/r1/",
                     Reply::json(withId("r1", { { "status", "approved" } })));
        runSync(f.provider.createManagedDriver("Ali", "0770", "car", "Erbil"));
        runSync(f.provider.respondToOrderRequest("q2", "quoted", "5000"));
        runSync(f.provider.updateMerchantRefundStatus("r1", "approved"));
        // A new driver goes to the front of the list, while the answered quote is patched where it
        // stands, at index 1.
        QCOMPARE(idsOf(f.provider.managedDrivers()), QStringLiteral("d2 d1"));
        QCOMPARE(f.provider.orderRequests().at(1).status, QStringLiteral("quoted"));
        QCOMPARE(f.provider.refunds().first().status, QStringLiteral("approved"));
        // The refund's request carries just the status. The comparison covers the whole body, so
        // an added field would fail it.
        QCOMPARE(f.backend.lastRequest().jsonObject(), (QJsonObject { { "status", "approved" } }));
    }

    void listLoadsPassTheirFailureOn()
    {
        MerchantProviderFixture f;
        f.backend.on("GET", "merchant/ads/", Reply::error(500, QStringLiteral("ads down")));
        f.backend.on("GET", "merchant/order-requests/", Reply::error(500, QStringLiteral("quotes down")));
        // The two loads report a failure differently. Loading the campaigns raises it and also
        // stores its text; loading the quotes stores the text only. A caller of the second has to
        // look at errorMessage() to learn that it failed.
        QCOMPARE(failureTextOf(failureOf(f.provider.loadAdCampaigns())), QStringLiteral("ads down"));
        QCOMPARE(*f.provider.errorMessage(), QStringLiteral("ads down"));
        QVERIFY(!failureOf(f.provider.loadOrderRequests()));
        QCOMPARE(*f.provider.errorMessage(), QStringLiteral("quotes down"));
        QVERIFY(!f.provider.isBusy());
    }
};

// The moc include after this is required because the Q_OBJECT class is defined in a .cpp file. It
// has to come after the class, whose full definition the generated code needs.
KESTOVA_TEST(MerchantProviderTest)
#include "merchant_provider_test.moc"
