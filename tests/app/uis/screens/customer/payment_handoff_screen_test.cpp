/*
 * Drives the payment hand-off page against a scripted backend and a URL launcher that records what
 * it is given. Handoff answers the start of a payment with one address and each status check with
 * whatever nextStatus holds at that moment, so a test moves the payment on by changing that field
 * while the page polls. Replies, holds and launcher settings for the first start must be in place
 * before open(), as opening the page starts the payment.
 */
#include "buying_fixture.h"
#include "providers/payments_provider.h"
#include "support/test_registry.h"
#include "toolkit/app_bar.h"
#include "uis/screens/customer/payment_handoff_screen.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"

#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace paymenthandoffscreentest {

using namespace customertest;
using namespace buyingtest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

struct Handoff : CustomerApp
{
    // Null until open(), which points it at the page just pushed; a second open() moves it to the
    // new page.
    PaymentHandoffScreen *screen = nullptr;
    QString nextStatus = u"pending"_s;

    explicit Handoff(const QString &paymentUrl = u"https://pay.example/p/1"_s,
                     const QString &locale = u"en"_s)
        : CustomerApp(u"customer"_s, locale)
    {
        backend().on(u"POST"_s, u"payments/initiate/"_s,
                     Reply::json(QJsonObject { { "payment_url", paymentUrl } }, 201));
        // The lambda captures this and reads nextStatus on each request, so a change made in the
        // middle of a test shows in the next check.
        backend().on(u"GET"_s, u"payments/status/*/"_s, [this](const testsupport::RecordedRequest &) {
            return Reply::json(QJsonObject { { "status", nextStatus } });
        });
    }

    void open()
    {
        // open() may run twice in one test, and the screenshots start the app themselves after
        // choosing the theme, so a running app is left as it is.
        if (!harness.isStarted())
            start();
        // Set before the page is pushed, so that the polling it starts already runs at this pace.
        // closingThePageStopsThePolling counts on it: its 400 ms are eight of these intervals.
        harness.read<PaymentsProvider>().setPollingInterval(std::chrono::milliseconds(50));
        harness.navigator().pushNamed(routenames::paymentHandoff,
                                      QVariantMap { { u"orderId"_s, u"o-1"_s }, { u"gateway"_s, u"fib"_s } });
        harness.settle();
        screen = harness.currentPage<PaymentHandoffScreen>();
        QVERIFY(screen);
    }
    bool showing(const QString &name) { return shown(screen->findChild<QWidget *>(name)); }
    PaymentsProvider &payments() { return harness.read<PaymentsProvider>(); }
};

} // namespace

class PaymentHandoffScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two different words mean success. The last row takes a status that is neither success nor
    // failure, which must still end the polling.
    void pollingToTheFinalStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("view");
        QTest::newRow("success") << u"success"_s << u"paymentHandoffSuccess"_s;
        QTest::newRow("paid") << u"paid"_s << u"paymentHandoffSuccess"_s;
        QTest::newRow("failed") << u"failed"_s << u"paymentHandoffFailed"_s;
        QTest::newRow("unknown final status") << u"refunded"_s << u"paymentHandoffEnded"_s;
    }

    void pollingToTheFinalStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, view);
        Handoff f;
        f.open();
        // The launch is compared below without a wait, so the awaiting view may come up only once
        // the address has been handed to the launcher.
        QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffAwaiting"_s); }));
        QCOMPARE(f.harness.channels().urlLauncher.launched(), QStringList { u"https://pay.example/p/1"_s });
        const QJsonObject body
            = f.backend().requests(u"POST"_s, u"payments/initiate/"_s).first().jsonObject();
        QCOMPARE(body.value("order_id").toString(), u"o-1"_s);
        QCOMPARE(body.value("gateway").toString(), u"fib"_s);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, u"payments/status/*/"_s, 1));
        QVERIFY(f.showing(u"paymentHandoffCancel"_s));
        f.nextStatus = status;
        QVERIFY(waitUntil([&] { return f.showing(view); }));
        // No wait here: polling must already be off when the final view shows.
        QVERIFY(!f.payments().isPolling());
        // The title bar names what the view shows.
        if (view != u"paymentHandoffSuccess"_s)
            QCOMPARE(f.screen->findChild<AppBar *>(u"paymentHandoffFailedBar"_s)->title(),
                     view == u"paymentHandoffEnded"_s ? u"Payment ended"_s : u"Payment Failed"_s);
        if (view == u"paymentHandoffEnded"_s) {
            // Never an endless wait: a retry and the way back to the order.
            QVERIFY(f.showing(u"paymentHandoffEndedRetry"_s));
            QVERIFY(f.showing(u"paymentHandoffBackToOrder"_s));
            // The server sends the status in small letters and contains() is case-sensitive, so
            // the raw word would not pass.
            QVERIFY(
                f.screen->findChild<QLabel *>(u"paymentHandoffEndedText"_s)->text().contains(u"Refunded"_s));
            click(f.screen->findChild<QPushButton *>(u"paymentHandoffBackToOrder"_s));
            QVERIFY(waitUntil(
                [&] { return f.harness.navigator().findChildren<PaymentHandoffScreen *>().isEmpty(); }));
        }
        if (view == u"paymentHandoffFailed"_s) {
            // Try again: a new start; the failed view stays until the payment is open again.
            f.nextStatus = u"pending"_s;
            // Holding the reply freezes the page between the click and the new payment address,
            // which is when the failed view has to stay. The status went back to pending first, or
            // the new polling would end in failure again.
            f.backend().hold(u"POST"_s, u"payments/initiate/"_s);
            click(f.screen->findChild<PrimaryButton *>(u"paymentHandoffTryAgain"_s));
            // Two, because the count includes the request made by open().
            QVERIFY(f.backend().waitForRequests(u"POST"_s, u"payments/initiate/"_s, 2));
            f.harness.settle();
            QVERIFY(f.showing(u"paymentHandoffFailed"_s));
            f.backend().stopHolding(u"POST"_s, u"payments/initiate/"_s);
            QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffAwaiting"_s); }));
            QVERIFY(f.payments().isPolling());
        }
    }

    void closingThePageStopsThePolling()
    {
        Handoff f;
        f.open();
        QVERIFY(waitUntil([&] { return f.payments().isPolling(); }));
        f.harness.navigator().pop();
        QVERIFY(waitUntil([&] { return !f.payments().isPolling(); }));
        const int checks = f.backend().requestCount(u"GET"_s, u"payments/status/*/"_s);
        // Eight ticks' time: at most the check already on its way when the page closed
        // reaches the server, never a new one.
        QTest::qWait(400);
        // With 3 checks counted after the stop, 3 or 4 pass and 5 fails.
        QVERIFY(f.backend().requestCount(u"GET"_s, u"payments/status/*/"_s) <= checks + 1);
    }

    void cancelStopsThePollingBeforeLeaving()
    {
        Handoff f;
        f.open();
        QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffCancel"_s); }));
        click(f.screen->findChild<QPushButton *>(u"paymentHandoffCancel"_s));
        // Read straight after the click, without waiting for the page to go: cancelling itself
        // must stop the polling.
        QVERIFY(!f.payments().isPolling());
        QVERIFY(waitUntil(
            [&] { return f.harness.navigator().findChildren<PaymentHandoffScreen *>().isEmpty(); }));
    }

    // The provider is read from the harness and outlives the page, so the success of the first
    // visit could leak into the second.
    void anEarlierOutcomeIsNotShown()
    {
        Handoff f;
        f.nextStatus = u"success"_s;
        f.open();
        QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffSuccess"_s); }));
        f.harness.navigator().pop();
        f.harness.settle();
        f.nextStatus = u"pending"_s;
        // With the second start unanswered, a leftover outcome would stay in view; a quick reply
        // could hide it before the check.
        f.backend().hold(u"POST"_s, u"payments/initiate/"_s);
        f.open();
        QVERIFY(!f.showing(u"paymentHandoffSuccess"_s));
        QVERIFY(f.showing(u"paymentHandoffSecure"_s));
        f.backend().stopHolding(u"POST"_s, u"payments/initiate/"_s);
    }

    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QString();
        QTest::newRow("javascript") << u"javascript:alert(1)"_s;
        QTest::newRow("file") << u"file:///etc/passwd"_s;
        QTest::newRow("custom scheme") << u"fib://pay/1"_s;
    }

    void onlyWebAddressesAreOpened()
    {
        QFETCH(QString, url);
        Handoff f(url);
        f.open();
        // The backend accepted the payment with a 201, so it is the address alone that sends the
        // page to the idle view.
        QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffIdle"_s); }));
        QVERIFY(f.harness.channels().urlLauncher.launched().isEmpty());
        QVERIFY(!f.payments().isPolling());
        QVERIFY(f.showing(u"paymentHandoffIdleRetry"_s));
    }

    void initiationFailureOffersRetry()
    {
        Handoff f;
        // The error answers one request; the retry then gets the constructor's 201, which is how
        // the test ends in the awaiting view.
        f.backend().once(u"POST"_s, u"payments/initiate/"_s,
                         Reply::error(400, u"This order is already paid."_s));
        f.open();
        QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffError"_s); }));
        QCOMPARE(f.screen->findChild<QLabel *>(u"paymentHandoffErrorText"_s)->text(),
                 u"This order is already paid."_s);
        click(f.screen->findChild<PrimaryButton *>(u"paymentHandoffRetry"_s));
        QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffAwaiting"_s); }));
    }

    void refusedLaunchShowsTheMessage()
    {
        Handoff f;
        // Set before open(), since the launch follows the start of the payment without a click.
        f.harness.channels().urlLauncher.setCanLaunch(false);
        f.open();
        QVERIFY(waitUntil([&] { return barText(f.harness.window()) == f.t(u"payment_link_failed"_s); }));
        QVERIFY(!f.payments().isPolling());
        QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffIdle"_s); }));
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Handoff f(u"https://pay.example/p/1"_s, locale);
        f.setDark(dark);
        f.start();
        f.open();
        QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffAwaiting"_s); }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_payment_awaiting"_s, locale, dark)
                     .isEmpty());
        // Polling is still on after the first picture, so this change alone brings up the failed
        // view.
        f.nextStatus = u"failed"_s;
        QVERIFY(waitUntil([&] { return f.showing(u"paymentHandoffFailed"_s); }));
        f.harness.settle();
        QVERIFY(
            !testsupport::grabLook(f.harness.window(), u"customer_payment_failed"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(PaymentHandoffScreenTest)

} // namespace paymenthandoffscreentest
#include "payment_handoff_screen_test.moc"
