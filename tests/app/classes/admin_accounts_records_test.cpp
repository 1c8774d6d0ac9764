/*
 * Checks how the administration's records are built from JSON: dashboard, merchants, customers,
 * activity entries and broadcast results. Each test parses a literal, hands the object to a
 * model's static reader and compares the fields. Together they fix a common policy: missing or
 * null values fall back to defaults, numbers sent as text are converted, flags accept only real
 * booleans, and a list or object of the wrong shape throws JsonReadError. Table tests pair a _data
 * method with the test of the same name, which runs once per row.
 */
#include "classes/models/admin/activity_log_model.h"
#include "classes/models/admin/admin_broadcast_notification_result.h"
#include "classes/models/admin/admin_customer_detail_model.h"
#include "classes/models/admin/admin_customer_model.h"
#include "classes/models/admin/admin_dashboard_model.h"
#include "classes/models/admin/admin_merchant_model.h"
#include "fixtures/json_fixture.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>
#include <functional>

namespace {

using AccountReader = std::function<void(const QJsonObject &)>;

} // namespace

// The administration's dashboard, reports and account records.
class AdminAccountsRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyDashboardGivesZeroFigures()
    {
        const AdminDashboardModel dashboard = AdminDashboardModel::fromJson({});
        // The braced list compiles only while its figures share one type. A figure added to the
        // model is checked here only once it is listed.
        for (const qint64 figure :
             { dashboard.merchantsPending, dashboard.ordersTotal, dashboard.ordersToday, dashboard.gmvMinor,
               dashboard.refundsOpen, dashboard.supportOpen, dashboard.paidOutTotalMinor,
               dashboard.merchantAvailableTotalMinor, dashboard.codReport.openOrdersCount,
               dashboard.codReport.awaitingConfirmationsCount,
               dashboard.codReport.cashCollectedNotFinalizedCount, dashboard.codReport.openAmountMinor,
               dashboard.settlementReport.requestedPayoutsMinor,
               dashboard.settlementReport.processingPayoutsMinor,
               dashboard.settlementReport.availableTotalMinor, dashboard.settlementReport.onHoldTotalMinor,
               dashboard.settlementReport.pendingTotalMinor })
            QCOMPARE(figure, 0);
        // Absent lists read as empty and do not count as a wrong shape.
        QVERIFY(dashboard.orderStatusBreakdown.isEmpty() && dashboard.paymentMethodBreakdown.isEmpty());
        QVERIFY(dashboard.payoutStatusBreakdown.isEmpty() && dashboard.sevenDayGmv.isEmpty());
    }

    void dashboardFields()
    {
        // The input mixes plain numbers, numbers as text, a fraction, a null list and rows with
        // missing keys, so one read covers the tolerant conversions.
        const AdminDashboardModel dashboard = AdminDashboardModel::fromJson(parse(R"({
            "merchants_pending": 3, "orders_total": "120", "orders_today": 4.8, "gmv_minor": 9000000,
            "refunds_open": 1, "support_open": 2, "paid_out_total_minor": 500, "merchant_available_total_minor": 700,
            "merchants_total": 50,
            "order_status_breakdown": [{"status": "placed", "count": 7, "amount_minor": "1000"}],
            "payment_method_breakdown": [{"status": "cash_on_delivery", "count": 5}, {"status": "fib"}],
            "payout_status_breakdown": null,
            "seven_day_gmv": [{"date": "2024-06-01", "orders_count": 2, "gmv_minor": 40},
                              {"date": "Mon", "orders_count": "3"}],
            "cod_report": {"open_orders_count": 2, "open_amount_minor": 15000, "customer_confirmed_count": 9},
            "settlement_report": {"requested_payouts_minor": 1, "processing_payouts_minor": 2,
                                  "available_total_minor": 3, "on_hold_total_minor": 4, "pending_total_minor": 5}})"));
        QCOMPARE(dashboard.ordersTotal, 120);
        // The fraction is cut off, not rounded: 4.8 gives 4, where rounding would give 5.
        QCOMPARE(dashboard.ordersToday, 4);
        QCOMPARE(dashboard.orderStatusBreakdown.size(), 1);
        QCOMPARE(dashboard.orderStatusBreakdown[0].amountMinor, 1000);
        QCOMPARE(dashboard.paymentMethodBreakdown.size(), 2);
        QCOMPARE(dashboard.paymentMethodBreakdown[1].status, QStringLiteral("fib"));
        // A row without "count" is kept with zero instead of being dropped, so the list still has
        // two entries.
        QCOMPARE(dashboard.paymentMethodBreakdown[1].count, 0);
        // A null list reads as empty, like an absent one; an object in the same place would throw.
        QVERIFY(dashboard.payoutStatusBreakdown.isEmpty());
        QCOMPARE(dashboard.sevenDayGmv.size(), 2);
        // The day is kept as sent, never parsed.
        QCOMPARE(dashboard.sevenDayGmv[1].date, QStringLiteral("Mon"));
        QCOMPARE(dashboard.sevenDayGmv[1].ordersCount, 3);
        QCOMPARE(dashboard.codReport.openOrdersCount, 2);
        QCOMPARE(dashboard.codReport.openAmountMinor, 15000);
        QCOMPARE(dashboard.settlementReport.pendingTotalMinor, 5);
    }

    void merchantFlags_data()
    {
        QTest::addColumn<QByteArray>("value");
        // Expected value of the flags that are off unless the server sends a JSON true.
        QTest::addColumn<bool>("trueOnlyForTrue");
        // Expected value of the flags that are on unless the server sends a JSON false.
        QTest::addColumn<bool>("falseOnlyForFalse");
        // An empty value tells merchantFlags() to leave the keys out altogether, while the "null"
        // row sends them with a JSON null. Both give the same defaults.
        QTest::newRow("absent") << QByteArray() << false << true;
        QTest::newRow("null") << QByteArray("null") << false << true;
        QTest::newRow("true") << QByteArray("true") << true << true;
        QTest::newRow("false") << QByteArray("false") << false << false;
        // The inner quotes belong to the value, so this sends JSON text and not a boolean. It
        // therefore leaves each flag at its default.
        QTest::newRow("text true") << QByteArray(R"("true")") << false << true;
        QTest::newRow("text false") << QByteArray(R"("false")") << false << true;
        QTest::newRow("one") << QByteArray("1") << false << true;
        QTest::newRow("zero") << QByteArray("0") << false << true;
    }
    void merchantFlags()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, trueOnlyForTrue);
        QFETCH(bool, falseOnlyForFalse);
        QByteArray json = "{}";
        if (!value.isEmpty()) {
            json = "{";
            // All six keys get the same value, so each row checks both groups of flags in one
            // read.
            for (const char *key : { "pickup_enabled", "delivery_enabled", "can_sell_on_debt",
                                     "payout_verified", "can_add_product", "can_chat_with_customer" })
                json += QByteArray("\"") + key + "\": " + value + ",";
            // Removes the comma after the last pair, which JSON does not allow before the closing
            // brace.
            json.chop(1);
            json += "}";
        }
        const AdminMerchantModel merchant = AdminMerchantModel::fromJson(parse(json));
        QCOMPARE(merchant.pickupEnabled, trueOnlyForTrue);
        QCOMPARE(merchant.deliveryEnabled, trueOnlyForTrue);
        QCOMPARE(merchant.canSellOnDebt, trueOnlyForTrue);
        QCOMPARE(merchant.payoutVerified, trueOnlyForTrue);
        // These two are permissions that stay granted when the key is missing or holds something
        // other than a boolean, the reverse of the four above.
        QCOMPARE(merchant.canAddProduct, falseOnlyForFalse);
        QCOMPARE(merchant.canChatWithCustomer, falseOnlyForFalse);
    }

    void merchantDisplayName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("arabic") << QByteArray(R"({"store_name_ar": "متجر", "store_name_en": "Store"})")
                                << "متجر";
        // Empty text counts as missing, so the search moves on from Arabic to Kurdish, and Kurdish
        // wins over English.
        QTest::newRow("kurdish after empty arabic")
            << QByteArray(R"({"store_name_ar": "", "store_name_ku": "X", "store_name_en": "Store"})") << "X";
        QTest::newRow("english") << QByteArray(R"({"store_name_en": "Store", "slug": "s"})") << "Store";
        // The slug is used last, when no store name is left; a null name is passed over like an
        // empty one.
        QTest::newRow("slug") << QByteArray(R"({"store_name_ar": null, "slug": "my-store"})") << "my-store";
    }
    void merchantDisplayName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(AdminMerchantModel::fromJson(parse(json)).displayName(), expected);
    }

    void merchantFields()
    {
        // An absolute address stands (set apart: a "//" inside a raw literal trips moc).
        QJsonObject json = parse(R"({
            "id": 42, "owner_id": 7, "status": "approved", "commission_rate_bps": "250",
            "wallet_available_minor": 1000.0, "wallet_pending_minor": "-30", "kyc_review_status": "pending",
            "kyc_document_front": "/media/kyc/front.jpg", "payout_method": "qi_card",
            "created_at": "2024-01-15T08:00:00+03:00"})");
        json.insert(QStringLiteral("kyc_document_back"), QStringLiteral("https://cdn.example.com/b.jpg"));
        const AdminMerchantModel merchant = AdminMerchantModel::fromJson(json);
        // Identifiers are held as text even when the server sends a number: 42 becomes "42".
        QCOMPARE(merchant.id, QStringLiteral("42"));
        QCOMPARE(merchant.ownerId, QStringLiteral("7"));
        QCOMPARE(merchant.commissionRateBps, 250);
        QCOMPARE(merchant.walletAvailableMinor, 1000);
        // The sign survives the conversion from text, so a balance below zero is not clamped.
        QCOMPARE(merchant.walletPendingMinor, -30);
        QCOMPARE(merchant.kycDocumentBack, QStringLiteral("https://cdn.example.com/b.jpg"));
        // The input has no such document, and the field stays empty instead of becoming a bare
        // origin address.
        QVERIFY(merchant.kycBusinessLicense.isEmpty());
        // 08:00 at an offset of +03:00 is 05:00 UTC. QDateTime compares moments in time, so the
        // check holds whichever offset the model keeps.
        QCOMPARE(*merchant.createdAt, QDateTime(QDate(2024, 1, 15), QTime(5, 0), Qt::UTC));
    }

    // The merchant's identity documents are resolved on the API origin; the customer's
    // avatar is kept exactly as sent.
    void mediaResolvedOnlyWhereStated()
    {
        const QString path = QStringLiteral("/media/kyc/front.jpg");
        const QString front = AdminMerchantModel::fromJson({ { QStringLiteral("kyc_document_front"), path } })
                                  .kycDocumentFront;
        // These two checks do not rely on resolveMedia, so they would still catch a helper that
        // returned the path unchanged, which the comparison below would let through.
        QVERIFY2(!QUrl(front).isRelative(), qPrintable(front));
        QVERIFY(front.endsWith(path));
        QCOMPARE(front, JsonRead::resolveMedia(path));

        const AdminCustomerDetailModel detail
            = AdminCustomerDetailModel::fromJson({ { QStringLiteral("avatar"), path } });
        QCOMPARE(detail.avatar, std::optional<QString>(path));
        // A null avatar gives an empty optional, not an optional holding empty text.
        QVERIFY(!AdminCustomerDetailModel::fromJson(parse(R"({"avatar": null})")).avatar);
    }

    void customerRecords()
    {
        const AdminCustomerModel customer = AdminCustomerModel::fromJson(parse(R"({
            "id": 5, "full_name": "Ali", "phone_number": "0770", "preferred_language": "ckb",
            "is_phone_verified": "true", "is_active": true, "role": "customer"})"));
        QCOMPARE(customer.id, QStringLiteral("5"));
        QCOMPARE(customer.preferredLanguage, QStringLiteral("ckb"));
        // The text "true" does not count as verified, while the real boolean in "is_active" does
        // count.
        QVERIFY(!customer.isPhoneVerified);
        QVERIFY(customer.isActive);
        QVERIFY(!customer.createdAt);

        const AdminCustomerDetailModel detail = AdminCustomerDetailModel::fromJson(parse(R"({
            "id": 5, "full_name": "Ali", "is_active": 1, "total_orders": "3", "total_spent_minor": 45000,
            "reviews_count": 2,
            "orders": [{"id": 1, "merchant_name": "M", "status": "delivered", "grand_total_minor": "15000",
                        "created_at": "2024-01-01"}],
            "debts": [{"merchant_name": "M", "amount_minor": 2000}],
            "addresses": [{"label": "Home", "city": "Basra", "is_default": true}, {"label": "Work"}]})"));
        // The number 1 is not accepted as true either, so this customer reads as inactive.
        QVERIFY(!detail.isActive);
        QCOMPARE(detail.totalOrders, 3);
        QCOMPARE(detail.orders.size(), 1);
        QCOMPARE(detail.orders[0].id, QStringLiteral("1"));
        QCOMPARE(detail.orders[0].grandTotalMinor, 15000);
        QCOMPARE(detail.debts[0].amountMinor, 2000);
        // The second address has only a label, yet it is kept and its missing "is_default" reads
        // as false.
        QCOMPARE(detail.addresses.size(), 2);
        QVERIFY(detail.addresses[0].isDefault);
        QVERIFY(!detail.addresses[1].isDefault);
        QVERIFY(!detail.avatar);
    }

    // Each row arrives at "no time" differently: no key, a null, text that is not a date, and a
    // bare number, which is not taken as a timestamp.
    void activityWithoutTimeHasNone_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("absent") << QByteArray("{}");
        QTest::newRow("null") << QByteArray(R"({"created_at": null})");
        QTest::newRow("not a date") << QByteArray(R"({"created_at": "yesterday"})");
        QTest::newRow("number") << QByteArray(R"({"created_at": 1700000000})");
    }
    // The time of reading would pass for the time of the action.
    void activityWithoutTimeHasNone()
    {
        QFETCH(QByteArray, json);
        const ActivityLogModel entry = ActivityLogModel::fromJson(parse(json));
        QVERIFY(!entry.createdAt);
    }

    void activityFields()
    {
        const ActivityLogModel entry = ActivityLogModel::fromJson(parse(R"({
            "action": "login", "actor_name": "Ali", "description": 3, "created_at": "2024-03-01T10:00:00Z"})"));
        QCOMPARE(entry.action, QStringLiteral("login"));
        // A number in a text field is converted, so 3 becomes "3" and the read does not fail.
        QCOMPARE(entry.description, QStringLiteral("3"));
        // A failed QVERIFY returns from the test, which keeps the next line from dereferencing an
        // empty optional.
        QVERIFY(entry.createdAt);
        QCOMPARE(*entry.createdAt, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    }

    void broadcastResult_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("sentCount");
        // The message expected when the envelope has none of its own, that is, when the key is
        // null or absent.
        const QString standard = QStringLiteral("Broadcast notification sent successfully");
        QTest::newRow("null message, count as text")
            << QByteArray(R"({"message": null, "data": {"sent_count": "12"}})") << standard << qint64(12);
        QTest::newRow("server message")
            << QByteArray(R"({"message": "Sent to 3", "data": {"sent_count": 3}})") << "Sent to 3"
            << qint64(3);
        // Empty text is still a message and is kept as sent; the standard wording does not replace
        // it. The missing "data" gives a count of zero.
        QTest::newRow("no data") << QByteArray(R"({"message": ""})") << "" << qint64(0);
        QTest::newRow("null data") << QByteArray(R"({"data": null})") << standard << qint64(0);
        // The count belongs inside "data", so the 9 beside it is ignored and the result is zero.
        QTest::newRow("count at top level is not read")
            << QByteArray(R"({"sent_count": 9, "data": {}})") << standard << qint64(0);
    }
    void broadcastResult()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QFETCH(qint64, sentCount);
        const AdminBroadcastNotificationResult result
            = AdminBroadcastNotificationResult::fromEnvelope(parse(json));
        QCOMPARE(result.message, message);
        QCOMPARE(result.sentCount, sentCount);
    }

    void wrongShapesFailTheWholeRead_data()
    {
        // Holding the reader in a column lets one test body serve three models. The lambdas
        // discard the record they read, since only the exception matters here.
        QTest::addColumn<AccountReader>("read");
        QTest::addColumn<QByteArray>("json");
        const AccountReader dashboard = [](const QJsonObject &json) { AdminDashboardModel::fromJson(json); };
        const AccountReader detail
            = [](const QJsonObject &json) { AdminCustomerDetailModel::fromJson(json); };
        const AccountReader broadcast
            = [](const QJsonObject &json) { AdminBroadcastNotificationResult::fromEnvelope(json); };
        QTest::newRow("breakdown as object") << dashboard << QByteArray(R"({"order_status_breakdown": {}})");
        // The list itself has the right shape, but one bad row is enough to fail the whole read;
        // it is not skipped.
        QTest::newRow("breakdown row as number")
            << dashboard << QByteArray(R"({"payout_status_breakdown": [1]})");
        QTest::newRow("series as text") << dashboard << QByteArray(R"({"seven_day_gmv": "7"})");
        // An empty list is still the wrong kind for a report, which must be an object when it is
        // given.
        QTest::newRow("cod report as list") << dashboard << QByteArray(R"({"cod_report": []})");
        QTest::newRow("settlement report as number")
            << dashboard << QByteArray(R"({"settlement_report": 0})");
        QTest::newRow("orders as object") << detail << QByteArray(R"({"orders": {"id": 1}})");
        QTest::newRow("debt as text") << detail << QByteArray(R"({"debts": ["M"]})");
        QTest::newRow("addresses as text") << detail << QByteArray(R"({"addresses": "none"})");
        QTest::newRow("broadcast data as list") << broadcast << QByteArray(R"({"data": []})");
        // Compare the broadcastResult rows, where a null or absent "data" gives a count of zero; a
        // value of another kind is an error.
        QTest::newRow("broadcast data as number") << broadcast << QByteArray(R"({"data": 12})");
    }
    void wrongShapesFailTheWholeRead()
    {
        QFETCH(AccountReader, read);
        QFETCH(QByteArray, json);
        // The rows hold well-formed JSON, so it is the shape that makes the read fail. An
        // exception of another type, or none, fails the row.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, read(parse(json)));
    }
};

KESTOVA_TEST(AdminAccountsRecordsTest)
#include "admin_accounts_records_test.moc"
