/*
 * Drives an admin provider against a fake backend and checks which requests go out, which answers
 * end up in its lists, what error text remains and how often it notifies. A test usually loads
 * everything as "old", registers "new" answers, runs one operation and compares a one-line summary
 * of the held data. Held or delayed replies create the overlaps between operations. Requests,
 * routes and the notification log are shared within one fixture and add up, so they are cleared
 * after the setup load; otherwise the counts and sequences checked later would include it.
 */
#include "apis/admin_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/admin_provider.h"
#include "providers/base/per_user_providers.h"
#include "repositories/admin_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

using namespace testsupport;

namespace {

// The requests of a full refresh, in their order.
const QStringList refreshPaths {
    "admin/dashboard/",       "admin/customers/",
    "admin/merchants/",       "admin/orders/",
    "admin/refunds/",         "admin/payouts/",
    "admin/support/tickets/", "admin/categories/",
    "admin/brands/",          "admin/coupons/",
    "admin/shipments/",       "admin/drivers/",
    "admin/order-companies/", "admin/driver-applications/",
    "admin/delivery-zones/",  "admin/ad-campaigns/",
};

// Builds a dashboard answer whose single figure marks which answer was taken. The tests tell
// dashboards apart by this number, for instance 1 for the old data and 2 for the new.
QJsonObject dashboardJson(int ordersTotal)
{
    return { { "data", QJsonObject { { "orders_total", ordersTotal } } } };
}

// Wires a repository and provider to the fake backend for one test. The member order matters: C++
// constructs members as declared, and each one here takes a reference or pointer to earlier ones
// (api, then repository, then provider, then log). Destruction runs in reverse, so the log goes
// before the provider it watches.
struct Admin : ServiceBackend
{
    // Every refresh request answers; lists hold one record "<prefix>-<family>".
    void serveAll(const QString &prefix)
    {
        // The dashboard has no id to carry the prefix, so it is coded as a number: "old" gives 1
        // and any other prefix gives 2. That is why expected states start with "1|" or "2|".
        backend.on("GET", "admin/dashboard/", Reply::json(dashboardJson(prefix == u"old" ? 1 : 2)));
        // Skips the first path because the dashboard answers with an object, while the remaining
        // fifteen answer with arrays.
        for (const QString &path : refreshPaths.mid(1))
            backend.on("GET", path, Reply::json(QJsonArray { withId(prefix) }));
    }

    // Loads every list as "old" and forgets those requests and notifications.
    void loadOld()
    {
        // Clearing the routes afterwards means a test has to register its own answers before it
        // asks again. Clearing the requests and the log lets a test count from zero, so a full
        // refresh afterwards is exactly sixteen requests.
        serveAll(QStringLiteral("old"));
        runSync(provider.refreshAll());
        QVERIFY(!provider.errorMessage());
        backend.clearRequests();
        backend.clearRoutes();
        log.clear();
    }

    // Every list's ids, and the dashboard's order count.
    QString state() const
    {
        // The fields stand in the same order as refreshPaths, so a position in the text identifies
        // a list: the fifth field is the refunds, the fourteenth the driver applications. An empty
        // list leaves an empty field, which shows as "||" in the middle or as a closing "|" at the
        // end.
        return QStringList { QString::number(provider.dashboard().ordersTotal),
                             idsOf(provider.customers()),
                             idsOf(provider.merchants()),
                             idsOf(provider.orders()),
                             idsOf(provider.refunds()),
                             idsOf(provider.payouts()),
                             idsOf(provider.supportTickets()),
                             idsOf(provider.categories()),
                             idsOf(provider.brands()),
                             idsOf(provider.coupons()),
                             idsOf(provider.shipments()),
                             idsOf(provider.drivers()),
                             idsOf(provider.orderCompanies()),
                             idsOf(provider.driverApplications()),
                             idsOf(provider.deliveryZones()),
                             idsOf(provider.adCampaigns()) }
            .join(u'|');
    }

    AdminApi api { client };
    AdminRepository repository { api };
    PerUserProviders perUser;
    AdminProvider provider { repository, perUser };
    // Records the provider's loading flag and error text at each notification, "-" standing for no
    // error. A clean operation therefore reads "loading:-", "idle:-", and one that failed ends
    // with "idle:" and its text. The lambda reads the provider through this, so the fixture must
    // stay where it was constructed.
    NotificationLog log { &provider, [this] {
                             return (provider.isLoading() ? QStringLiteral("loading:")
                                                          : QStringLiteral("idle:"))
                                 + provider.errorMessage().value_or(QStringLiteral("-"));
                         } };
};

// What state() returns after loadOld(): order count 1 and the id "old" in each of the fifteen
// lists. Comparing with it shows that an operation changed none of them.
const QString oldState = QStringLiteral("1|old|old|old|old|old|old|old|old|old|old|old|old|old|old|old");

// Turns recorded requests into paths comparable with refreshPaths. The prefix is cut by length
// without a check, so the requests passed in must carry it.
QStringList pathsOf(const QList<RecordedRequest> &requests)
{
    QStringList paths;
    for (const RecordedRequest &request : requests)
        paths.append(request.path.mid(FakeBackend::apiPrefix.size()));
    return paths;
}

} // namespace

// Each slot builds its own Admin, so no routes, lists or errors carry over between tests or
// between data rows. Qt Test runs a slot once per row of the slot named with "_data" added, and
// QFETCH looks columns up by name and type, so both sides have to change together.
class AdminProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The old data is loaded first so that the check on "new" proves replacement and not just a
    // first fill.
    void refreshAllLoadsEverything()
    {
        Admin f;
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        runSync(f.provider.refreshAll());
        // Asked together, so they may reach the server in any order; each once.
        QStringList asked = pathsOf(f.backend.requests());
        QStringList expected = refreshPaths;
        asked.sort();
        expected.sort();
        QCOMPARE(asked, expected);
        QCOMPARE(f.state(), QStringLiteral("2|new|new|new|new|new|new|new|new|new|new|new|new|new|new|new"));
        // One notification at the start and one at the end: sixteen lists arriving do not notify
        // one by one. A view listening to the provider sees the whole refresh as a single change.
        QCOMPARE(f.log.seen(), (QStringList { "loading:-", "idle:-" }));
    }

    // The dashboard shown again soon after a whole refresh keeps what is held; a pull to
    // refresh asks again, and so does every visit after a refresh that failed.
    void refreshWithinTheFreshnessWindowIsKept()
    {
        Admin f;
        // Set before the first load, so that load's answers are well inside the hour when the next
        // visit comes.
        f.provider.setFreshnessWindow(std::chrono::hours(1));
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        // The "new" routes are in place here, so a request that slipped through would show up as
        // "2|new..." in the state as well as in the request list.
        runSync(f.provider.refreshAll(LoadPolicy::unlessFresh));
        QVERIFY(f.backend.requests().isEmpty());
        QVERIFY(f.log.seen().isEmpty());
        QCOMPARE(f.state(), oldState);

        // Overrides one route of the sixteen. The plain refreshAll() below ignores the window and
        // asks for everything, although the held data is still fresh.
        f.backend.on("GET", "admin/coupons/", Reply::error(500, QStringLiteral("down")));
        runSync(f.provider.refreshAll());
        QCOMPARE(f.backend.requests().size(), refreshPaths.size());
        f.backend.clearRequests();
        f.serveAll(QStringLiteral("new"));
        // The hour has not passed, yet this visit asks: the failed refresh before it ended the
        // freshness gained by the first load. Without that rule a user coming back after a failure
        // would be kept on old data for the rest of the window.
        runSync(f.provider.refreshAll(LoadPolicy::unlessFresh));
        QCOMPARE(f.backend.requests().size(), refreshPaths.size());
        QCOMPARE(f.state(), QStringLiteral("2|new|new|new|new|new|new|new|new|new|new|new|new|new|new|new"));

        // Once the window has passed, the same visit asks again.
        f.backend.clearRequests();
        // With a window of zero, the successful refresh just above is already too old, so the test
        // need not wait for time to pass.
        f.provider.setFreshnessWindow(std::chrono::milliseconds(0));
        runSync(f.provider.refreshAll(LoadPolicy::unlessFresh));
        QCOMPARE(f.backend.requests().size(), refreshPaths.size());
    }

    // The sixteen requests go together. A failure assigns nothing and keeps the text of
    // the first failing request in the console's order (not of the first to arrive); the
    // call completes. A backend without driver applications is no failure.
    void refreshAllFailures_data()
    {
        // Each row makes the paths in "failing" answer with the one "status", and the text is
        // built from the path, so "error" tells which request's failure was kept. "state" is the
        // old state for a real failure, and the new one with a single empty field where the
        // missing endpoint is tolerated.
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error"); // "" for none
        QTest::addColumn<QString>("state");

        QTest::newRow("eighth request fails")
            << QStringList { "admin/categories/" } << 500 << "admin/categories/ down" << oldState;
        QTest::newRow("first request fails")
            << QStringList { "admin/dashboard/" } << 503 << "admin/dashboard/ down" << oldState;
        QTest::newRow("last request fails")
            << QStringList { "admin/ad-campaigns/" } << 500 << "admin/ad-campaigns/ down" << oldState;
        // Brands come ninth in refreshPaths and campaigns sixteenth, so the brands' text is
        // expected even though the row names the campaigns first.
        QTest::newRow("two fail: the earlier one's text")
            << QStringList { "admin/ad-campaigns/", "admin/brands/" } << 500 << "admin/brands/ down"
            << oldState;
        QTest::newRow("driver applications 500") << QStringList { "admin/driver-applications/" } << 500
                                                 << "admin/driver-applications/ down" << oldState;
        // A 404 here means the backend does not offer the endpoint. The refresh succeeds, no error
        // is kept, and the fourteenth field is empty: the old list is replaced by nothing instead
        // of being left in place.
        QTest::newRow("no driver applications on this backend")
            << QStringList { "admin/driver-applications/" } << 404 << ""
            << "2|new|new|new|new|new|new|new|new|new|new|new|new||new|new";
        QTest::newRow("driver applications 501")
            << QStringList { "admin/driver-applications/" } << 501 << ""
            << "2|new|new|new|new|new|new|new|new|new|new|new|new||new|new";
        // Both paths answer 501, but only the one for driver applications is tolerated. Had it
        // counted as a failure, its text would win, since it stands fourteenth and delivery zones
        // fifteenth. The status alone therefore does not decide; the list it belongs to does too.
        QTest::newRow("driver applications 501 and a later failure")
            << QStringList { "admin/driver-applications/", "admin/delivery-zones/" } << 501
            << "admin/delivery-zones/ down" << oldState;
        // Campaigns are tolerated in the same way, here with 405. They are the last field, so the
        // expected state ends in a bare "|".
        QTest::newRow("no campaigns on this backend")
            << QStringList { "admin/ad-campaigns/" } << 405 << ""
            << "2|new|new|new|new|new|new|new|new|new|new|new|new|new|new|";
    }

    void refreshAllFailures()
    {
        QFETCH(QStringList, failing);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, state);
        Admin f;
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        // Registered after serveAll() so that these replies replace the good ones for the failing
        // paths. The other lists still answer "new", which makes an assignment from a partly
        // failed refresh visible in the state.
        for (const QString &path : failing)
            f.backend.on("GET", path, Reply::error(status, path + QStringLiteral(" down")));
        // The task must finish without an exception even when requests failed; callers learn of
        // the failure from errorMessage().
        QVERIFY(!failureOf(f.provider.refreshAll()));
        // Every request is asked once (a 404 GET retries once).
        QCOMPARE(f.backend.requestCount(), refreshPaths.size() + (status == 404 ? 1 : 0));
        QCOMPARE(f.state(), state);
        QCOMPARE(f.provider.errorMessage().value_or(QString()), error);
        // Start and end, the same two notifications as for a refresh that succeeds. A failure must
        // not add a third one or leave the loading flag set.
        QCOMPARE(f.log.count(), 2);
        QVERIFY(!f.provider.isLoading());
    }

    // All sixteen are asked at once; while the first in order is still out, the fifteen
    // answers that came change nothing; a second refresh meanwhile waits for the first
    // and asks nothing.
    void refreshAllAsksTogetherOnce()
    {
        Admin f;
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        // Holding the very first request in the order catches a provider that stores answers as it
        // goes through them, and one that sends the next request only after the previous answer.
        f.backend.hold("GET", "admin/dashboard/");
        // QCoro tasks start running when called, so both refreshes are under way before either is
        // awaited. The second finds the first still out.
        QCoro::Task<> first = f.provider.refreshAll();
        QCoro::Task<> second = f.provider.refreshAll();
        QVERIFY(f.backend.waitForRequests(int(refreshPaths.size())));
        QCOMPARE(f.backend.heldCount(), 1);
        // Gives the fifteen answers that are not held time to arrive, so that the unchanged state
        // below means they were kept back and not merely late.
        QTest::qWait(20);
        QCOMPARE(f.state(), oldState);
        QVERIFY(f.provider.isLoading());
        f.backend.stopHolding("GET", "admin/dashboard/");
        runSync(std::move(first));
        runSync(std::move(second));
        // Still sixteen and not thirty-two: the second call shared the first one's requests. The
        // single loading and idle pair below covers both calls as well.
        QCOMPARE(f.backend.requestCount(), refreshPaths.size());
        QCOMPARE(f.state(), QStringLiteral("2|new|new|new|new|new|new|new|new|new|new|new|new|new|new|new"));
        QCOMPARE(f.log.seen(), (QStringList { "loading:-", "idle:-" }));
    }

    // A reset while a refresh is out: the old answers are not stored, and a refresh of
    // the new session asks afresh instead of waiting for the old one.
    void refreshAfterResetDoesNotJoinTheOldOne()
    {
        Admin f;
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        f.backend.hold("GET", "admin/dashboard/");
        QCoro::Task<> old = f.provider.refreshAll();
        QVERIFY(f.backend.waitForRequests(int(refreshPaths.size())));
        // The reset comes while the dashboard is still held, so the old refresh is certain to be
        // unfinished when its session ends.
        f.provider.reset();
        f.backend.stopHolding("GET", "admin/dashboard/");
        runSync(f.provider.refreshAll());
        // Sixteen requests of the old refresh plus sixteen of the new one, 32 in all. Joining the
        // old one would have left the count at 16.
        QCOMPARE(f.backend.requestCount(), 2 * refreshPaths.size());
        // The abandoned refresh still has to complete; whoever awaits it must not hang or get an
        // exception because of the reset.
        runSync(std::move(old));
        QCOMPARE(f.state(), QStringLiteral("2|new|new|new|new|new|new|new|new|new|new|new|new|new|new|new"));
    }

    // A refund decided while a refresh is out: the refresh's older list does not bring the
    // pending refund back; every other list is taken.
    void refreshAnsweredAfterAChangeKeepsTheChange()
    {
        Admin f;
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        // This record has the same id as the one already held, so ids cannot tell the two versions
        // apart. The status can: "pending" comes from the refresh, "approved" from the change.
        f.backend.on("GET", "admin/refunds/",
                     Reply::json(QJsonArray { withId("old", { { "status", "pending" } }) }));
        // PATCH and POST get the same answer, so the test does not depend on which of the two the
        // change uses.
        f.backend.on("PATCH", "**",
                     Reply::json(QJsonObject { { "data", withId("old", { { "status", "approved" } }) } }));
        f.backend.on("POST", "**",
                     Reply::json(QJsonObject { { "data", withId("old", { { "status", "approved" } }) } }));
        // Keeps the refresh open through a list that has nothing to do with refunds. The refund
        // list can thus be answered before the change and still be waiting to be stored when the
        // change is made.
        f.backend.hold("GET", "admin/coupons/");
        QCoro::Task<> refresh = f.provider.refreshAll();
        QVERIFY(f.backend.waitForRequests(int(refreshPaths.size())));
        // Runs to its end inside the open refresh. The approved record is put into the held list
        // at once, as the next check shows, and does not wait for the refresh.
        runSync(f.provider.updateRefund("old", "approved"));
        QCOMPARE(f.provider.refunds().constFirst().status, QStringLiteral("approved"));

        f.backend.stopHolding("GET", "admin/coupons/");
        runSync(std::move(refresh));
        QCOMPARE(f.provider.refunds().size(), 1);
        QCOMPARE(f.provider.refunds().constFirst().status, QStringLiteral("approved"));
        QVERIFY(!f.provider.errorMessage());
        // The fifth field, the refunds, stays "old" because that is the id in both answers; the
        // status checked above is the real proof. The fields around it are "new", so the refresh
        // gives up just the list that was changed meanwhile and not the whole answer.
        QCOMPARE(f.state(), QStringLiteral("2|new|new|new|old|new|new|new|new|new|new|new|new|new|new|new"));
    }

    // The catalogue page's three lists go together. Each list that answered is taken,
    // one that failed keeps its value, and the failure recorded is the first in the
    // order categories, merchants, brands (not the first to arrive).
    void loadCatalogue_data()
    {
        // Unlike a full refresh, a failure here costs only the list it belongs to. In the row with
        // two failures the merchants still become "new", giving "old|new|old".
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QString>("lists"); // categories|merchants|brands afterwards
        QTest::addColumn<QString>("error"); // "" for none

        QTest::newRow("all answer") << QStringList {} << "new|new|new"
                                    << "";
        QTest::newRow("categories fail") << QStringList { "admin/categories/" } << "old|new|new"
                                         << "admin/categories/ down";
        QTest::newRow("merchants fail") << QStringList { "admin/merchants/" } << "new|old|new"
                                        << "admin/merchants/ down";
        QTest::newRow("brands fail") << QStringList { "admin/brands/" } << "new|new|old"
                                     << "admin/brands/ down";
        QTest::newRow("brands and categories fail: the categories' text")
            << QStringList { "admin/brands/", "admin/categories/" } << "old|new|old"
            << "admin/categories/ down";
    }

    void loadCatalogue()
    {
        QFETCH(QStringList, failing);
        QFETCH(QString, lists);
        QFETCH(QString, error);
        Admin f;
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        for (const QString &path : failing)
            f.backend.on("GET", path, Reply::error(500, path + QStringLiteral(" down")));
        // The failing requests answer first, so an answer's arrival does not decide the text.
        f.backend.hold("GET", "admin/categories/");
        // All three requests must be out before the hold ends, otherwise waiting for three below
        // would fail. The categories then answer last, yet their text is still expected when the
        // brands failed as well.
        QCoro::Task<> load = f.provider.loadCatalogue();
        QVERIFY(f.backend.waitForRequests(3));
        f.backend.stopHolding("GET", "admin/categories/");
        QVERIFY(!failureOf(std::move(load)));
        QStringList asked = pathsOf(f.backend.requests());
        asked.sort();
        // Sorted by name, because the order in which the three reach the backend is not part of
        // what is promised.
        QCOMPARE(asked, (QStringList { "admin/brands/", "admin/categories/", "admin/merchants/" }));
        QCOMPARE(QStringList({ idsOf(f.provider.categories()), idsOf(f.provider.merchants()),
                               idsOf(f.provider.brands()) })
                     .join(u'|'),
                 lists);
        QCOMPARE(f.provider.errorMessage().value_or(QString()), error);
        // Three lists, one start and one end. The error is already set when the closing
        // notification goes out, so a listener can show it without waiting for another.
        QCOMPARE(f.log.seen(), (QStringList { "loading:-", "idle:" + (error.isEmpty() ? "-" : error) }));
    }

    // A second load while one is out waits for it and asks nothing; after a reset a load
    // asks afresh and the old answers are not stored.
    void loadCatalogueAsksOnce()
    {
        Admin f;
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        // Only the brands are held; categories and merchants are free to answer at once.
        f.backend.hold("GET", "admin/brands/");
        QCoro::Task<> first = f.provider.loadCatalogue();
        QCoro::Task<> second = f.provider.loadCatalogue();
        QVERIFY(f.backend.waitForRequests(3));
        QTest::qWait(20);
        QCOMPARE(f.backend.requestCount(), 3);
        // The categories' answer has had time to come but is not stored yet: the lists are taken
        // once the last of the three has answered. A failure keeps one list back, but a slow
        // answer keeps back all of them.
        QCOMPARE(idsOf(f.provider.categories()), QStringLiteral("old"));
        f.backend.stopHolding("GET", "admin/brands/");
        runSync(std::move(first));
        runSync(std::move(second));
        QCOMPARE(f.backend.requestCount(), 3);
        QCOMPARE(idsOf(f.provider.brands()), QStringLiteral("new"));

        f.backend.clearRequests();
        f.backend.hold("GET", "admin/brands/");
        QCoro::Task<> old = f.provider.loadCatalogue();
        QVERIFY(f.backend.waitForRequests(3));
        // From here on the load still out belongs to the old session. The next load must send its
        // own three requests, which makes 6 since the requests were last cleared.
        f.provider.reset();
        f.backend.stopHolding("GET", "admin/brands/");
        runSync(f.provider.loadCatalogue());
        QCOMPARE(f.backend.requestCount(), 6);
        runSync(std::move(old));
        QCOMPARE(idsOf(f.provider.categories()), QStringLiteral("new"));
    }

    // The four audience lists are taken as a whole or not at all, in contrast to the catalogue:
    // one failure among them keeps the old value of each, even of those that answered well.
    void broadcastAudienceAllOrNothing()
    {
        Admin f;
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        for (const char *path :
             { "admin/customers/", "admin/merchants/", "admin/drivers/", "admin/order-companies/" })
            f.backend.hold("GET", path);
        f.backend.on("GET", "admin/drivers/", Reply::error(500, "Drivers down"));
        QCoro::Task<> load = f.provider.loadBroadcastAudience();
        // All four are asked before any answers.
        QVERIFY(f.backend.waitForRequests(4));
        QCOMPARE(f.backend.heldCount(), 4);
        // Lets one good and one failed answer through while two are still out, so the failure is
        // known before the load is complete. Waiting for the held count to fall from 4 to 2 makes
        // sure both have left before the rest follow.
        f.backend.release("GET", "admin/customers/");
        f.backend.release("GET", "admin/drivers/");
        QVERIFY(waitUntil([&] { return f.backend.heldCount() == 2; }));
        f.backend.releaseAll();
        QVERIFY(!failureOf(std::move(load)));
        // Ends the holds themselves, so that the second load below is answered straight away.
        for (const char *path :
             { "admin/customers/", "admin/merchants/", "admin/drivers/", "admin/order-companies/" })
            f.backend.stopHolding("GET", path);
        QCOMPARE(f.state(), oldState);
        QCOMPARE(f.provider.errorMessage(), std::optional<QString>(QStringLiteral("Drivers down")));

        // Puts a good answer back for the drivers, which failed above. The same provider is used
        // on purpose, to show that a good load clears the error left by the failed one.
        f.serveAll(QStringLiteral("new"));
        runSync(f.provider.loadBroadcastAudience());
        // New are the second and third fields (customers, merchants) and the twelfth and
        // thirteenth (drivers, order companies). The dashboard stays 1 and the other lists "old",
        // since this load does not ask for them.
        QCOMPARE(f.state(), QStringLiteral("1|new|new|old|old|old|old|old|old|old|old|new|new|old|old|old"));
        QVERIFY(!f.provider.errorMessage());
    }

    // Two audience loads whose answers cross: the first one's late answer, good or
    // failed, neither replaces the second's lists nor leaves an error behind.
    void overtakenAudienceAnswerIsDropped_data()
    {
        QTest::addColumn<bool>("lateFails");
        QTest::newRow("late answer") << false;
        QTest::newRow("late failure") << true;
    }

    void overtakenAudienceAnswerIsDropped()
    {
        QFETCH(bool, lateFails);
        Admin f;
        f.loadOld();
        f.serveAll(QStringLiteral("new"));
        // The delayed reply is used once, for the first load's request. The second load gets the
        // standing "new" answer and overtakes it by up to 300 ms.
        if (lateFails)
            f.backend.once("GET", "admin/customers/",
                           Reply::error(500, "Too late").withDelay(std::chrono::milliseconds(300)));
        else
            f.backend.once(
                "GET", "admin/customers/",
                Reply::json(QJsonArray { withId("late") }).withDelay(std::chrono::milliseconds(300)));
        QCoro::Task<> first = f.provider.loadBroadcastAudience();
        // All four of the first load's requests must be in before the second load starts;
        // otherwise the second could take the delayed reply and the two would not cross.
        QVERIFY(f.backend.waitForRequests(4));
        // Audience loads do not join one already running as refreshes do. The second sends its own
        // requests and, being the latest, is the one whose answers count.
        runSync(f.provider.loadBroadcastAudience());
        QCOMPARE(idsOf(f.provider.customers()), QStringLiteral("new"));
        // Waits for the late answer to arrive before looking again. The lists, the error and the
        // loading flag must then be as the second load left them.
        QVERIFY(!failureOf(std::move(first)));
        QCOMPARE(idsOf(f.provider.customers()), QStringLiteral("new"));
        QCOMPARE(idsOf(f.provider.drivers()), QStringLiteral("new"));
        QVERIFY(!f.provider.errorMessage());
        QVERIFY(!f.provider.isLoading());
    }

    // What a change does to its list, and what it reloads afterwards.
    void patches_data()
    {
        // "loaded" is the list before the change and "answer" is the server's reply to it.
        // "result" therefore shows where the provider puts the returned record, without the list
        // being loaded again.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonArray>("loaded");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("result"); // the list's ids after the change
        QTest::addColumn<QString>("reloaded"); // the further request, "" for none

        // The names mix cases on purpose. Compared by character code, "Delta" would come before
        // "alpha" and "charlie" after both; ignoring case gives alpha, charlie, Delta, hence "b1
        // b3 b2" for either spelling of the new brand.
        const QJsonArray brands { withId("b1", { { "name", "alpha" } }),
                                  withId("b2", { { "name", "Delta" } }) };
        QTest::newRow("create brand in lower case sorts among capitals")
            << "createBrand" << brands << withId("b3", { { "name", "charlie" } }) << "b1 b3 b2"
            << "";
        QTest::newRow("create brand in capitals")
            << "createBrand" << brands << withId("b3", { { "name", "CHARLIE" } }) << "b1 b3 b2"
            << "";
        QTest::newRow("rename brand moves it")
            << "updateBrand" << brands << withId("b1", { { "name", "zulu" } }) << "b2 b1"
            << "";
        // Sort orders 1 and 5 leave room on both sides: a new 0 goes in front, and c1 raised to 9
        // moves behind c2. The record with 0 is named "Z", so sorting by name, or taking 0 as "not
        // set" and putting it last, would fail the row.
        const QJsonArray categories { withId("c1", { { "sort_order", 1 }, { "name_en", "A" } }),
                                      withId("c2", { { "sort_order", 5 }, { "name_en", "B" } }) };
        QTest::newRow("category with sort order 0 goes first")
            << "createCategory" << categories << withId("c3", { { "sort_order", 0 }, { "name_en", "Z" } })
            << "c3 c1 c2"
            << "";
        QTest::newRow("category moved by its new sort order")
            << "updateCategory" << categories << withId("c1", { { "sort_order", 9 } }) << "c2 c1"
            << "";
        QTest::newRow("coupon put first")
            << "createCoupon" << QJsonArray { withId("k1") } << withId("k2") << "k2 k1"
            << "";
        // A record that is not in the held list is not added to it. The change did happen on the
        // server, though, so the dashboard figures are still fetched again.
        QTest::newRow("refund not listed: list unchanged, dashboard still reloaded")
            << "updateRefund" << QJsonArray { withId("r1") } << withId("r9") << "r1"
            << "admin/dashboard/";
        QTest::newRow("refund replaced") << "updateRefund" << QJsonArray { withId("r1"), withId("r2") }
                                         << withId("r2", { { "status", "approved" } }) << "r1 r2"
                                         << "admin/dashboard/";
        // The id d1 is in the list twice. Removing just the first match would leave "d2 d1".
        QTest::newRow("delete driver removes every copy, no reload")
            << "deleteDriver" << QJsonArray { withId("d1"), withId("d2"), withId("d1") } << QJsonObject {}
            << "d2"
            << "";
        QTest::newRow("review application reloads drivers, not the dashboard")
            << "reviewDriverApplication" << QJsonArray { withId("a1") }
            << withId("a1", { { "status", "approved" } }) << "a1"
            << "admin/drivers/";
        // This row and the next change the same list but differ in what follows: a ban sends no
        // further request, an update fetches the dashboard.
        QTest::newRow("ban merchant: no dashboard")
            << "banMerchant" << QJsonArray { withId("m1") } << withId("m1") << "m1"
            << "";
        QTest::newRow("update merchant reloads the dashboard")
            << "updateMerchant" << QJsonArray { withId("m1") } << withId("m1") << "m1"
            << "admin/dashboard/";
    }

    void patches()
    {
        QFETCH(QString, operation);
        QFETCH(QJsonArray, loaded);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, result);
        QFETCH(QString, reloaded);
        Admin f;
        // One wildcard answer serves whichever list the operation loads. The dashboard needs its
        // own route because it is an object, and its 5 marks a reload.
        f.backend.on("GET", "**", Reply::json(loaded));
        f.backend.on("GET", "admin/dashboard/", Reply::json(dashboardJson(5)));
        f.backend.on("PATCH", "**", Reply::json(QJsonObject { { "data", answer } }));
        f.backend.on("POST", "**", Reply::json(QJsonObject { { "data", answer } }));
        f.backend.on("DELETE", "**", Reply::empty());

        QString list;
        if (operation == u"createBrand" || operation == u"updateBrand") {
            runSync(f.provider.loadBrands());
            // The arguments differ from the reply on purpose. The name sent is "x", which would
            // sort last, while the rows expect the place of the name in the answer: the provider
            // must store what the server returned and not what was typed.
            runSync(operation == u"createBrand" ? f.provider.createBrand("", "x", "active")
                                                : f.provider.updateBrand("b1", "", "x", "active"));
            list = idsOf(f.provider.brands());
        } else if (operation == u"createCategory" || operation == u"updateCategory") {
            runSync(f.provider.loadCategories());
            runSync(operation == u"createCategory"
                        ? f.provider.createCategory("a", "k", "e", "s", 0, true)
                        : f.provider.updateCategory("c1", "a", "k", "e", "s", 9, true));
            list = idsOf(f.provider.categories());
        } else if (operation == u"createCoupon") {
            runSync(f.provider.loadCoupons());
            runSync(f.provider.createCoupon("EID", "fixed", 0, true));
            list = idsOf(f.provider.coupons());
        } else if (operation == u"updateRefund") {
            runSync(f.provider.loadRefunds());
            runSync(f.provider.updateRefund(answer.value("id").toString(), "approved"));
            list = idsOf(f.provider.refunds());
            // Two refunds are held only in the row that replaces r2, so the last one must be
            // approved there. In the other row the list holds r1 alone, loaded without a status,
            // and it must stay that way.
            QCOMPARE(f.provider.refunds().constLast().status,
                     f.provider.refunds().size() == 2 ? QStringLiteral("approved") : QString());
        } else if (operation == u"deleteDriver") {
            runSync(f.provider.loadDrivers());
            runSync(f.provider.deleteDriver("d1"));
            list = idsOf(f.provider.drivers());
        } else if (operation == u"reviewDriverApplication") {
            runSync(f.provider.loadDriverApplications());
            runSync(f.provider.reviewDriverApplication("a1", "approve", ""));
            list = idsOf(f.provider.driverApplications());
        } else {
            // Takes the two merchant operations; an operation name not listed above would also end
            // up here and run updateMerchant.
            runSync(f.provider.loadMerchants());
            runSync(operation == u"banMerchant" ? f.provider.banMerchant("m1")
                                                : f.provider.updateMerchant("m1", "approved", "verified"));
            list = idsOf(f.provider.merchants());
        }
        QCOMPARE(list, result);
        const RecordedRequest last = f.backend.lastRequest();
        // The change itself is a PATCH, POST or DELETE, so a GET as the last request means a
        // reload followed. With no reload the expression gives an empty string, which matches the
        // "" in the row.
        QCOMPARE(last.method == u"GET" ? pathsOf({ last }).constFirst() : QString(), reloaded);
        // This test never loads the dashboard directly, so its count is still 0 unless the change
        // fetched it, and then it is 5.
        QCOMPARE(f.provider.dashboard().ordersTotal, reloaded == u"admin/dashboard/" ? 5 : 0);
        QVERIFY(!f.provider.errorMessage());
    }

    // A change the server made stays a success when the reload after it fails; the
    // reload's failure is kept in the error text. A refused change raises and keeps
    // every list.
    void changeThenReload_data()
    {
        // "raised" separates the two kinds of failure: a refused change reaches the caller as an
        // exception, while a failed reload after a successful change shows in "error" alone.
        // "requests" counts the change and its reload, so 2 for a change that was made and 1 for a
        // refused one.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Reply>("change");
        QTest::addColumn<Reply>("reload");
        QTest::addColumn<bool>("raised");
        QTest::addColumn<QString>("status"); // of the listed record afterwards
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requests");

        // Carries the status under two names because shipments are checked through currentStatus
        // and the other lists through status.
        const Reply approved = Reply::json(QJsonObject {
            { "data", withId("x1", { { "status", "approved" }, { "current_status", "approved" } }) } });
        const Reply refused = Reply::error(400, "Not allowed");
        const Reply reloadFails = Reply::error(500, "Reload failed");
        // Six operations with three outcomes each give 18 rows. In the rows with a plain Reply()
        // that value is not served; the test body then sets up a good reload itself.
        for (const char *operation : { "updateRefund", "updatePayout", "updateSupportTicket",
                                       "updateShipment", "updateMerchant", "reviewDriverApplication" }) {
            QTest::addRow("%s, reload fine", operation)
                << operation << approved << Reply() << false << "approved"
                << "" << 2;
            QTest::addRow("%s, reload fails", operation)
                << operation << approved << reloadFails << false << "approved"
                << "Reload failed" << 2;
            QTest::addRow("%s refused", operation) << operation << refused << Reply() << true << "pending"
                                                   << "Not allowed" << 1;
        }
    }

    void changeThenReload()
    {
        QFETCH(QString, operation);
        QFETCH(Reply, change);
        QFETCH(Reply, reload);
        QFETCH(bool, raised);
        QFETCH(QString, status);
        QFETCH(QString, error);
        QFETCH(int, requests);
        Admin f;
        // The same pending record goes into every list, so each operation can work on x1 whatever
        // list it belongs to.
        const QJsonArray listed { withId("x1",
                                         { { "status", "pending" }, { "current_status", "pending" } }) };
        for (const QString &path : refreshPaths.mid(1))
            f.backend.on("GET", path, Reply::json(listed));
        f.backend.on("GET", "admin/dashboard/", Reply::json(dashboardJson(1)));
        runSync(f.provider.refreshAll());
        QCOMPARE(f.provider.dashboard().ordersTotal, 1);
        // The setup refresh sent sixteen requests and notified as well; both are dropped so that
        // the counts below belong to the change alone.
        f.backend.clearRequests();
        f.log.clear();
        // Reviewing an application is followed by a reload of the drivers, the other five
        // operations by one of the dashboard. The failing reply has to go on the right path or the
        // reload would succeed.
        const bool drivers = operation == u"reviewDriverApplication";
        if (reload.status == 500)
            f.backend.on("GET", drivers ? "admin/drivers/" : "admin/dashboard/", reload);
        else
            f.backend.on("GET", "admin/dashboard/", Reply::json(dashboardJson(2)));
        f.backend.on("PATCH", "**", change);

        std::exception_ptr failure;
        QString listedStatus;
        if (operation == u"updateRefund") {
            failure = failureOf(f.provider.updateRefund("x1", "approved"));
            listedStatus = f.provider.refunds().constFirst().status;
        } else if (operation == u"updatePayout") {
            failure = failureOf(f.provider.updatePayout("x1", "approved", "TX", ""));
            listedStatus = f.provider.payouts().constFirst().status;
        } else if (operation == u"updateSupportTicket") {
            failure = failureOf(f.provider.updateSupportTicket("x1", "approved", "low"));
            listedStatus = f.provider.supportTickets().constFirst().status;
        } else if (operation == u"updateShipment") {
            // No status is sent at all, yet "approved" is expected when the change is accepted:
            // the listed record comes from the server's answer.
            failure = failureOf(f.provider.updateShipment("x1", "", std::nullopt));
            listedStatus = f.provider.shipments().constFirst().currentStatus;
        } else if (operation == u"updateMerchant") {
            failure = failureOf(f.provider.updateMerchant("x1", "approved", "verified"));
            listedStatus = f.provider.merchants().constFirst().status;
        } else {
            failure = failureOf(f.provider.reviewDriverApplication("x1", "approve", ""));
            listedStatus = f.provider.driverApplications().constFirst().status;
        }
        // An empty exception pointer means the operation completed. It must be empty when only the
        // reload failed, or a caller might repeat a change the server has already made.
        QCOMPARE(bool(failure), raised);
        QCOMPARE(listedStatus, status);
        QCOMPARE(f.provider.errorMessage().value_or(QString()), error);
        QCOMPARE(f.backend.requestCount(), requests);
        // The change and its reload share one start and one end notification, so listeners do not
        // see the provider go idle between the two.
        QCOMPARE(f.log.count(), 2);
        QVERIFY(!f.provider.isLoading());
        // The count moves from 1 to 2 only if the change was accepted and the reload answered. A
        // refused change sends no reload and a failed one stores nothing, so both leave 1. The
        // application review is left out because it does not fetch the dashboard.
        if (!drivers)
            QCOMPARE(f.provider.dashboard().ordersTotal, !raised && reload.status != 500 ? 2 : 1);
    }

    // Single lookups treat failure in two ways. The activity list comes back empty with the error
    // recorded, while the customer detail raises and records it too. The order detail at the end
    // succeeds and thereby clears the error left by the one before.
    void lookups()
    {
        Admin f;
        f.backend.on("GET", "admin/users/u1/activity/", Reply::error(500, "Activity down"));
        QCOMPARE(runSync(f.provider.getCustomerActivity("u1")).size(), 0);
        QCOMPARE(f.provider.errorMessage(), std::optional<QString>(QStringLiteral("Activity down")));

        f.backend.on("GET", "admin/customers/u1/", Reply::error(403, "Customer not found"));
        const std::exception_ptr failure = failureOf(f.provider.getCustomerDetail("u1"));
        QVERIFY(failure);
        QCOMPARE(f.provider.errorMessage(), std::optional<QString>(QStringLiteral("Customer not found")));
        QVERIFY(!f.provider.isLoading());

        f.backend.on("GET", "admin/orders/o1/", Reply::json(QJsonObject { { "data", withId("o1") } }));
        QCOMPARE(runSync(f.provider.loadOrderDetail("o1")).id, QStringLiteral("o1"));
        QVERIFY(!f.provider.errorMessage());
    }

    void failedLoadKeepsListAndRecords()
    {
        Admin f;
        // Serves the first load only; the error registered further down answers the second. The
        // list must keep k1 from the first, and the load must end normally with the failure in the
        // error text.
        f.backend.once("GET", "admin/coupons/", Reply::json(QJsonArray { withId("k1") }));
        runSync(f.provider.loadCoupons());
        f.log.clear();
        f.backend.on("GET", "admin/coupons/", Reply::error(500, "Coupons down"));
        QVERIFY(!failureOf(f.provider.loadCoupons()));
        QCOMPARE(idsOf(f.provider.coupons()), QStringLiteral("k1"));
        QCOMPARE(f.log.seen(), (QStringList { "loading:-", "idle:Coupons down" }));
    }

    // Each list keeps its own load's failure: another operation failing meanwhile (a
    // dashboard reload after a change) is not the list's, a later good load clears it,
    // and a list counts as answered only once a load of it answered.
    void eachListKeepsItsOwnLoadFailure()
    {
        using Held = AdminProvider::Held;
        Admin f;
        QVERIFY(!f.provider.hasAnswered(Held::drivers));
        // An empty list is a valid answer. It must count as answered, so that a view can tell
        // "there are none" from "not loaded yet".
        f.backend.on("GET", "admin/drivers/", Reply::json(QJsonArray {}));
        f.backend.hold("GET", "admin/drivers/");
        f.backend.on("GET", "admin/dashboard/", Reply::error(500, "Dashboard down"));
        f.backend.on("PATCH", "admin/refunds/r1/", Reply::json(withId("r1")));
        auto drivers = f.provider.loadDrivers();
        QVERIFY(f.backend.waitForRequests("GET", "admin/drivers/", 1));
        // The change succeeds, but the dashboard reload after it fails while the drivers are still
        // held. This puts a foreign error into the shared errorMessage() before the drivers' load
        // ends.
        runSync(f.provider.updateRefund("r1", "approved"));
        f.backend.stopHolding("GET", "admin/drivers/");
        runSync(std::move(drivers));
        // The drivers' good answer does not wipe out a failure that came up while it was on its
        // way. The shared text keeps it, and loadError() shows that it belongs to the dashboard
        // and not to the drivers.
        QCOMPARE(f.provider.errorMessage(), std::optional<QString>("Dashboard down"));
        QVERIFY(!f.provider.loadError(Held::drivers));
        QVERIFY(f.provider.hasAnswered(Held::drivers));
        QCOMPARE(f.provider.loadError(Held::dashboard), std::optional<QString>("Dashboard down"));
        QVERIFY(!f.provider.hasAnswered(Held::dashboard));

        f.backend.on("GET", "admin/shipments/", Reply::error(503, "Shipments down"));
        runSync(f.provider.loadShipments());
        QCOMPARE(f.provider.loadError(Held::shipments), std::optional<QString>("Shipments down"));
        QVERIFY(!f.provider.hasAnswered(Held::shipments));
        // The shipments' failure must not spread to a list that answered earlier.
        QVERIFY(!f.provider.loadError(Held::drivers));
        f.backend.on("GET", "admin/shipments/", Reply::json(QJsonArray {}));
        runSync(f.provider.loadShipments());
        QVERIFY(!f.provider.loadError(Held::shipments));
        QVERIFY(f.provider.hasAnswered(Held::shipments));

        // A failed refresh: the failing list has its own failure, the figures the
        // refresh's; nothing else is marked.
        f.serveAll(QStringLiteral("new"));
        f.backend.on("GET", "admin/coupons/", Reply::error(503, "Coupons down"));
        runSync(f.provider.refreshAll());
        QCOMPARE(f.provider.loadError(Held::coupons), std::optional<QString>("Coupons down"));
        // The dashboard's own request was answered well here, yet it carries the coupons' text,
        // because the figures are missing on account of the refresh as a whole.
        QCOMPARE(f.provider.loadError(Held::dashboard), std::optional<QString>("Coupons down"));
        QVERIFY(!f.provider.loadError(Held::orders));
        // The orders did answer on the wire, but a failed refresh stores nothing, so for the
        // provider they are still unanswered. They have no failure of their own either.
        QVERIFY(!f.provider.hasAnswered(Held::orders));
        f.backend.on("GET", "admin/coupons/", Reply::json(QJsonArray {}));
        runSync(f.provider.refreshAll());
        QVERIFY(!f.provider.loadError(Held::dashboard));
        QVERIFY(f.provider.hasAnswered(Held::dashboard) && f.provider.hasAnswered(Held::orders));

        // A new user starts with nothing answered and no failures.
        f.provider.reset();
        // The coupons had failed and later loaded well, the orders had been answered; the reset
        // must take back the answered mark, or the next user would see an empty list as a final
        // result.
        QVERIFY(!f.provider.hasAnswered(Held::orders));
        QVERIFY(!f.provider.loadError(Held::coupons));
    }
};

// The moc include below has to stay after the class: the class is declared in this source file
// with Q_OBJECT, and the code moc generates for it needs the full declaration.
KESTOVA_TEST(AdminProviderTest)
#include "admin_provider_test.moc"
