/*
 * Exercises the app's API client and its raw HTTP transport against a fake server running in the
 * test process. Each test builds its own fixture, scripts the fake server's replies, makes a call,
 * then checks three things: the result or exception, the request the server recorded, and the
 * connectivity events the client raised. Calls made on the client itself give ApiException and
 * connectivity events, while calls made through its httpClient() give HttpError and no events.
 * Replies have to be registered before the call that needs them, and events have to be delivered
 * before they are counted.
 */
#include "fixtures/api_client_fixture.h"
#include "fixtures/uuid_pattern.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An address on which nothing listens: a fake server's, after it has closed.
QUrl closedBaseUrl()
{
    FakeBackend gone;
    // The returned URL is made before the local server is destroyed, so it keeps the address and
    // port while the listener goes away on return.
    return gone.baseUrl();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row. A failed QVERIFY or QCOMPARE returns
// from the slot at once, so checks placed before a dereference also guard it. No state passes from
// one test to the next, because the fixture is a local of each of them.
class ApiClientTest : public QObject
{
    Q_OBJECT

private slots:
    void requestHeaders_data()
    {
        QTest::addColumn<bool>("skipAuth");
        QTest::addColumn<QVariant>("token"); // invalid: none stored
        QTest::addColumn<QVariant>("locale"); // invalid: none stored
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QByteArray>("language");

        QTest::newRow("token and language")
            << false << QVariant("tok-1") << QVariant("en") << QByteArray("Bearer tok-1") << QByteArray("en");
        // The token is stored here, so the missing Authorization header can only come from
        // skipAuth. The language header does not depend on skipAuth and is still sent.
        QTest::newRow("skipAuth with a stored token")
            << true << QVariant("tok-1") << QVariant("ckb") << QByteArray() << QByteArray("ckb");
        // With nothing stored, the Accept-Language header is still sent, with "ar" as the
        // fallback.
        QTest::newRow("no token, no language")
            << false << QVariant() << QVariant() << QByteArray() << QByteArray("ar");
        // An empty string is a valid QVariant, so unlike the row above this one really stores a
        // token. It must count as no token, not produce a bare "Bearer ".
        QTest::newRow("empty token") << false << QVariant("") << QVariant("ar") << QByteArray()
                                     << QByteArray("ar");
        QTest::newRow("language with a region")
            << false << QVariant() << QVariant("en-US") << QByteArray() << QByteArray("en-US");
        // A stored language is sent only when it is a plain language tag.
        QTest::newRow("language carrying a header")
            << false << QVariant() << QVariant("en\r\nX-Injected: 1") << QByteArray() << QByteArray("ar");
        QTest::newRow("language with blanks")
            << false << QVariant() << QVariant("e n") << QByteArray() << QByteArray("ar");
        // The number is stored as an int, so this covers a stored value that is not text at all.
        // It falls back to "ar" like a malformed tag.
        QTest::newRow("language of another type")
            << false << QVariant() << QVariant(7) << QByteArray() << QByteArray("ar");
        // Token and language are treated differently: a bad language is replaced by the default,
        // while the token only loses its line break. "tok", CR, LF and "X-Injected: 1" therefore
        // join into one value, "Bearer tokX-Injected: 1".
        QTest::newRow("token with a line break") << false << QVariant("tok\r\nX-Injected: 1") << QVariant()
                                                 << QByteArray("Bearer tokX-Injected: 1") << QByteArray("ar");
    }

    void requestHeaders()
    {
        QFETCH(bool, skipAuth);
        QFETCH(QVariant, token);
        QFETCH(QVariant, locale);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, language);

        ApiClientFixture f;
        // Validity is tested rather than emptiness, so the row with an empty token still writes it
        // to the store.
        if (token.isValid())
            f.secrets->setValue(QStringLiteral("access_token"), token.toString());
        // The variant is stored without conversion; calling toString() here would turn the row
        // holding 7 into text and lose its point.
        if (locale.isValid())
            f.preferences->setValue(QStringLiteral("selected_locale"), locale);
        f.backend.on("GET", "content/", Reply::json(QJsonObject { { "ok", true } }));

        QVERIFY(succeeded(f.client.getMap(QStringLiteral("content/"), skipAuth)));
        const RecordedRequest request = f.backend.lastRequest();
        // An empty expected value stands for a header that is absent, so presence is checked apart
        // from the value.
        QCOMPARE(request.hasHeader("Authorization"), !authorization.isEmpty());
        QCOMPARE(request.header("Authorization"), authorization);
        QCOMPARE(request.header("Accept-Language"), language);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Whatever the row stored, the text after the line break must not turn into a header of
        // its own.
        QCOMPARE(request.headerValues("X-Injected").size(), 0);
        const QString deviceId = QString::fromLatin1(request.header("X-Device-Id"));
        QVERIFY2(uuidV4.match(deviceId).hasMatch(), qPrintable(deviceId));
        // The id sent is also the one kept in the preferences, so later requests can carry the
        // same id instead of a new one.
        QCOMPARE(f.preferences->value(QStringLiteral("device_id")).toString(), deviceId);
    }

    void sessionHeadersStayOnTheApiOrigin()
    {
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("secret-access"), QStringLiteral("secret-refresh"));
        // A second fake server has an address of its own and so plays the foreign origin, while
        // f.backend remains the API.
        FakeBackend other;
        other.on("GET", "/file.json", Reply::json(QJsonObject { { "a", 1 } }));
        other.on("GET", "/private.json", challengedReply());

        HttpRequest request;
        // The path is a full address here, and the transport sends the request there instead of
        // joining it to the API base.
        request.path = other.url(QStringLiteral("/file.json")).toString();
        const std::optional<HttpResponse> answer = succeeded(f.client.httpClient().send(request));
        QVERIFY(answer);
        const RecordedRequest received = other.lastRequest();
        QVERIFY(!received.hasHeader("Authorization"));
        QVERIFY(!received.hasHeader("X-Device-Id"));

        // A 401 from elsewhere is not ours to refresh or to end the session over.
        request.path = other.url(QStringLiteral("/private.json")).toString();
        const std::optional<HttpError> failure = httpFailure(f.client.httpClient().send(request));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 401);
        // A refresh would have shown up as a request on the API server. The count of 0, no
        // unauthorized call and the unchanged access token together show that the session was left
        // alone.
        QCOMPARE(f.backend.requestCount(), 0);
        QCOMPARE(f.unauthorizedCount(), 0);
        QCOMPARE(f.accessToken(), QStringLiteral("secret-access"));
    }

    void operations()
    {
        ApiClientFixture f;
        // The list sits under "data", and getList returns the inner array. The cart reply below
        // does the same with an object.
        f.backend.on("GET", "orders/",
                     Reply::json(QJsonObject { { "data", QJsonArray { QJsonObject { { "id", "1" } } } } }));
        f.backend.on("POST", "cart/items/",
                     Reply::json(QJsonObject { { "data", QJsonObject { { "id", "c" } } } }, 201));
        // This reply has no "data" wrapper, so patchMap has to return the whole object as it came.
        f.backend.on("PATCH", "auth/me/", Reply::json(QJsonObject { { "full_name", "Zaid" } }));
        f.backend.on("DELETE", "addresses/7/", Reply::empty(204));
        f.backend.on(
            "POST", "admin/notifications/broadcast/",
            Reply::json(QJsonObject { { "success", true }, { "data", QJsonObject { { "sent", 12 } } } }));
        // The sixth and last call of this test gets this reply. A 204 has no body to read a map
        // from, so postMap throws, yet the status is a success and still raises a connected event.
        // That is why six events are expected at the end and not five.
        f.backend.on("POST", "auth/logout/", Reply::empty(204));

        const auto list = succeeded(f.client.getList(QStringLiteral("orders/")));
        // The optional is empty when the call failed, so it is checked before it is dereferenced.
        QVERIFY(list);
        QCOMPARE(*list, (QJsonArray { QJsonObject { { "id", "1" } } }));

        const auto created
            = succeeded(f.client.postMap(QStringLiteral("cart/items/"), QJsonObject { { "qty", 2 } }));
        QVERIFY(created);
        QCOMPARE(*created, (QJsonObject { { "id", "c" } }));
        QCOMPARE(f.backend.lastRequest().jsonObject(), (QJsonObject { { "qty", 2 } }));

        const auto patched = succeeded(
            f.client.patchMap(QStringLiteral("auth/me/"), QJsonObject { { "full_name", "Zaid" } }));
        QVERIFY(patched);
        QCOMPARE(patched->value("full_name").toString(), QStringLiteral("Zaid"));
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("PATCH"));

        QVERIFY(succeeded(f.client.deleteRequest(QStringLiteral("addresses/7/"))));
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("DELETE"));
        QVERIFY(f.backend.lastRequest().body.isEmpty());

        // No path is passed: the client itself supplies the broadcast path checked below. Unlike
        // postMap, this call keeps the outer object, so "success" can be read next to "data".
        const auto envelope = succeeded(f.client.postEnvelope(QJsonObject { { "title", "Hi" } }));
        QVERIFY(envelope);
        QCOMPARE(envelope->value("success").toBool(), true);
        QCOMPARE(envelope->value("data").toObject().value("sent").toInt(), 12);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/api/v1/admin/notifications/broadcast/"));

        // A POST without data sends no body.
        QVERIFY_THROWS_EXCEPTION(ApiException, runSync(f.client.postMap(QStringLiteral("auth/logout/"))));
        QVERIFY(f.backend.lastRequest().body.isEmpty());

        // Every success lowered the connectivity flag; the empty 204 answer was not a map.
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState>(6, ConnectionState::connected));
    }

    void pathsAndQueries()
    {
        ApiClientFixture f;
        f.backend.on("GET", "**", Reply::json(QJsonArray {}));

        // A leading slash does not jump to the host's root; the path is still placed under
        // /api/v1/.
        QVERIFY(succeeded(f.client.getList(QStringLiteral("/products/"))));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/api/v1/products/"));

        // The values cover characters that have a meaning of their own in a query, text outside
        // ASCII, a bool, an int, a double, a list and an invalid variant.
        const QVariantMap query { { "search", QStringLiteral("a+b & c=d") },
                                  { "q", QStringLiteral("فستان أحمر") },
                                  { "in_stock", true },
                                  { "page", 2 },
                                  { "min", 2.5 },
                                  { "tags", QStringList { "x", "y" } },
                                  { "absent", QVariant() } };
        QVERIFY(succeeded(f.client.getList(QStringLiteral("products/"), query)));
        const RecordedRequest request = f.backend.lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/v1/products/"));
        QCOMPARE(request.queryItem("search"), QStringLiteral("a+b & c=d"));
        QCOMPARE(request.queryItem("q"), QStringLiteral("فستان أحمر"));
        QCOMPARE(request.queryItem("in_stock"), QStringLiteral("true"));
        QCOMPARE(request.queryItem("page"), QStringLiteral("2"));
        QCOMPARE(request.queryItem("min"), QStringLiteral("2.5"));
        // A list is sent as the same key repeated, one item for each entry, here tags=x and
        // tags=y.
        QCOMPARE(request.query.allQueryItemValues("tags", QUrl::FullyDecoded), (QStringList { "x", "y" }));
        // An invalid variant drops the key altogether, which differs from sending it with an empty
        // value.
        QVERIFY(!request.hasQueryItem("absent"));
        // Form decoding reads a bare plus as a blank. The plus in "a+b" must therefore be
        // percent-encoded, and the blanks must not be written as pluses, or a server could read
        // the search text wrongly.
        QVERIFY(!request.rawQuery.contains('+'));
    }

    void slashFallback_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<QStringList>("sentPaths");
        QTest::addColumn<int>("failureStatus"); // 0: the list arrives

        QTest::newRow("adds the slash")
            << "orders" << 404 << QStringList { "/api/v1/orders", "/api/v1/orders/" } << 0;
        QTest::newRow("drops the slash")
            << "orders/" << 404 << QStringList { "/api/v1/orders/", "/api/v1/orders" } << 0;
        // The first attempt sends the path as given, with its blanks encoded as %20. Only the
        // second form is trimmed: " orders " becomes "orders", which has no final slash and so
        // gets one.
        QTest::newRow("blanks around the path are trimmed")
            << " orders " << 404 << QStringList { "/api/v1/%20orders%20", "/api/v1/orders/" } << 0;
        // With only the slash there is nothing left to toggle, so the 404 is reported after a
        // single request.
        QTest::newRow("root has no toggled form") << "/" << 404 << QStringList { "/api/v1/" } << 404;
        QTest::newRow("empty path has none either") << "" << 404 << QStringList { "/api/v1/" } << 404;
        QTest::newRow("other failures are final")
            << "orders" << 500 << QStringList { "/api/v1/orders" } << 500;
        // Of the statuses tried here, only 404 leads to the second request; 405 and 500 are
        // reported after the first.
        QTest::newRow("405 is final") << "orders" << 405 << QStringList { "/api/v1/orders" } << 405;
    }

    void slashFallback()
    {
        QFETCH(QString, path);
        QFETCH(int, firstStatus);
        QFETCH(QStringList, sentPaths);
        QFETCH(int, failureStatus);

        ApiClientFixture f;
        // The default reply answers any request that no other rule takes. The rule below is used
        // up by the first request, so a second attempt receives this list.
        f.backend.setDefaultReply(Reply::json(QJsonArray { QJsonObject { { "id", "9" } } }));
        f.backend.once("GET", PathPattern(QRegularExpression(QStringLiteral("/api/v1/.*"))),
                       Reply::error(firstStatus, QStringLiteral("first")));

        // The optional is empty when the call succeeded, so this single call serves both kinds of
        // row.
        const std::optional<ApiException> failure = apiFailure(f.client.getList(path));
        QStringList sent;
        for (const RecordedRequest &request : f.backend.requests())
            sent.append(request.path);
        // Comparing the whole list fixes the order and the number of the attempts as well as their
        // paths.
        QCOMPARE(sent, sentPaths);
        if (failureStatus == 0) {
            QVERIFY(!failure);
            // The second attempt's success lowers the flag.
            QCOMPARE(f.connectivityEvents(), QList<ConnectionState> { ConnectionState::connected });
        } else {
            QVERIFY(failure);
            QCOMPARE(failure->statusCode(), failureStatus);
            QCOMPARE(failure->message(), QStringLiteral("first"));
            // These failures are answers from a server that was reached, so they raise no event.
            // The same holds for the first 404 in the rows that succeed, where one event is seen
            // and not two.
            QCOMPARE(f.connectivityEvents(), QList<ConnectionState> {});
        }
    }

    void bothAttemptsNotFound()
    {
        ApiClientFixture f;
        f.backend.on("GET", "**", Reply::error(404, QStringLiteral("Not here")));
        const std::optional<ApiException> failure = apiFailure(f.client.getMap(QStringLiteral("me")));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 404);
        // "me" and then "me/" are tried, both get 404, and the client stops there without toggling
        // back.
        QCOMPARE(f.backend.requestCount(), 2);
    }

    void onlyGetsAreRetried_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("POST") << "POST";
        QTest::newRow("PATCH") << "PATCH";
        QTest::newRow("DELETE") << "DELETE";
    }

    void onlyGetsAreRetried()
    {
        QFETCH(QString, method);
        ApiClientFixture f;
        // Method and path are both wildcards, so a second request in either slash form would be
        // answered and counted.
        f.backend.on("*", "**", Reply::error(404, QStringLiteral("Not found.")));
        std::optional<ApiException> failure;
        if (method == QLatin1String("POST"))
            failure = apiFailure(f.client.postMap(QStringLiteral("orders"), QJsonObject {}));
        else if (method == QLatin1String("PATCH"))
            failure = apiFailure(f.client.patchMap(QStringLiteral("orders"), QJsonObject {}));
        else
            failure = apiFailure(f.client.deleteRequest(QStringLiteral("orders")));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 404);
        // The path has no final slash, so a GET would have gone on to "orders/" after this 404. A
        // write could take effect twice if repeated, and it must stop at one request.
        QCOMPARE(f.backend.requestCount(), 1);
    }

    void failuresBecomeApiExceptions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("message"); // %1 stands for the address, without its query
        QTest::addColumn<QStringList>("fields");

        QTest::newRow("plain-text 502")
            << 502 << QByteArray("<html>Bad Gateway</html>") << QByteArray("text/html")
            << "Request failed with HTTP 502 for %1" << QStringList {};
        QTest::newRow("empty 500") << 500 << QByteArray() << QByteArray("text/plain")
                                   << "Request failed with HTTP 500 for %1" << QStringList {};
        // The body is valid JSON but not an object, so it yields no message and the generic text
        // is used, as for HTML or an empty body.
        QTest::newRow("JSON list 400") << 400 << QByteArray(R"(["bad"])") << QByteArray("application/json")
                                       << "Request failed with HTTP 400 for %1" << QStringList {};
        // Sorted keys would put "address" first and make the message "Too short.". Expecting "Pick
        // a zone." and zone before address shows that the order of the body is kept, which a
        // QJsonObject alone would lose, since it sorts its keys.
        QTest::newRow("field errors in server order")
            << 400 << QByteArray(R"({"zone":["Pick a zone."],"address":["Too short."]})")
            << QByteArray("application/json") << "Pick a zone." << QStringList { "zone", "address" };
        QTest::newRow("message") << 429 << QByteArray(R"({"message":"Slow down","success":false})")
                                 << QByteArray("application/json") << "Slow down" << QStringList {};
    }

    void failuresBecomeApiExceptions()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, message);
        QFETCH(QStringList, fields);

        ApiClientFixture f;
        f.backend.on("GET", "**", Reply::bytes(body, contentType, status));
        // The query is here to be left out: the expected address below is built without page=3, so
        // a message that included it would not match.
        const QVariantMap query { { "page", 3 } };
        const std::optional<ApiException> failure
            = apiFailure(f.client.getList(QStringLiteral("orders/"), query));
        QVERIFY(failure);
        const QString address = f.backend.url(QStringLiteral("orders/")).toString();
        // Rows without %1 are compared as they stand, because QString::arg() warns when there is
        // no marker to replace.
        QCOMPARE(failure->message(), message.contains(QLatin1String("%1")) ? message.arg(address) : message);
        QCOMPARE(failure->toString(), failure->message());
        QCOMPARE(QString::fromUtf8(failure->what()), failure->message());
        QCOMPARE(failure->statusCode(), status);
        QCOMPARE(failure->isNetworkError(), false);
        QCOMPARE(failure->isUnauthorized(), false);
        QCOMPARE(failure->fieldErrors().keys(), fields);
        // The server answered: no connectivity event, but for a gateway's word that the
        // server behind it does not answer.
        const bool gateway = status == 502 || status == 503 || status == 504;
        // In this table only the 502 row takes the gateway branch; the 400, 429 and 500 rows
        // expect an empty list.
        QCOMPARE(f.connectivityEvents(),
                 gateway ? QList<ConnectionState> { ConnectionState::serverNotAnswering }
                         : QList<ConnectionState> {});
    }

    // A failure without a usable answer tells who did not answer: the network (the
    // server's host cannot be reached: the banner's "offline") or the server (its host
    // refuses, drops or leaves the request unanswered, or a gateway says it is down),
    // in the event and in the words a user is shown. Any other answer is no such event.
    void failuresTellWhoDidNotAnswer_data()
    {
        QTest::addColumn<QString>("server"); // "fake", or a base address nobody answers at
        QTest::addColumn<int>("answer"); // a status; 0: dropped; -1: held past the time-out
        QTest::addColumn<QList<ConnectionState>>("events");
        QTest::addColumn<QString>("textKey");

        const QList<ConnectionState> offline { ConnectionState::offline };
        const QList<ConnectionState> notAnswering { ConnectionState::serverNotAnswering };
        const QString fake = QStringLiteral("fake");
        // The address is obtained while the table is built, and its listener is already gone by
        // then. The host itself is up and refuses the connection, which counts as the server not
        // answering rather than as being offline.
        QTest::newRow("refused by the host")
            << closedBaseUrl().toString() << 0 << notAnswering << "server_not_answering";
        // The .invalid top-level domain is reserved and never resolves, so the name lookup fails
        // wherever the test runs.
        QTest::newRow("no such host")
            << "http://kestova-test.invalid/api/v1/" << 0 << offline << "server_unreachable";
        // This is the broadcast address, to which no TCP connection can be made, so the attempt
        // fails without a host refusing it.
        QTest::newRow("no route") << "http://255.255.255.255:9/api/v1/" << 0 << offline
                                  << "server_unreachable";
        QTest::newRow("left unanswered") << fake << -1 << notAnswering << "server_not_answering";
        QTest::newRow("dropped") << fake << 0 << notAnswering << "server_not_answering";
        QTest::newRow("bad gateway") << fake << 502 << notAnswering << "server_not_answering";
        QTest::newRow("unavailable") << fake << 503 << notAnswering << "server_not_answering";
        QTest::newRow("gateway time-out") << fake << 504 << notAnswering << "server_not_answering";
        // A 500 or a 429 comes from the server itself, so there is no event and the user's text
        // speaks of a failed request instead of a missing answer.
        QTest::newRow("server fault") << fake << 500 << QList<ConnectionState> {} << "server_request_failed";
        QTest::newRow("too many requests")
            << fake << 429 << QList<ConnectionState> {} << "server_request_failed";
    }

    void failuresTellWhoDidNotAnswer()
    {
        QFETCH(QString, server);
        QFETCH(int, answer);
        QFETCH(QList<ConnectionState>, events);
        QFETCH(QString, textKey);

        ApiClientFixture f;
        const QUrl base = server == QLatin1String("fake") ? f.backend.baseUrl() : QUrl(server);
        // The base address is a constructor argument, so each row makes its own client. It borrows
        // the fixture's device identity and stores, but needs a spy of its own because its signals
        // are separate from those of f.client.
        ApiClient client(base, f.deviceIdentity, f.localStorage, f.secureStorage);
        // Short enough that the row with the held request ends quickly; it has to be set before
        // the call.
        client.setTimeout(300ms);
        QSignalSpy connectivity(&client, &ApiClient::onConnectivityChanged);
        if (answer == -1)
            f.backend.hold("GET", "orders/");
        // A drop is used for 0. For other rows std::max keeps real statuses, so 502 stays 502, and
        // turns the -1 of the held row into 200, a status that can be sent. The hold above keeps
        // that reply back until after the time-out.
        f.backend.on("GET", "orders/",
                     answer == 0 ? Reply::drop()
                                 : Reply::bytes("<html>no</html>", "text/html", std::max(answer, 200)));

        const std::optional<ApiException> failure = apiFailure(client.getMap(QStringLiteral("orders/")));
        QVERIFY(failure);
        QCOMPARE(failure->textKey(), textKey);
        // Without an answer the message names the address (for the log), never the query.
        if (answer <= 0) {
            // The parts are joined with no separator, so the base address has to end in a slash.
            QCOMPARE(failure->message(),
                     QStringLiteral("Network request failed for ") + base.toString()
                         + QStringLiteral("orders/"));
            // The status is an empty optional and not 0, so callers can tell a missing answer from
            // any status a server sent.
            QCOMPARE(failure->statusCode(), std::nullopt);
            QVERIFY(failure->isNetworkError());
        } else {
            QCOMPARE(failure->statusCode(), answer);
            QVERIFY(!failure->isNetworkError());
        }
        QVERIFY(!failure->isUnauthorized());
        // The signal may still be waiting as a posted event for this client. Delivering it now
        // keeps the spy from being read too early.
        QCoreApplication::sendPostedEvents(&client);
        QList<ConnectionState> seen;
        // A spy holds one argument list per emission, and the state is the first argument. Going
        // through std::as_const keeps the loop from detaching the list.
        for (const QList<QVariant> &arguments : std::as_const(connectivity))
            seen.append(arguments.at(0).value<ConnectionState>());
        QCOMPARE(seen, events);
        // The held request is let go only after the checks, so it cannot be answered while the
        // time-out is being tested.
        f.backend.releaseAll();
    }

    void wrongShapeAfterReachingTheServer()
    {
        ApiClientFixture f;
        // An object with a top-level "results" is not a form getList accepts, although the array
        // inside it is a proper list.
        f.backend.on("GET", "orders/", Reply::json(QJsonObject { { "results", QJsonArray {} } }));
        const std::optional<ApiException> failure = apiFailure(f.client.getList(QStringLiteral("orders/")));
        QVERIFY(failure);
        QCOMPARE(failure->message(), QStringLiteral("Unexpected list response format"));
        // The HTTP exchange itself succeeded with a 2xx status, so the exception carries no
        // status, yet the event below still says connected.
        QCOMPARE(failure->statusCode(), std::nullopt);
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState> { ConnectionState::connected });
    }

    void eventsArriveAfterTheStep()
    {
        ApiClientFixture f;
        f.backend.on("GET", "ping/", Reply::json(QJsonObject {}));
        QVERIFY(succeeded(f.client.getMap(QStringLiteral("ping/"))));
        // Not inside the request: only when the event loop delivers it.
        QCOMPARE(f.connectivity.size(), 0);
        // Reading the events through the fixture delivers the waiting one first, so this has to
        // come after the check that the spy is still empty.
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState> { ConnectionState::connected });
    }

    void paginatedRecords()
    {
        // The record type needs only a static fromJson; getPaginatedList takes the type as its
        // template argument and builds the items with it.
        struct Product
        {
            QString slug;
            static Product fromJson(const QJsonObject &json) { return { json.value("slug").toString() }; }
        };
        ApiClientFixture f;
        // The two halves of the page come from different places: the items from data.results and
        // the next link from meta.next.
        f.backend.on(
            "GET", "products/",
            Reply::json(QJsonObject { { "data",
                                        QJsonObject { { "results",
                                                        QJsonArray { QJsonObject { { "slug", "a" } },
                                                                     QJsonObject { { "slug", "b" } } } } } },
                                      { "meta", QJsonObject { { "next", "products/?page=2" } } } }));
        const QVariantMap query { { "page", 1 } };
        const auto page = succeeded(f.client.getPaginatedList<Product>(QStringLiteral("products/"), query));
        QVERIFY(page);
        QCOMPARE(page->items.size(), 2);
        QCOMPARE(page->items.at(1).slug, QStringLiteral("b"));
        QCOMPARE(page->next, QStringLiteral("products/?page=2"));
    }

    void transportFailsOnAnyStatusOutside2xx()
    {
        ApiClientFixture f;
        f.storeTokens(QStringLiteral("tok-secret"), QStringLiteral("ref"));
        f.backend.on("POST", "checkout/create-order/", Reply::jsonText(R"({"detail":"Cart is empty"})", 409));
        const std::optional<HttpError> failure = httpFailure(f.client.httpClient().postJson(
            QStringLiteral("checkout/create-order/"), QJsonObject { { "password", "hunter2" } }));
        QVERIFY(failure);
        // The transport throws for a 409 but keeps the decoded answer in the error, so a caller
        // can still read the server's "detail".
        QCOMPARE(failure->kind(), HttpError::Kind::badResponse);
        QCOMPARE(failure->statusCode(), 409);
        QVERIFY(failure->response());
        QCOMPARE(failure->response()->data.toObject().value("detail").toString(),
                 QStringLiteral("Cart is empty"));
        // This text may end up in a log. It names the status, but neither the access token nor the
        // "password" from the request body may appear in it.
        const QString text = failure->toString();
        QVERIFY(text.contains(QLatin1String("409")));
        QVERIFY(!text.contains(QLatin1String("tok-secret")));
        QVERIFY(!text.contains(QLatin1String("Bearer")));
        QVERIFY(!text.contains(QLatin1String("hunter2")));
        // Raw transport calls fire no connectivity events.
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState> {});

        // A list answer is given as it came.
        f.backend.on("POST", "checkout/create-order/",
                     Reply::json(QJsonArray { QJsonObject { { "id", "o1" } } }, 201));
        // Registering the route again takes precedence over the 409 reply above, so this call gets
        // the 201. The array is handed over whole, with no unwrapping and no check of its shape.
        const auto answer = succeeded(f.client.httpClient().postJson(QStringLiteral("checkout/create-order/"),
                                                                     QJsonObject { { "address_id", "a" } }));
        QVERIFY(answer);
        QCOMPARE(answer->statusCode, 201);
        QVERIFY(answer->data.isArray());
        QCOMPARE(f.connectivityEvents(), QList<ConnectionState> {});
    }

    void transportErrorKinds()
    {
        ApiClientFixture f;
        // This client points at a closed port, while f.client further down still has a live
        // server. The two cases therefore differ in whether a connection can be made at all.
        ApiClient offline(closedBaseUrl(), f.deviceIdentity, f.localStorage, f.secureStorage);
        const auto refused = httpFailure(offline.httpClient().get(QStringLiteral("x/")));
        QVERIFY(refused);
        QCOMPARE(refused->kind(), HttpError::Kind::connectionRefused);
        QVERIFY(refused->isConnectivityFailure());
        QVERIFY(!refused->response());

        f.client.setTimeout(300ms);
        // The held route accepts the request and stays silent, which is why the kind expected is a
        // receive time-out and not a failure to connect.
        f.backend.hold("GET", "slow/");
        const auto slow
            = httpFailure(f.client.httpClient().get(QStringLiteral("slow/"), { { "token", "abc" } }));
        QVERIFY(slow);
        QCOMPARE(slow->kind(), HttpError::Kind::receiveTimeout);
        QVERIFY(slow->isConnectivityFailure());
        QVERIFY(!slow->toString().contains(QLatin1String("abc"))); // no query in the text
        f.backend.releaseAll();
    }

    void multipartUpload()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("receipt photo.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given explicitly: 8 bytes up to the second \n and 12 for "-image-bytes"
        // make 20. A non-ASCII byte and line breaks are included so that the comparison below
        // would show any change made on the way.
        const QByteArray bytes("\x89PNG\r\n\x1a\n-image-bytes", 20);
        file.write(bytes);
        // Closing flushes the written bytes to disk before the form reads the file by its path.
        file.close();

        ApiClientFixture f;
        f.backend.on("POST", "support/tickets/", Reply::json(QJsonObject { { "id", "t1" } }, 201));
        MultipartForm form;
        form.addField(QStringLiteral("subject"), QStringLiteral("طلب متأخر"))
            .addFile(QStringLiteral("attachment"), path)
            .addBytes(QStringLiteral("note"), "abc", QStringLiteral("/tmp/x/note.txt"));
        const auto answer
            = succeeded(f.client.httpClient().postMultipart(QStringLiteral("support/tickets/"), form));
        QVERIFY(answer);
        const RecordedRequest request = f.backend.lastRequest();
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        // This check also guards the part() results dereferenced below: they are reached only if
        // all three parts arrived, in the order they were added.
        QCOMPARE(request.partNames(), (QStringList { "subject", "attachment", "note" }));
        QCOMPARE(request.part("subject")->text(), QStringLiteral("طلب متأخر"));
        const MultipartPart *attachment = request.part("attachment");
        QCOMPARE(attachment->fileName, QStringLiteral("receipt photo.png")); // no folders
        // addFile was given no content type, so the client has to work out image/png by itself.
        QCOMPARE(attachment->contentType, QByteArray("image/png"));
        QCOMPARE(attachment->data, bytes);
        // The name was passed as "/tmp/x/note.txt"; the folders are cut from an explicit name just
        // as from a file's path.
        QCOMPARE(request.part("note")->fileName, QStringLiteral("note.txt"));
        QVERIFY(request.hasHeader("X-Device-Id"));

        // A file that cannot be read fails before anything is sent, naming only the file.
        MultipartForm missing;
        // The "gone" folder is never created, so opening the file is bound to fail.
        missing.addFile(QStringLiteral("attachment"), folder.filePath(QStringLiteral("gone/missing.jpg")));
        // The upload above has already been counted, so the check compares against this number and
        // not against 0.
        const int before = f.backend.requestCount();
        const auto failure
            = httpFailure(f.client.httpClient().postMultipart(QStringLiteral("support/tickets/"), missing));
        QVERIFY(failure);
        // There was no connection and no answer to classify, so the error has the kind unknown,
        // and its text names the file without the folder.
        QCOMPARE(failure->kind(), HttpError::Kind::unknown);
        QVERIFY(failure->toString().contains(QLatin1String("missing.jpg")));
        QVERIFY(!failure->toString().contains(folder.path()));
        QCOMPARE(f.backend.requestCount(), before);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included here, after
// the full class definition; without it the class's meta-object code would be missing at link
// time.
KESTOVA_TEST(ApiClientTest)
#include "api_client_test.moc"
