/*
 * Checks how the administration's records are built from JSON objects, mostly by feeding small
 * literals to a static fromJson and comparing the fields that come out. Qt Test runs a slot once
 * for each row that its partner ending in _data has set up, and QFETCH picks the row's cells by
 * column name, so names and types must match on both sides. The rows fix where a reader is lenient
 * (numbers sent as text, null treated as absent) and where it refuses the whole record with
 * JsonReadError. The slots share no state and can run in any order.
 */
#include "classes/models/admin/admin_ad_campaign_model.h"
#include "classes/models/admin/admin_brand_model.h"
#include "classes/models/admin/admin_category_model.h"
#include "classes/models/admin/admin_coupon_model.h"
#include "classes/models/admin/admin_delivery_zone_model.h"
#include "classes/models/admin/admin_driver_model.h"
#include "classes/models/admin/admin_order_company_model.h"
#include "classes/models/admin/admin_order_model.h"
#include "classes/models/admin/admin_payout_model.h"
#include "classes/models/admin/admin_refund_model.h"
#include "classes/models/admin/admin_shipment_model.h"
#include "classes/models/admin/admin_support_ticket_model.h"
#include "fixtures/json_fixture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QTest>
#include <functional>
#include <optional>

namespace {

using OperationsReader = std::function<void(const QJsonObject &)>;

} // namespace

// The administration's catalogue, logistics and operations records.
class AdminOperationsRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty object must be readable by each record here without an exception. The defaults are
    // not uniform, so a shared "everything is zero or false" rule would break several of these
    // checks.
    void emptyObjectsGiveDefaults()
    {
        const AdminDeliveryZoneModel zone = AdminDeliveryZoneModel::fromJson({});
        // A missing delivery estimate counts as one day, not zero.
        QCOMPARE(zone.estimatedDays, 1);
        // The distance fee is optional, so a fee that was not sent stays distinguishable from a
        // fee of 0. The base fee below has no such state and falls back to 0.
        QVERIFY(!zone.feePerDistanceMinor);
        QCOMPARE(zone.baseFeeMinor, 0);
        QVERIFY(!zone.isActive);

        const AdminCouponModel coupon = AdminCouponModel::fromJson({});
        // The negation asks whether an optional holds a value, not whether the value is zero: a
        // coupon with an amount of 0 would fail this line.
        QVERIFY(!coupon.amountMinor && !coupon.percentageBps && !coupon.createdAt);
        QVERIFY(!coupon.isActive && !coupon.isCurrentlyActive);

        // The two defaults are opposites: a company without the flag is active, a category without
        // it is not.
        QVERIFY(AdminOrderCompanyModel::fromJson({}).isActive);
        QVERIFY(!AdminCategoryModel::fromJson({}).isActive);
        QVERIFY(!AdminCategoryModel::fromJson({}).parentId);

        const AdminDriverModel driver = AdminDriverModel::fromJson({});
        // Both rating fields are optional, so a driver without ratings is not mistaken for one
        // with an average of 0.
        QVERIFY(!driver.ratingAvg && !driver.ratingCount);
        QVERIFY(driver.recentRatings.isEmpty());

        const AdminShipmentModel shipment = AdminShipmentModel::fromJson({});
        QVERIFY(shipment.customerAddressSnapshot.isEmpty());
        QVERIFY(!shipment.pickupItemCountVerified);
        // With no status and no payment method, none of the three questions may answer yes,
        // otherwise an incomplete record would show up as work to do.
        QVERIFY(!shipment.needsRecovery() && !shipment.needsCodReconciliation()
                && !shipment.isCashOnDelivery());

        const AdminAdCampaignModel campaign = AdminAdCampaignModel::fromJson({});
        // A missing approval status becomes the text "pending", and the predicates below then work
        // from that status, so an unlabelled campaign waits for approval instead of passing as
        // approved.
        QCOMPARE(campaign.approvalStatus, QStringLiteral("pending"));
        QVERIFY(campaign.isPending() && !campaign.isApproved());

        // The missing order and merchant ids show up as empty texts, whereas a category's missing
        // parent is an empty optional. Callers have to test each in its own way.
        QVERIFY(AdminSupportTicketModel::fromJson({}).relatedOrderId.isEmpty());
        QVERIFY(AdminBrandModel::fromJson({}).merchantId.isEmpty());
    }

    // Absent and null both give the default of one day, but a sent 0 is kept. A text that holds
    // digits is read as its number. An expected day count of -1 is a marker of this table, not a
    // value of the record: it says that the read must throw.
    void deliveryZoneDaysAndFees_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<std::optional<qint64>>("feePerDistance");
        QTest::newRow("absent") << QByteArray("{}") << qint64(1) << std::optional<qint64>();
        QTest::newRow("null") << QByteArray(R"({"estimated_days": null, "fee_per_distance_minor": null})")
                              << qint64(1) << std::optional<qint64>();
        QTest::newRow("zero stands") << QByteArray(R"({"estimated_days": 0, "fee_per_distance_minor": 0})")
                                     << qint64(0) << std::optional<qint64>(0);
        QTest::newRow("texts") << QByteArray(R"({"estimated_days": "3", "fee_per_distance_minor": "250"})")
                               << qint64(3) << std::optional<qint64>(250);
        // Text without a number gives 0 days, not the default of 1, which is kept for an absent or
        // null key.
        QTest::newRow("unreadable days")
            << QByteArray(R"({"estimated_days": "soon"})") << qint64(0) << std::optional<qint64>();
        // A fee that is no amount is a broken answer: the zone is refused.
        QTest::newRow("unreadable fee")
            << QByteArray(R"({"fee_per_distance_minor": "x"})") << qint64(-1) << std::optional<qint64>();
    }
    // Handles both kinds of row: those that yield a zone and those marked as refused.
    void deliveryZoneDaysAndFees()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, days);
        QFETCH(std::optional<qint64>, feePerDistance);
        // Must come before the plain read below, which would let the exception escape from the
        // test. Because negative days are taken as the marker, a row that expects a real negative
        // estimate cannot be written in this table.
        if (days < 0) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, AdminDeliveryZoneModel::fromJson(parse(json)));
            return;
        }
        const AdminDeliveryZoneModel zone = AdminDeliveryZoneModel::fromJson(parse(json));
        QCOMPARE(zone.estimatedDays, days);
        // Compares optional with optional, so an empty fee and a fee of 0 count as different
        // results.
        QCOMPARE(zone.feePerDistanceMinor, feePerDistance);
    }

    // Reads one coupon of each discount type. The field that belongs to the other type must stay
    // empty, not become 0.
    void couponAmounts()
    {
        const AdminCouponModel percentage = AdminCouponModel::fromJson(parse(R"({
            "id": 3, "code": "EID", "discount_type": "percentage", "percentage_bps": 1250,
            "min_order_minor": "10000", "is_active": true, "is_currently_active": "true",
            "created_at": "2024-04-01T00:00:00Z", "active_from": "2024-04-01"})"));
        QCOMPARE(percentage.percentageBps, std::optional<qint64>(1250));
        // Basis points are hundredths of a percent: 1250 / 100.0 is 12.5 percent. The divisor has
        // to be a floating-point number, since integer division would drop the half and give 12.
        QCOMPARE(*percentage.percentageBps / 100.0, 12.5);
        QVERIFY(!percentage.amountMinor);
        // The minimum order arrives as the text "10000" and is still read as a number.
        QCOMPARE(percentage.minOrderMinor, 10000);
        QVERIFY(percentage.isActive);
        // The flag was sent as the text "true", which is not the JSON value true, so it reads as
        // false. Amounts accept text, flags here do not.
        QVERIFY(!percentage.isCurrentlyActive);

        const AdminCouponModel fixed
            = AdminCouponModel::fromJson(parse(R"({"discount_type": "fixed", "amount_minor": "5000"})"));
        QCOMPARE(fixed.amountMinor, std::optional<qint64>(5000));
        QVERIFY(!fixed.percentageBps);
    }

    // The same flag is read under two rules. In these rows a company is inactive just for a real
    // JSON false, while a category is active just for a real JSON true. For the text "false" and
    // the number 1 the two records therefore disagree, and merging the readers would change one of
    // them.
    void activeFlagsDifferByRecord_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("companyActive");
        QTest::addColumn<bool>("categoryActive");
        // An empty byte array stands for a missing key, which no JSON literal could express.
        QTest::newRow("absent") << QByteArray() << true << false;
        QTest::newRow("true") << QByteArray("true") << true << true;
        QTest::newRow("false") << QByteArray("false") << false << false;
        // The inner quotes belong to the value, so this is the JSON text "false" and not the flag.
        QTest::newRow("text false") << QByteArray(R"("false")") << true << false;
        QTest::newRow("one") << QByteArray("1") << true << false;
    }
    void activeFlagsDifferByRecord()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, companyActive);
        QFETCH(bool, categoryActive);
        // The cell is pasted in as raw JSON, so 1 becomes {"is_active": 1}. The empty cell needs
        // its own branch because {"is_active": } is not valid JSON.
        const QJsonObject json = value.isEmpty() ? QJsonObject() : parse(R"({"is_active": )" + value + "}");
        QCOMPARE(AdminOrderCompanyModel::fromJson(json).isActive, companyActive);
        QCOMPARE(AdminCategoryModel::fromJson(json).isActive, categoryActive);
    }

    // The name is looked up in steps: the requested language, then Arabic, then English, then the
    // slug. The codes "ckb" and "ku" both lead to the Kurdish name. In the first rows each name
    // has its own letter, so the result shows which step supplied it.
    void categoryDisplayName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const QByteArray all = R"({"name_ar": "أ", "name_ku": "ک", "name_en": "E", "slug": "s"})";
        QTest::newRow("ckb") << all << "ckb"
                             << "ک";
        QTest::newRow("ku") << all << "ku"
                            << "ک";
        QTest::newRow("en") << all << "en"
                            << "E";
        QTest::newRow("ar") << all << "ar"
                            << "أ";
        // A code without a name of its own starts at the Arabic step, even though the other names
        // are filled.
        QTest::newRow("other code") << all << "fr"
                                    << "أ";
        // No case folding takes place: "EN" is treated like an unknown code and gives the Arabic
        // name although an English one exists.
        QTest::newRow("code compared exactly") << all << "EN"
                                               << "أ";
        QTest::newRow("ckb, kurdish empty") << QByteArray(R"({"name_ar": "أ", "name_en": "E"})") << "ckb"
                                            << "أ";
        // English is tried before the slug, so "E" wins over "s".
        QTest::newRow("ckb, kurdish and arabic empty")
            << QByteArray(R"({"name_en": "E", "slug": "s"})") << "ckb"
            << "E";
        QTest::newRow("ckb, all empty") << QByteArray(R"({"slug": "s"})") << "ckb"
                                        << "s";
        // Arabic stands in for a missing English name too, ahead of the slug.
        QTest::newRow("en, english empty") << QByteArray(R"({"name_ar": "أ", "slug": "s"})") << "en"
                                           << "أ";
        // Kurdish is no fallback for the other languages: the slug comes first.
        QTest::newRow("ar, only kurdish") << QByteArray(R"({"name_ku": "ک", "slug": "s"})") << "ar"
                                          << "s";
    }
    void categoryDisplayName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(AdminCategoryModel::fromJson(parse(json)).displayName(code), expected);
    }

    // Ids sent as numbers become text (4 gives "4"), and a sort order sent as text becomes a
    // number ("2" gives 2).
    void categoryFields()
    {
        const AdminCategoryModel category = AdminCategoryModel::fromJson(
            parse(R"({"id": 4, "parent_id": 1, "sort_order": "2", "slug": "tea"})"));
        QCOMPARE(category.id, QStringLiteral("4"));
        QCOMPARE(category.parentId, std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(category.sortOrder, 2);
        // A null parent means no parent at all. It must not turn into an optional that holds an
        // empty text, because code that tests for presence would then see a parent.
        QVERIFY(!AdminCategoryModel::fromJson(parse(R"({"parent_id": null})")).parentId);
    }

    // Reconciliation needs four things at once: cash on delivery, a delivered shipment, cash
    // collected, and a collection that is not completed yet. Recovery is a separate question,
    // answered here by the status "failed". The first row meets the four conditions and the later
    // ones break at least one of them.
    void shipmentNeedsReconciliation_data()
    {
        QTest::addColumn<QString>("paymentMethod");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("cashCollected");
        QTest::addColumn<QString>("collectionStatus");
        QTest::addColumn<bool>("reconcile");
        QTest::addColumn<bool>("recovery");
        QTest::newRow("cash delivered, awaiting")
            << "cash_on_delivery"
            << "delivered" << true << "awaiting_confirmations" << true << false;
        QTest::newRow("collection completed") << "cash_on_delivery"
                                              << "delivered" << true << "completed" << false << false;
        QTest::newRow("cash not collected") << "cash_on_delivery"
                                            << "delivered" << false << "pending_handover" << false << false;
        QTest::newRow("not yet delivered")
            << "cash_on_delivery"
            << "in_transit" << true << "awaiting_confirmations" << false << false;
        // The same delivered and collected shipment needs no reconciliation when it was not paid
        // by cash on delivery.
        QTest::newRow("paid by fib") << "fib"
                                     << "delivered" << true << "awaiting_confirmations" << false << false;
        // A failed delivery asks for recovery and not for reconciliation, even with the cash flag
        // set.
        QTest::newRow("failed") << "cash_on_delivery"
                                << "failed" << true << "" << false << true;
        // Statuses are compared exactly, so "Failed" with a capital does not ask for recovery.
        QTest::newRow("status in other case") << "cash_on_delivery"
                                              << "Failed" << false << "" << false << false;
    }
    void shipmentNeedsReconciliation()
    {
        QFETCH(QString, paymentMethod);
        QFETCH(QString, status);
        QFETCH(bool, cashCollected);
        QFETCH(QString, collectionStatus);
        QFETCH(bool, reconcile);
        QFETCH(bool, recovery);
        // The object is built from typed values instead of parsed text, so the cash flag arrives
        // as a real JSON boolean.
        const AdminShipmentModel shipment = AdminShipmentModel::fromJson({
            { QStringLiteral("payment_method"), paymentMethod },
            { QStringLiteral("current_status"), status },
            { QStringLiteral("cod_cash_collected"), cashCollected },
            { QStringLiteral("cod_collection_status"), collectionStatus },
        });
        // The expected answer follows from the payment method cell, so the table needs no column
        // for it.
        QCOMPARE(shipment.isCashOnDelivery(), paymentMethod == QLatin1String("cash_on_delivery"));
        QCOMPARE(shipment.needsCodReconciliation(), reconcile);
        QCOMPARE(shipment.needsRecovery(), recovery);
    }

    // This count is stricter than the amounts: text, flags and lists make the read throw, even the
    // text "3", while a text such as "25000" is accepted for a grand total. Absent and null are
    // allowed and leave the count empty.
    void shipmentPickupCountIsStrict_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("absent") << QByteArray() << false << std::optional<qint64>();
        QTest::newRow("null") << QByteArray("null") << false << std::optional<qint64>();
        QTest::newRow("real truncated") << QByteArray("3.9") << false << std::optional<qint64>(3);
        // Fractions are cut off towards zero: -2.5 gives -2, where rounding down would give -3. In
        // the same way 3.9 gives 3, not 4.
        QTest::newRow("negative real") << QByteArray("-2.5") << false << std::optional<qint64>(-2);
        QTest::newRow("digits as text") << QByteArray(R"("3")") << true << std::optional<qint64>();
        QTest::newRow("flag") << QByteArray("true") << true << std::optional<qint64>();
        QTest::newRow("list") << QByteArray("[3]") << true << std::optional<qint64>();
    }
    void shipmentPickupCountIsStrict()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, fails);
        QFETCH(std::optional<qint64>, expected);
        const QJsonObject json = value.isEmpty()
            ? QJsonObject()
            : parse(R"({"id": "s1", "pickup_item_count_verified": )" + value + "}");
        // One bad count costs the whole shipment: the reader throws and returns no partly filled
        // record.
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, AdminShipmentModel::fromJson(json));
            return;
        }
        QCOMPARE(AdminShipmentModel::fromJson(json).pickupItemCountVerified, expected);
    }

    // Mixes the forms a server may send: amounts as text, as 1250.0 and as integers, an id as a
    // number, a null driver, and dates in several shapes.
    void shipmentFields()
    {
        const AdminShipmentModel shipment = AdminShipmentModel::fromJson(parse(R"({
            "id": 8, "payment_status": "paid", "grand_total_minor": "25000", "commission_minor": 1250.0,
            "delivery_fee_minor": 3000, "driver_id": null, "tracking_code": "TRK-1",
            "customer_address_snapshot": {"city": "Najaf", "latitude": 32.0},
            "proof_photo": "/media/proof/1.jpg", "cod_collection_status": "customer_confirmed",
            "cod_customer_confirmed_at": "2024-05-01T10:00:00Z", "cod_merchant_confirmed_at": "no",
            "created_at": "2024-04-30", "events": [{"status": "assigned"}], "order_id": "o-9"})"));
        QCOMPARE(shipment.id, QStringLiteral("8"));
        QCOMPARE(shipment.grandTotalMinor, 25000);
        QCOMPARE(shipment.commissionMinor, 1250);
        // A null driver id reads as empty text, so callers test for emptiness instead of looking
        // for a null.
        QVERIFY(shipment.driverId.isEmpty());
        QCOMPARE(shipment.customerAddressSnapshot.value(QStringLiteral("city")).toString(),
                 QStringLiteral("Najaf"));
        QCOMPARE(shipment.proofPhoto, QStringLiteral("/media/proof/1.jpg"));
        QCOMPARE(*shipment.codCustomerConfirmedAt, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
        // The text "no" is not a date. It gives an empty optional and does not throw, and the
        // missing reconciliation date below ends the same way.
        QVERIFY(!shipment.codMerchantConfirmedAt);
        QVERIFY(!shipment.codAdminReconciledAt);
        // A bare date becomes midnight in local time, because this constructor uses the local zone
        // when none is given. The confirmation time above ends in Z and is therefore compared in
        // UTC. Adding Qt::UTC here would fail on machines in other zones.
        QCOMPARE(*shipment.createdAt, QDateTime(QDate(2024, 4, 30), QTime(0, 0)));
    }

    // The average accepts numbers and numeric text, and gives an empty optional for anything else
    // in this table. Unlike the shipment's pickup count, a value of the wrong kind does not throw:
    // text such as "good" or a flag just means that no average is known.
    void driverRatingAverage_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("text number") << QByteArray(R"("4.5")") << std::optional<double>(4.5);
        QTest::newRow("number") << QByteArray("3.75") << std::optional<double>(3.75);
        QTest::newRow("integer") << QByteArray("5") << std::optional<double>(5.0);
        QTest::newRow("text not a number") << QByteArray(R"("good")") << std::optional<double>();
        QTest::newRow("null") << QByteArray("null") << std::optional<double>();
        QTest::newRow("flag") << QByteArray("true") << std::optional<double>();
    }
    void driverRatingAverage()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(AdminDriverModel::fromJson(parse(R"({"rating_avg": )" + value + "}")).ratingAvg, expected);
    }

    // Covers the nested list of ratings. The second entry is sparse on purpose: its rating is
    // text, its comment is null and the other keys are missing.
    void driverFields()
    {
        const AdminDriverModel driver = AdminDriverModel::fromJson(parse(R"({
            "id": 2, "user_id": 20, "full_name": "Omar", "status": "busy", "active_shipment_count": "2",
            "rating_count": "11",
            "recent_ratings": [{"rating": 5, "comment": "fast", "customer_name": "Ali",
                                "created_at": "2024-06-01T10:00:00Z"},
                               {"rating": "2", "comment": null}]})"));
        QCOMPARE(driver.userId, QStringLiteral("20"));
        QCOMPARE(driver.activeShipmentCount, 2);
        QCOMPARE(driver.ratingCount, std::optional<qint64>(11));
        QCOMPARE(driver.recentRatings.size(), 2);
        QCOMPARE(driver.recentRatings[0].comment, std::optional<QString>(QStringLiteral("fast")));
        // Nested numbers get the same lenient reading, so the text "2" gives 2.
        QCOMPARE(driver.recentRatings[1].rating, 2);
        // A null comment and a missing customer name both end as empty optionals, and the entry
        // itself stays in the list.
        QVERIFY(!driver.recentRatings[1].comment && !driver.recentRatings[1].customerName);
        QVERIFY(!driver.recentRatings[1].createdAt);
    }

    // Pending and approved are not each other's opposite: a rejected campaign is neither. Code
    // that treats "not approved" as pending would offer rejected campaigns for approval again.
    void adCampaignApproval_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("approved");
        QTest::newRow("absent") << QByteArray("{}") << true << false;
        QTest::newRow("null") << QByteArray(R"({"approval_status": null})") << true << false;
        QTest::newRow("approved") << QByteArray(R"({"approval_status": "approved"})") << false << true;
        QTest::newRow("rejected") << QByteArray(R"({"approval_status": "rejected"})") << false << false;
        // "Approved" with a capital matches neither predicate, since the comparison is exact.
        QTest::newRow("case matters") << QByteArray(R"({"approval_status": "Approved"})") << false << false;
        // The default replaces an absent or null status but not an empty text, which stays as sent
        // and so counts as neither pending nor approved.
        QTest::newRow("empty is not pending") << QByteArray(R"({"approval_status": ""})") << false << false;
    }
    void adCampaignApproval()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, pending);
        QFETCH(bool, approved);
        const AdminAdCampaignModel campaign = AdminAdCampaignModel::fromJson(parse(json));
        QCOMPARE(campaign.isPending(), pending);
        QCOMPARE(campaign.isApproved(), approved);
    }

    // One populated sample for each record kept in simple lists, chosen so that most samples also
    // contain a value that needs converting or is rejected quietly.
    void listRecordsReadTheirFields()
    {
        const AdminAdCampaignModel campaign = AdminAdCampaignModel::fromJson(parse(R"({
            "id": 1, "merchant_name": "M", "duration": 7, "image": "/media/ads/1.jpg", "fee_minor": "15000",
            "is_active": 1, "starts_at": "2024-07-01T00:00:00Z", "ends_at": "bad"})"));
        // The duration is a text field, so the number 7 comes back as "7".
        QCOMPARE(campaign.duration, QStringLiteral("7"));
        // The campaign image is kept as sent, not resolved.
        QCOMPARE(campaign.image, QStringLiteral("/media/ads/1.jpg"));
        QCOMPARE(campaign.feeMinor, 15000);
        // The number 1 is not accepted as a flag: just like a category, a campaign stays inactive
        // unless it gets a JSON true.
        QVERIFY(!campaign.isActive);
        QCOMPARE(*campaign.startsAt, QDateTime(QDate(2024, 7, 1), QTime(0, 0), Qt::UTC));
        // An unreadable end date leaves the field empty and the rest of the campaign intact.
        QVERIFY(!campaign.endsAt);

        const AdminOrderModel order = AdminOrderModel::fromJson(parse(R"({
            "id": 10, "status": "placed", "grand_total_minor": "9900", "delivery_method": "platform_delivery",
            "created_at": "2024-07-02T12:30:00+03:00"})"));
        QCOMPARE(order.id, QStringLiteral("10"));
        QCOMPARE(order.grandTotalMinor, 9900);
        QCOMPARE(order.deliveryMethod, QStringLiteral("platform_delivery"));
        // The offset is taken into account: 12:30 at +03:00 is 09:30 in UTC. QDateTime compares
        // the moments, so the zone in which the value is held does not matter.
        QCOMPARE(*order.createdAt, QDateTime(QDate(2024, 7, 2), QTime(9, 30), Qt::UTC));

        const AdminPayoutModel payout = AdminPayoutModel::fromJson(parse(R"({
            "id": 11, "amount_minor": 50000, "status": "requested", "on_hold_balance_minor": "200",
            "payout_verified": "true", "processed_by_name": null})"));
        QCOMPARE(payout.amountMinor, 50000);
        QCOMPARE(payout.onHoldBalanceMinor, 200);
        // The text "true" does not mark a payout as verified. A looser reading would show a
        // verification that the JSON did not state as a flag.
        QVERIFY(!payout.payoutVerified);
        QVERIFY(payout.processedByName.isEmpty());

        const AdminRefundModel refund = AdminRefundModel::fromJson(parse(R"({
            "id": 12, "status": "approved", "refund_amount_minor": "1500", "reason": "damaged"})"));
        QCOMPARE(refund.refundAmountMinor, 1500);
        QCOMPARE(refund.reason, QStringLiteral("damaged"));

        const AdminSupportTicketModel ticket = AdminSupportTicketModel::fromJson(
            parse(R"({"id": 13, "related_order_id": 15, "priority": "high"})"));
        // The order number 15 is kept as text, in line with the other ids.
        QCOMPARE(ticket.relatedOrderId, QStringLiteral("15"));
        QVERIFY(!ticket.createdAt);

        const AdminBrandModel brand
            = AdminBrandModel::fromJson(parse(R"({"id": 14, "name": "Acme", "status": "active"})"));
        QCOMPARE(brand.id, QStringLiteral("14"));
        QCOMPARE(brand.status, QStringLiteral("active"));
    }

    // Lists and nested objects of the wrong kind are refused, not replaced by a default. The first
    // column holds a callable, which lets one test body serve different record types.
    void wrongShapesFailTheWholeRead_data()
    {
        QTest::addColumn<OperationsReader>("read");
        QTest::addColumn<QByteArray>("json");
        // The built record is thrown away, since these rows are about the exception alone. Both
        // lambdas are stored under the alias so that they fit one column type.
        const OperationsReader driver = [](const QJsonObject &json) { AdminDriverModel::fromJson(json); };
        const OperationsReader shipment = [](const QJsonObject &json) { AdminShipmentModel::fromJson(json); };
        QTest::newRow("ratings as object") << driver << QByteArray(R"({"recent_ratings": {"rating": 5}})");
        // The list itself is fine here, but its entry is a bare number where an object is needed.
        QTest::newRow("rating as number") << driver << QByteArray(R"({"recent_ratings": [5]})");
        QTest::newRow("snapshot as text")
            << shipment << QByteArray(R"({"customer_address_snapshot": "Najaf"})");
        // Even an empty list is refused as a snapshot, although a missing snapshot is accepted and
        // reads as an empty object.
        QTest::newRow("snapshot as list") << shipment << QByteArray(R"({"customer_address_snapshot": []})");
    }
    void wrongShapesFailTheWholeRead()
    {
        QFETCH(OperationsReader, read);
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, read(parse(json)));
    }
};

// The .moc include below has to stay after the class: the class uses Q_OBJECT inside a .cpp, so
// its generated meta-object code must be compiled into this same unit.
KESTOVA_TEST(AdminOperationsRecordsTest)
#include "admin_operations_records_test.moc"
