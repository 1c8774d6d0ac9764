/*
 * Exercises the payment provider's start and its status polling, with the API and repository
 * classes running against a scripted backend. Each test builds its own Payments object, scripts
 * answers with once, on or hold, and judges the provider by its getters, by the snapshots logged
 * at its notifications and by the number of requests the backend saw. Polling runs on a timer, so
 * a test that expects silence first lets several shortened periods pass; without that wait a stray
 * request or a late answer would go unseen.
 */
#include "apis/payments_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/payments_provider.h"
#include "repositories/payments_repository.h"
#include "support/test_registry.h"

#include <QJsonDocument>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Keeps the waits short: the six ticks of letTicksPass take 150 ms, against 24 s at the default
// period of 4000 ms.
constexpr auto interval = 25ms;

// The members take one another in the order they are declared, so that order matters. Destruction
// runs in reverse, and the log goes before the provider it watches.
struct Payments : ServiceBackend
{
    PaymentsApi api { client };
    PaymentsRepository repository { api };
    PaymentsProvider provider { repository };
    // Each notification is logged as busy/error/status, for example "1/-/pending". The last two
    // values go into one arg call, so a percent sign with a digit inside an error text is not
    // taken for a placeholder.
    NotificationLog log { &provider, [this] {
                             return QStringLiteral("%1/%2/%3")
                                 .arg(provider.isBusy())
                                 .arg(provider.errorMessage().value_or(QStringLiteral("-")),
                                      provider.status());
                         } };

    Payments() { provider.setPollingInterval(interval); }

    // Counts by the path of a single order, which lets a test tell the requests of two pollings
    // apart.
    int statusRequests(const QString &orderId = QStringLiteral("o1")) const
    {
        return backend.requestCount("GET", QStringLiteral("payments/status/%1/").arg(orderId));
    }
    // Lets several polling periods pass.
    static void letTicksPass(int ticks = 6) { QTest::qWait(int(interval.count()) * ticks); }
};

// Builds three different shapes: a value, an explicit null, or, for Undefined, an empty data
// object without the status key.
Reply status(const QJsonValue &value)
{
    QJsonObject body;
    if (!value.isUndefined())
        body.insert("status", value);
    return Reply::json(QJsonObject { { "success", true }, { "data", body } });
}

} // namespace

class PaymentsServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedStartKeepsItsTextAndGivesNone()
    {
        Payments f;
        // Answers a single request; the lasting answer set further down serves the second start.
        f.backend.once("POST", "payments/initiate/",
                       Reply::error(400, QStringLiteral("Gateway unavailable")));
        const auto failed
            = runSync(f.provider.initiatePayment(QStringLiteral("o1"), QStringLiteral("zaincash")));
        QVERIFY(!failed);
        // The end of the request and the error text arrive in one notification, not two, and a
        // failed start leaves the payment status alone.
        QCOMPARE(f.log.seen(), (QStringList { "1/-/pending", "0/Gateway unavailable/pending" }));
        // QJsonObject keeps its keys sorted, so the compact text is the same whatever order the
        // fields were inserted in.
        QCOMPARE(QString::fromUtf8(
                     QJsonDocument(f.backend.lastRequest().jsonObject()).toJson(QJsonDocument::Compact)),
                 QStringLiteral(R"({"gateway":"zaincash","order_id":"o1"})"));

        // The next start clears the text before its request.
        f.log.clear();
        f.backend.on("POST", "payments/initiate/",
                     Reply::json(QJsonObject { { "payment_url", "https://pay.example/x" } }));
        const auto started
            = runSync(f.provider.initiatePayment(QStringLiteral("o1"), QStringLiteral("zaincash")));
        QCOMPARE(started->paymentUrl, QStringLiteral("https://pay.example/x"));
        // Had the old text been cleared only with the answer, the first entry would read
        // "1/Gateway unavailable/pending".
        QCOMPARE(f.log.seen(), (QStringList { "1/-/pending", "0/-/pending" }));
    }

    void firstStatusRequestWaitsOneInterval()
    {
        Payments f;
        // Undoes the fixture's 25 ms, at which several periods would fit into the 100 ms wait
        // below.
        f.provider.setPollingInterval(PaymentsProvider::defaultPollingInterval);
        QCOMPARE(f.provider.pollingInterval(), 4000ms);
        f.provider.startPollingStatus(QStringLiteral("o1"));
        QVERIFY(f.provider.isPolling());
        QTest::qWait(100);
        QCOMPARE(f.statusRequests(), 0);
    }

    void pollingEndsOnTheFirstAnswerThatIsNotPending_data()
    {
        QTest::addColumn<QList<Reply>>("answers");
        QTest::addColumn<QString>("finalStatus");
        QTest::newRow("pending, then success")
            << QList<Reply> { status("pending"), status("success") } << "success";
        // The comparison with "pending" is exact, and the text is kept as the server sent it.
        QTest::newRow("other letter case is not pending") << QList<Reply> { status("PENDING") } << "PENDING";
        QTest::newRow("null and absent count as pending")
            << QList<Reply> { status(QJsonValue::Null), status(QJsonValue::Undefined), status("failed") }
            << "failed";
        QTest::newRow("a number is compared by its text") << QList<Reply> { status(3) } << "3";
        // A server error neither ends the polling nor notifies: the test expects a single log
        // entry, with "-" in the place of the error.
        QTest::newRow("failed requests are ignored")
            << QList<Reply> { Reply::error(500, QStringLiteral("down")), status("success") } << "success";
    }

    void pollingEndsOnTheFirstAnswerThatIsNotPending()
    {
        QFETCH(QList<Reply>, answers);
        QFETCH(QString, finalStatus);
        Payments f;
        for (const Reply &answer : std::as_const(answers))
            f.backend.once("GET", "payments/status/o1/", answer);
        // Stands behind the scripted answers, so a request too many gets an ordinary reply and
        // shows up in the count below.
        f.backend.on("GET", "payments/status/o1/", status("pending"));
        f.provider.startPollingStatus(QStringLiteral("o1"));
        QVERIFY(waitUntil([&] { return f.provider.status() == finalStatus; }));
        // Answers that leave the status pending notify nobody; just the final change is logged.
        QCOMPARE(f.log.seen(), (QStringList { "0/-/" + finalStatus }));
        QVERIFY(!f.provider.isPolling());
        Payments::letTicksPass();
        // For "pending, then success" this is 2, and it must still be 2 after six more periods.
        QCOMPARE(f.statusRequests(), answers.size());
        QCOMPARE(f.log.count(), 1);
    }

    void aTickIsSkippedWhileTheStatusRequestIsOut()
    {
        Payments f;
        f.backend.on("GET", "payments/status/o1/", status("pending"));
        f.backend.hold("GET", "payments/status/o1/");
        f.provider.startPollingStatus(QStringLiteral("o1"));
        QVERIFY(f.backend.waitForRequests(1));
        Payments::letTicksPass();
        QCOMPARE(f.statusRequests(), 1);
        f.backend.stopHolding("GET", "payments/status/o1/");
        // The count runs from the start of the test: one held request and two later ones show that
        // the skipped ticks did not end the polling.
        QVERIFY(f.backend.waitForRequests(3));
        QVERIFY(f.provider.isPolling());
    }

    void restartDropsTheAnswerOfTheEarlierPolling()
    {
        Payments f;
        // The earlier order answers "success", which would end the polling if it were taken for
        // the new order's answer.
        f.backend.on("GET", "payments/status/o1/", status("success"));
        f.backend.on("GET", "payments/status/o2/", status("pending"));
        f.backend.hold("GET", "payments/status/o1/");
        f.provider.startPollingStatus(QStringLiteral("o1"));
        QVERIFY(f.backend.waitForRequests(1));
        f.provider.startPollingStatus(QStringLiteral("o2"));
        QVERIFY(f.backend.waitForRequests("GET", "payments/status/o2/", 1));
        // The returned 1 proves that the old answer was still held and goes out only now, after
        // the restart.
        QCOMPARE(f.backend.release("GET", "payments/status/o1/"), 1);
        Payments::letTicksPass();
        QCOMPARE(f.provider.status(), QStringLiteral("pending"));
        QCOMPARE(f.log.count(), 0);
        QVERIFY(f.provider.isPolling());
        QCOMPARE(f.statusRequests(QStringLiteral("o1")), 1);
    }

    void restartResetsTheStatusSilently()
    {
        Payments f;
        f.backend.on("GET", "payments/status/o1/", status("failed"));
        f.provider.startPollingStatus(QStringLiteral("o1"));
        QVERIFY(waitUntil([&] { return f.provider.status() == u"failed"; }));
        f.log.clear();
        f.provider.startPollingStatus(QStringLiteral("o1"));
        // No event loop runs between the restart and these checks, so what they see is the work of
        // startPollingStatus itself and not of a new answer.
        QCOMPARE(f.provider.status(), QStringLiteral("pending"));
        QCOMPARE(f.log.count(), 0);
    }

    void userChangeStopsThePollingAndDropsItsAnswer()
    {
        Payments f;
        f.backend.on("GET", "payments/status/o1/", status("success"));
        f.backend.hold("GET", "payments/status/o1/");
        f.provider.startPollingStatus(QStringLiteral("o1"));
        QVERIFY(f.backend.waitForRequests(1));
        f.provider.onUserChanged();
        QVERIFY(!f.provider.isPolling());
        // Lets the held "success" out after the change of user; the checks below show that it
        // reaches neither the status nor the log.
        f.backend.stopHolding("GET", "payments/status/o1/");
        Payments::letTicksPass();
        QCOMPARE(f.statusRequests(), 1);
        QCOMPARE(f.provider.status(), QStringLiteral("pending"));
        QCOMPARE(f.log.count(), 0);
    }

    void disposedHolderAsksNothingAndStaysSilent()
    {
        Payments f;
        f.backend.on("GET", "payments/status/o1/", status("success"));
        f.provider.startPollingStatus(QStringLiteral("o1"));
        // Comes before the first tick, so not even one request has gone out. Starting again
        // afterwards must stay without effect too.
        f.provider.dispose();
        Payments::letTicksPass();
        QCOMPARE(f.statusRequests(), 0);
        f.provider.startPollingStatus(QStringLiteral("o1"));
        Payments::letTicksPass();
        QCOMPARE(f.statusRequests(), 0);
        QCOMPARE(f.log.count(), 0);
    }
};

KESTOVA_TEST(PaymentsServiceTest)
#include "payments_service_test.moc"
