/*
 * Drives the order request provider, repository and API as one stack against a scripted backend,
 * and checks what is sent, what the provider lists afterwards and how its notifications run. Each
 * test builds its own OrderRequests fixture, sets up the replies, runs an asynchronous provider
 * call to its end with runSync or failureOf, and compares ids in list order. Tests that count
 * requests or notifications call seed() first, so both records start empty while r1 and r2 are
 * already listed.
 */
#include "apis/order_request_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/base/per_user_providers.h"
#include "providers/order_request_provider.h"
#include "repositories/order_request_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

#include <QJsonDocument>

using namespace testsupport;

namespace {

// Members are built in the order they are declared, and each takes a reference to or the address
// of an earlier one, so moving a line up would hand over an object that does not exist yet.
struct OrderRequests : ServiceBackend
{
    OrderRequestApi api { client };
    OrderRequestRepository repository { api };
    PerUserProviders perUser;
    OrderRequestProvider provider { repository, perUser };
    // Each log entry is the provider's state as text: "busy" while the flag is up, otherwise the
    // listed ids, so one operation reads as "busy" followed by the resulting list.
    NotificationLog log { &provider, [this] {
                             return provider.isBusy() ? QStringLiteral("busy") : idsOf(provider.requests());
                         } };

    void seed()
    {
        backend.once("GET", "order-requests/", Reply::json(QJsonArray { withId("r1"), withId("r2") }));
        runSync(provider.loadMyRequests());
        backend.clearRequests();
        log.clear();
    }
};

} // namespace

class OrderRequestServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void submittedBody_data()
    {
        QTest::addColumn<QStringList>("texts"); // size, length, pattern, colour, grade, notes
        QTest::addColumn<QString>("body");
        // Texts left empty produce no key at all, while the quantity goes out as a JSON number.
        QTest::newRow("product and quantity only")
            << QStringList { "", "", "", "", "", "" } << R"({"product_id":"p1","quantity":2})";
        QTest::newRow("every text, length as text") << QStringList {
            "XL", "2.5", "striped", "navy", "A", "by Friday"
        } << R"({"color":"navy","grade":"A","length":"2.5","notes":"by Friday","pattern":"striped","product_id":"p1","quantity":2,"size":"XL"})";
        // Only the empty string counts as absent. A single space is a value and is sent untrimmed
        // as "size":" ".
        QTest::newRow("blanks are sent")
            << QStringList { " ", "", "", "", "", "" } << R"({"product_id":"p1","quantity":2,"size":" "})";
    }

    void submittedBody()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, body);
        OrderRequests f;
        f.backend.on("POST", "order-requests/", Reply::json(withId("r9")));
        runSync(f.provider.submitOrderRequest(QStringLiteral("p1"), 2, texts[0], texts[1], texts[2], texts[3],
                                              texts[4], texts[5]));
        // QJsonObject keeps its keys sorted, so the compact text is stable and the expected bodies
        // must list their keys alphabetically.
        QCOMPARE(QString::fromUtf8(
                     QJsonDocument(f.backend.lastRequest().jsonObject()).toJson(QJsonDocument::Compact)),
                 body);
    }

    void submittedRequestGoesFirstWithoutAReload()
    {
        OrderRequests f;
        f.seed();
        f.backend.on("POST", "order-requests/",
                     Reply::json(withId("r9", { { "status", "pending" }, { "size", "XL" } })));
        const OrderRequestModel created
            = runSync(f.provider.submitOrderRequest(QStringLiteral("p1"), 1, {}, {}, {}, {}, {}, {}));
        // One request in total means the POST was not followed by a GET; r9 comes from the answer
        // to the submission.
        QCOMPARE(f.backend.requestCount(), 1);
        QCOMPARE(idsOf(f.provider.requests()), QStringLiteral("r9 r1 r2"));
        QCOMPARE(f.provider.requests().first(), created);
        // The new entry and the lowered flag must show in the same notification, because a
        // separate one for either would add an entry.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "r9 r1 r2" }));
    }

    void failures()
    {
        OrderRequests f;
        f.seed();
        // With the routes cleared, the load and the submission below both receive this 400 reply.
        f.backend.setDefaultReply(Reply::error(400, QStringLiteral("Product is not requestable")));
        f.backend.clearRoutes();
        // A failed load ends normally and only leaves its text in requestsError(), whereas a
        // failed submission throws to the caller.
        QVERIFY(!failureOf(f.provider.loadMyRequests()));
        try {
            runSync(f.provider.submitOrderRequest(QStringLiteral("p1"), 1, {}, {}, {}, {}, {}, {}));
            QFAIL("expected a failure");
        } catch (const ApiException &error) {
            QCOMPARE(error.message(), QStringLiteral("Product is not requestable"));
        }
        // Two failing operations each raise and lower the flag once, and r1 r2 survives both.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "r1 r2", "busy", "r1 r2" }));
    }

    // A failed load keeps the list and tells why; the next load clears the reason, and so
    // does a change of user.
    void failedLoadKeepsItsReason()
    {
        OrderRequests f;
        f.backend.once("GET", "order-requests/", Reply::error(503, QStringLiteral("Quotes are resting.")));
        runSync(f.provider.loadMyRequests());
        QCOMPARE(f.provider.requestsError(), std::optional<QString>(QStringLiteral("Quotes are resting.")));
        QVERIFY(f.provider.requests().isEmpty());

        f.backend.once("GET", "order-requests/", Reply::json(QJsonArray { withId("r1") }));
        runSync(f.provider.loadMyRequests());
        QVERIFY(!f.provider.requestsError());
        QCOMPARE(idsOf(f.provider.requests()), QStringLiteral("r1"));

        // This time the failure meets a filled list, which shows that r1 is kept; the first
        // failure could only show an empty list staying empty.
        f.backend.once("GET", "order-requests/", Reply::error(500, QStringLiteral("Down.")));
        runSync(f.provider.loadMyRequests());
        QCOMPARE(idsOf(f.provider.requests()), QStringLiteral("r1"));
        QVERIFY(f.provider.requestsError());
        f.provider.reset();
        QVERIFY(!f.provider.requestsError());
        QVERIFY(f.provider.requests().isEmpty());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file, so
// its generated meta-object code has to be compiled in the same unit.
KESTOVA_TEST(OrderRequestServiceTest)
#include "order_request_service_test.moc"
