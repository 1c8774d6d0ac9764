/*
 * Runs the orders provider, repository and API as one stack against a scripted backend, covering
 * checkout, list and single-order loads, receipts, ratings, refunds and local edits. A test
 * usually seeds a list of ids, scripts the reply for the operation, runs it with runSync or
 * failureOf, then checks the returned value, the order of the list and the log of notifications.
 * Two contracts recur: reads such as refreshOrder and loadOrders swallow their failure while
 * loadOrder and the changing calls throw it, and a failed call leaves the listed orders as they
 * were.
 */
#include "apis/orders_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/base/per_user_providers.h"
#include "providers/orders_provider.h"
#include "repositories/orders_repository.h"
#include "services/network/api_exception.h"
#include "services/network/http_error.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>

using namespace testsupport;

namespace {

// The declaration order is the construction order: api, repository and provider each build on the
// member before, and the log needs a finished provider to watch.
struct Orders : ServiceBackend
{
    OrdersApi api { client };
    OrdersRepository repository { api };
    PerUserProviders perUser;
    OrdersProvider provider { repository, perUser };
    // An entry is "busy" while the flag is up and otherwise the ids at that moment, so the log
    // shows both when the flag moves and what the list held as it fell.
    NotificationLog log { &provider, [this] {
                             return provider.isBusy() ? QStringLiteral("busy") : idsOf(provider.orders());
                         } };

    // Loads `ids` ("o1 o2") as the customer's orders, then forgets the requests and
    // notifications of that load.
    void seed(const QString &ids)
    {
        QJsonArray list;
        // Skipping empty parts turns "" into an empty array, so a test can seed an empty list.
        // Each order starts as "pending", which later tests use to tell an untouched order from a
        // changed one.
        for (const QString &id : ids.split(u' ', Qt::SkipEmptyParts))
            list.append(withId(id, { { "status", "pending" } }));
        backend.once("GET", "orders/", Reply::json(list));
        runSync(provider.loadOrders());
        // idsOf joins ids with a space, the same form as the argument, so this also confirms that
        // the load keeps the server's order.
        QCOMPARE(idsOf(provider.orders()), ids);
        backend.clearRequests();
        log.clear();
    }
};

QJsonObject lastBody(const FakeBackend &backend)
{
    return backend.lastRequest().jsonObject();
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data, so the two must
// be renamed together and the QFETCH names must match the column names.
class OrdersServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The raw answer is paired with the ids listed before, the ids createOrder must return, and
    // the ids listed after.
    void createdOrdersGoFirst_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("expected");

        const QByteArray array = R"([{"id":"n1"},{"id":"n2"}])";
        const QByteArray dataArray = R"({"success":true,"data":[{"id":"n1"},{"id":"n2"}]})";
        QTest::newRow("array, nothing listed") << array << ""
                                               << "n1 n2"
                                               << "n1 n2";
        // n2 is already listed, so it is taken out of the middle and put in front with n1: "o1 n2
        // o2" becomes "n1 n2 o1 o2", with no duplicate and with o1 and o2 still in sequence.
        QTest::newRow("array, one listed in the middle") << array << "o1 n2 o2"
                                                         << "n1 n2"
                                                         << "n1 n2 o1 o2";
        QTest::newRow("data array") << dataArray << "o1 n1"
                                    << "n1 n2"
                                    << "n1 n2 o1";
        // An object under "data" is treated like an array of one.
        QTest::newRow("data object is the one order")
            << QByteArray(R"({"success":true,"data":{"id":"n1"}})") << "o1 n1"
            << "n1"
            << "n1 o1";
        // Without a "data" key the top-level object is itself read as the order.
        QTest::newRow("single order without data") << QByteArray(R"({"id":"n1","status":"pending"})") << "o1"
                                                   << "n1"
                                                   << "n1 o1";
        // A bare JSON scalar is a success with nothing created: the call returns an empty list and
        // the listed orders stay.
        QTest::newRow("text gives no orders") << QByteArray("\"created\"") << "o1"
                                              << ""
                                              << "o1";
        QTest::newRow("number gives no orders") << QByteArray("3") << "o1"
                                                << ""
                                                << "o1";
    }

    void createdOrdersGoFirst()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, existing);
        QFETCH(QString, created);
        QFETCH(QString, expected);
        Orders f;
        f.seed(existing);
        f.backend.on("POST", "checkout/create-order/", Reply::jsonText(answer, 201));
        const QList<OrderModel> orders = runSync(f.provider.createOrder(
            QStringLiteral("a1"), QString(), QStringLiteral("standard"), QString(), QStringLiteral("cash")));
        QCOMPARE(idsOf(orders), created);
        QCOMPARE(idsOf(f.provider.orders()), expected);
        // Exactly two entries: the flag going up, then one notification that carries the finished
        // list. The rows that create nothing still get the second one, since the flag falls.
        QCOMPARE(f.log.seen(), (QStringList { "busy", expected }));
        // Sent on the authenticated transport.
        QCOMPARE(f.backend.lastRequest().header("Authorization"), QByteArray("Bearer access-1"));
    }

    // One bad element fails the whole answer. The 7 raises JsonReadError, and although n1 before
    // it is valid it must not reach the list, so the orders have to be read completely before the
    // list is changed.
    void createdOrderElementThatIsNoObjectFails()
    {
        Orders f;
        f.seed(QStringLiteral("o1"));
        f.backend.on("POST", "checkout/create-order/", Reply::jsonText(R"({"data":[{"id":"n1"},7]})", 201));
        const std::exception_ptr failure = failureOf(f.provider.createOrder({}, {}, {}, {}, {}));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, std::rethrow_exception(failure));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1"));
        QVERIFY(!f.provider.isBusy());
    }

    void refusedPlacementCarriesTheServersMessage_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << Reply::jsonText(
            R"({"success":false,"message":"Address is outside delivery zones"})", 400)
                                 << "Address is outside delivery zones";
        // With no "message" in the body, the text comes from the first entry of the field's array,
        // without the field name.
        QTest::newRow("field error") << Reply::jsonText(R"({"coupon_code":["Coupon expired"]})", 400)
                                     << "Coupon expired";
        // Nothing to tell: the transport's own error.
        QTest::newRow("no body") << Reply::empty(500) << "";
    }

    // The reply decides the exception type: a refusal with readable text arrives as ApiException,
    // a bodiless failure as HttpError.
    void refusedPlacementCarriesTheServersMessage()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, text);
        Orders f;
        f.seed(QStringLiteral("o1"));
        f.backend.on("POST", "checkout/create-order/", reply);
        const std::exception_ptr failure = failureOf(f.provider.createOrder({}, {}, {}, {}, {}));
        QVERIFY(failure);
        // Each handler also pins which row may land in it. The 400 check fails the bodiless 500
        // row if it came as ApiException, and the empty text check fails the two message rows if
        // they came as HttpError.
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &error) {
            QCOMPARE(error.message(), text);
            QCOMPARE(error.statusCode(), 400);
        } catch (const HttpError &error) {
            QVERIFY(text.isEmpty());
            QCOMPARE(error.statusCode(), 500);
        }
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1"));
        QCOMPARE(f.log.seen(), (QStringList { "busy", "o1" }));
    }

    // The operation text is only a key that requestBodies() compares to choose a call, so a new
    // row needs a matching branch there.
    void requestBodies_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected"); // the body as compact JSON (keys sorted)

        QTest::newRow("summary, no coupon")
            << "summary"
            << R"({"address_id":"a1","delivery_method":"standard","payment_method":"cash"})";
        QTest::newRow("summary, coupon")
            << "summary coupon"
            << R"({"address_id":"a1","coupon_code":"EID","delivery_method":"standard","payment_method":"cash"})";
        // Empty notes are sent as "", yet the equally empty coupon is left out; the two optional
        // texts follow different rules.
        QTest::newRow("placement, empty notes still sent")
            << "create"
            << R"({"address_id":"a1","delivery_method":"standard","notes":"","payment_method":"cash"})";
        QTest::newRow("placement, coupon and notes")
            << "create coupon"
            << R"({"address_id":"a1","coupon_code":"EID","delivery_method":"standard","notes":"ring","payment_method":"cash"})";
        // confirmReceipt is given only an order id, but the body still carries an empty note.
        QTest::newRow("receipt") << "receipt"
                                 << R"({"note":""})";
        QTest::newRow("rating is a number") << "rate"
                                            << R"({"comment":"fast","rating":5})";
        // The order id is missing from the body because it travels in the path; an empty line id
        // drops order_item_id as well.
        QTest::newRow("refund of the order") << "refund"
                                             << R"({"details":"torn","reason":"damaged"})";
        QTest::newRow("refund of a line") << "refund item"
                                          << R"({"details":"torn","order_item_id":"i1","reason":"damaged"})";
    }

    void requestBodies()
    {
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        Orders f;
        // One answer serves every operation in the table, since only the request body is examined
        // here.
        f.backend.on("POST", "**", Reply::json(QJsonObject { { "id", "o1" } }));
        const QString a1 = QStringLiteral("a1"), standard = QStringLiteral("standard"),
                      cash = QStringLiteral("cash");
        // The arguments are neighbouring strings, so a swapped pair would still compile and only
        // the body reveals it. For createOrder the second is the coupon and the fourth the notes:
        // "EID" must come out as coupon_code and "ring" as notes. For requestRefund the first is
        // the details, the second the order and the third the line: "torn", "o1", "i1".
        if (operation == u"summary")
            runSync(f.provider.buildCheckoutSummary(a1, QString(), standard, cash));
        else if (operation == u"summary coupon")
            runSync(f.provider.buildCheckoutSummary(a1, QStringLiteral("EID"), standard, cash));
        else if (operation == u"create")
            runSync(f.provider.createOrder(a1, QString(), standard, QString(), cash));
        else if (operation == u"create coupon")
            runSync(
                f.provider.createOrder(a1, QStringLiteral("EID"), standard, QStringLiteral("ring"), cash));
        else if (operation == u"receipt")
            runSync(f.provider.confirmReceipt(QStringLiteral("o1")));
        else if (operation == u"rate")
            runSync(f.provider.rateDriver(QStringLiteral("o1"), QStringLiteral("fast"), 5));
        else if (operation == u"refund")
            runSync(f.provider.requestRefund(QStringLiteral("torn"), QStringLiteral("o1"), QString(),
                                             QStringLiteral("damaged")));
        else if (operation == u"refund item")
            runSync(f.provider.requestRefund(QStringLiteral("torn"), QStringLiteral("o1"),
                                             QStringLiteral("i1"), QStringLiteral("damaged")));
        QCOMPARE(QString::fromUtf8(QJsonDocument(lastBody(f.backend)).toJson(QJsonDocument::Compact)),
                 expected);
    }

    // An id may hold characters that mean something in a URL. Unescaped, "a/b" would become two
    // path segments and address another resource, so the slash has to go out as %2F.
    void orderIdsArePathSegments()
    {
        Orders f;
        f.backend.on("GET", "**", Reply::json(QJsonObject { { "id", "a/b" } }));
        runSync(f.provider.refreshOrder(QStringLiteral("a/b")));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/api/v1/orders/a%2Fb/tracking/"));
        // An empty id is refused before anything is sent, and the flag still falls.
        f.backend.clearRequests();
        // The refusal shows as an empty optional, the same result refreshOrder gives for a failed
        // request, so callers have one case to handle.
        QVERIFY(!runSync(f.provider.refreshOrder(QString())));
        QCOMPARE(f.backend.requestCount(), 0);
        QVERIFY(!f.provider.isBusy());
    }

    // Unlike a created order, which moves to the front, a refreshed order that is already listed
    // keeps its position; only an unknown one is put first.
    void refreshedOrderReplacesOrGoesFirst_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not loaded: first") << "o1 o2"
                                           << "o3 o1 o2";
        QTest::newRow("loaded: in its place") << "o1 o3 o2"
                                              << "o1 o3 o2";
    }

    void refreshedOrderReplacesOrGoesFirst()
    {
        QFETCH(QString, existing);
        QFETCH(QString, expected);
        Orders f;
        f.seed(existing);
        f.backend.on("GET", "orders/o3/tracking/", Reply::json(withId("o3", { { "status", "delivered" } })));
        const std::optional<OrderModel> order = runSync(f.provider.refreshOrder(QStringLiteral("o3")));
        QVERIFY(order);
        QCOMPARE(idsOf(f.provider.orders()), expected);
        // The seed made every order "pending", so "delivered" proves that the entry was replaced
        // by the fetched one and not merely left in place.
        QCOMPARE(f.provider.orderById(QStringLiteral("o3"))->status, QStringLiteral("delivered"));
    }

    // Both calls end without throwing: refreshOrder gives an empty optional and loadOrders just
    // finishes. The failed refresh must not remove or blank the o1 it was asked about.
    void failingReadsLeaveNoTrace()
    {
        Orders f;
        f.seed(QStringLiteral("o1"));
        f.backend.on("GET", "**", Reply::error(500, QStringLiteral("Server error")));
        QVERIFY(!runSync(f.provider.refreshOrder(QStringLiteral("o1"))));
        runSync(f.provider.loadOrders());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1"));
        // Only the busy changes were notified.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "o1", "busy", "o1" }));
    }

    void loadingOneOrderPassesItsFailureOn_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("gone") << 404;
        QTest::newRow("server error") << 500;
    }
    // loadOrder reads the same tracking path as refreshOrder but throws on failure, so its caller
    // can tell a 404 from a 500. The flag has to fall on that path too, and o1 stays listed even
    // when the server says it is gone.
    void loadingOneOrderPassesItsFailureOn()
    {
        QFETCH(int, status);
        Orders f;
        f.seed(QStringLiteral("o1"));
        f.backend.on("GET", "orders/o1/tracking/", Reply::error(status, QStringLiteral("No such order")));
        try {
            runSync(f.provider.loadOrder(QStringLiteral("o1")));
            QFAIL("the failure must reach the caller");
        } catch (const ApiException &error) {
            QCOMPARE(error.statusCode(), std::optional<int>(status));
        }
        QVERIFY(!f.provider.isBusy());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1"));

        // Found: replaces the listed order, or goes first.
        f.backend.on("GET", "orders/o2/tracking/",
                     Reply::json(withId(QStringLiteral("o2"), { { "status", "confirmed" } })));
        // The result is the order itself, not an optional, because a failure leaves as an
        // exception.
        QCOMPARE(runSync(f.provider.loadOrder(QStringLiteral("o2"))).status, QStringLiteral("confirmed"));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o2 o1"));
    }

    void failedListLoadKeepsItsTextUntilTheNext()
    {
        Orders f;
        f.seed(QStringLiteral("o1"));
        // Each once() reply answers a single request, so the first load gets the 503 and the load
        // further down gets its own reply.
        f.backend.once("GET", "orders/", Reply::error(503, QStringLiteral("Orders are resting.")));
        runSync(f.provider.loadOrders());
        QCOMPARE(f.provider.ordersError(), std::optional<QString>(QStringLiteral("Orders are resting.")));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1"));
        f.backend.once("GET", "orders/", Reply::json(QJsonArray { withId(QStringLiteral("o2"), {}) }));
        runSync(f.provider.loadOrders());
        QVERIFY(!f.provider.ordersError());
        // A successful list load replaces the whole list: o1 is gone and not merged with o2.
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o2"));
    }

    // The status column is about o1 even in the row that confirms o9, where "pending" shows that
    // the answer for one order does not touch another.
    void confirmedReceiptPatchesOnlyAListedOrder_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QString>("expectedStatus"); // of o1 afterwards
        QTest::addColumn<QString>("expectedIds");
        QTest::newRow("listed") << QByteArray(R"({"order":{"id":"o1","status":"completed"}})") << "o1"
                                << "completed"
                                << "o1 o2";
        // The order may sit directly under "order" or one level deeper inside "data"; both forms
        // must patch o1 alike.
        QTest::newRow("in a data envelope")
            << QByteArray(R"({"data":{"order":{"id":"o1","status":"completed"}}})") << "o1"
            << "completed"
            << "o1 o2";
        // Here the answer is complete, but o9 is not listed, so it is neither added nor put first.
        // This differs from refreshOrder, which inserts an unknown order.
        QTest::newRow("not listed: nothing added")
            << QByteArray(R"({"order":{"id":"o9","status":"completed"}})") << "o9"
            << "pending"
            << "o1 o2";
        // An answer without the order must not blank the order on screen.
        QTest::newRow("no order in the answer") << QByteArray(R"({"success":true})") << "o1"
                                                << "pending"
                                                << "o1 o2";
        // An explicit null counts as a missing order and must not be read as an order with empty
        // fields.
        QTest::newRow("null order") << QByteArray(R"({"order":null})") << "o1"
                                    << "pending"
                                    << "o1 o2";
    }

    void confirmedReceiptPatchesOnlyAListedOrder()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, orderId);
        QFETCH(QString, expectedStatus);
        QFETCH(QString, expectedIds);
        Orders f;
        f.seed(QStringLiteral("o1 o2"));
        // The pattern leaves the id open because the rows confirm either o1 or o9.
        f.backend.on("POST", QRegularExpression(QStringLiteral(".*/confirm-receipt/")),
                     Reply::jsonText(answer));
        runSync(f.provider.confirmReceipt(orderId));
        QCOMPARE(idsOf(f.provider.orders()), expectedIds);
        QCOMPARE(f.provider.orderById(QStringLiteral("o1"))->status, expectedStatus);
    }

    // The server answers with the refund request alone, not with the order, so the provider has to
    // add it to the listed order itself. The new r2 goes before the existing r1.
    void refundRequestGoesFirstInItsOrder()
    {
        Orders f;
        // seed() is not used because o1 needs an earlier refund request and a note, which its
        // plain orders lack.
        f.backend.on(
            "GET", "orders/",
            Reply::json(QJsonArray {
                withId("o1", { { "refund_requests", QJsonArray { withId("r1") } }, { "notes", "keep" } }),
                withId("o2") }));
        runSync(f.provider.loadOrders());
        f.backend.on("POST", "orders/o1/request-refund/",
                     Reply::json(withId("r2", { { "status", "requested" } })));
        const RefundRequestModel refund = runSync(f.provider.requestRefund(
            QStringLiteral("d"), QStringLiteral("o1"), QString(), QStringLiteral("r")));
        QCOMPARE(refund.id, QStringLiteral("r2"));
        const OrderModel order = *f.provider.orderById(QStringLiteral("o1"));
        QCOMPARE(idsOf(order.refundRequests), QStringLiteral("r2 r1"));
        // The note was not part of the refund answer, so finding it shows that only the refund
        // list of o1 changed.
        QCOMPARE(order.notes, QStringLiteral("keep"));
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1 o2"));
    }

    // Calls that change something, and the checkout summary, throw to the caller, but the busy
    // flag must already be down by then or screens would stay blocked after an error.
    void failedChangesArePassedOnAfterTheFlagFalls()
    {
        Orders f;
        f.seed(QStringLiteral("o1"));
        f.backend.on("POST", "**", Reply::error(400, QStringLiteral("Not allowed.")));
        const std::exception_ptr rate = failureOf(f.provider.rateDriver(QStringLiteral("o1"), QString(), 4));
        QVERIFY_THROWS_EXCEPTION(ApiException, std::rethrow_exception(rate));
        const std::exception_ptr summary = failureOf(f.provider.buildCheckoutSummary({}, {}, {}, {}));
        QVERIFY_THROWS_EXCEPTION(ApiException, std::rethrow_exception(summary));
        // A failed summary leaves nothing behind that could be taken for a valid total.
        QVERIFY(!f.provider.checkoutSummary());
        QCOMPARE(idsOf(f.provider.orders()), QStringLiteral("o1"));
        QVERIFY(!f.provider.isBusy());
    }

    // A local update edits the list without a request and without raising the flag. An order that
    // is not listed is ignored silently, hence no notification; a listed one gives exactly one.
    void localUpdateOnlyForListedOrders()
    {
        Orders f;
        f.seed(QStringLiteral("o1"));
        OrderModel stranger;
        stranger.id = QStringLiteral("o9");
        f.provider.applyLocalUpdate(stranger);
        QCOMPARE(f.log.count(), 0);
        // Dereferencing the lookup relies on seed() having listed o1. Only the status is named in
        // the change, so this is the listed order with a new status.
        const OrderModel changed
            = f.provider.orderById(QStringLiteral("o1"))->copyWith({ .status = QStringLiteral("shipped") });
        f.provider.applyLocalUpdate(changed);
        QCOMPARE(f.log.count(), 1);
        QCOMPARE(f.provider.orders().first().status, QStringLiteral("shipped"));
    }

    void overlappingOperationStillShowsItsChange()
    {
        // The list load ends first and lowers the flag; the refresh that ends later must
        // still tell the screens about its order.
        Orders f;
        // Holding the route keeps the refresh unanswered until release(), which fixes the order in
        // which the two operations end.
        f.backend.hold("GET", "orders/o1/tracking/");
        f.backend.on("GET", "orders/o1/tracking/", Reply::json(withId("o1")));
        f.backend.on("GET", "orders/", Reply::json(QJsonArray { withId("o2") }));
        auto refresh = f.provider.refreshOrder(QStringLiteral("o1"));
        // Waiting for the request to arrive makes sure the refresh is really under way, with the
        // flag up, before the list load starts.
        QVERIFY(f.backend.waitForRequests(QStringLiteral("GET"), QStringLiteral("orders/o1/tracking/"), 1));
        runSync(f.provider.loadOrders());
        // Only one "busy" appears because the flag was already up when the load began. The load's
        // end then lowers it and shows o2, although the refresh is still waiting.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "o2" }));
        f.backend.release("GET", "orders/o1/tracking/");
        runSync(std::move(refresh));
        // The late refresh finds the flag already down, so lowering it again would tell nobody. It
        // has to notify for its own change, which puts o1 in front: "o2" becomes "o1 o2".
        QCOMPARE(f.log.seen(), (QStringList { "busy", "o2", "o1 o2" }));
    }
};

KESTOVA_TEST(OrdersServiceTest)
#include "orders_service_test.moc"
