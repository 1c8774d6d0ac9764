/*
 * Drives an API client against a fake backend to see how it handles a 401: the refresh token is
 * exchanged, the new tokens are stored, and the request is repeated once with the new access
 * token. Tests store tokens, register replies, send requests, and then read back the recorded
 * requests, the stored tokens and the events raised. A reply given with once() is used up before
 * the standing one from on(), so the first answer can differ from the repeat's. Holding an
 * endpoint fixes the order of answers. A refused refresh deletes the tokens; one that fails
 * otherwise keeps them.
 */
#include "fixtures/api_client_fixture.h"
#include "services/storage/channel_secret_store.h"
#include "support/channel_fakes.h"
#include "support/test_registry.h"
#include "support/wait_until.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Starts a request and hands back its task, to run several at once.
QCoro::Task<QJsonObject> startGet(ApiClient *client, QString path)
{
    // The path is taken by value, so it lives in the coroutine's frame after the caller's
    // temporary is gone. The client is only pointed to and has to outlive the task.
    co_return co_await client->getMap(std::move(path));
}

QStringList refreshTokensSent(const FakeBackend &backend)
{
    // One entry for each refresh recorded, in the order the backend gives them: a body without the
    // field adds an empty text, so it still shows up in a comparison.
    QStringList tokens;
    for (const RecordedRequest &request : backend.requests("POST", "auth/refresh/"))
        tokens.append(request.jsonObject().value(QStringLiteral("refresh_token")).toString());
    return tokens;
}

// A client whose tokens live in the keyring behind the "secure_storage" channel (a fake
// that records its calls), as in the application.
struct KeyringClientFixture
{
    // The order matters: the services that need the local storage or the messenger stand below
    // them, and the client, which takes the services, comes last and so is destroyed first.
    FakeBackend backend;
    LocalStorageService localStorage { std::make_unique<MemoryKeyValueStore>() };
    engine::Messenger messenger;
    FakeSecureStorage keyring;
    SecureStorageService secureStorage { std::make_unique<ChannelSecretStore>(messenger) };
    DeviceIdentityService deviceIdentity { localStorage };
    ApiClient client { backend.baseUrl(), deviceIdentity, localStorage, secureStorage };

    // Installed after all members are built and before a test can send its first request, which is
    // when the tokens are first needed.
    KeyringClientFixture() { keyring.install(messenger); }

    QByteArray authorizationOfGet()
    {
        // After a refresh the last recorded request is the repeat, so the header shows the token
        // finally used. "<failed>" keeps a failed request apart from one sent without the header,
        // which gives an empty value.
        const auto answer = succeeded(client.getMap(QStringLiteral("items/")));
        return answer ? backend.requests().last().header("Authorization") : QByteArray("<failed>");
    }
    QStringList keyringCalls() const
    {
        QStringList calls;
        // writeAll carries no single key, so its entry ends in a bare space: "writeAll ". A read
        // or a delete is followed by its key, as in "read access_token".
        for (const ChannelCall &call : keyring.calls())
            calls.append(call.method + u' ' + call.arguments.value(QStringLiteral("key")).toString());
        return calls;
    }
};

} // namespace

class ApiClientRefreshTest : public QObject
{
    Q_OBJECT

private slots:
    // The list of keyring calls is compared whole after each step, so an extra read fails the test
    // as surely as a missing write. The steps build on each other, and clearCalls() starts a new
    // list where a step has to be seen alone.
    void tokensAreReadFromTheKeyringOnceAndWrittenAtOnce()
    {
        KeyringClientFixture f;
        f.keyring.setValue(QStringLiteral("access_token"), QStringLiteral("A0"));
        f.keyring.setValue(QStringLiteral("refresh_token"), QStringLiteral("R0"));
        f.backend.on("GET", "items/", Reply::json(QJsonObject { { "data", QJsonObject {} } }));
        f.backend.on("POST", "auth/refresh/", tokensReply(QStringLiteral("A1"), QStringLiteral("R1")));

        // The stored session: read once, then carried by every request.
        for (int request = 0; request < 4; ++request)
            QCOMPARE(f.authorizationOfGet(), QByteArray("Bearer A0"));
        // Four requests, one read. The refresh token is not read yet: only a 401 calls for it.
        QCOMPARE(f.keyringCalls(), QStringList { "read access_token" });

        // A refresh reads the refresh token once and writes the new pair at once; the
        // requests after it carry the new token without asking the keyring.
        f.keyring.clearCalls();
        f.backend.once("GET", "items/", challengedReply());
        QCOMPARE(f.authorizationOfGet(), QByteArray("Bearer A1"));
        QCOMPARE(f.keyringCalls(), (QStringList { "read refresh_token", "writeAll " }));
        QCOMPARE(f.keyring.value(QStringLiteral("access_token")), QStringLiteral("A1"));
        QCOMPARE(f.keyring.value(QStringLiteral("refresh_token")), QStringLiteral("R1"));
        f.keyring.clearCalls();
        for (int request = 0; request < 3; ++request)
            QCOMPARE(f.authorizationOfGet(), QByteArray("Bearer A1"));
        QVERIFY2(f.keyringCalls().isEmpty(), qPrintable(f.keyringCalls().join(u", ")));

        // Signing out deletes both from the keyring; nothing is sent or read afterwards.
        runSync(f.secureStorage.clearSession());
        QCOMPARE(f.keyringCalls(), (QStringList { "delete access_token", "delete refresh_token" }));
        QVERIFY(f.keyring.values().isEmpty());
        f.keyring.clearCalls();
        // The request still goes out and succeeds, only without a token. The empty list of keyring
        // calls shows that the absence of a token is remembered as well, not looked up again.
        QCOMPARE(f.authorizationOfGet(), QByteArray());
        QVERIFY2(f.keyringCalls().isEmpty(), qPrintable(f.keyringCalls().join(u", ")));

        // Signing in again: the issued pair is written at once and used from memory.
        runSync(f.secureStorage.persistTokens(QStringLiteral("A2"), QStringLiteral("R2")));
        QCOMPARE(f.keyring.value(QStringLiteral("access_token")), QStringLiteral("A2"));
        QCOMPARE(f.authorizationOfGet(), QByteArray("Bearer A2"));
        // The list starts at the clearCalls() after the sign-out, so this one write covers both
        // the sign-in and the request: the token came from memory.
        QCOMPARE(f.keyringCalls(), QStringList { "writeAll " });
    }

    void expiredTokenIsRefreshedAndTheRequestRepeated()
    {
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.preferences->setValue(QStringLiteral("selected_locale"), QStringLiteral("en"));
        f.backend.once("GET", "auth/me/", challengedReply());
        f.backend.on("GET", "auth/me/",
                     Reply::json(QJsonObject { { "data", QJsonObject { { "name", "Sara" } } } }));
        f.backend.on("POST", "auth/refresh/", tokensReply(QStringLiteral("A1"), QStringLiteral("R1")));

        const auto me = succeeded(f.client.getMap(QStringLiteral("auth/me/")));
        QVERIFY(me);
        QCOMPARE(me->value("name").toString(), QStringLiteral("Sara"));

        const QList<RecordedRequest> sent = f.backend.requests();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer A0"));
        // The refresh goes through the bare client: body, language and device id only.
        const RecordedRequest refresh = sent.at(1);
        QCOMPARE(refresh.path, QStringLiteral("/api/v1/auth/refresh/"));
        QCOMPARE(refresh.jsonObject(), (QJsonObject { { "refresh_token", "R0" } }));
        QVERIFY(!refresh.hasHeader("Authorization"));
        QCOMPARE(refresh.header("Accept-Language"), QByteArray("en"));
        QCOMPARE(refresh.header("X-Device-Id"), sent.at(0).header("X-Device-Id"));
        QCOMPARE(sent.at(2).header("Authorization"), QByteArray("Bearer A1"));
        QCOMPARE(f.accessToken(), QStringLiteral("A1"));
        QCOMPARE(f.refreshToken(), QStringLiteral("R1"));
        // The whole exchange counts as one success: the 401 on the way raises neither an
        // unauthorized event nor a second connectivity event.
        QCOMPARE(f.unauthorizedCount(), 0);
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState> { ConnectionState::connected });
    }

    // Requests answered 401 together share one refresh, and each is repeated once with its
    // result, side by side with the others: six lists cost one refresh and one round of
    // repeats, not six refreshes in turn. A 401 that arrives while the refresh is under
    // way joins it; one whose token the refresh has replaced by the time its 401 arrives
    // is repeated at once.
    void expiredRequestsShareOneRefresh_data()
    {
        QTest::addColumn<int>("together"); // answered 401 before the refresh is asked
        QTest::addColumn<bool>("duringTheRefresh"); // one more whose 401 comes meanwhile
        QTest::addColumn<bool>("afterTheRefresh"); // one more whose 401 comes after it
        QTest::newRow("six at once") << 6 << false << false;
        QTest::newRow("one joining the refresh under way") << 2 << true << false;
        QTest::newRow("one answered after the refresh") << 2 << false << true;
    }

    // The test steers the backend so that each 401 arrives at a known stage of the refresh. The
    // held repeats prove that they go out side by side: a client repeating them one after another
    // would send one, wait for its answer, and never reach the full count.
    void expiredRequestsShareOneRefresh()
    {
        QFETCH(int, together);
        QFETCH(bool, duringTheRefresh);
        QFETCH(bool, afterTheRefresh);
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        // The answer depends only on the token, so a request is refused as long as it carries A0,
        // however many there are. The name echoes the header and later proves which token brought
        // each result.
        f.backend.on("GET", "**", [](const RecordedRequest &request) {
            if (request.header("Authorization") == "Bearer A0")
                return challengedReply();
            return Reply::json(
                QJsonObject { { "name", QString::fromLatin1(request.header("Authorization")) } });
        });
        // The count goes into the new tokens, so a second refresh would store A2 and R2 and show
        // in the checks at the end.
        int refreshes = 0;
        f.backend.on("POST", "auth/refresh/", [&refreshes](const RecordedRequest &) {
            ++refreshes;
            return tokensReply(QStringLiteral("A%1").arg(refreshes), QStringLiteral("R%1").arg(refreshes));
        });
        // Held before a request is sent, so the refresh cannot finish before the other 401s have
        // come in.
        f.backend.hold("POST", "auth/refresh/");

        std::vector<QCoro::Task<QJsonObject>> tasks;
        for (int i = 0; i < together; ++i)
            tasks.push_back(startGet(&f.client, QStringLiteral("list-%1/").arg(i)));
        QVERIFY(f.backend.waitForRequests("POST", "auth/refresh/", 1));
        QVERIFY(f.backend.waitForRequests("GET", "**", together));
        // The refresh is still held, so the stored token is A0 and this request gets a 401 too; it
        // has to wait for the same refresh instead of asking for another.
        if (duringTheRefresh) {
            tasks.push_back(startGet(&f.client, QStringLiteral("during/")));
            QVERIFY(f.backend.waitForRequests("GET", "during/", 1));
        }
        if (afterTheRefresh) {
            // Sent with the old token now; its 401 is held until the refresh is done.
            f.backend.hold("GET", "late/");
            tasks.push_back(startGet(&f.client, QStringLiteral("late/")));
            QVERIFY(f.backend.waitForRequests("GET", "late/", 1));
        }
        // Six tasks in the first row, three in the others, where one more joins the first two.
        // Each is sent twice, so the GET count at the end is 12 or 6.
        const int all = int(tasks.size());
        // The repeats are held at the server: all of them arrive while none is answered.
        f.backend.hold("GET", "list-*/");
        f.backend.hold("GET", "during/");
        // Released only once the repeats are held; the other way round, some could be answered
        // before they are counted.
        f.backend.stopHolding("POST", "auth/refresh/");
        // The late 401 is let go only when A1 is stored. The client then sees a refusal of a token
        // it no longer uses, and repeats with A1 without a refresh.
        QVERIFY(waitUntil([&] { return f.accessToken() == QStringLiteral("A1"); }));
        if (afterTheRefresh)
            f.backend.stopHolding("GET", "late/");
        QVERIFY(waitUntil([&] {
            int repeats = 0;
            for (const RecordedRequest &request : f.backend.requests("GET", "**"))
                repeats += request.header("Authorization") == "Bearer A1";
            return repeats == all;
        }));
        f.backend.stopHolding("GET", "list-*/");
        f.backend.stopHolding("GET", "during/");

        for (QCoro::Task<QJsonObject> &task : tasks) {
            const auto result = succeeded(std::move(task));
            QVERIFY(result);
            QCOMPARE(result->value("name").toString(), QStringLiteral("Bearer A1"));
        }
        QCOMPARE(refreshes, 1);
        QCOMPARE(refreshTokensSent(f.backend), QStringList { "R0" });
        // Each was sent twice: once with the old token, once repeated with the new one.
        QCOMPARE(f.backend.requestCount("GET", "**"), 2 * all);
        QCOMPARE(f.refreshToken(), QStringLiteral("R1"));
        QCOMPARE(f.unauthorizedCount(), 0);
    }

    void repeatAfterRefresh_data()
    {
        QTest::addColumn<int>("repeatStatus");
        QTest::addColumn<int>("unauthorizedEvents");
        // Only a repeat refused with 401 says that the fresh token is not accepted either, and
        // raises the unauthorized event. A 500 or a 403 is an ordinary failure of this one request
        // and leaves the session alone.
        QTest::newRow("repeat fails with 500") << 500 << 0;
        QTest::newRow("repeat fails with 401") << 401 << 1;
        QTest::newRow("repeat fails with 403") << 403 << 0;
    }

    void repeatAfterRefresh()
    {
        QFETCH(int, repeatStatus);
        QFETCH(int, unauthorizedEvents);
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.backend.once("GET", "orders/", challengedReply());
        f.backend.on("GET", "orders/", Reply::error(repeatStatus, QStringLiteral("repeat failed")));
        f.backend.on("POST", "auth/refresh/", tokensReply(QStringLiteral("A1")));

        const std::optional<ApiException> failure = apiFailure(f.client.getList(QStringLiteral("orders/")));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), repeatStatus);
        QCOMPARE(failure->message(), QStringLiteral("repeat failed"));
        QCOMPARE(failure->isUnauthorized(), repeatStatus == 401);
        QCOMPARE(f.unauthorizedCount(), unauthorizedEvents);
        // One refresh, one repeat, no slash fallback after the refreshed 401.
        QCOMPARE(f.backend.requestCount("POST", "auth/refresh/"), 1);
        // The refused GET and its repeat. A second 401 must not start another refresh, or the two
        // could go round without end.
        QCOMPARE(f.backend.requestCount("GET", "orders/"), 2);
    }

    // auth/logout/ raises no event when there is no refresh token, as
    // unauthorizedWithoutRefreshToken shows. Here the refresh succeeds and the repeat is refused
    // all the same, and that is reported on a silent path too. The 401 is a standing reply, so it
    // answers both attempts.
    void repeatFailingWith401OnASilentPathStillSignsOut()
    {
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.backend.on("POST", "auth/logout/", challengedReply());
        f.backend.on("POST", "auth/refresh/", tokensReply(QStringLiteral("A1")));
        const std::optional<ApiException> failure = apiFailure(
            f.client.postMap(QStringLiteral("auth/logout/"), QJsonObject { { "refresh_token", "R0" } }));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 401);
        QCOMPARE(f.unauthorizedCount(), 1);
    }

    // The rows fall into three groups. New tokens: the request is repeated and succeeds. A
    // refusal, 400, 401 or 403: both tokens go and the unauthorized event is raised. The rest:
    // both tokens stay and the request fails without a status, reported as offline after a 2xx
    // without tokens and as a server not answering otherwise.
    void refreshAnswers_data()
    {
        QTest::addColumn<QByteArray>("refreshBody");
        QTest::addColumn<int>("refreshStatus"); // 0: the connection drops
        QTest::addColumn<QString>("access"); // stored afterwards
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<int>("failureStatus"); // -1: succeeds; 0: fails without status
        QTest::addColumn<int>("unauthorizedEvents");
        QTest::addColumn<QList<ConnectionState>>("connectivity");

        const QList<ConnectionState> online { ConnectionState::connected };
        const QList<ConnectionState> offline { ConnectionState::offline };
        const QList<ConnectionState> notAnswering { ConnectionState::serverNotAnswering };
        // A refusal is no news about the connection, so it reports nothing at all.
        const QList<ConnectionState> none;
        // The answer holds only A1. R0 is still the token for the next refresh and must not be
        // overwritten with nothing.
        QTest::newRow("new access token keeps the old refresh token")
            << QByteArray(R"({"data":{"access_token":"A1"}})") << 200 << "A1"
            << "R0" << -1 << 0 << online;
        QTest::newRow("empty refresh token keeps the old one")
            << QByteArray(R"({"data":{"access_token":"A1","refresh_token":""}})") << 200 << "A1"
            << "R0" << -1 << 0 << online;
        QTest::newRow("both tokens") << QByteArray(R"({"data":{"access_token":"A1","refresh_token":"R1"}})")
                                     << 200 << "A1"
                                     << "R1" << -1 << 0 << online;
        // A 2xx that brings no tokens (a captive portal, a proxy's page, a cut answer) is
        // no refusal: the user stays signed in and the request fails for want of a
        // connection.
        QTest::newRow("empty data keeps both") << QByteArray(R"({"data":{}})") << 200 << "A0"
                                               << "R0" << 0 << 0 << offline;
        // The access token stands outside "data", where it is not looked for, so A1 is not taken.
        QTest::newRow("no data keeps both") << QByteArray(R"({"access_token":"A1"})") << 200 << "A0"
                                            << "R0" << 0 << 0 << offline;
        QTest::newRow("not an object keeps both") << QByteArray(R"(["A1"])") << 200 << "A0"
                                                  << "R0" << 0 << 0 << offline;
        QTest::newRow("data of another kind keeps both") << QByteArray(R"({"data":"A1"})") << 200 << "A0"
                                                         << "R0" << 0 << 0 << offline;
        QTest::newRow("proxy page keeps both")
            << QByteArray("<html>Sign in to the Wi-Fi</html>") << 200 << "A0"
            << "R0" << 0 << 0 << offline;
        QTest::newRow("cut JSON keeps both") << QByteArray("{\"data\":{\"access_token\":\"A") << 200 << "A0"
                                             << "R0" << 0 << 0 << offline;
        QTest::newRow("refused with 401 deletes both")
            << QByteArray(R"({"detail":"Token is blacklisted"})") << 401 << "<none>"
            << "<none>" << 401 << 1 << none;
        // The caller still sees 401: that is the status of its own request, not the 400 of the
        // refresh. The next row does the same with 403.
        QTest::newRow("refused with 400 deletes both") << QByteArray(R"({"detail":"bad"})") << 400 << "<none>"
                                                       << "<none>" << 401 << 1 << none;
        QTest::newRow("refused with 403 deletes both") << QByteArray(R"({"detail":"no"})") << 403 << "<none>"
                                                       << "<none>" << 401 << 1 << none;
        // A busy gateway or a slow proxy says nothing about the token.
        QTest::newRow("too many requests keeps both")
            << QByteArray(R"({"detail":"slow down"})") << 429 << "A0"
            << "R0" << 0 << 0 << notAnswering;
        // 408 is a 4xx like the refusals above, as is 429, so the range alone does not decide
        // whether the tokens go.
        QTest::newRow("request time-out keeps both") << QByteArray("<html>408</html>") << 408 << "A0"
                                                     << "R0" << 0 << 0 << notAnswering;
        QTest::newRow("gateway time-out keeps both") << QByteArray() << 504 << "A0"
                                                     << "R0" << 0 << 0 << notAnswering;
        // The server could not be asked: the user stays signed in and the request fails
        // as one the server did not answer (the network is fine).
        QTest::newRow("server fault keeps both") << QByteArray(R"({"detail":"boom"})") << 500 << "A0"
                                                 << "R0" << 0 << 0 << notAnswering;
        QTest::newRow("unavailable keeps both") << QByteArray("<html>503</html>") << 503 << "A0"
                                                << "R0" << 0 << 0 << notAnswering;
        QTest::newRow("dropped connection keeps both") << QByteArray() << 0 << "A0"
                                                       << "R0" << 0 << 0 << notAnswering;
    }

    void refreshAnswers()
    {
        QFETCH(QByteArray, refreshBody);
        QFETCH(int, refreshStatus);
        QFETCH(QString, access);
        QFETCH(QString, refresh);
        QFETCH(int, failureStatus);
        QFETCH(int, unauthorizedEvents);
        QFETCH(QList<ConnectionState>, connectivity);

        ApiClientFixture f;
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.backend.once("GET", "orders/", challengedReply());
        f.backend.on("GET", "orders/", Reply::json(QJsonArray {}));
        f.backend.on("POST", "auth/refresh/",
                     refreshStatus == 0 ? Reply::drop() : Reply::jsonText(refreshBody, refreshStatus));

        const std::optional<ApiException> failure = apiFailure(f.client.getList(QStringLiteral("orders/")));
        QCOMPARE(f.accessToken(), access);
        QCOMPARE(f.refreshToken(), refresh);
        if (failureStatus == -1) {
            QVERIFY(!failure);
        } else {
            QVERIFY(failure);
            // No status at all, although the request itself was answered 401: passing that on
            // would make the caller take the user for signed out.
            if (failureStatus == 0) {
                QCOMPARE(failure->statusCode(), std::nullopt);
                QVERIFY(failure->isNetworkError());
                QVERIFY(failure->message().startsWith(QLatin1String("Network request failed for ")));
            } else {
                QCOMPARE(failure->statusCode(), failureStatus);
                QVERIFY(failure->isUnauthorized());
                QVERIFY(!failure->isNetworkError());
            }
        }
        QCOMPARE(f.unauthorizedCount(), unauthorizedEvents);
        QCOMPARE(f.connectivityEvents(), connectivity);
    }

    void refreshTimingOutKeepsTheSession()
    {
        ApiClientFixture f;
        // The timeout has to cover the refresh as well as the request: the GET is answered at
        // once, and it is the held refresh that runs out of time.
        f.client.setTimeout(300ms);
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.backend.on("GET", "orders/", challengedReply());
        f.backend.hold("POST", "auth/refresh/");
        f.backend.on("POST", "auth/refresh/", tokensReply(QStringLiteral("late")));

        const std::optional<ApiException> failure = apiFailure(f.client.getList(QStringLiteral("orders/")));
        QVERIFY(failure);
        QVERIFY(failure->isNetworkError());
        QCOMPARE(failure->statusCode(), std::nullopt);
        QCOMPARE(f.accessToken(), QStringLiteral("A0"));
        QCOMPARE(f.refreshToken(), QStringLiteral("R0"));
        QCOMPARE(f.unauthorizedCount(), 0);
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState> { ConnectionState::serverNotAnswering });
        f.backend.releaseAll();
    }

    // Two requests are made in each row. During a pause the second must not ask for a refresh,
    // which leaves 1; without a pause each asks, which makes 2. 120 seconds is far longer than the
    // test runs.
    void retryAfterPausesTheNextRefresh_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("refreshesAsked");
        QTest::newRow("seconds") << QByteArray("120") << 1;
        QTest::newRow("date") << QDateTime::currentDateTimeUtc()
                                     .addSecs(120)
                                     .toString(QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                                     .toLatin1()
                              << 1;
        QTest::newRow("none") << QByteArray() << 2;
        QTest::newRow("garbled") << QByteArray("soon") << 2;
        QTest::newRow("a date gone by") << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT") << 2;
    }

    void retryAfterPausesTheNextRefresh()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, refreshesAsked);
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.backend.on("GET", "orders/", challengedReply());
        Reply busy = Reply::error(429, QStringLiteral("Too many requests"));
        // In the "none" row the header is left out altogether, not sent empty.
        if (!retryAfter.isEmpty())
            busy.withHeader("Retry-After", retryAfter);
        f.backend.on("POST", "auth/refresh/", busy);

        // Both attempts look the same to the caller: a network error without a status, whether the
        // refresh was answered 429 or not asked at all.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::optional<ApiException> failure
                = apiFailure(f.client.getList(QStringLiteral("orders/")));
            QVERIFY(failure);
            QVERIFY(failure->isNetworkError());
            QCOMPARE(failure->statusCode(), std::nullopt);
        }
        QCOMPARE(f.backend.requestCount("POST", "auth/refresh/"), refreshesAsked);
        QCOMPARE(f.accessToken(), QStringLiteral("A0"));
        QCOMPARE(f.refreshToken(), QStringLiteral("R0"));
        QCOMPARE(f.unauthorizedCount(), 0);
    }

    // A dated "Retry-After" is read against the answer's own "Date", so that a device
    // clock set far wrong neither stretches the pause nor cancels it; every pause is cut
    // to the longest one taken.
    void retryAfterIsReadAgainstTheServersClock_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<qint64>("pauseMs"); // -1: none
        // GMT is quoted in the format because a bare M would be replaced by the month. toUTC()
        // makes the stated zone true.
        const auto httpDateOf = [](const QDateTime &at) {
            return at.toUTC().toString(u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s).toLatin1();
        };
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Taken from the client's own constant, so the rows that are cut follow a change of the
        // limit. 3600 seconds and a day both have to lie above it.
        const qint64 cap = std::chrono::milliseconds(ApiClient::kLongestRefreshPause).count();
        QTest::newRow("seconds") << QByteArray("30") << QByteArray() << qint64(30000);
        QTest::newRow("seconds past the longest pause") << QByteArray("3600") << QByteArray() << cap;
        for (const int days : { -400, 400 }) {
            // With a server 400 days ahead, reading the header against the device's clock would
            // give some 400 days and be cut to the longest pause; 400 days behind, it would be
            // past and give none. Against the "Date" both give 30 s.
            const QDateTime server = now.addDays(days);
            QTest::addRow("a date, the device %d days off", days)
                << httpDateOf(server.addSecs(30)) << httpDateOf(server) << qint64(30000);
        }
        const QDateTime server = now.addDays(400);
        QTest::newRow("a day after the server's date")
            << httpDateOf(server.addDays(1)) << httpDateOf(server) << cap;
        // 08:50:07 less 08:49:37 is 30 s. The two headers use different old forms, and the
        // two-digit year 94 has to be read as 1994.
        QTest::newRow("the obsolete forms") << QByteArray("Sunday, 06-Nov-94 08:50:07 GMT")
                                            << QByteArray("Sun Nov  6 08:49:37 1994") << qint64(30000);
        // 30 s before the server's own time, so there is nothing left to wait for.
        QTest::newRow("a date before the server's")
            << QByteArray("Sun, 06 Nov 1994 08:49:07 GMT") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT")
            << qint64(-1);
        QTest::newRow("garbled") << QByteArray("soon") << httpDateOf(now) << qint64(-1);
        // A pause of zero is reported as none, not as a pause of no length.
        QTest::newRow("zero seconds") << QByteArray("0") << QByteArray() << qint64(-1);
    }

    void retryAfterIsReadAgainstTheServersClock()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(QByteArray, date);
        QFETCH(qint64, pauseMs);
        HttpResponse answer;
        answer.statusCode = 429;
        answer.headers.append({ "Retry-After", retryAfter });
        if (!date.isEmpty())
            answer.headers.append({ "Date", date });
        const std::optional<std::chrono::milliseconds> pause = ApiClient::retryAfterDelay(answer);
        QCOMPARE(pause.has_value(), pauseMs >= 0);
        if (pause)
            QCOMPARE(pause->count(), pauseMs);
    }

    // With the device's clock 400 days behind the server's, a dated pause of a second
    // ends after a second: the next request refreshes and succeeds.
    void aDatedPauseEndsByTheServersClock()
    {
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.backend.on("GET", "orders/", [](const RecordedRequest &request) {
            return request.header("Authorization") == "Bearer A1" ? Reply::json(QJsonArray {})
                                                                  : challengedReply();
        });
        const QDateTime server = QDateTime::currentDateTimeUtc().addDays(400);
        const auto httpDateOf = [](const QDateTime &at) {
            return at.toString(u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s).toLatin1();
        };
        // Both dates lose their milliseconds alike, so the header still lies exactly one second
        // after "Date". This reply serves the first refresh; the one below serves the next.
        f.backend.once("POST", "auth/refresh/",
                       Reply::error(429, QStringLiteral("Too many requests"))
                           .withHeader("Date", httpDateOf(server))
                           .withHeader("Retry-After", httpDateOf(server.addSecs(1))));
        f.backend.on("POST", "auth/refresh/", tokensReply(QStringLiteral("A1"), QStringLiteral("R1")));

        QVERIFY(apiFailure(f.client.getList(QStringLiteral("orders/"))));
        QVERIFY(apiFailure(f.client.getList(QStringLiteral("orders/")))); // paused: not asked
        QCOMPARE(f.backend.requestCount("POST", "auth/refresh/"), 1);
        // Longer than the one-second pause, with half a second to spare. A pause measured by the
        // device's clock would be cut to the longest one and still be running.
        QTest::qWait(1500);
        QVERIFY(succeeded(f.client.getList(QStringLiteral("orders/"))));
        QCOMPARE(f.backend.requestCount("POST", "auth/refresh/"), 2);
        QCOMPARE(f.unauthorizedCount(), 0);
    }

    void unauthorizedWithoutRefreshToken_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("skipAuth");
        QTest::addColumn<int>("unauthorizedEvents");
        QTest::newRow("any request") << "GET"
                                     << "cart/" << false << 1;
        QTest::newRow("sign-in") << "POST"
                                 << "auth/login/" << true << 1;
        QTest::newRow("sign-out is silent") << "POST"
                                            << "auth/logout/" << false << 0;
        // The test itself posts to the refresh path here, which is why one request to it is
        // expected in this row and none in the others.
        QTest::newRow("refresh path is silent") << "POST"
                                                << "auth/refresh/" << false << 0;
    }

    void unauthorizedWithoutRefreshToken()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, skipAuth);
        QFETCH(int, unauthorizedEvents);
        ApiClientFixture f; // a guest: nothing stored
        // Every method and path is refused, so a refresh tried by mistake would be recorded and
        // counted.
        f.backend.on("*", "**", challengedReply());

        const std::optional<ApiException> failure = method == QLatin1String("GET")
            ? apiFailure(f.client.getMap(path))
            : apiFailure(f.client.postMap(path, QJsonObject {}, skipAuth));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 401);
        QVERIFY(failure->isUnauthorized());
        QCOMPARE(failure->message(), QStringLiteral("Given token not valid for any token type"));
        QCOMPARE(f.unauthorizedCount(), unauthorizedEvents);
        // No refresh was tried: there was nothing to refresh with.
        QCOMPARE(f.backend.requestCount("POST", "auth/refresh/"),
                 path == QLatin1String("auth/refresh/") ? 1 : 0);
    }

    void aRefusedRefreshFailsEveryRequestWaitingOnIt()
    {
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.backend.on("GET", "**", challengedReply());
        f.backend.on("POST", "auth/refresh/", Reply::error(401, QStringLiteral("Token is blacklisted")));
        f.backend.hold("POST", "auth/refresh/");

        QCoro::Task<QJsonObject> first = startGet(&f.client, QStringLiteral("first/"));
        QVERIFY(f.backend.waitForRequests("POST", "auth/refresh/", 1));
        QCoro::Task<QJsonObject> second = startGet(&f.client, QStringLiteral("second/"));
        // The second GET has arrived while the refresh is still held, so it was sent with A0 and
        // its failure hangs on the same refresh.
        QVERIFY(f.backend.waitForRequests("GET", "second/", 1));
        f.backend.stopHolding("POST", "auth/refresh/");

        QVERIFY(apiFailure(std::move(first)));
        QVERIFY(apiFailure(std::move(second)));
        // The second found the tokens deleted and did not ask again.
        QCOMPARE(f.backend.requestCount("POST", "auth/refresh/"), 1);
        QCOMPARE(f.accessToken(), QStringLiteral("<none>"));
        // One event for each failed request, not one for the refused refresh.
        QCOMPARE(f.unauthorizedCount(), 2);
    }

    // The upload has to be sent in full a second time, so its body must still be there after the
    // first attempt has used it. Both recorded uploads are checked for the same parts, size and
    // file name.
    void multipartUploadIsSentAgainAfterARefresh()
    {
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("A0"), QStringLiteral("R0"));
        f.backend.once("POST", "merchant/kyc/", challengedReply());
        f.backend.on("POST", "merchant/kyc/", Reply::json(QJsonObject { { "status", "pending" } }));
        f.backend.on("POST", "auth/refresh/", tokensReply(QStringLiteral("A1")));

        MultipartForm form;
        form.addField(QStringLiteral("kind"), QStringLiteral("id_card"))
            .addBytes(QStringLiteral("front"), QByteArray(64 * 1024, 'x'), QStringLiteral("front.jpg"));
        const auto answer
            = succeeded(f.client.httpClient().postMultipart(QStringLiteral("merchant/kyc/"), form));
        QVERIFY(answer);
        QCOMPARE(answer->data.toObject().value("status").toString(), QStringLiteral("pending"));

        const QList<RecordedRequest> uploads = f.backend.requests("POST", "merchant/kyc/");
        QCOMPARE(uploads.size(), 2);
        QCOMPARE(uploads.at(1).header("Authorization"), QByteArray("Bearer A1"));
        for (const RecordedRequest &upload : uploads) {
            QCOMPARE(upload.partNames(), (QStringList { "kind", "front" }));
            QCOMPARE(upload.part("front")->data.size(), 64 * 1024);
            QCOMPARE(upload.part("front")->fileName, QStringLiteral("front.jpg"));
        }
        // The upload goes through the HTTP client directly, and no connectivity event is raised,
        // where the same exchange through getMap reports connected.
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState> {});
    }
};

KESTOVA_TEST(ApiClientRefreshTest)
#include "api_client_refresh_test.moc"
