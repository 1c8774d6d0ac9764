// A page whose load got no answer tells whose fault it was and tries again by itself:
// a server that stalls or says it is down is "not answering" (no offline banner: the
// network is fine), a missing network is "offline" (the banner); either way the page asks
// again after a growing wait, shows the failure meanwhile, and shows its content as soon
// as an answer comes, without a press. A refusal is not asked again, a page out of sight
// waits until it shows again, a closed page asks nothing, and the retry button still
// tries at once. The customer's order page stands for every page: they all show their
// loads through the same page states.
#include "providers/network_status_provider.h"
#include "services/network/api_client.h"
#include "support/test_registry.h"
#include "support_app/screenshot_helpers.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/orders_fixture.h"
#include "uis/widgets/common/load_retry.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/offline_banner.h"
#include "uis/widgets/common/page_states.h"
#include "utils/constants/route_names.h"

#include <QJsonObject>
#include <QPointer>
#include <QTest>

namespace pagestatesretrytest {

using namespace orderstest;
using testsupport::waitUntil;

namespace {

const QString orderPath = u"orders/o1/tracking/"_s;

// The order page's app with the retries' waits of the test (they are read when a page
// is made).
struct RetryApp : OrdersApp
{
    BackOff::Options savedWaits = LoadRetry::waits();
    OrderDetailScreen *screen = nullptr;

    explicit RetryApp(const QString &locale = u"en"_s,
                      BackOff::Options waits = { .first = 100ms, .longest = 400ms, .jitter = 0.2 })
        : OrdersApp(locale)
    {
        LoadRetry::setWaits(waits);
    }
    ~RetryApp() { LoadRetry::setWaits(savedWaits); }

    void start()
    {
        OrdersApp::start();
        // A stalled request gives up quickly here (20 s in the program).
        harness.read<ApiClient>().setTimeout(300ms);
    }
    void open()
    {
        harness.navigator().pushNamed(routenames::orderDetail, u"o1"_s);
        harness.settle();
        screen = harness.currentPage<OrderDetailScreen>();
    }
    PageStates *states() { return screen->findChild<PageStates *>(); }
    PageStates::State state() { return states()->state(); }
    bool waitFor(PageStates::State wanted)
    {
        return waitUntil([&] { return state() == wanted; }, 10s);
    }
    NetworkErrorWidget *error() { return states()->errorView(); }
    int asked() { return backend().requestCount(u"GET"_s, orderPath); }
    bool bannerShown() { return shows(u"offlineBanner"_s); }
    ConnectionState connection() { return harness.read<NetworkStatusProvider>().state(); }
    void answerWithTheOrder() { backend().on(u"GET"_s, orderPath, Reply::json(orderJson(u"o1"_s))); }
};

} // namespace

class PageStatesRetryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The case: the server stalls while the order page opens, then answers again.
    void aStalledServerIsNotOfflineAndThePageComesBackByItself()
    {
        RetryApp f;
        f.start();
        f.backend().hold(u"GET"_s, orderPath);
        f.answerWithTheOrder();
        f.open();
        QVERIFY(f.waitFor(PageStates::State::failed));
        QCOMPARE(f.error()->message(), f.t(u"server_not_answering"_s));
        QVERIFY(f.error()->isRetryingNoteShown());
        QCOMPARE(f.connection(), ConnectionState::serverNotAnswering);
        QVERIFY(!f.bannerShown());

        // Still stalled: it asks again by itself, and the failure stays on screen (not
        // the skeleton) while the retry waits for its answer.
        const int asked = f.asked();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, orderPath, asked + 1));
        f.harness.settle();
        QCOMPARE(f.state(), PageStates::State::failed);
        QVERIFY(f.error()->isRetryingNoteShown());

        // The server answers again: the order shows without a press, and nothing says
        // offline.
        f.backend().stopHolding(u"GET"_s, orderPath);
        QVERIFY(f.waitFor(PageStates::State::content));
        QVERIFY(!f.states()->isRetryingByItself());
        QCOMPARE(f.connection(), ConnectionState::connected);
        QVERIFY(!f.bannerShown());
    }

    // Without a network the page and the banner say offline; the page still comes back
    // by itself when the network does, and the banner goes.
    void noNetworkIsStillOffline()
    {
        RetryApp f;
        f.start();
        f.harness.setNetworkPresent(false);
        f.backend().on(u"GET"_s, orderPath, Reply::drop());
        f.open();
        QVERIFY(f.waitFor(PageStates::State::failed));
        QCOMPARE(f.error()->message(), f.t(u"server_unreachable"_s));
        QVERIFY(waitUntil([&] { return f.bannerShown(); }));
        QVERIFY(f.error()->isRetryingNoteShown());

        f.harness.setNetworkPresent(true);
        f.answerWithTheOrder();
        QVERIFY(f.waitFor(PageStates::State::content));
        QVERIFY(waitUntil([&] { return !f.bannerShown(); }));
    }

    // A list its page follows only once the page shows its content (a tab of a console)
    // first looks at its load when that load has already ended. A failure with a request
    // left unanswered since the list was made is tried again by itself; a list made after
    // that request leaves its failure to the user's retry, as after a refusal.
    void aListFollowedOnlyOnceItsPageShowsStillTriesAgain()
    {
        RetryApp f;
        f.start();
        f.answerWithTheOrder();
        f.open();
        QVERIFY(f.waitFor(PageStates::State::content));
        int retries = 0;
        auto *madeBefore = new PageStates(f.screen);
        madeBefore->setOnRetry([&retries] { ++retries; });
        madeBefore->show();

        // A request gets no answer, then the server answers again.
        auto &client = f.harness.read<ApiClient>();
        f.backend().hold(u"GET"_s, "stalled/");
        f.backend().on(u"GET"_s, "stalled/", Reply::json(QJsonObject {}));
        bool failed = false;
        try {
            runSync(client.getMap(u"stalled/"_s));
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(waitUntil([&] { return f.connection() == ConnectionState::serverNotAnswering; }));
        f.backend().on(u"GET"_s, "answered/", Reply::json(QJsonObject {}));
        runSync(client.getMap(u"answered/"_s));
        QVERIFY(waitUntil([&] { return f.connection() == ConnectionState::connected; }));

        int laterRetries = 0;
        auto *madeAfter = new PageStates(f.screen);
        madeAfter->setOnRetry([&laterRetries] { ++laterRetries; });
        madeAfter->show();

        const PageStates::Load failure { .started = true, .error = f.t(u"server_not_answering"_s) };
        QCOMPARE(madeBefore->follow(failure), PageStates::State::failed);
        QCOMPARE(madeAfter->follow(failure), PageStates::State::failed);
        QVERIFY(madeBefore->isRetryingByItself());
        QVERIFY(madeBefore->errorView()->isRetryingNoteShown());
        QVERIFY(!madeAfter->isRetryingByItself());
        QVERIFY(waitUntil([&] { return retries > 0; }, 5s));
        QCOMPARE(laterRetries, 0);
    }

    // Only a failure that no answer came for is tried again: a refusal or a fault of the
    // server's own is answered the same next time, and waits for the user's retry.
    void whichFailuresAreTriedAgain_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection drops
        QTest::addColumn<bool>("byItself");
        QTest::newRow("dropped") << 0 << true;
        QTest::newRow("bad gateway") << 502 << true;
        QTest::newRow("unavailable") << 503 << true;
        QTest::newRow("gateway time-out") << 504 << true;
        QTest::newRow("server fault") << 500 << false;
        QTest::newRow("forbidden") << 403 << false;
        QTest::newRow("too many requests") << 429 << false;
    }

    void whichFailuresAreTriedAgain()
    {
        QFETCH(int, status);
        QFETCH(bool, byItself);
        // Long waits: the verdict is read before any retry is due.
        RetryApp f(u"en"_s, { .first = 30s, .longest = 60s, .jitter = 0 });
        f.start();
        f.backend().on(u"GET"_s, orderPath, status ? Reply::error(status, u"No."_s) : Reply::drop());
        f.open();
        QVERIFY(f.waitFor(PageStates::State::failed));
        f.harness.settle();
        QCOMPARE(f.states()->isRetryingByItself(), byItself);
        QCOMPARE(f.error()->isRetryingNoteShown(), byItself);
        QVERIFY(!f.bannerShown());
    }

    // A page out of sight asks nothing: closed, never again; under another page, not
    // until it is back on top, and then at once.
    void outOfSightItWaits_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed") << true;
        QTest::newRow("covered") << false;
    }

    void outOfSightItWaits()
    {
        QFETCH(bool, closed);
        RetryApp f(u"en"_s, { .first = 1s, .longest = 1s, .jitter = 0 });
        f.start();
        f.backend().on(u"GET"_s, orderPath, Reply::error(503, u"Down for a moment."_s));
        f.open();
        QVERIFY(f.waitFor(PageStates::State::failed));
        QVERIFY(f.states()->isRetryingByItself());
        const QPointer<QWidget> page(f.screen);
        if (closed)
            f.harness.navigator().pop();
        else
            f.push(new QWidget);
        const int asked = f.asked();
        QTest::qWait(2500); // more than twice the wait
        QCOMPARE(f.asked(), asked);
        if (closed) {
            QVERIFY(waitUntil([&] { return page.isNull(); }));
            return;
        }
        QVERIFY(f.states()->isRetryingByItself());
        f.harness.navigator().pop();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, orderPath, asked + 1, 2s));
    }

    // The user's retry does not wait for the page's own: it asks at once, with the
    // loading view, and the page comes with the answer.
    void theRetryButtonStillTriesAtOnce()
    {
        RetryApp f(u"en"_s, { .first = 30s, .longest = 60s, .jitter = 0 });
        f.start();
        f.backend().on(u"GET"_s, orderPath, Reply::error(503, u"Down for a moment."_s));
        f.open();
        QVERIFY(f.waitFor(PageStates::State::failed));
        QVERIFY(f.states()->isRetryingByItself());
        f.answerWithTheOrder();
        const int asked = f.asked();
        f.backend().hold(u"GET"_s, orderPath);
        testsupport::click(f.error()->retryButton());
        QVERIFY(f.backend().waitForRequests(u"GET"_s, orderPath, asked + 1, 2s));
        QVERIFY(f.waitFor(PageStates::State::loading));
        f.backend().stopHolding(u"GET"_s, orderPath);
        QVERIFY(f.waitFor(PageStates::State::content));
    }

    // The failed page of a server that does not answer, and of a missing network (with
    // the banner), in each language and look.
    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        RetryApp f(locale, { .first = 60s, .longest = 60s, .jitter = 0 });
        f.setDark(dark);
        f.start();
        f.backend().on(u"GET"_s, orderPath, Reply::bytes("<html>503</html>", "text/html", 503));
        f.open();
        QVERIFY(f.waitFor(PageStates::State::failed));
        QVERIFY(!testsupport::grabLook(f.window(), u"page_server_not_answering"_s, locale, dark).isEmpty());

        f.harness.navigator().pop();
        f.harness.setNetworkPresent(false);
        f.backend().on(u"GET"_s, orderPath, Reply::drop());
        f.open();
        QVERIFY(f.waitFor(PageStates::State::failed));
        QVERIFY(waitUntil([&] { return f.bannerShown(); }));
        QVERIFY(!testsupport::grabLook(f.window(), u"page_offline"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(PageStatesRetryTest)

} // namespace pagestatesretrytest
#include "page_states_retry_test.moc"
