/*
 * Checks how orders, their parts, order requests and payment replies are read from JSON, and the
 * small rules the models answer once read. Most tests parse a literal, hand the object to a
 * model's fromJson and compare the fields, covering missing keys, older key names, numbers sent as
 * text, and times. Values of the wrong kind go two ways: some parts make the whole order fail with
 * a JsonReadError naming the path, others are read as absent. The remaining checks cover copying
 * an order with changes and deciding which refund requests count as active. Each test builds its
 * own records.
 */
#include "build_config.h"
#include "classes/models/order/order_model.h"
#include "classes/models/order/order_request_model.h"
#include "classes/models/order/payment_initiation_result.h"
#include "fixtures/json_fixture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>
#include <optional>

namespace {

// Sets just the two fields the per-line refund rule is tested on. An empty orderItemId stands for
// a request that covers the whole order.
RefundRequestModel refund(const QString &status, const QString &orderItemId)
{
    RefundRequestModel request;
    request.status = status;
    request.orderItemId = orderItemId;
    return request;
}

} // namespace

// Test columns store their values as QVariant, so this list type has to be declared to the
// meta-type system before a column can use it. The macro must stay at global scope, outside the
// namespace above.
Q_DECLARE_METATYPE(QList<RefundRequestModel>)

class OrderRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // No key is required for reading an order: from an empty object, texts come out empty, amounts
    // as 0 and lists empty, and nothing throws.
    void emptyOrder()
    {
        const OrderModel order = OrderModel::fromJson({});
        for (const QString &text :
             { order.id, order.orderGroupId, order.merchantSlug, order.merchantName, order.merchantLogo,
               order.customerName, order.customerPhoneNumber, order.status, order.paymentStatus,
               order.deliveryStatus, order.paymentMethod, order.deliveryMethod, order.notes })
            QVERIFY(text.isEmpty());
        for (const qint64 amount :
             { order.subtotalMinor, order.discountMinor, order.deliveryFeeMinor, order.grandTotalMinor })
            QCOMPARE(amount, 0);
        // Currency is the exception among the texts: a missing key gives "IQD", not an empty
        // string.
        QCOMPARE(order.currency, QStringLiteral("IQD"));
        QVERIFY(order.deliveryAddressSnapshot.isEmpty());
        QVERIFY(order.items.isEmpty() && order.statusEvents.isEmpty() && order.refundRequests.isEmpty());
        // Missing parts stay empty optionals and are not filled with default objects, so callers
        // must test them before use.
        QVERIFY(!order.cashCollection && !order.shipment && !order.driverRating);
        QVERIFY(!order.placedAt && !order.confirmedAt && !order.deliveredAt && !order.canceledAt
                && !order.createdAt);
        QVERIFY(!order.hasActiveRefundRequest());

        // A line read by itself follows the same rule. An absent slug or rating is none, which
        // keeps "not rated" apart from a rating of 0.
        const OrderItemModel line = OrderItemModel::fromJson({});
        QVERIFY(!line.productSlug && !line.reviewRating && line.variantSnapshot.isEmpty());
        QVERIFY(!line.canReview);
    }

    // Mixes the forms in which a value may arrive, such as ids as numbers, amounts as numbers or
    // text, and times with and without a zone, and checks the type and value the model ends up
    // with.
    void fullOrder()
    {
        const OrderModel order = OrderModel::fromJson(parse(R"({
            "id": 501, "order_group_id": "g-1", "merchant_slug": "store", "merchant_name": "Store",
            "merchant_logo": "/media/logo.png", "status": "out_for_delivery", "payment_status": "pending",
            "delivery_status": "in_transit", "subtotal_minor": "15000", "grand_total_minor": 18000,
            "payment_method": "cash_on_delivery", "delivery_method": "platform_delivery",
            "delivery_address_snapshot": {"city": "Erbil", "latitude": 36.19},
            "items": [{"id": "i-1", "product_slug": "silk", "title_snapshot": "Silk",
                       "variant_snapshot": {"option_summary": "Red"}, "product_snapshot": {"id": "p"},
                       "unit_price_minor": 5000, "quantity": 3, "line_total_minor": 15000,
                       "can_review": true, "review_id": 9, "review_rating": 4.7, "review_comment": "ok"}],
            "status_events": [{"to_status": "placed", "actor_name": "customer", "note": "",
                               "created_at": "2024-03-05T10:20:30Z"}],
            "refund_requests": [{"id": "r-1", "order_item_id": "i-1", "status": "requested",
                                 "refund_amount_minor": "5000", "created_at": "2024-03-06T08:00:00+03:00"}],
            "cash_collection": {"status": "awaiting_confirmations",
                                "customer_received_confirmed_at": "2024-03-07T09:00:00Z"},
            "shipment": {"current_status": "in_transit", "tracking_code": "TRK-1", "driver_fee_minor": 3000,
                         "driver_rating_avg": "4.5", "driver_rating_count": 8},
            "driver_rating": {"rating": 5, "comment": "fast"},
            "placed_at": "2024-03-05T10:20:30.123456+03:00", "created_at": "2024-03-05"
        })"));
        // The id was sent as the number 501 and is kept as text.
        QCOMPARE(order.id, QStringLiteral("501"));
        QCOMPARE(order.merchantLogo, QStringLiteral("/media/logo.png"));
        // Sent as the text "15000", while grand_total_minor is a plain number; amounts are
        // accepted in both forms.
        QCOMPARE(order.subtotalMinor, 15000);
        QCOMPARE(order.deliveryAddressSnapshot.value(QStringLiteral("city")).toString(),
                 QStringLiteral("Erbil"));
        const OrderItemModel &line = order.items.at(0);
        QCOMPARE(line.productSlug, std::optional<QString>(QStringLiteral("silk")));
        QCOMPARE(line.variantSnapshot.value(QStringLiteral("option_summary")).toString(),
                 QStringLiteral("Red"));
        QCOMPARE(line.quantity, 3);
        QVERIFY(line.canReview);
        QCOMPARE(line.reviewId, QStringLiteral("9"));
        // The fraction is cut off, not rounded: 4.7 becomes 4, where rounding would give 5.
        QCOMPARE(line.reviewRating, std::optional<qint64>(4));
        QCOMPARE(order.statusEvents.at(0).toStatus, QStringLiteral("placed"));
        QCOMPARE(order.statusEvents.at(0).createdAt,
                 QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC));
        QCOMPARE(order.refundRequests.at(0).refundAmountMinor, 5000);
        // 08:00 at +03:00 is 05:00 UTC, so the offset in the text has to be honoured for this to
        // match.
        QCOMPARE(order.refundRequests.at(0).createdAt, QDateTime(QDate(2024, 3, 6), QTime(5, 0), Qt::UTC));
        QCOMPARE(order.cashCollection->status, QStringLiteral("awaiting_confirmations"));
        QCOMPARE(order.cashCollection->customerReceivedConfirmedAt,
                 QDateTime(QDate(2024, 3, 7), QTime(9, 0), Qt::UTC));
        QCOMPARE(order.shipment->trackingCode, QStringLiteral("TRK-1"));
        QCOMPARE(order.shipment->driverFeeMinor, 3000);
        // Also sent as text, but unlike the review rating this average keeps its fraction.
        QCOMPARE(order.shipment->driverRatingAvg, 4.5);
        QCOMPARE(order.shipment->driverRatingCount, 8);
        QCOMPARE(order.driverRating->rating, 5);
        QCOMPARE(order.driverRating->comment, QStringLiteral("fast"));
        // Two steps show here: 10:20 at +03:00 becomes 07:20 UTC, and the six digits .123456 are
        // cut to the 123 milliseconds that QDateTime can hold.
        QCOMPARE(order.placedAt, QDateTime(QDate(2024, 3, 5), QTime(7, 20, 30, 123), Qt::UTC));
        // A bare date is read as midnight in local time, because it carries no zone of its own.
        QCOMPARE(order.createdAt, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        // QDateTime equality compares instants, so on a machine set to UTC the check above would
        // also pass for midnight UTC. The time spec tells the two apart.
        QCOMPARE(order.createdAt->timeSpec(), Qt::LocalTime);
        QVERIFY(!order.confirmedAt);
    }

    // copyWith takes a set of optional changes and returns a new order. A field that is not named
    // keeps its value, so passing nothing and passing an empty set both give an equal order.
    void copyWith()
    {
        const OrderModel order = OrderModel::fromJson(parse(R"({
            "id": "o-1", "status": "placed", "payment_status": "pending", "delivery_status": "pending",
            "items": [{"id": "i-1"}], "refund_requests": [{"id": "r-1", "status": "requested"}]
        })"));
        QCOMPARE(order.copyWith(), order);
        QCOMPARE(order.copyWith({}), order);

        const OrderModel delivered = order.copyWith({ .status = QStringLiteral("delivered") });
        QCOMPARE(delivered.status, QStringLiteral("delivered"));
        // Builds the expected order by hand and compares whole orders, so an unwanted change to
        // another field that equality covers fails here too.
        OrderModel expected = order;
        expected.status = QStringLiteral("delivered");
        QCOMPARE(delivered, expected);

        // An empty list is a value, not a missing change: it clears the refund requests. Leaving
        // the field out would have kept the one request.
        const OrderModel patched = order.copyWith({ .paymentStatus = QStringLiteral("paid"),
                                                    .deliveryStatus = QStringLiteral("in_transit"),
                                                    .refundRequests = QList<RefundRequestModel>() });
        QCOMPARE(patched.status, QStringLiteral("placed"));
        QCOMPARE(patched.paymentStatus, QStringLiteral("paid"));
        QCOMPARE(patched.deliveryStatus, QStringLiteral("in_transit"));
        QVERIFY(patched.refundRequests.isEmpty());
        QCOMPARE(patched.items, order.items);
        QCOMPARE(order.refundRequests.size(), 1); // the original is untouched
    }

    // Status and driver fee each have a current key and an older one. The older key is used only
    // when the current one gives no value, and the rows pin down what counts as no value.
    void shipmentKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("driverFee");

        QTest::newRow("older status key")
            << QByteArray(R"({"status": "assigned"})") << "assigned" << qint64(0);
        QTest::newRow("current status wins")
            << QByteArray(R"({"status": "assigned", "current_status": "picked_up"})") << "picked_up"
            << qint64(0);
        // Present but empty is still a value, so "" is kept and "assigned" is ignored. A fallback
        // that tested for empty text would break this row.
        QTest::newRow("empty current status still wins")
            << QByteArray(R"({"status": "assigned", "current_status": ""})") << "" << qint64(0);
        // Null, by contrast, counts as absent and lets the older key through.
        QTest::newRow("null current status falls back")
            << QByteArray(R"({"status": "assigned", "current_status": null})") << "assigned" << qint64(0);
        QTest::newRow("older fee key") << QByteArray(R"({"delivery_fee_minor": 3000})") << "" << qint64(3000);
        // A fee of 0 is a real amount. Treating it as missing would bring back the 3000 from the
        // older key.
        QTest::newRow("driver fee 0 wins")
            << QByteArray(R"({"delivery_fee_minor": 3000, "driver_fee_minor": 0})") << "" << qint64(0);
        QTest::newRow("driver fee as text")
            << QByteArray(R"({"delivery_fee_minor": 3000, "driver_fee_minor": "2500"})") << ""
            << qint64(2500);
    }

    void shipmentKeys()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, status);
        QFETCH(qint64, driverFee);
        const ShipmentModel shipment = ShipmentModel::fromJson(parse(json));
        QCOMPARE(shipment.currentStatus, status);
        QCOMPARE(shipment.driverFeeMinor, driverFee);
    }

    // Each row holds the bare JSON text of the value. An empty literal means that the key is left
    // out, which is a different input from the literal null.
    void reviewRating_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<std::optional<qint64>>("rating");

        using O = std::optional<qint64>;
        QTest::newRow("absent") << QByteArray() << O();
        QTest::newRow("null") << QByteArray("null") << O();
        QTest::newRow("real truncates") << QByteArray("4.7") << O(4);
        QTest::newRow("integer") << QByteArray("3") << O(3);
        QTest::newRow("text") << QByteArray("\"5\"") << O(5);
        // Text that is not a number gives no rating instead of 0, and in the next row true is not
        // taken as 1.
        QTest::newRow("unreadable text") << QByteArray("\"five\"") << O();
        QTest::newRow("flag") << QByteArray("true") << O();
    }

    void reviewRating()
    {
        QFETCH(QByteArray, literal);
        QFETCH(std::optional<qint64>, rating);
        // Wraps the literal into an object, for example {"review_rating": 4.7}. An empty literal
        // would make invalid JSON, so that row uses an empty object instead.
        const QJsonObject json
            = literal.isEmpty() ? QJsonObject() : parse("{\"review_rating\": " + literal + "}");
        QCOMPARE(OrderItemModel::fromJson(json).reviewRating, rating);
    }

    void refundRequestActivity_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("active");

        QTest::newRow("requested") << "requested" << true;
        QTest::newRow("approved") << "approved" << true;
        // A processed request still counts as active; of the statuses tried here, "rejected" is
        // the one that ends it.
        QTest::newRow("processed") << "processed" << true;
        QTest::newRow("rejected") << "rejected" << false;
        QTest::newRow("empty") << "" << false;
        // The status is compared exactly, so "Approved" is not recognised as "approved".
        QTest::newRow("letter case differs") << "Approved" << false;
    }

    void refundRequestActivity()
    {
        QFETCH(QString, status);
        QFETCH(bool, active);
        QJsonObject json;
        json.insert(QStringLiteral("status"), status);
        const RefundRequestModel request = RefundRequestModel::fromJson(json);
        QCOMPARE(request.isActive(), active);
        // With a single request in the list, the order's answer must equal that request's own,
        // which ties the two methods to one rule.
        OrderModel order;
        order.refundRequests = { request };
        QCOMPARE(order.hasActiveRefundRequest(), active);
    }

    // A request counts for a line when it is active and either names that line or names none. Rows
    // give the list of requests, the line asked about and the expected answer.
    void activeRefundForItem_data()
    {
        QTest::addColumn<QList<RefundRequestModel>>("requests");
        QTest::addColumn<std::optional<QString>>("itemId");
        QTest::addColumn<bool>("expected");

        using O = std::optional<QString>;
        const QString line = QStringLiteral("i-1");
        QTest::newRow("no requests") << QList<RefundRequestModel>() << O(line) << false;
        QTest::newRow("approved whole-order request covers every line")
            << QList { refund("approved", "") } << O(line) << true;
        // The request is active, but its "i-2" is neither empty nor equal to "i-1", so this line
        // stays free.
        QTest::newRow("requested for another line")
            << QList { refund("requested", "i-2") } << O(line) << false;
        QTest::newRow("rejected for this line") << QList { refund("rejected", line) } << O(line) << false;
        QTest::newRow("processed for this line") << QList { refund("processed", line) } << O(line) << true;
        // The first request covers the line but is rejected. The search has to go on to the second
        // one instead of stopping at the first that fits.
        QTest::newRow("rejected whole order, then requested for this line")
            << QList { refund("rejected", ""), refund("requested", line) } << O(line) << true;
        // Asking without a line id means asking about the order as a whole, so only requests that
        // name no line can answer yes.
        QTest::newRow("no line id: whole-order request counts")
            << QList { refund("requested", "") } << O() << true;
        QTest::newRow("no line id: line requests do not count")
            << QList { refund("requested", line) } << O() << false;
        // An empty id is handled like a missing one: it does not match a request made for "i-1".
        QTest::newRow("empty line id: line requests do not count")
            << QList { refund("requested", line) } << O(QString()) << false;
    }

    void activeRefundForItem()
    {
        QFETCH(QList<RefundRequestModel>, requests);
        QFETCH(std::optional<QString>, itemId);
        QFETCH(bool, expected);
        OrderModel order;
        order.refundRequests = requests;
        QCOMPARE(order.hasActiveRefundForItem(itemId), expected);
    }

    // In these parts a value of the wrong kind is not skipped: it fails the reading of the whole
    // order. The path column is where the error must point, with list positions in brackets, as in
    // items[0].variant_snapshot.
    void wrongKindsFailTheOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");

        QTest::newRow("items as an object") << QByteArray(R"({"items": {}})") << "items";
        QTest::newRow("line as an id") << QByteArray(R"({"items": ["i-1"]})") << "items[0]";
        QTest::newRow("variant snapshot as a text")
            << QByteArray(R"({"items": [{"variant_snapshot": "Red"}]})") << "items[0].variant_snapshot";
        QTest::newRow("product snapshot as a number")
            << QByteArray(R"({"items": [{"product_snapshot": 12}]})") << "items[0].product_snapshot";
        QTest::newRow("status events as a text")
            << QByteArray(R"({"status_events": "placed"})") << "status_events";
        // The outer list is the right kind; its first element is a list where an object is needed,
        // so the path ends in [0].
        QTest::newRow("status event as a list")
            << QByteArray(R"({"status_events": [[]]})") << "status_events[0]";
        QTest::newRow("refund requests as an object")
            << QByteArray(R"({"refund_requests": {}})") << "refund_requests";
        QTest::newRow("address snapshot as a text")
            << QByteArray(R"({"delivery_address_snapshot": "Erbil"})") << "delivery_address_snapshot";
    }

    void wrongKindsFailTheOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        // Getting past the read is itself a failure, hence the QFAIL inside the try. Only
        // JsonReadError is caught, so an exception of another type does not pass for the expected
        // one.
        try {
            OrderModel::fromJson(parse(json));
            QFAIL("the order was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.keyPath(), path);
        }
    }

    // The lenient side of the same reader: a text, a list or a number in place of these three
    // parts gives an empty optional, and the order is still read. Snapshots accept null as empty,
    // although a text there throws.
    void optionalPartsThatAreNotObjectsGiveNone()
    {
        const OrderModel order = OrderModel::fromJson(parse(R"({
            "cash_collection": "pending_handover", "shipment": [{}], "driver_rating": 5,
            "items": [{"product_snapshot": null, "variant_snapshot": null}]
        })"));
        QVERIFY(!order.cashCollection && !order.shipment && !order.driverRating);
        QVERIFY(order.items.at(0).variantSnapshot.isEmpty());
    }

    void dateFallbacks()
    {
        // The fallback time is the clock at the moment of reading, so no fixed value can be
        // expected. Taking the time before and after the read gives the range it must fall in.
        const QDateTime before = QDateTime::currentDateTime();
        const OrderModel order = OrderModel::fromJson(parse(R"({
            "placed_at": "soon", "status_events": [{"created_at": "soon"}, {}],
            "refund_requests": [{"created_at": null}], "cash_collection": {"customer_received_confirmed_at": "x"}
        })"));
        const QDateTime after = QDateTime::currentDateTime();
        // Optional times behave differently from the ones below: unreadable text such as "soon" or
        // "x" leaves them empty and does not turn into the current time.
        QVERIFY(!order.placedAt);
        QVERIFY(!order.cashCollection->customerReceivedConfirmedAt);
        // Status events and refund requests always carry a time: the moment of reading.
        for (const QDateTime &time : { order.statusEvents.at(0).createdAt, order.statusEvents.at(1).createdAt,
                                       order.refundRequests.at(0).createdAt })
            QVERIFY(time >= before && time <= after);
    }

    // Rows cover the defaults of an order request, the state that counts as responded, and the two
    // keys under which a phone number may arrive.
    void orderRequest_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("responded");
        QTest::addColumn<QString>("phone");

        // Missing keys do not give zero or empty text everywhere: quantity starts at 1 and status
        // at "pending".
        QTest::newRow("empty") << QByteArray("{}") << qint64(1) << "pending" << false << "";
        // A sent 0 is raised to 1 as well, so here, unlike the driver fee, zero is not kept.
        QTest::newRow("zero quantity")
            << QByteArray(R"({"quantity": 0})") << qint64(1) << "pending" << false << "";
        QTest::newRow("quantity as text")
            << QByteArray(R"({"quantity": "4"})") << qint64(4) << "pending" << false << "";
        QTest::newRow("responded") << QByteArray(R"({"status": "responded"})") << qint64(1) << "responded"
                                   << true << "";
        // A closed request does not count as responded, so isResponded is no test for whether a
        // request is still open.
        QTest::newRow("closed") << QByteArray(R"({"status": "closed"})") << qint64(1) << "closed" << false
                                << "";
        QTest::newRow("older phone key") << QByteArray(R"({"customer_phone_number": "0750"})") << qint64(1)
                                         << "pending" << false << "0750";
        // With both phone keys present, customer_phone is used and the older key is ignored.
        QTest::newRow("phone wins") << QByteArray(
            R"({"customer_phone": "0770", "customer_phone_number": "0750"})")
                                    << qint64(1) << "pending" << false << "0770";
    }

    void orderRequest()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, quantity);
        QFETCH(QString, status);
        QFETCH(bool, responded);
        QFETCH(QString, phone);
        const OrderRequestModel request = OrderRequestModel::fromJson(parse(json));
        QCOMPARE(request.quantity, quantity);
        QCOMPARE(request.status, status);
        QCOMPARE(request.isResponded(), responded);
        QCOMPARE(request.customerPhone, phone);
    }

    void orderRequestProduct()
    {
        // The expected image address is derived from the configured base address with its path
        // removed, so the test holds for whichever address the build is set to.
        QUrl origin(QString::fromUtf8(buildconfig::apiBaseUrl));
        origin.setPath(QString());
        const OrderRequestModel request = OrderRequestModel::fromJson(parse(R"({
            "id": 3, "size": "2x3", "length": 250, "pattern": "P1", "color": "blue", "grade": "A",
            "notes": "n", "response_notes": "r", "customer_name": "Ali",
            "product": {"title_ar": "إسفنج", "title_en": "Sponge", "cover_image": "media/s.jpg"}
        })"));
        QCOMPARE(request.id, QStringLiteral("3"));
        // Sent as the number 250 and kept as text, like the id above.
        QCOMPARE(request.length, QStringLiteral("250"));
        // The relative "media/s.jpg" is placed directly under the origin, with the missing slash
        // added and without the path of the base address.
        QCOMPARE(request.product->coverImage, origin.toString() + "/media/s.jpg");
        QCOMPARE(request.product->localizedTitle(QStringLiteral("en")), QStringLiteral("Sponge"));
        // No Kurdish title was sent, and the Arabic one stands in for it even though an English
        // title is there too.
        QCOMPARE(request.product->localizedTitle(QStringLiteral("ku")), QString::fromUtf8("إسفنج"));

        // A product given as a bare id is not an object, so it is read as no product and the
        // request itself does not fail.
        QVERIFY(!OrderRequestModel::fromJson(parse(R"({"product": "p-1"})")).product);
    }

    void paymentStart()
    {
        // JSON's "\/" stands for "/": moc would take "//" inside a raw string for a comment.
        QCOMPARE(PaymentInitiationResult::fromJson(parse(R"({"payment_url": "https:\/\/pay.example/x"})"))
                     .paymentUrl,
                 QStringLiteral("https://pay.example/x"));
        // A reply without the key is not an error here; it reads as an empty address, so callers
        // must check for that before opening it.
        QVERIFY(PaymentInitiationResult::fromJson({}).paymentUrl.isEmpty());
    }
};

KESTOVA_TEST(OrderRecordsTest)
#include "order_records_test.moc"
