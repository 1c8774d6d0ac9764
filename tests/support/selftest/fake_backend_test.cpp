/*
 * Runs FakeBackend as a real HTTP server on the loopback address and checks it from the client's
 * side. Each test builds its own backend, so routes, recorded requests and limits start fresh;
 * only the network access manager is shared. Most tests register answers, send requests through
 * that manager, and compare both the response and what the backend recorded. Tests about framing,
 * limits and connection lifetime write bytes to plain sockets instead and split the answers with
 * readResponses. Because client and server progress independently, a test waits for the backend's
 * counters to reach a value before it relies on that state.
 */
#include "http_client.h"
#include "support/fake_backend.h"
#include "support/test_registry.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::FakeBackend;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

QNetworkRequest jsonRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

// Compact output has no spaces or line breaks, so a test can compare the recorded body byte for
// byte, as recordsEveryRequest does with {"items":[1,2]}.
QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Reads raw HTTP answers from a plain socket until `count` complete ones arrived.
QList<QByteArray> readResponses(QTcpSocket &socket, int count)
{
    // Holds bytes not yet consumed between polls, since an answer may arrive in several reads. It
    // is local, so a partial answer still in it on return is lost to a later call on the same
    // socket.
    QByteArray data;
    QList<QByteArray> responses;
    // On a time-out the caller sees fewer answers than it asked for.
    (void)testsupport::waitUntil([&] {
        data += socket.readAll();
        // One read can bring several answers, so the loop cuts off complete ones until it meets an
        // unfinished head or body. The result may therefore hold more than `count` answers.
        for (;;) {
            const qsizetype headEnd = data.indexOf("\r\n\r\n");
            if (headEnd < 0)
                break;
            // Lower-casing a copy of the head lets the header be found in any spelling; `data`
            // itself, and so the returned answer, stays as received.
            const QByteArray head = data.left(headEnd).toLower();
            const qsizetype lengthAt = head.indexOf("content-length: ");
            // The header name, colon and space take 16 characters. With "http/1.1 200
            // ok\r\ncontent-length: 12\r\n…", lengthAt is 17 and the next '\r' is at 35, so 35 -
            // 17 - 16 = 2 characters are read: "12". If it is the last header there is no '\r'
            // left in `head`; the length turns negative and mid() takes the rest. An answer
            // without the header counts as having no body.
            const qsizetype length = lengthAt < 0
                ? 0
                : head.mid(lengthAt + 16, head.indexOf('\r', lengthAt) - lengthAt - 16).toLongLong();
            // The 4 is the blank line "\r\n\r\n" after the head. A body still short of its
            // declared length stays in `data` for the next poll.
            if (data.size() < headEnd + 4 + length)
                break;
            responses.append(data.left(headEnd + 4 + length));
            // Dropping the finished answer makes the next one start at offset 0, which the index
            // arithmetic above relies on.
            data.remove(0, headEnd + 4 + length);
        }
        return responses.size() >= count;
    });
    return responses;
}

} // namespace

class FakeBackendTest : public QObject
{
    Q_OBJECT
private slots:
    void addresses()
    {
        FakeBackend backend;
        // A port is already known right after construction, so tests can build URLs without a
        // separate start call.
        QVERIFY(backend.port() > 0);
        QCOMPARE(backend.origin().toString(), QStringLiteral("http://127.0.0.1:%1").arg(backend.port()));
        QCOMPARE(backend.baseUrl().toString(), backend.origin().toString() + QStringLiteral("/api/v1/"));
        // A path without a leading slash is resolved under /api/v1/, while one with a leading
        // slash, as in the next check, replaces the whole path. Route patterns in the other tests
        // follow the same convention.
        QCOMPARE(backend.url(QStringLiteral("cart/")),
                 backend.baseUrl().resolved(QUrl(QStringLiteral("cart/"))));
        QCOMPARE(backend.url(QStringLiteral("/media/a.png")).path(), QStringLiteral("/media/a.png"));
        QCOMPARE(backend.webSocketUrl(QStringLiteral("ws/users/me/")).toString(),
                 QStringLiteral("ws://127.0.0.1:%1/ws/users/me/").arg(backend.port()));
    }

    // `target` is the raw path and query as sent on the wire. `answer` is the name the chosen
    // route puts in its body; it stays empty for 404 rows, where the test checks the error detail
    // instead.
    void routeSelection_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");

        QTest::newRow("exact relative path") << "GET"
                                             << "/api/v1/cart/" << 200 << "cart";
        QTest::newRow("query is not part of the path") << "GET"
                                                       << "/api/v1/cart/?page=2" << 200 << "cart";
        QTest::newRow("absolute path") << "GET"
                                       << "/media/logo.png" << 200 << "media";
        QTest::newRow("one-segment wildcard") << "GET"
                                              << "/api/v1/orders/17/" << 200 << "order";
        QTest::newRow("wildcard stops at a slash") << "GET"
                                                   << "/api/v1/orders/17/items/" << 404 << "";
        QTest::newRow("double wildcard crosses slashes") << "GET"
                                                         << "/api/v1/files/a/b/c.pdf" << 200 << "files";
        QTest::newRow("exact beats a pattern") << "GET"
                                               << "/api/v1/orders/latest/" << 200 << "latest";
        QTest::newRow("regular expression") << "GET"
                                            << "/api/v1/products/123/" << 200 << "product";
        // "products/\d+/" matches the start of this path, but the trailing "x/" is left over, so a
        // partial match must not count.
        QTest::newRow("regular expression must match whole path") << "GET"
                                                                  << "/api/v1/products/123/x/" << 404 << "";
        QTest::newRow("method must match") << "DELETE"
                                           << "/api/v1/cart/" << 404 << "";
        QTest::newRow("any method") << "PATCH"
                                    << "/api/v1/anything/" << 200 << "any";
        // Decoded, a%2Fb would become a/b, two segments instead of one. Comparing the encoded form
        // keeps the two paths apart.
        QTest::newRow("percent-encoding compared as sent") << "GET"
                                                           << "/api/v1/users/a%2Fb/" << 200 << "encoded";
        QTest::newRow("unmatched") << "GET"
                                   << "/api/v1/missing/" << 404 << "";
    }

    void routeSelection()
    {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QString, answer);

        FakeBackend backend;
        // Each route answers with its own name, so the body shows which route won rather than only
        // that some route did.
        auto named = [](const char *name) { return Reply::json(QJsonObject { { "name", name } }); };
        // All eight routes are registered for every row, so each request is chosen among competing
        // candidates and not against a single one.
        backend.on("GET", "cart/", named("cart"));
        backend.on("GET", "/media/logo.png", named("media"));
        backend.on("GET", "orders/latest/", named("latest"));
        backend.on("GET", "orders/*/", named("order"));
        backend.on("GET", "files/**", named("files"));
        backend.on("GET", QRegularExpression(QStringLiteral("/api/v1/products/\\d+/")), named("product"));
        backend.on("*", "anything/", named("any"));
        backend.on("GET", "users/a%2Fb/", named("encoded"));

        QNetworkRequest request(QUrl(backend.origin().toString() + target));
        // sendCustomRequest takes the method as data, which lets one code path send GET, DELETE
        // and PATCH rows.
        const ClientResponse response = finish(_nam.sendCustomRequest(request, method.toLatin1()));
        QCOMPARE(response.status, status);
        if (status == 404)
            QCOMPARE(response.json().value("detail").toString(), QStringLiteral("Not found."));
        else
            QCOMPARE(response.json().value("name").toString(), answer);
        // Holds for the 404 rows too: a request is recorded whether or not a route matched it.
        QCOMPARE(backend.requestCount(), 1);
        QCOMPARE(backend.lastRequest().method, method);
        QCOMPARE(backend.lastRequest().target, target.toLatin1());
    }

    void oneTimeAnswersComeFirst()
    {
        FakeBackend backend;
        // One-time answers are used in the order they were registered, before the standing one,
        // even though the standing one exists by the time of the first request. Four requests
        // therefore see 401, 503, 200 and 200.
        backend.once("GET", "me/", Reply::error(401, QStringLiteral("expired")));
        backend.once("GET", "me/", Reply::error(503, QStringLiteral("busy")));
        backend.on("GET", "me/", Reply::json(QJsonObject { { "id", "u1" } }));
        backend.once("GET", "other/", Reply::json(QJsonArray { 1, 2 }));

        QList<int> statuses;
        for (int i = 0; i < 4; ++i)
            statuses.append(finish(_nam.get(QNetworkRequest(backend.url("me/")))).status);
        QCOMPARE(statuses, (QList<int> { 401, 503, 200, 200 }));

        // This path has a one-time answer and no standing one, so the second request falls through
        // to the default 404.
        QCOMPARE(finish(_nam.get(QNetworkRequest(backend.url("other/")))).body, QByteArray("[1,2]"));
        QCOMPARE(finish(_nam.get(QNetworkRequest(backend.url("other/")))).status, 404); // used up

        // Registering again replaces the standing answer.
        backend.on("GET", "me/", Reply::empty(204));
        QCOMPARE(finish(_nam.get(QNetworkRequest(backend.url("me/")))).status, 204);
        // The default reply is what unmatched requests get; setting it replaces the built-in 404
        // for paths such as nowhere/.
        backend.setDefaultReply(Reply::bytes("gone", "text/plain", 410));
        QCOMPARE(finish(_nam.get(QNetworkRequest(backend.url("nowhere/")))).body, QByteArray("gone"));
    }

    void handlersAnswerFromTheRequest()
    {
        FakeBackend backend;
        // A handler runs for each request and builds the answer from its query, headers and body.
        // The sent "a" of 41 comes back as sum 42, which shows that the JSON body was parsed
        // before the handler was called.
        backend.on("POST", "echo/", [](const RecordedRequest &request) {
            return Reply::json(
                       QJsonObject { { "q", request.queryItem("q") },
                                     { "lang", QString::fromLatin1(request.header("accept-language")) },
                                     { "sum", request.jsonObject().value("a").toInt() + 1 } },
                       201)
                .withHeader("X-Trace", "t1");
        });
        // An exception thrown by a handler must not escape the server; it becomes a 500 whose
        // detail contains the exception's text.
        backend.on("GET", "fails/",
                   [](const RecordedRequest &) -> Reply { throw std::runtime_error("boom"); });

        // The query is already percent-encoded UTF-8: %C3%A9 is the two bytes of é and %20 a
        // space, so queryItem("q") has to yield "café au lait".
        QNetworkRequest request
            = jsonRequest(QUrl(backend.url("echo/").toString() + "?q=caf%C3%A9%20au%20lait"));
        request.setRawHeader("Accept-Language", "ar");
        const ClientResponse response = finish(_nam.post(request, jsonBytes({ { "a", 41 } })));
        QCOMPARE(response.status, 201);
        QCOMPARE(response.json(),
                 (QJsonObject { { "q", QStringLiteral("café au lait") }, { "lang", "ar" }, { "sum", 42 } }));
        QCOMPARE(response.header("x-trace"), QByteArray("t1"));

        const ClientResponse failed = finish(_nam.get(QNetworkRequest(backend.url("fails/"))));
        QCOMPARE(failed.status, 500);
        QVERIFY(failed.json().value("detail").toString().contains("boom"));
    }

    void recordsEveryRequest()
    {
        FakeBackend backend;
        QNetworkRequest request
            = jsonRequest(QUrl(backend.url("orders/").toString() + "?page=2&token=a%2Bb"));
        request.setRawHeader("Authorization", "Bearer abc");
        request.setRawHeader("X-Device-Id", "dev-1");
        // No route is registered in this test, so the answer is a 404 that nobody looks at;
        // finish() is called so that the request has been recorded before the checks.
        finish(_nam.post(request, jsonBytes({ { "items", QJsonArray { 1, 2 } } })));

        QCOMPARE(backend.requestCount(), 1);
        const RecordedRequest recorded = backend.lastRequest();
        // Recorded requests are numbered from 0.
        QCOMPARE(recorded.index, 0);
        QCOMPARE(recorded.method, QStringLiteral("POST"));
        QCOMPARE(recorded.path, QStringLiteral("/api/v1/orders/"));
        // rawQuery keeps the bytes as sent, while queryItem decodes them: a%2Bb turns into "a+b".
        // Decoding %2B must give a literal plus, not a space.
        QCOMPARE(recorded.rawQuery, QByteArray("page=2&token=a%2Bb"));
        QCOMPARE(recorded.queryItem("page"), QStringLiteral("2"));
        QCOMPARE(recorded.queryItem("token"), QStringLiteral("a+b"));
        QVERIFY(!recorded.hasQueryItem("missing"));
        // Header names are matched without regard to case: the two lookups here use other
        // spellings than the request did.
        QCOMPARE(recorded.header("authorization"), QByteArray("Bearer abc"));
        QCOMPARE(recorded.header("X-DEVICE-ID"), QByteArray("dev-1"));
        QVERIFY(!recorded.hasHeader("Cookie"));
        QVERIFY(recorded.isJson());
        QCOMPARE(recorded.jsonObject().value("items").toArray(), (QJsonArray { 1, 2 }));
        QCOMPARE(recorded.body, QByteArray(R"({"items":[1,2]})"));

        // A body not declared as JSON is kept as bytes only.
        QNetworkRequest plain(backend.url("notes/"));
        plain.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
        finish(_nam.put(plain, QByteArray("{\"a\":1}")));
        QVERIFY(!backend.lastRequest().isJson());
        QCOMPARE(backend.requests("PUT", "notes/").size(), 1);
        // "*" matches any method and "**" any path, so this counts the POST and the PUT together.
        QCOMPARE(backend.requestCount("*", "**"), 2);

        backend.clearRequests();
        QCOMPARE(backend.requestCount(), 0);
    }

    void recordsMultipartParts()
    {
        FakeBackend backend;
        // Bytes that look like a boundary line must not cut the part.
        static const char header[] = "\x89PNG\r\n\x1a\n\0\r\n--not-a-boundary\r\n";
        // The image contains a zero byte, so its length is passed explicitly; taking it as a C
        // string would stop there. The -1 leaves out the literal's own terminator.
        const QByteArray image = QByteArray(header, sizeof(header) - 1) + QByteArray(3000, 'x');

        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart text;
        text.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"caption\""));
        text.setBody(QStringLiteral("سلام").toUtf8());
        multipart->append(text);
        QHttpPart file;
        // The quotes inside the file name are escaped with backslashes on the wire, and the parser
        // has to undo that: shot \"1\".png is recorded as shot "1".png.
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"image\"; filename=\"shot \\\"1\\\".png\""));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
        file.setBody(image);
        multipart->append(file);
        QHttpPart extended;
        // The extended form filename*= carries the charset and percent-encoded bytes: %D9%81 is
        // the UTF-8 encoding of the one letter ف. It is set as a raw header so that the text goes
        // out exactly as written.
        extended.setRawHeader("Content-Disposition", "form-data; name=\"doc\"; filename*=UTF-8''%D9%81.pdf");
        extended.setBody("pdf");
        multipart->append(extended);

        QNetworkReply *reply = _nam.post(QNetworkRequest(backend.url("media/")), multipart);
        // Qt reads the multipart while sending and does not take ownership of it, so it must
        // outlive the request. As a child of the reply it is deleted together with it.
        multipart->setParent(reply);
        finish(reply);

        const RecordedRequest recorded = backend.lastRequest();
        QVERIFY(recorded.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(recorded.partNames(), (QStringList { "caption", "image", "doc" }));
        // part() returns a pointer that is null for an unknown name, as the last check shows, so
        // it is verified before use.
        const auto *caption = recorded.part("caption");
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("سلام"));
        // hasFileName separates an ordinary form field from a file upload.
        QVERIFY(!caption->hasFileName);
        const auto *imagePart = recorded.part("image");
        QVERIFY(imagePart);
        QVERIFY(imagePart->hasFileName);
        QCOMPARE(imagePart->fileName, QStringLiteral("shot \"1\".png"));
        QCOMPARE(imagePart->contentType, QByteArray("image/png"));
        QCOMPARE(imagePart->data, image);
        QCOMPARE(recorded.part("doc")->fileName, QStringLiteral("ف.pdf"));
        QVERIFY(!recorded.part("missing"));
    }

    void heldRepliesWaitForRelease()
    {
        FakeBackend backend;
        backend.on("POST", "auth/refresh/", Reply::json(QJsonObject { { "access", "new" } }));
        // Holding affects only the moment of answering: the request is still received and
        // recorded, and on release it gets the reply registered above.
        backend.hold("POST", "auth/refresh/");

        QNetworkReply *first = _nam.post(jsonRequest(backend.url("auth/refresh/")), QByteArray("{}"));
        QNetworkReply *other = _nam.get(QNetworkRequest(backend.url("cart/")));
        // The post returns before anything is sent, so heldCount() can only be relied on once the
        // backend has recorded the request.
        QVERIFY(backend.waitForRequests("POST", "auth/refresh/", 1));
        const ClientResponse otherResponse = finish(other); // not held: answered at once
        QCOMPARE(otherResponse.status, 404);
        QCOMPARE(backend.heldCount(), 1);
        // waitUntil returns false when its time runs out, so the negation passes only if the held
        // reply stays unfinished for the full 100 ms.
        QVERIFY(!testsupport::waitUntil([&] { return first->isFinished(); }, 100ms));

        // release() returns how many waiting replies it let go.
        QCOMPARE(backend.release("POST", "auth/refresh/"), 1);
        const ClientResponse released = finish(first);
        QCOMPARE(released.status, 200);
        QCOMPARE(released.json().value("access").toString(), QStringLiteral("new"));
        QCOMPARE(backend.heldCount(), 0);

        // The hold stays in force until stopHolding, which also lets held ones go.
        QNetworkReply *second = _nam.post(jsonRequest(backend.url("auth/refresh/")), QByteArray("{}"));
        QVERIFY(backend.waitForRequests("POST", "auth/refresh/", 2));
        QCOMPARE(backend.heldCount(), 1);
        backend.stopHolding("POST", "auth/refresh/");
        QCOMPARE(finish(second).status, 200);
        // After stopHolding a new request to the same path is answered without any release.
        QCOMPARE(finish(_nam.post(jsonRequest(backend.url("auth/refresh/")), QByteArray("{}"))).status, 200);
    }

    void delayedAndDroppedReplies()
    {
        FakeBackend backend;
        backend.on("GET", "slow/", Reply::json(QJsonObject { { "ok", true } }).withDelay(1s));
        backend.on("GET", "broken/", Reply::drop());

        QNetworkReply *slow = _nam.get(QNetworkRequest(backend.url("slow/")));
        // Requests are counted on arrival, not on answering. The one-second delay leaves room to
        // see the request recorded while its reply is still unfinished.
        QVERIFY(backend.waitForRequests(1));
        QVERIFY(!slow->isFinished());
        QCOMPARE(finish(slow).json().value("ok").toBool(), true);

        const ClientResponse broken = finish(_nam.get(QNetworkRequest(backend.url("broken/"))));
        // No status line ever arrives for a dropped connection, so the status stays 0 and only the
        // network error tells what happened.
        QCOMPARE(broken.status, 0);
        QCOMPARE(broken.error, QNetworkReply::RemoteHostClosedError);
        // Qt resends a request whose connection closed without an answer.
        QVERIFY(backend.requestCount("GET", "broken/") >= 1);
    }

    void keepAliveCarriesSeveralRequests()
    {
        FakeBackend backend;
        // Each request is finished before the next is sent, so the manager has an idle connection
        // to reuse. Sent at once, they could be spread over several connections and the ids would
        // differ.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(finish(_nam.get(QNetworkRequest(backend.url("ping/")))).status, 404);
        const auto requests = backend.requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[1].connectionId, requests[0].connectionId);
        QCOMPARE(requests[2].connectionId, requests[0].connectionId);
    }

    void readsPipelinedRequestsArrivingInPieces()
    {
        FakeBackend backend;
        // The leading slash makes these absolute paths, outside /api/v1/, to match the raw request
        // lines below.
        backend.on("POST", "/a",
                   [](const RecordedRequest &request) { return Reply::bytes(request.body, "text/plain"); });
        backend.on("GET", "/b", Reply::bytes("second", "text/plain").withDelay(50ms));
        backend.on("GET", "/c", Reply::bytes("third", "text/plain"));

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, backend.port());
        QVERIFY(socket.waitForConnected(5000));
        // The first body comes in two chunks: 4 bytes {"k" and 5 bytes :"v"}, together {"k":"v"}.
        // The chunk extension and the trailer must be skipped without leaking into the body or the
        // next request. The last request is a GET with a 3-byte body, which must be consumed as
        // well.
        const QByteArray stream = "POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                                  "Content-Type: application/json\r\n\r\n"
                                  "4;ext=1\r\n{\"k\"\r\n5\r\n:\"v\"}\r\n0\r\nTrailer: t\r\n\r\n"
                                  "GET /b HTTP/1.1\r\nHost: x\r\n\r\n"
                                  "GET /c?x=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc";
        // Dribble the bytes so every boundary falls somewhere inside a read.
        for (qsizetype at = 0; at < stream.size(); at += 7) {
            socket.write(stream.mid(at, 7));
            socket.flush();
            // Running the event loop between writes keeps the pieces from being sent as one block.
            QTest::qWait(1);
        }
        const QList<QByteArray> responses = readResponses(socket, 3);
        QCOMPARE(responses.size(), 3);
        // The delayed answer to /b still comes before /c's.
        QVERIFY(responses[0].endsWith("\r\n\r\n{\"k\":\"v\"}"));
        QVERIFY(responses[1].endsWith("second"));
        QVERIFY(responses[2].endsWith("third"));

        const auto requests = backend.requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].jsonObject().value("k").toString(), QStringLiteral("v"));
        QCOMPARE(requests[2].body, QByteArray("abc"));
        QCOMPARE(requests[2].queryItem("x"), QStringLiteral("1"));
    }

    void malformedRequests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::newRow("garbage") << QByteArray("\x01\x02 hello\r\n\r\n") << 400;
        QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << 400;
        QTest::newRow("header without colon") << QByteArray("GET / HTTP/1.1\r\nbroken\r\n\r\n") << 400;
        QTest::newRow("bad length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n") << 400;
        QTest::newRow("conflicting lengths")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab") << 400;
        QTest::newRow("bad chunk size")
            << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << 400;
        // Only the declared length is sent, no body, so the refusal has to come from the header
        // alone without waiting for the data.
        QTest::newRow("huge body") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n")
                                   << 413;
        // 71,680 bytes with no line end never complete a head, so the server has to give up on
        // size instead of buffering on.
        QTest::newRow("endless head") << QByteArray(70 * 1024, 'a') << 431;
    }

    void malformedRequests()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        FakeBackend backend;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, backend.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(bytes);
        const QList<QByteArray> responses = readResponses(socket, 1);
        QCOMPARE(responses.size(), 1);
        QVERIFY2(responses[0].startsWith("HTTP/1.1 " + QByteArray::number(status)), responses[0].constData());
        // After such an error there is no telling where a next request would start, so the server
        // closes the connection once it has answered.
        QVERIFY(testsupport::waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
        // A request that could not be parsed never reaches the records.
        QCOMPARE(backend.requestCount(), 0);
        // The server still works.
        QCOMPARE(finish(_nam.get(QNetworkRequest(backend.url("x/")))).status, 404);
    }

    // Bodies still arriving are held within one bound over all connections: past it a
    // connection is answered 503 and closed, and a closed connection gives its bytes back.
    void requestBytesInFlightAreBounded()
    {
        FakeBackend backend;
        // Equal to the declared Content-Length, so each upload passes the limit on a single body
        // and only the shared bound below can refuse it.
        backend.setMaxRequestBodySize(1'000'000);
        // One unfinished upload of about 900,000 bytes fits under this bound; two, at about
        // 1,800,000, do not.
        backend.setMaxBufferedRequestBytes(1'500'000);
        backend.on("POST", "**", Reply::json(QJsonObject { { "ok", true } }));
        const QByteArray head = "POST /api/v1/upload/ HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n";
        const QByteArray part(900'000, 'b');

        QTcpSocket first;
        first.connectToHost(QHostAddress::LocalHost, backend.port());
        QVERIFY(first.waitForConnected(5000));
        first.write(head + part);
        // The first upload must be fully counted before the second starts, otherwise either of
        // them could be the one refused.
        QVERIFY(testsupport::waitUntil(
            [&] { return backend.bufferedRequestBytes() >= head.size() + part.size(); }));

        QTcpSocket second;
        second.connectToHost(QHostAddress::LocalHost, backend.port());
        QVERIFY(second.waitForConnected(5000));
        second.write(head + part);
        const QList<QByteArray> refused = readResponses(second, 1);
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused[0].startsWith("HTTP/1.1 503"), refused[0].constData());
        QVERIFY(refused[0].contains("Retry-After: 5"));
        QVERIFY(testsupport::waitUntil([&] { return second.state() == QAbstractSocket::UnconnectedState; }));
        QVERIFY(backend.bufferedRequestBytes() <= 1'500'000);

        // The first finishes its body and is answered; its bytes are given back.
        first.write(QByteArray(100'000, 'b'));
        const QList<QByteArray> answered = readResponses(first, 1);
        QCOMPARE(answered.size(), 1);
        QVERIFY2(answered[0].startsWith("HTTP/1.1 200"), answered[0].constData());
        QCOMPARE(backend.bufferedRequestBytes(), 0);

        // A connection that closes halfway gives its bytes back too.
        QTcpSocket third;
        third.connectToHost(QHostAddress::LocalHost, backend.port());
        QVERIFY(third.waitForConnected(5000));
        third.write(head + part);
        QVERIFY(testsupport::waitUntil([&] { return backend.bufferedRequestBytes() > 0; }));
        // abort() closes the socket at once, leaving the request 100,000 bytes short of its
        // declared length.
        third.abort();
        QVERIFY(testsupport::waitUntil([&] { return backend.bufferedRequestBytes() == 0; }));
        // Only the first upload was completed; the refused one and the aborted one are not
        // recorded.
        QCOMPARE(backend.requestCount("POST", "upload/"), 1);
    }

    // At its bound of connections the server makes room by closing the one idle longest;
    // when every one kept is busy, a newcomer is answered 503 and closed, and the busy ones
    // are still answered.
    void connectionsPastTheBoundMakeRoomOrAreTurnedAway()
    {
        FakeBackend backend;
        backend.setMaxConnections(3);
        backend.on("GET", "held/", Reply::json(QJsonObject { { "ok", true } }));
        backend.hold("GET", "held/");
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        const auto connectOne = [&] {
            // QTcpSocket can be neither copied nor moved, so the vector holds pointers. Positions
            // stay fixed even after a socket is closed, which lets the test address connections by
            // index.
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, backend.port());
            QVERIFY(socket->waitForConnected(5000));
            sockets.push_back(std::move(socket));
            // Each connection idle a little less long than the one before.
            QTest::qWait(30);
        };
        const auto closed = [&](int index) {
            return testsupport::waitUntil(
                [&] { return sockets[index]->state() == QAbstractSocket::UnconnectedState; });
        };
        for (int i = 0; i < 3; ++i)
            connectOne();
        // A client may count as connected before the backend has taken the connection in, so the
        // backend's own count is awaited before the bound is tested.
        QVERIFY(testsupport::waitUntil([&] { return backend.openConnectionCount() == 3; }));

        connectOne(); // the fourth closes the first, idle longest
        QVERIFY(closed(0));
        QCOMPARE(sockets[1]->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(sockets[2]->state(), QAbstractSocket::ConnectedState);

        // Index 0 was closed to make room, so the three connections still kept are 1 to 3.
        for (int i = 1; i <= 3; ++i)
            sockets[i]->write("GET /api/v1/held/ HTTP/1.1\r\nHost: x\r\n\r\n");
        // A connection counts as busy only once its request has arrived; without this wait one
        // could still look idle and be closed in favour of the fifth.
        QVERIFY(backend.waitForRequests(3));
        connectOne(); // every kept one waits for its answer: the fifth is turned away
        const QList<QByteArray> refused = readResponses(*sockets[4], 1);
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused[0].startsWith("HTTP/1.1 503"), refused[0].constData());
        QVERIFY(refused[0].contains("Retry-After: 5"));
        QVERIFY(closed(4));

        QCOMPARE(backend.releaseAll(), 3);
        for (int i = 1; i <= 3; ++i) {
            const QList<QByteArray> answered = readResponses(*sockets[i], 1);
            QCOMPARE(answered.size(), 1);
            QVERIFY2(answered[0].startsWith("HTTP/1.1 200"), answered[0].constData());
        }
    }

    // A connection through which nothing passes is closed after the idle timeout, whether it
    // never sent anything, stopped halfway through a request or is kept alive after its
    // answer; one waiting for its (held) answer stays and gets it.
    void idleConnectionsAreClosed()
    {
        FakeBackend backend;
        backend.setIdleConnectionTimeout(300ms);
        backend.on("GET", "**", Reply::json(QJsonObject { { "ok", true } }));
        backend.hold("GET", "held/");
        // The order matters below: index 0 sends nothing, 1 stops inside a header, 2 sends a
        // complete request, and 3 waits for a held answer.
        const QList<QByteArray> sent { {},
                                       "GET /api/v1/x/ HTTP/1.1\r\nHo",
                                       "GET /api/v1/x/ HTTP/1.1\r\nHost: x\r\n\r\n",
                                       "GET /api/v1/held/ HTTP/1.1\r\nHost: x\r\n\r\n" };
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (const QByteArray &bytes : sent) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, backend.port());
            QVERIFY(socket->waitForConnected(5000));
            socket->write(bytes);
            sockets.push_back(std::move(socket));
        }
        // The answer is read before waiting for closure, so this connection is known to be closed
        // as an idle kept-alive one and not before being answered.
        QCOMPARE(readResponses(*sockets[2], 1).size(), 1);
        // Two of the four inputs are complete requests; the one cut off in its header is not
        // counted.
        QVERIFY(backend.waitForRequests(2));

        QVERIFY(testsupport::waitUntil([&] {
            // Stopping one before the end leaves out the held connection, which must stay open.
            return std::all_of(sockets.cbegin(), sockets.cend() - 1, [](const auto &socket) {
                return socket->state() == QAbstractSocket::UnconnectedState;
            });
        }));
        // Waits one more full timeout, so the held connection has been silent well beyond the
        // limit when its state is checked.
        QTest::qWait(300);
        QCOMPARE(sockets[3]->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(backend.releaseAll(), 1);
        const QList<QByteArray> answered = readResponses(*sockets[3], 1);
        QCOMPARE(answered.size(), 1);
        QVERIFY2(answered[0].startsWith("HTTP/1.1 200"), answered[0].constData());
    }

    void destroyedWithOpenConnections()
    {
        // Held by pointer so that the test can destroy the backend while its connections are still
        // open.
        auto backend = std::make_unique<FakeBackend>();
        backend->hold("GET", "**");
        QNetworkReply *held = _nam.get(QNetworkRequest(backend->url("held/")));
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, backend->port());
        QTcpSocket halfway;
        halfway.connectToHost(QHostAddress::LocalHost, backend->port());
        QVERIFY(halfway.waitForConnected(5000));
        halfway.write("POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
        // Only the held GET counts as a request; the POST has sent 3 of its 10 body bytes and
        // stays unfinished.
        QVERIFY(backend->waitForRequests(1));
        // The three are the manager's connection, the idle one and the halfway one. Waiting for
        // all of them ensures that destruction meets each kind in place.
        QVERIFY(testsupport::waitUntil([&] { return backend->openConnectionCount() == 3; }));

        backend.reset();
        // The held request gets no answer any more, but its reply must still finish, with an
        // error, instead of leaving the client waiting.
        const ClientResponse response = finish(held);
        QVERIFY(response.error != QNetworkReply::NoError);
        QVERIFY(testsupport::waitUntil([&] {
            return idle.state() == QAbstractSocket::UnconnectedState
                && halfway.state() == QAbstractSocket::UnconnectedState;
        }));
    }

private:
    // Shared by all tests in the class. It keeps connections open for reuse, which
    // keepAliveCarriesSeveralRequests depends on.
    QNetworkAccessManager _nam;
};

// The class has Q_OBJECT but is defined in a .cpp file, so the moc output must be included here,
// after the class definition.
KESTOVA_TEST(FakeBackendTest)
#include "fake_backend_test.moc"
