// The demo backend's mechanics in process: the record store, route matching with path
// parameters, the access check, failures of a handler, and paging.

#include "demo_server.h"
#include "demo_store.h"
#include "seed.h"
#include "support/test_registry.h"
#include "support/wait_until.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTest>
#include <stdexcept>

using namespace demo;
using namespace std::chrono_literals;

// Runs the demo backend's record store and HTTP server inside the test process and checks them by
// direct calls and by real requests over the network stack. The server tests share one shape: an
// empty store, a server on port 0 built on it, a few small handlers registered as routes, then
// requests whose status and JSON body are compared. Client and server live in the same process, so
// waiting for a reply means polling with waitUntil() and not blocking. Each test makes its own
// store and, where needed, its own server, so no records, tokens or uploads pass from one test to
// the next. Only the network access manager is shared.
class DemoServerTest : public QObject
{
    Q_OBJECT

private:
    // Owns the replies it hands out until they are deleted, so it has to outlive each request.
    QNetworkAccessManager _network;

    struct Answer
    {
        // Is 0 when the reply carries no HTTP status, because toInt() of an invalid QVariant gives
        // 0.
        int status = 0;
        // Is empty when the answer is not a JSON object, as with the picture bytes further down.
        QJsonObject body;
    };

    // Sends a request without a body and waits for its answer. An empty token or language means
    // that the test sets no such header.
    Answer send(const QUrl &url, const QByteArray &method, const QByteArray &token = {},
                const QByteArray &language = {})
    {
        QNetworkRequest request(url);
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        if (!language.isEmpty())
            request.setRawHeader("Accept-Language", language);
        // Takes the method as text, so one helper serves GET and POST alike.
        QNetworkReply *reply = _network.sendCustomRequest(request, method);
        // QVERIFY cannot be used here, since its bare return does not compile in a function that
        // returns a value. qFail() records the failure but does not leave the function, so the
        // caller still gets an Answer.
        if (!testsupport::waitUntil([&] { return reply->isFinished(); }, 10s))
            QTest::qFail("the demo backend did not answer in time", __FILE__, __LINE__);
        Answer answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                        QJsonDocument::fromJson(reply->readAll()).object() };
        // The body has been copied out by now; Qt wants replies released through the event loop
        // and not deleted directly.
        reply->deleteLater();
        return answer;
    }

private slots:
    void storeKeepsIdsUniqueAndMergesUpdates()
    {
        DemoStore store;
        // The seed mixes an id that is a number with one that is not, and an array of records with
        // a plain object, so each form is loaded once.
        store.loadSeed(
            QJsonDocument::fromJson(R"({"version": 1, "things": [{"id": "100500", "a": 1}, {"id": "x-1"}],
                                                  "settings": {"on": true}})")
                .object(),
            QStringLiteral("test.json"));
        // The record brings no id, so the store has to make one.
        const QJsonObject added = store.insert(QStringLiteral("things"), { { QStringLiteral("a"), 2 } });
        // toLongLong() gives 0 for text that is not a number, so this also shows that the new id
        // is numeric. It must lie above the seeded 100500, or it could collide with a seeded
        // record later.
        QVERIFY(added.value(QStringLiteral("id")).toString().toLongLong() > 100500);
        QCOMPARE(store.count(QStringLiteral("things")), 3);
        // The update adds b but also tries to change the id. The fields are merged while the id
        // stays x-1, so the record can still be found under it.
        const auto updated
            = store.update(QStringLiteral("things"), QStringLiteral("x-1"),
                           { { QStringLiteral("b"), 3 }, { QStringLiteral("id"), QStringLiteral("other") } });
        QVERIFY(updated);
        QCOMPARE(updated->value(QStringLiteral("id")).toString(), QStringLiteral("x-1"));
        QCOMPARE(
            store.find(QStringLiteral("things"), QStringLiteral("x-1"))->value(QStringLiteral("b")).toInt(),
            3);
        // An unknown id yields an empty result.
        QVERIFY(!store.update(QStringLiteral("things"), QStringLiteral("missing"), {}));
        // A seed entry that is an object and not an array becomes a single record, with the
        // collection's name as its id.
        QVERIFY(store.find(QStringLiteral("settings"), QStringLiteral("settings"))
                    ->value(QStringLiteral("on"))
                    .toBool());
        QVERIFY(store.remove(QStringLiteral("things"), QStringLiteral("x-1")));
        QVERIFY(!store.contains(QStringLiteral("things"), QStringLiteral("x-1")));
        // A seed of version 2 is refused with an exception, whereas the version 1 seed above was
        // accepted.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            store.loadSeed(QJsonObject { { QStringLiteral("version"), 2 } }, QStringLiteral("new.json")));
    }

    // Lookups by id and by another field answer what a scan of the records would, after
    // every kind of change in any order: appends, records put first, fields changed in
    // place (the looked-up one or another), records replaced and removed, repeated values.
    void indexedLookupsFollowEveryChange()
    {
        DemoStore store;
        const QString things = QStringLiteral("things");
        const auto slugOf = [](int n) { return QStringLiteral("s%1").arg(n); };
        // The fixed seed gives the same sequence on each run, so a failure reported at some step
        // can be repeated.
        QRandomGenerator random(67);
        // Compares the indexed lookup with a plain scan. For an empty value they may differ: the
        // scan also matches records that lack the field, since toString() of a missing value is
        // empty, while the index may answer nothing.
        const auto agrees = [&](const QString &field, const QString &value) {
            const auto scanned = store.findFirst(
                things, [&](const QJsonObject &r) { return r.value(field).toString() == value; });
            const auto indexed = store.findBy(things, field, value);
            return scanned == indexed || (value.isEmpty() && !indexed);
        };
        for (int step = 0; step < 600; ++step) {
            const QList<QJsonObject> records = store.all(things);
            // Is empty while there are no records, so the changes below are also tried with an
            // empty id.
            const QString someId = records.isEmpty()
                ? QString()
                : records.at(random.bounded(int(records.size()))).value(QStringLiteral("id")).toString();
            // Only 20 slugs are drawn from, so repeated values come up often, and n tells the
            // records apart.
            const QJsonObject fresh { { QStringLiteral("slug"), slugOf(random.bounded(20)) },
                                      { QStringLiteral("n"), step } };
            // Two of the six choices add a record and one removes one, so the store grows by about
            // one record in six steps, to roughly 100 after 600.
            switch (random.bounded(6)) {
            case 0:
                store.insert(things, fresh);
                break;
            case 1:
                store.prepend(things, fresh);
                break;
            case 2:
                // Changes the looked-up field itself: the record must no longer be found under its
                // old slug, only under the new one.
                store.update(things, someId, { { QStringLiteral("slug"), slugOf(random.bounded(20)) } });
                break;
            case 3:
                // Changes a field other than the slug, which must leave the slug lookups as they
                // were.
                store.update(things, someId, { { QStringLiteral("n"), -step } });
                break;
            case 4: {
                // Replaces the whole record under an existing id, so the slug may change here too.
                QJsonObject replaced = fresh;
                replaced.insert(QStringLiteral("id"), someId);
                store.replace(things, replaced);
                break;
            }
            case 5:
                store.remove(things, someId);
                break;
            }
            // Goes through all 20 slugs, including those no record has at the moment, where both
            // lookups must find nothing.
            for (int n = 0; n < 20; ++n)
                QVERIFY2(agrees(QStringLiteral("slug"), slugOf(n)),
                         qPrintable(QStringLiteral("step %1").arg(step)));
            for (const QJsonObject &record : store.all(things))
                QVERIFY(agrees(QStringLiteral("id"), record.value(QStringLiteral("id")).toString()));
            // Steps with an empty id must not leave a record that can be found under it.
            QVERIFY(!store.find(things, QString()));
        }
        // Each record has one of 20 slugs, so more than 20 records prove that some slug was shared
        // and repeats were really covered.
        QVERIFY(store.count(things) > 20);
    }

    void passwordsAreStoredHashed()
    {
        const QString stored = hashPassword(QStringLiteral("demo-customer"), QStringLiteral("salt"));
        // The stored text must not contain the password, not even as a part of it.
        QVERIFY(!stored.contains(QStringLiteral("demo-customer")));
        QVERIFY(checkPassword(QStringLiteral("demo-customer"), stored));
        // Differs from the right password only in the case of its last letter.
        QVERIFY(!checkPassword(QStringLiteral("demo-customeR"), stored));
        // A stored value that is the bare password is not accepted as a match, so a record holding
        // plain text cannot be signed in to.
        QVERIFY(!checkPassword(QStringLiteral("demo-customer"), QStringLiteral("demo-customer")));
    }

    void routesMatchByLiteralSegmentsFirst()
    {
        DemoStore store;
        // With port 0 the system picks a free port, so tests do not compete for one; baseUrl()
        // tells which it was.
        DemoServer server(store, DemoOptions { .port = 0 });
        // Registered before the literal route on purpose: things/special/ fits both, and the
        // literal one must win whatever the order of registration.
        server.route("GET", "things/{id}/", Access::Public, [](DemoRequest &r) {
            return ok(QJsonObject { { "matched", "param:" + r.param("id") } });
        });
        server.route("GET", "things/special/", Access::Public, [](DemoRequest &) {
            return ok(QJsonObject { { "matched", "literal" } });
        });
        server.route("GET", "private/", Access::User, [](DemoRequest &) { return ok(QJsonObject {}); });
        // The return type is spelled out because a lambda that only throws would be deduced to
        // return void.
        server.route("GET", "broken/", Access::Public,
                     [](DemoRequest &) -> Reply { throw std::runtime_error("handler fault"); });
        const QUrl base = server.baseUrl();

        auto matched
            = [](const Answer &a) { return a.body.value("data").toObject().value("matched").toString(); };
        QCOMPARE(matched(send(base.resolved(QUrl("things/special/")), "GET")), QStringLiteral("literal"));
        // The escaped space reaches the handler decoded.
        QCOMPARE(matched(send(base.resolved(QUrl("things/a%20b/")), "GET")), QStringLiteral("param:a b"));
        // A path without its final slash still finds the route.
        QCOMPARE(matched(send(base.resolved(QUrl("things/42")), "GET")), QStringLiteral("param:42"));
        // The path is known but not for this method, hence 405; a path that no route fits gives
        // 404.
        QCOMPARE(send(base.resolved(QUrl("things/42/")), "POST").status, 405);
        QCOMPARE(send(base.resolved(QUrl("nothing/")), "GET").status, 404);
        // The handler would answer with success, so the 401 comes from the access check in front
        // of it.
        const Answer anonymous = send(base.resolved(QUrl("private/")), "GET");
        QCOMPARE(anonymous.status, 401);
        QCOMPARE(anonymous.body.value("detail").toString(),
                 QStringLiteral("Authentication credentials were not provided."));
        // A token the server never issued is refused like a missing one.
        QCOMPARE(send(base.resolved(QUrl("private/")), "GET", "made-up").status, 401);
        const Answer broken = send(base.resolved(QUrl("broken/")), "GET");
        QCOMPARE(broken.status, 500);
        // The client gets a general message in place of the exception's own text, "handler fault".
        QCOMPARE(broken.body.value("message").toString(), QStringLiteral("Internal server error."));
        // Asks once more after the fault, to show that the server goes on answering.
        QCOMPARE(matched(send(base.resolved(QUrl("things/special/")), "GET")), QStringLiteral("literal"));
    }

    void refusalsComeInTheRequestsLanguage_data()
    {
        // The last three columns are the texts expected back; the handlers themselves write
        // English in each row.
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("missing");
        QTest::newRow("Arabic") << QByteArray("ar") << QStringLiteral("المبلغ أكبر من رصيدك المتاح.")
                                << QStringLiteral("بقي 3 فقط في المخزون.")
                                << QStringLiteral("الطلب غير موجود.");
        // The header has a region and a second, less wanted language. The Kurdish text is
        // expected, so ckb-IQ must be recognised as Kurdish and en;q=0.5 passed over.
        QTest::newRow("Kurdish, as a browser sends it")
            << QByteArray("ckb-IQ,en;q=0.5") << QStringLiteral("بڕەکە لە باڵانسی بەردەستت زیاترە.")
            << QStringLiteral("تەنها 3 لە کۆگادا ماوە.") << QStringLiteral("داواکارییەکە نەدۆزرایەوە.");
        QTest::newRow("English") << QByteArray("en")
                                 << QStringLiteral("The amount is more than your available balance.")
                                 << QStringLiteral("Only 3 left in stock.")
                                 << QStringLiteral("Order not found.");
        // When the test sets no language, the handler's English is expected unchanged.
        QTest::newRow("no language") << QByteArray()
                                     << QStringLiteral("The amount is more than your available balance.")
                                     << QStringLiteral("Only 3 left in stock.")
                                     << QStringLiteral("Order not found.");
    }

    // The backend answers a refusal in the language the request asks for, its message
    // and each field's; a success and a text it has no words for are left as they are.
    void refusalsComeInTheRequestsLanguage()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, balance);
        QFETCH(QString, stock);
        QFETCH(QString, missing);
        DemoStore store;
        DemoServer server(store, DemoOptions { .port = 0 });
        // The three fields cover three cases: a fixed sentence, a sentence with a number filled
        // in, where the 3 must survive translation, and a sentence without a translation, which
        // must come back as written.
        server.route("POST", "payouts/", Access::Public, [](DemoRequest &) {
            return fail(400, QStringLiteral("The amount is more than your available balance."),
                        { { QStringLiteral("amount_minor"),
                            QStringLiteral("The amount is more than your available balance.") },
                          { QStringLiteral("quantity"), QStringLiteral("Only %1 left in stock.").arg(3) },
                          { QStringLiteral("note"), QStringLiteral("Something no one translated.") } });
        });
        server.route("GET", "orders/{id}/", Access::Public,
                     [](DemoRequest &) { return notFound(QStringLiteral("Order not found.")); });
        // Uses a sentence that is translated when it is a refusal, so an unchanged answer here
        // shows that successes are left alone.
        server.route("GET", "fine/", Access::Public, [](DemoRequest &) {
            return ok(QJsonObject {}, 200, QStringLiteral("Order not found."));
        });
        const QUrl base = server.baseUrl();
        const Answer refused = send(base.resolved(QUrl("payouts/")), "POST", {}, language);
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.body.value("message").toString(), balance);
        const QJsonArray errors = refused.body.value("errors").toArray();
        // The errors are read by position below, in the order in which the handler gave them.
        QCOMPARE(errors.size(), 3);
        QCOMPARE(errors.at(0).toObject().value("field").toString(), QStringLiteral("amount_minor"));
        QCOMPARE(errors.at(0).toObject().value("message").toString(), balance);
        QCOMPARE(errors.at(1).toObject().value("message").toString(), stock);
        QCOMPARE(errors.at(2).toObject().value("message").toString(),
                 QStringLiteral("Something no one translated."));
        // A notFound() answer carries its text under "detail", whereas fail() puts it under
        // "message".
        QCOMPARE(send(base.resolved(QUrl("orders/x/")), "GET", {}, language).body.value("detail").toString(),
                 missing);
        QCOMPARE(send(base.resolved(QUrl("fine/")), "GET", {}, language).body.value("message").toString(),
                 QStringLiteral("Order not found."));
    }

    void accessTokensNameTheirUser()
    {
        DemoStore store;
        store.insert("users", { { "id", "u1" }, { "role", "customer" } });
        DemoServer server(store, DemoOptions { .port = 0 });
        // Returns the user the server derived from the token, as the request names no user itself.
        server.route("GET", "who/", Access::User, [](DemoRequest &r) {
            return ok(QJsonObject { { "id", r.userId() } });
        });
        const DemoServer::Tokens tokens = server.issueTokens("u1");
        const Answer answer = send(server.baseUrl().resolved(QUrl("who/")), "GET", tokens.access.toUtf8());
        QCOMPARE(answer.body.value("data").toObject().value("id").toString(), QStringLiteral("u1"));
        // Taking the refresh token gives its user once; the second attempt finds nothing, so a
        // token cannot be used twice.
        QCOMPARE(server.takeRefreshToken(tokens.refresh), std::optional<QString>("u1"));
        QCOMPARE(server.takeRefreshToken(tokens.refresh), std::nullopt); // spent
        // The access token that worked above must be refused from now on, although it was not
        // spent itself.
        server.revokeUserTokens("u1");
        QCOMPARE(send(server.baseUrl().resolved(QUrl("who/")), "GET", tokens.access.toUtf8()).status, 401);
    }

    // Memory stays bounded: one file, all files together and one request body each
    // have a limit, answered with a 413 that says which, before any handler runs.
    void uploadsHaveSizeLimits_data()
    {
        QTest::addColumn<QList<int>>("fileSizes");
        QTest::addColumn<bool>("oneRequest"); // all files in one request, else one request each
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QString>("lastMessage");
        // Each file is below 1024 bytes, and together they take 1800 of the 3000.
        QTest::newRow("within every limit")
            << QList<int> { 900, 900 } << false << QList<int> { 201, 201 } << QString();
        // One byte over the limit for a single file.
        QTest::newRow("one file too large") << QList<int> { 1025 } << false << QList<int> { 413 }
                                            << "The file \"f.png\" is larger than 1024 bytes.";
        // Three files take 2700 bytes; the fourth would make 3600, over the 3000 in all, so only
        // that one is refused.
        QTest::newRow("the space runs out")
            << QList<int> { 900, 900, 900, 900 } << false << QList<int> { 201, 201, 201, 413 }
            << "The server has no room for more uploads (3000 bytes in all).";
        // Nine files of 1000 bytes each keep to the limit per file, but their one request has over
        // 9000 bytes, more than 8192. A single status is expected because a single request is
        // sent.
        QTest::newRow("request body too large") << QList<int>(9, 1000) << true << QList<int> { 413 }
                                                << "Request body too large (at most 8192 bytes).";
    }

    void uploadsHaveSizeLimits()
    {
        QFETCH(QList<int>, fileSizes);
        QFETCH(bool, oneRequest);
        QFETCH(QList<int>, statuses);
        QFETCH(QString, lastMessage);
        DemoStore store;
        store.insert("users", { { "id", "u1" }, { "role", "customer" } });
        // The limits are set very low so that a few small files reach them.
        DemoServer server(
            store,
            DemoOptions {
                .port = 0, .maxUploadBytes = 1024, .maxStoredUploadBytes = 3000, .maxRequestBytes = 8192 });
        // Answers 201 whenever it gets to its end, so a 413 can only come from the server's own
        // limits.
        server.route("POST", "files/", Access::User, [&server](DemoRequest &r) {
            QJsonArray paths;
            for (const MultipartPart &part : r.http.parts)
                paths.append(server.storeUpload(part, Audience::anyone()));
            return ok(paths, 201);
        });
        const QByteArray token = server.issueTokens("u1").access.toUtf8();

        // Each inner list holds the file sizes of one request: nine sizes in one list when they go
        // together, otherwise one list per file.
        QList<QList<int>> requests;
        if (oneRequest)
            requests.append(fileSizes);
        else
            for (int size : fileSizes)
                requests.append(QList<int> { size });
        // Checked before the loop, which reads statuses at the same index as requests.
        QCOMPARE(requests.size(), statuses.size());
        Answer answer;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            // Made on the heap because the upload reads from it after post() has returned; it is
            // handed to the reply below and deleted with it.
            auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (int size : requests[i]) {
                QHttpPart part;
                part.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"f.png\"");
                part.setBody(QByteArray(size, 'x'));
                form->append(part);
            }
            QNetworkRequest request(server.baseUrl().resolved(QUrl("files/")));
            request.setRawHeader("Authorization", "Bearer " + token);
            // Posted here and not through send(), which sends no body.
            QNetworkReply *reply = _network.post(request, form);
            form->setParent(reply);
            if (!testsupport::waitUntil([&] { return reply->isFinished(); }, 10s))
                QTest::qFail("the demo backend did not answer in time", __FILE__, __LINE__);
            answer = { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                       QJsonDocument::fromJson(reply->readAll()).object() };
            reply->deleteLater();
            // Compared for each request, so the accepted uploads before a refusal are checked too.
            QCOMPARE(answer.status, statuses[i]);
        }
        // The row without a refusal has an empty text here and skips the comparison.
        if (!lastMessage.isEmpty()) {
            const QJsonObject &body = answer.body;
            // The refusal's text may stand under either key, so "message" is tried first and
            // "detail" otherwise.
            QCOMPARE(body.contains("message") ? body.value("message").toString()
                                              : body.value("detail").toString(),
                     lastMessage);
        }
        // Holds for each row, whether its uploads were accepted or refused.
        QVERIFY(server.storedUploadBytes() <= 3000);
    }

    // Generated pictures are made from their address alone; they are kept in a cache of
    // bounded size, not for ever.
    void generatedPicturesAreKeptWithinBounds()
    {
        DemoStore store;
        // Each picture below has 1000 bytes, so at most four fit into 4096.
        DemoServer server(store, DemoOptions { .port = 0, .generatedCacheBytes = 4096 });
        int made = 0;
        // Counts its calls, which is how the test tells a newly made picture from one served out
        // of the cache.
        server.setMediaMaker("/media/generated/", [&made](const QString &rest) {
            ++made;
            return QByteArray(1000, char('a' + rest.size() % 26));
        });
        // Twenty different addresses, 20000 bytes in all, push the cache well past its limit.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(
                send(server.origin().resolved(QUrl(QStringLiteral("/media/generated/p%1.png").arg(i))), "GET")
                    .status,
                200);
        QCOMPARE(made, 20);
        QVERIFY(server.keptGeneratedBytes() <= 4096);
        // Without this, a cache that kept nothing at all would also satisfy the upper bound.
        QVERIFY(server.keptGeneratedBytes() > 0);
        // The latest ones come from the cache; the first was dropped and is made again.
        send(server.origin().resolved(QUrl("/media/generated/p19.png")), "GET");
        // The count has not moved, so the latest picture was not made a second time.
        QCOMPARE(made, 20);
        send(server.origin().resolved(QUrl("/media/generated/p0.png")), "GET");
        QCOMPARE(made, 21);
    }

    void pagesCarryTheLinkOfTheNextPage()
    {
        DemoStore store;
        DemoServer server(store, DemoOptions { .port = 0 });
        QList<QJsonObject> items;
        // At the default of 20 items a page, 45 items make pages of 20, 20 and 5.
        for (int i = 0; i < 45; ++i)
            items.append({ { "id", QString::number(i) } });
        server.route("GET", "items/", Access::Public, [&](DemoRequest &r) { return page(r, items); });
        // The extra parameter is there to be found again in the link to the next page, so a filter
        // is not lost when paging on.
        const QUrl first = server.baseUrl().resolved(QUrl("items/?kind=a"));
        const Answer one = send(first, "GET");
        QCOMPARE(one.body.value("data").toObject().value("results").toArray().size(), 20);
        const QUrl next(one.body.value("meta").toObject().value("next").toString());
        QCOMPARE(QUrlQuery(next).queryItemValue("page"), QStringLiteral("2"));
        QCOMPARE(QUrlQuery(next).queryItemValue("kind"), QStringLiteral("a"));
        const Answer last = send(server.baseUrl().resolved(QUrl("items/?page=3")), "GET");
        QCOMPARE(last.body.value("data").toObject().value("results").toArray().size(), 5);
        // isNull() is false for a missing key, so the last page must carry "next" explicitly as
        // null.
        QVERIFY(last.body.value("meta").toObject().value("next").isNull());
        // A page past the end is answered with the last page, and a page size that is no number
        // falls back to 20. The last page then starts after 2 x 20 items, at id 40.
        const Answer beyond = send(server.baseUrl().resolved(QUrl("items/?page=99&page_size=abc")), "GET");
        QCOMPARE(
            beyond.body.value("data").toObject().value("results").toArray().first().toObject().value("id"),
            QJsonValue("40"));
    }
};

KESTOVA_TEST(DemoServerTest)
#include "demo_server_test.moc"
