// What one request may cost: a deadline over the whole exchange besides the inactivity
// watchdog, a larger one for uploads, a largest answer, and a cut answer counted as a
// failure. Against the real client on the fake server, with short injected limits.

#include "fixtures/api_client_fixture.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The largest answer read in these tests (32 MB in the program).
constexpr qint64 answerLimit = 64 * 1024;

// A JSON object of about `bytes` bytes.
QByteArray jsonOfSize(qsizetype bytes)
{
    const QByteArray head = "{\"data\":{\"filler\":\"";
    const QByteArray tail = "\"}}";
    return head + QByteArray(qMax<qsizetype>(0, bytes - head.size() - tail.size()), 'x') + tail;
}

HttpLimits limits(std::chrono::milliseconds inactivity, std::chrono::milliseconds deadline,
                  qint64 maxAnswerBytes = answerLimit)
{
    HttpLimits result;
    result.inactivity = inactivity;
    result.deadline = deadline;
    result.maxAnswerBytes = maxAnswerBytes;
    return result;
}

// Runs a request and records when it has ended, so a test can look while it runs.
QCoro::Task<> track(QCoro::Task<QJsonObject> request, bool *ended, std::optional<ApiException> *failure)
{
    try {
        co_await std::move(request);
    } catch (const ApiException &error) {
        *failure = error;
    }
    *ended = true;
}

} // namespace

class RequestLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    // A server that keeps every transfer alive by dripping bytes is stopped by the
    // deadline, not by the watchdog, which never fires here.
    void aDrippingAnswerEndsAtTheDeadline()
    {
        ApiClientFixture f;
        f.client.setLimits(limits(10s, 400ms));
        f.backend.on("GET", "orders/", Reply::drip(jsonOfSize(4096), "application/json", 40ms));

        const std::optional<ApiException> failure = apiFailure(f.client.getMap(QStringLiteral("orders/")));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), std::nullopt);
        QVERIFY(failure->isNetworkError());
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState> { ConnectionState::serverNotAnswering });
    }

    void uploadsGetMoreTimeByTheirSize_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("succeeds");
        // The answer comes after 800 ms: past the plain deadline of 300 ms, well within
        // the upload's (300 ms and 8 s for its 512 kB at 64 kB/s).
        QTest::newRow("JSON post") << false << false;
        QTest::newRow("multipart upload") << true << true;
    }

    void uploadsGetMoreTimeByTheirSize()
    {
        QFETCH(bool, upload);
        QFETCH(bool, succeeds);
        ApiClientFixture f;
        HttpLimits slowUplink = limits(10s, 300ms);
        slowUplink.uploadBytesPerSecond = 64 * 1024;
        f.client.setLimits(slowUplink);
        QCOMPARE(slowUplink.deadlineFor(512 * 1024), 8300ms);
        f.backend.on("POST", "support/tickets/",
                     Reply::json(QJsonObject { { "id", "t-1" } }).withDelay(800ms));

        bool answered = false;
        try {
            if (upload) {
                MultipartForm form;
                form.addField(QStringLiteral("subject"), QStringLiteral("Torn roll"))
                    .addBytes(QStringLiteral("attachment"), QByteArray(512 * 1024, 'p'),
                              QStringLiteral("roll.png"));
                runSync(f.client.httpClient().postMultipart(QStringLiteral("support/tickets/"), form), 20s);
            } else {
                runSync(f.client.httpClient().postJson(QStringLiteral("support/tickets/"),
                                                       QJsonObject { { "subject", "Torn roll" } }),
                        20s);
            }
            answered = true;
        } catch (const HttpError &error) {
            QVERIFY(error.isConnectivityFailure());
            QCOMPARE(error.kind(), HttpError::Kind::receiveTimeout);
        }
        QCOMPARE(answered, succeeds);
    }

    // A refresh that drips holds back only the 401s that wait for it: any other failure
    // reaches its caller at once. When the deadline ends the refresh, the 401 fails for
    // want of a connection and the session stays.
    void aDrippingRefreshHoldsOnlyTheUnauthorized()
    {
        ApiClientFixture f;
        f.client.setLimits(limits(10s, 1500ms));
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.backend.on("GET", "orders/", challengedReply());
        f.backend.on("GET", "broken/", Reply::error(500, QStringLiteral("boom")));
        f.backend.on("POST", "auth/refresh/", Reply::drip(jsonOfSize(4096), "application/json", 50ms));

        bool refreshingEnded = false;
        std::optional<ApiException> refreshingFailure;
        QCoro::Task<> refreshing
            = track(f.client.getMap(QStringLiteral("orders/")), &refreshingEnded, &refreshingFailure);
        QVERIFY(f.backend.waitForRequests("POST", "auth/refresh/", 1));

        const std::optional<ApiException> other = apiFailure(f.client.getMap(QStringLiteral("broken/")));
        QVERIFY(other);
        QCOMPARE(other->statusCode(), 500);
        QVERIFY2(!refreshingEnded, "the other failure waited for the refresh");

        runSync(std::move(refreshing), 10s);
        QVERIFY(refreshingFailure);
        QVERIFY(refreshingFailure->isNetworkError());
        QCOMPARE(refreshingFailure->statusCode(), std::nullopt);
        QCOMPARE(f.accessToken(), QStringLiteral("A0"));
        QCOMPARE(f.refreshToken(), QStringLiteral("R0"));
        QCOMPARE(f.unauthorizedCount(), 0);
    }

    void answersOverTheLimitAreRefused_data()
    {
        QTest::addColumn<Reply>("answer");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("refused");

        QTest::newRow("length declared over the limit")
            << Reply::drip("{}", "application/json", 1s).withHeader("Content-Length", "400000000")
            << answerLimit << true;
        QTest::newRow("endless chunked body")
            << Reply::endless(QByteArray(8192, ' '), "application/json") << answerLimit << true;
        QTest::newRow("whole body one byte over")
            << Reply::jsonText(jsonOfSize(answerLimit + 1)) << answerLimit << true;
        QTest::newRow("whole body at the limit")
            << Reply::jsonText(jsonOfSize(answerLimit)) << answerLimit << false;
        QTest::newRow("endless body, the program's limit")
            << Reply::endless(QByteArray(64 * 1024, ' '), "application/json") << HttpLimits {}.maxAnswerBytes
            << true;
    }

    // Refused as soon as the limit is passed (an endless answer ends at all), with a
    // failure of its own: the server answered, so no connectivity event.
    void answersOverTheLimitAreRefused()
    {
        QFETCH(Reply, answer);
        QFETCH(qint64, limit);
        QFETCH(bool, refused);
        ApiClientFixture f;
        f.client.setLimits(limits(20s, 60s, limit));
        f.backend.on("GET", "page/", answer);

        const std::optional<ApiException> failure = apiFailure(f.client.getMap(QStringLiteral("page/")));
        QCOMPARE(bool(failure), refused);
        if (refused) {
            QCOMPARE(
                failure->message(),
                QStringLiteral("The answer for %1 was too large").arg(f.backend.url("page/").toString()));
            // A user reads that the server could not answer; the address is for the log.
            QCOMPARE(failure->textKey(), QStringLiteral("server_request_failed"));
            QCOMPARE(failure->statusCode(), std::nullopt);
            QVERIFY(!failure->isNetworkError());
            QCOMPARE(f.connectivityEvents(), QList<ConnectionState> {});
        }
    }

    void cutAnswersAreFailures_data()
    {
        QTest::addColumn<Reply>("answer");
        const QByteArray body = jsonOfSize(2048);
        QTest::newRow("half the promised body") << Reply::truncated(body, "application/json", 1024);
        QTest::newRow("nothing after the head") << Reply::truncated(body, "application/json", 0);
    }

    // A 200 whose body broke off is no answer: the request fails for want of a
    // connection, whatever the status line said.
    void cutAnswersAreFailures()
    {
        QFETCH(Reply, answer);
        ApiClientFixture f;
        f.backend.on("POST", "cart/items/", answer);

        const std::optional<ApiException> failure
            = apiFailure(f.client.postMap(QStringLiteral("cart/items/"), QJsonObject { { "qty", 1 } }));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), std::nullopt);
        QVERIFY(failure->isNetworkError());
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState> { ConnectionState::serverNotAnswering });
    }

    // What a failure says names the request's address, never its query.
    void failureTextsLeaveOutTheQuery()
    {
        ApiClientFixture f;
        f.backend.on("GET", "orders/", Reply::bytes("<html>Bad Gateway</html>", "text/html", 502));
        f.backend.on("GET", "media/", Reply::drop());
        const QVariantMap query { { "token", "s3cret" }, { "page", 2 } };

        const std::optional<ApiException> answered
            = apiFailure(f.client.getList(QStringLiteral("orders/"), query));
        QVERIFY(answered);
        QCOMPARE(answered->message(),
                 QStringLiteral("Request failed with HTTP 502 for ") + f.backend.url("orders/").toString());
        const std::optional<ApiException> unanswered
            = apiFailure(f.client.getList(QStringLiteral("media/"), query));
        QVERIFY(unanswered);
        QCOMPARE(unanswered->message(),
                 QStringLiteral("Network request failed for ") + f.backend.url("media/").toString());
        QVERIFY(!unanswered->message().contains(QLatin1String("s3cret")));
    }
};

KESTOVA_TEST(RequestLimitsTest)
#include "request_limits_test.moc"
