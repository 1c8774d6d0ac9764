/*
 * Checks how delivery records are read from JSON: a driver's overview and earnings, shipments with
 * their events and address, driver applications, and driver ratings. Beside plain fields it covers
 * the values worked out from them, such as the address line, the coordinates and who may still
 * review an application. Money is read strictly, and an unreadable fee refuses the record, while
 * counts, flags and dates fall back to a default or to no value. The tests build their JSON from
 * short fragments, so one row can be put to several readers or keys.
 */
#include "classes/models/admin/driver_rating_model.h"
#include "classes/models/delivery/driver_application_summary.h"
#include "classes/models/delivery/driver_overview_model.h"
#include "classes/models/delivery/driver_shipment_model.h"
#include "fixtures/json_fixture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QTest>
#include <functional>
#include <optional>

namespace {

using Reader = std::function<void(const QJsonObject &)>;

} // namespace

// Rows come from the _data slot that goes with a test, and columns are matched by name and type
// when the test runs. Several columns hold a std::optional, so that "no value" and "zero" can be
// expected as different results.
class DeliveryRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyObjectsGiveDefaults()
    {
        const DriverOverviewModel overview = DriverOverviewModel::fromJson({});
        // A driver without a profile counts as available. This default decides how a new driver
        // appears before any status is sent.
        QCOMPARE(overview.status, QStringLiteral("available"));
        QVERIFY(overview.vehicleType.isEmpty() && overview.phone.isEmpty() && overview.serviceArea.isEmpty());
        // The ten amounts and counts of the overview are put through one loop as they share the
        // default 0. A failure here does not say which figure was wrong, only what it was.
        for (const qint64 figure :
             { overview.completedDriverFeesMinor, overview.pendingPayoutMinor, overview.activeDriverFeesMinor,
               overview.completedDeliveriesCount, overview.openAssignmentsCount,
               overview.todayDriverFeesMinor, overview.weeklyDriverFeesMinor, overview.failedDeliveriesCount,
               overview.codCollectedOrdersCount, overview.codCollectedMinor })
            QCOMPARE(figure, 0);
        QVERIFY(overview.recentEarnings.isEmpty());

        const DriverShipmentModel shipment = DriverShipmentModel::fromJson({});
        QVERIFY(shipment.id.isEmpty() && shipment.currentStatus.isEmpty());
        QCOMPARE(shipment.itemCount, 0);
        QCOMPARE(shipment.driverFeeMinor, 0);
        QVERIFY(shipment.customerAddressSnapshot.isEmpty());
        // No value means that nobody has verified the count yet, which is not the same as a
        // verified count of 0. The type has to stay optional to keep the two apart.
        QVERIFY(!shipment.pickupItemCountVerified.has_value());
        QVERIFY(!shipment.codCashCollected);
        QVERIFY(!shipment.createdAt.has_value());
        QVERIFY(shipment.events.isEmpty());
        // The helpers that look into the address must cope with an empty snapshot. Texts come back
        // empty and coordinates without a value, so callers need no check beforehand.
        QVERIFY(shipment.addressSummary().isEmpty());
        QVERIFY(shipment.deliveryNotes().isEmpty());
        QVERIFY(!shipment.latitude() && !shipment.longitude());
        QVERIFY(!shipment.isCashOnDelivery());

        const DriverApplicationSummary application = DriverApplicationSummary::fromJson({});
        // The four defaults fit together: on the platform path no merchant has to decide, so that
        // decision is "not_required", while the admin's is still "pending".
        QCOMPARE(application.status, QStringLiteral("pending"));
        QCOMPARE(application.approvalPath, QStringLiteral("platform"));
        QCOMPARE(application.merchantDecisionStatus, QStringLiteral("not_required"));
        QCOMPARE(application.adminDecisionStatus, QStringLiteral("pending"));
        QVERIFY(!application.submittedAt && !application.reviewedAt);

        const admin::DriverRatingModel rating = admin::DriverRatingModel::fromJson({});
        QCOMPARE(rating.rating, 0);
        QVERIFY(!rating.comment && !rating.customerName && !rating.createdAt);
    }

    void shipmentFields()
    {
        const DriverShipmentModel shipment = DriverShipmentModel::fromJson(parse(R"({
            "id": 42, "order_id": "o-1", "tracking_code": "TRK", "current_status": "picked_up",
            "item_count": "3", "payment_method": "cash_on_delivery", "proof_photo": "/media/proof.jpg",
            "cod_cash_collected": true, "created_at": "2024-03-05T10:20:30.250+03:00",
            "events": [{"status": "assigned", "note": "n", "created_at": "2024-03-05T07:00:00Z"},
                       {"status": "picked_up"}]})"));
        QCOMPARE(shipment.id, QStringLiteral("42"));
        QCOMPARE(shipment.itemCount, 3);
        QVERIFY(shipment.isCashOnDelivery());
        // The photo is kept as sent; the screens resolve it when they show it.
        QCOMPARE(shipment.proofPhoto, QStringLiteral("/media/proof.jpg"));
        QVERIFY(shipment.codCashCollected);
        // The offset and the milliseconds are both kept: 10:20:30.250 at +03:00 is 07:20:30.250
        // UTC.
        QCOMPARE(*shipment.createdAt, QDateTime(QDate(2024, 3, 5), QTime(7, 20, 30, 250), Qt::UTC));
        QCOMPARE(shipment.events.size(), 2);
        QCOMPARE(shipment.events[0].status, QStringLiteral("assigned"));
        QCOMPARE(shipment.events[0].createdAt, QDateTime(QDate(2024, 3, 5), QTime(7, 0), Qt::UTC));
        QCOMPARE(shipment.events[1].status, QStringLiteral("picked_up"));
    }

    // An event's time is not optional, so a text that is no date is replaced by the current time.
    // The two times around the read give the range to check, as the exact moment is not known.
    void eventWithoutDateTakesTheTimeOfReading()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const auto event = DriverShipmentEventModel::fromJson(parse(R"({"created_at": "soon"})"));
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(event.createdAt.isValid());
        QVERIFY(event.createdAt >= before && event.createdAt <= after);
    }

    // Whether cash was collected is a statement about money, so nothing but a JSON true may set
    // it. Texts, numbers and null give false without refusing the shipment.
    void flagsTrueOnlyForJsonTrue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray(R"({"cod_cash_collected": true})") << true;
        QTest::newRow("text true") << QByteArray(R"({"cod_cash_collected": "true"})") << false;
        QTest::newRow("one") << QByteArray(R"({"cod_cash_collected": 1})") << false;
        QTest::newRow("null") << QByteArray(R"({"cod_cash_collected": null})") << false;
    }
    void flagsTrueOnlyForJsonTrue()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        QCOMPARE(DriverShipmentModel::fromJson(parse(json)).codCashCollected, expected);
    }

    // The driver's fee falls back to the delivery fee only when the first key is absent or null.
    void feeFallsBackToTheDeliveryFee_data()
    {
        QTest::addColumn<QByteArray>("fees");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("delivery only") << QByteArray(R"("delivery_fee_minor": 2500)") << qint64(2500);
        QTest::newRow("driver wins") << QByteArray(R"("driver_fee_minor": 1000, "delivery_fee_minor": 2500)")
                                     << qint64(1000);
        // Null counts as not sent, so the delivery fee 2500 is taken.
        QTest::newRow("driver null") << QByteArray(R"("driver_fee_minor": null, "delivery_fee_minor": 2500)")
                                     << qint64(2500);
        // A zero that was sent is a real fee. Testing the value for zero instead of testing
        // whether the key is there would wrongly give 2500.
        QTest::newRow("driver zero stands")
            << QByteArray(R"("driver_fee_minor": 0, "delivery_fee_minor": 2500)") << qint64(0);
        QTest::newRow("text") << QByteArray(R"("driver_fee_minor": "1500")") << qint64(1500);
        QTest::newRow("neither") << QByteArray() << qint64(0);
        // A fee that is no amount is a broken answer (-1: the record is refused), also when
        // the other key has one.
        QTest::newRow("driver unreadable")
            << QByteArray(R"("driver_fee_minor": "abc", "delivery_fee_minor": 2500)") << qint64(-1);
        // A fraction other than zero is refused and not cut off, since 1500.9 minor units is no
        // valid amount. Counts are handled more loosely and lose their fraction.
        QTest::newRow("text with fraction") << QByteArray(R"("driver_fee_minor": "1500.9")") << qint64(-1);
    }
    // Puts the same pair of fee keys to the shipment, the earning entry and the overview, so that
    // the three readers cannot drift apart in how they choose the fee.
    void feeFallsBackToTheDeliveryFee()
    {
        QFETCH(QByteArray, fees);
        QFETCH(qint64, expected);
        // No row expects a real negative fee, which leaves -1 free to mean that the read must
        // throw. A future row with a negative amount would need another mark. These rows end here
        // and do not go on to the overview.
        if (expected < 0) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, DriverShipmentModel::fromJson(parse("{" + fees + "}")));
            QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                     DriverEarningEntryModel::fromJson(parse("{" + fees + "}")));
            return;
        }
        QCOMPARE(DriverShipmentModel::fromJson(parse("{" + fees + "}")).driverFeeMinor, expected);
        QCOMPARE(DriverEarningEntryModel::fromJson(parse("{" + fees + "}")).driverFeeMinor, expected);

        // The overview's four fee pairs follow the same rule.
        QByteArray overviewFees = fees;
        for (const char *period : { "completed", "active", "today", "weekly" }) {
            QByteArray periodFees = fees;
            // Renames the keys to those of the overview: for "today", driver_fee_minor becomes
            // today_driver_fees_minor, with "fees" in the plural. The new name no longer contains
            // the old one, so the second replacement cannot touch it.
            periodFees.replace("driver_fee_minor", QByteArray(period) + "_driver_fees_minor");
            periodFees.replace("delivery_fee_minor", QByteArray(period) + "_delivery_fees_minor");
            const auto overview = DriverOverviewModel::fromJson(parse("{" + periodFees + "}"));
            // Picks the field that belongs to the period, with weekly as what remains. A period
            // added to the loop without its own branch would be compared with the weekly figure.
            const qint64 read = QByteArray(period) == "completed" ? overview.completedDriverFeesMinor
                : QByteArray(period) == "active"                  ? overview.activeDriverFeesMinor
                : QByteArray(period) == "today"                   ? overview.todayDriverFeesMinor
                                                                  : overview.weeklyDriverFeesMinor;
            QCOMPARE(read, expected);
        }
    }

    void pickupItemCountVerified_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("absent") << QByteArray("{}") << std::optional<qint64>();
        QTest::newRow("null") << QByteArray(R"({"pickup_item_count_verified": null})")
                              << std::optional<qint64>();
        // A value that was sent but cannot be read gives 0, not an empty optional. The field then
        // counts as verified, with nothing found, while null and a missing key mean not verified.
        QTest::newRow("unreadable text")
            << QByteArray(R"({"pickup_item_count_verified": "abc"})") << std::optional<qint64>(0);
        QTest::newRow("text") << QByteArray(R"({"pickup_item_count_verified": "7"})")
                              << std::optional<qint64>(7);
        // Counts drop their fraction, so 3.9 items become 3.
        QTest::newRow("real") << QByteArray(R"({"pickup_item_count_verified": 3.9})")
                              << std::optional<qint64>(3);
        QTest::newRow("zero") << QByteArray(R"({"pickup_item_count_verified": 0})")
                              << std::optional<qint64>(0);
    }
    void pickupItemCountVerified()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(DriverShipmentModel::fromJson(parse(json)).pickupItemCountVerified, expected);
    }

    // The summary joins city, district, street and building with a comma and a space. Parts that
    // are missing, null or blank are left out together with their comma, so no empty gap appears
    // in the line.
    void addressSummaryAndNotes_data()
    {
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("notes");
        QTest::newRow("blank part dropped")
            << QByteArray(R"({"city": "Baghdad", "district": "  ", "street": "Palestine St"})")
            << QStringLiteral("Baghdad, Palestine St") << QString();
        // Blankness is judged after trimming, but the part itself is joined as it came. The space
        // in " Ankawa" therefore stays and gives two spaces after the comma. The building number 7
        // is turned into text.
        QTest::newRow("all four, untrimmed")
            << QByteArray(R"({"city": "Erbil", "district": " Ankawa", "street": "100m", "building": 7,
                              "delivery_notes": "ring twice"})")
            << QStringLiteral("Erbil,  Ankawa, 100m, 7") << QStringLiteral("ring twice");
        QTest::newRow("nulls") << QByteArray(R"({"city": null, "street": "Rasheed", "delivery_notes": null})")
                               << QStringLiteral("Rasheed") << QString();
        QTest::newRow("empty") << QByteArray("{}") << QString() << QString();
    }
    void addressSummaryAndNotes()
    {
        QFETCH(QByteArray, snapshot);
        QFETCH(QString, summary);
        QFETCH(QString, notes);
        const auto shipment
            = DriverShipmentModel::fromJson(parse(R"({"customer_address_snapshot": )" + snapshot + "}"));
        QCOMPARE(shipment.addressSummary(), summary);
        QCOMPARE(shipment.deliveryNotes(), notes);
    }

    // Coordinates may be sent as numbers or as texts that hold a number. Everything else gives no
    // value instead of 0, because 0 is a real place on the map and would send the driver there.
    void coordinates_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("text") << QByteArray(R"("33.3")") << std::optional<double>(33.3);
        QTest::newRow("number") << QByteArray("44.25") << std::optional<double>(44.25);
        QTest::newRow("integer") << QByteArray("33") << std::optional<double>(33.0);
        QTest::newRow("words") << QByteArray(R"("north")") << std::optional<double>();
        QTest::newRow("null") << QByteArray("null") << std::optional<double>();
        QTest::newRow("flag") << QByteArray("true") << std::optional<double>();
    }
    void coordinates()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<double>, expected);
        // Uses one value for both keys, so that latitude and longitude are shown to follow the
        // same rules. The last check covers a snapshot that has neither key.
        const auto shipment = DriverShipmentModel::fromJson(parse(
            R"({"customer_address_snapshot": {"latitude": )" + value + R"(, "longitude": )" + value + "}}"));
        QCOMPARE(shipment.latitude(), expected);
        QCOMPARE(shipment.longitude(), expected);
        QVERIFY(!DriverShipmentModel::fromJson(parse(R"({"customer_address_snapshot": {}})")).latitude());
    }

    // On the merchant path a missing or null merchant decision is read as "pending", on another
    // path as "not_required". The review rights then depend on the decisions and on the overall
    // status, as the rows below show.
    void applicationReviewRights_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("approvalPath");
        QTest::addColumn<QString>("merchantDecision");
        QTest::addColumn<bool>("merchantSponsored");
        QTest::addColumn<bool>("canMerchantReview");
        QTest::addColumn<bool>("canAdminReview");
        // Both reviews are open here: the admin does not have to wait for the merchant. The status
        // "pending_merchant_review" does not take away the admin's right.
        QTest::newRow("merchant path, decision absent")
            << QByteArray(R"({"approval_path": "merchant", "status": "pending_merchant_review"})")
            << "merchant"
            << "pending" << true << true << true;
        QTest::newRow("path absent") << QByteArray(R"({"status": "pending_merchant_review"})") << "platform"
                                     << "not_required" << false << false << true;
        QTest::newRow("merchant path, decision null")
            << QByteArray(R"({"approval_path": "merchant", "merchant_decision_status": null})") << "merchant"
            << "pending" << true << true << true;
        // The path is compared exactly, so "Merchant" is kept as sent but is not the merchant
        // path. The missing decision then becomes "not_required", and the merchant has no right to
        // review.
        QTest::newRow("path in other case is not merchant")
            << QByteArray(R"({"approval_path": "Merchant"})") << "Merchant"
            << "not_required" << false << false << true;
        // The merchant has decided, so that review is closed. The admin decision was not sent and
        // defaults to "pending", which keeps the admin's review open.
        QTest::newRow("merchant approved, admin pending")
            << QByteArray(R"({"approval_path": "merchant", "merchant_decision_status": "approved",
                              "status": "pending_admin_review"})")
            << "merchant"
            << "approved" << true << false << true;
        QTest::newRow("admin rejected")
            << QByteArray(R"({"admin_decision_status": "rejected"})") << "platform"
            << "not_required" << false << false << false;
        // A final status closes both reviews even where the single decisions still say "pending".
        // Checking the decisions alone would offer a review of an application that is already
        // settled.
        QTest::newRow("approved status overrides pending decisions")
            << QByteArray(R"({"approval_path": "merchant", "status": "approved",
                              "merchant_decision_status": "pending", "admin_decision_status": "pending"})")
            << "merchant"
            << "pending" << true << false << false;
        QTest::newRow("rejected status overrides pending decisions")
            << QByteArray(R"({"approval_path": "merchant", "status": "rejected"})") << "merchant"
            << "pending" << true << false << false;
    }
    void applicationReviewRights()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, approvalPath);
        QFETCH(QString, merchantDecision);
        QFETCH(bool, merchantSponsored);
        QFETCH(bool, canMerchantReview);
        QFETCH(bool, canAdminReview);
        const auto application = DriverApplicationSummary::fromJson(parse(json));
        QCOMPARE(application.approvalPath, approvalPath);
        QCOMPARE(application.merchantDecisionStatus, merchantDecision);
        QCOMPARE(application.isMerchantSponsored(), merchantSponsored);
        QCOMPARE(application.canMerchantReview(), canMerchantReview);
        QCOMPARE(application.canAdminReview(), canAdminReview);
    }

    void applicationStatusAndDates()
    {
        // A date without a time means midnight in local time. The unreadable review date leaves
        // the optional empty, whereas a shipment event would take the current time.
        const auto approved = DriverApplicationSummary::fromJson(
            parse(R"({"status": "approved", "submitted_at": "2024-01-02", "reviewed_at": "garbage"})"));
        QVERIFY(approved.isApproved() && !approved.isRejected());
        QCOMPARE(*approved.submittedAt, QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        QVERIFY(!approved.reviewedAt);
        QVERIFY(DriverApplicationSummary::fromJson(parse(R"({"status": "rejected"})")).isRejected());
        // The status is matched with its letter case, so "Approved" is not an approval.
        QVERIFY(!DriverApplicationSummary::fromJson(parse(R"({"status": "Approved"})")).isApproved());
    }

    void adminDriverRating()
    {
        const auto rating = admin::DriverRatingModel::fromJson(parse(
            R"({"rating": "4", "comment": 5, "customer_name": null, "created_at": "2024-02-01T12:00:00Z"})"));
        QCOMPARE(rating.rating, 4);
        // A comment sent as the number 5 is kept as the text "5", while the null name leaves its
        // optional empty.
        QCOMPARE(rating.comment, std::optional<QString>(QStringLiteral("5")));
        QVERIFY(!rating.customerName);
        QCOMPARE(*rating.createdAt, QDateTime(QDate(2024, 2, 1), QTime(12, 0), Qt::UTC));
    }

    // Objects and lists have to be of the right kind, or the whole record is refused. A wrong kind
    // here points to a broken answer, and reading on would show a driver incomplete data.
    void wrongKindsFailTheWholeRead_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QByteArray>("json");
        const Reader shipment = [](const QJsonObject &json) { DriverShipmentModel::fromJson(json); };
        const Reader overview = [](const QJsonObject &json) { DriverOverviewModel::fromJson(json); };
        QTest::newRow("snapshot as list") << shipment << QByteArray(R"({"customer_address_snapshot": []})");
        QTest::newRow("snapshot as text")
            << shipment << QByteArray(R"({"customer_address_snapshot": "Baghdad"})");
        QTest::newRow("events as object") << shipment << QByteArray(R"({"events": {}})");
        QTest::newRow("event not an object") << shipment << QByteArray(R"({"events": [{}, "picked_up"]})");
        QTest::newRow("profile as text") << overview << QByteArray(R"({"profile": "available"})");
        QTest::newRow("profile as list") << overview << QByteArray(R"({"profile": []})");
        QTest::newRow("earnings as number") << overview << QByteArray(R"({"recent_earnings": 3})");
        // Null is accepted for many single values, but as a list entry it is not an object and
        // refuses the overview.
        QTest::newRow("earning not an object") << overview << QByteArray(R"({"recent_earnings": [null]})");
    }
    void wrongKindsFailTheWholeRead()
    {
        QFETCH(Reader, read);
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, read(parse(json)));
    }

    void overviewReadsItsProfile()
    {
        // The driver's own data sits in the nested profile, while the figures are at the top
        // level. The status, vehicle, phone and area must be read from the inner object.
        const auto overview = DriverOverviewModel::fromJson(parse(R"({
            "profile": {"status": "busy", "vehicle_type": "motorbike", "phone": 7701234567, "service_area": "Karrada"},
            "pending_payout_minor": "900", "completed_deliveries_count": 12.7, "cod_collected_minor": 5000,
            "recent_earnings": [{"tracking_code": "T1", "delivery_fee_minor": 300, "customer_phone_number": "077",
                                 "delivered_at": "2024-04-01T09:30:00+03:00"}]})"));
        QCOMPARE(overview.status, QStringLiteral("busy"));
        QCOMPARE(overview.vehicleType, QStringLiteral("motorbike"));
        // The phone came as a number too large for 32 bits. It has to turn into its plain digits,
        // without an exponent or lost places.
        QCOMPARE(overview.phone, QStringLiteral("7701234567"));
        QCOMPARE(overview.serviceArea, QStringLiteral("Karrada"));
        QCOMPARE(overview.pendingPayoutMinor, 900);
        QCOMPARE(overview.completedDeliveriesCount, 12);
        QCOMPARE(overview.codCollectedMinor, 5000);
        QCOMPARE(overview.recentEarnings.size(), 1);
        // The entry has no driver fee, so its delivery fee of 300 is used. This shows that the
        // fallback also works for entries read as part of the overview.
        QCOMPARE(overview.recentEarnings[0].driverFeeMinor, 300);
        QCOMPARE(*overview.recentEarnings[0].deliveredAt,
                 QDateTime(QDate(2024, 4, 1), QTime(6, 30), Qt::UTC));
        // A profile without a status keeps the default availability.
        QCOMPARE(DriverOverviewModel::fromJson(parse(R"({"profile": {"status": null}})")).status,
                 QStringLiteral("available"));
    }
};

KESTOVA_TEST(DeliveryRecordsTest)
#include "delivery_records_test.moc"
