/*
 * Checks the admin repository against a fake backend, mostly by comparing sent requests with a
 * table of expected ones. Each table entry pairs a call with its method, path and body; the data
 * function turns the entries into rows by index, and the test runs each row on a fresh backend.
 * The remaining tests cover what the table cannot show: how answers are read, how statuses of
 * absent endpoints are turned into errors or empty lists, and that an empty id stops a call before
 * anything is sent.
 */
#include "apis/admin_api.h"
#include "fixtures/customer_services_fixture.h"
#include "repositories/admin_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

using namespace testsupport;

namespace {

using Call = std::function<QCoro::Task<>(AdminRepository &)>;

// Gives calls with different result types the one signature that Call needs. The task is taken by
// value, so the coroutine frame owns it while it is awaited, and an exception it throws still
// reaches the caller.
template<typename T> QCoro::Task<> dropResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// One request the console sends: how it is made and what must go over the wire.
struct Case
{
    // Also the name of the test row, so a failing entry can be found by it.
    const char *name;
    Call call;
    const char *method;
    // Relative to FakeBackend::apiPrefix and already percent-encoded: the merchant id "m/1" is
    // expected as "m%2F1", so a slash in an id does not add a path segment.
    const char *path;
    QJsonObject body; // compared whole; {} for no body
};

// An argument that is not given, as opposed to QString(), which is given but empty. Several calls
// below send different bodies for the two, so they must not be interchanged.
const std::optional<QString> noText;

// Built once, on the first call, and kept until the program ends. An index put into a row by
// requests_data() therefore still names the same entry in requests(), which may hold a reference
// to it.
const QList<Case> &cases()
{
    static const QList<Case> all {
        { "ban merchant",
          [](AdminRepository &r) { return dropResult(r.banMerchant("m1")); },
          "PATCH",
          "admin/merchants/m1/",
          { { "status", "banned" } } },
        { "unban merchant",
          [](AdminRepository &r) { return dropResult(r.unbanMerchant("m1")); },
          "PATCH",
          "admin/merchants/m1/",
          { { "status", "approved" } } },
        { "update merchant, nothing optional",
          [](AdminRepository &r) {
              // Options that are not given leave their keys out of the body; they are not sent as
              // null.
              return dropResult(r.updateMerchant("m1", "approved", "pending", noText, std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt));
          },
          "PATCH",
          "admin/merchants/m1/",
          { { "status", "approved" }, { "kyc_review_status", "pending" } } },
        { "update merchant, every option (empty notes given)",
          [](AdminRepository &r) {
              // Given values are sent even when empty or false: the notes go as "" and the first
              // flag as false. The flags alternate between false and true, so swapping two
              // neighbours would change the body.
              return dropResult(
                  r.updateMerchant("m1", "approved", "verified", QString(), false, true, false, true));
          },
          "PATCH",
          "admin/merchants/m1/",
          { { "status", "approved" },
            { "kyc_review_status", "verified" },
            { "kyc_review_notes", "" },
            { "payout_verified", false },
            { "can_add_product", true },
            { "can_chat_with_customer", false },
            { "can_sell_on_debt", true } } },
        { "delete merchant",
          [](AdminRepository &r) { return r.deleteMerchant("m/1"); },
          "DELETE",
          "admin/merchants/m%2F1/",
          {} },
        { "customer activity under users",
          [](AdminRepository &r) { return dropResult(r.getCustomerActivity("u1")); },
          "GET",
          "admin/users/u1/activity/",
          {} },
        { "create brand, platform",
          [](AdminRepository &r) { return dropResult(r.createBrand("", "Acme", "active")); },
          "POST",
          "admin/brands/",
          { { "name", "Acme" }, { "status", "active" } } },
        { "create brand, of a merchant",
          [](AdminRepository &r) { return dropResult(r.createBrand("m1", "Acme", "active")); },
          "POST",
          "admin/brands/",
          { { "merchant_id", "m1" }, { "name", "Acme" }, { "status", "active" } } },
        { "update brand to platform: null",
          [](AdminRepository &r) { return dropResult(r.updateBrand("b1", "", "Acme", "active")); },
          "PATCH",
          "admin/brands/b1/",
          { { "merchant_id", QJsonValue::Null }, { "name", "Acme" }, { "status", "active" } } },
        { "update brand, of a merchant",
          [](AdminRepository &r) { return dropResult(r.updateBrand("b1", "m1", "Acme", "active")); },
          "PATCH",
          "admin/brands/b1/",
          { { "merchant_id", "m1" }, { "name", "Acme" }, { "status", "active" } } },
        { "create category, empty parent",
          [](AdminRepository &r) {
              // On creation an empty parent leaves "parent_id" out, whereas an update with an
              // empty parent sends null. A sort order of 0 is a value like any other and is still
              // sent.
              return dropResult(r.createCategory("ar", "ku", "E", "e", 0, true, QString()));
          },
          "POST",
          "admin/categories/",
          { { "name_ar", "ar" },
            { "name_ku", "ku" },
            { "name_en", "E" },
            { "slug", "e" },
            { "sort_order", 0 },
            { "is_active", true } } },
        { "create category under a parent",
          [](AdminRepository &r) {
              // Order 4 and an inactive state differ from the case above, so fixed values in the
              // body could not pass both.
              return dropResult(r.createCategory("ar", "ku", "E", "e", 4, false, "c0"));
          },
          "POST",
          "admin/categories/",
          { { "parent_id", "c0" },
            { "name_ar", "ar" },
            { "name_ku", "ku" },
            { "name_en", "E" },
            { "slug", "e" },
            { "sort_order", 4 },
            { "is_active", false } } },
        { "update category, parent not given",
          [](AdminRepository &r) {
              // With no parent given the body does not mention "parent_id", so the request says
              // nothing about where the category belongs.
              return dropResult(r.updateCategory("c1", "ar", "ku", "E", "e", 2, true, noText));
          },
          "PATCH",
          "admin/categories/c1/",
          { { "name_ar", "ar" },
            { "name_ku", "ku" },
            { "name_en", "E" },
            { "slug", "e" },
            { "sort_order", 2 },
            { "is_active", true } } },
        { "update category, parent given empty: top-level",
          [](AdminRepository &r) {
              // Differs from the case above only in the last argument: QString() instead of noText
              // turns the missing key into an explicit null.
              return dropResult(r.updateCategory("c1", "ar", "ku", "E", "e", 2, true, QString()));
          },
          "PATCH",
          "admin/categories/c1/",
          { { "parent_id", QJsonValue::Null },
            { "name_ar", "ar" },
            { "name_ku", "ku" },
            { "name_en", "E" },
            { "slug", "e" },
            { "sort_order", 2 },
            { "is_active", true } } },
        { "create coupon without amount or percentage",
          [](AdminRepository &r) {
              // The 5000 is the minimum order. Neither "amount_minor" nor "percentage_bps"
              // appears, since both are absent.
              return dropResult(r.createCoupon("EID", "fixed", 5000, true, std::nullopt, std::nullopt));
          },
          "POST",
          "admin/coupons/",
          { { "code", "EID" },
            { "discount_type", "fixed" },
            { "min_order_minor", 5000 },
            { "is_active", true } } },
        { "update coupon with both",
          [](AdminRepository &r) {
              // The first 0 is the minimum order and the second the amount. The zero amount is
              // sent next to the percentage of 1500: only an absent value drops its key, whatever
              // the discount type.
              return dropResult(r.updateCoupon("k1", "EID", "percent", 0, false, 0, 1500));
          },
          "PATCH",
          "admin/coupons/k1/",
          { { "code", "EID" },
            { "discount_type", "percent" },
            { "amount_minor", 0 },
            { "percentage_bps", 1500 },
            { "min_order_minor", 0 },
            { "is_active", false } } },
        { "create zone without distance fee",
          [](AdminRepository &r) {
              // On creation an absent distance fee just leaves "fee_per_distance_minor" out.
              return dropResult(r.createDeliveryZone("Baghdad", "Karrada", 3000, 2, true, std::nullopt));
          },
          "POST",
          "admin/delivery-zones/",
          { { "city", "Baghdad" },
            { "district", "Karrada" },
            { "base_fee_minor", 3000 },
            { "estimated_days", 2 },
            { "is_active", true } } },
        { "update zone with distance fee",
          [](AdminRepository &r) {
              // The last argument, 250, becomes "fee_per_distance_minor"; the base fee of 3000
              // stays a separate key.
              return dropResult(r.updateDeliveryZone("z1", "Baghdad", "Karrada", 3000, 2, true, 250));
          },
          "PATCH",
          "admin/delivery-zones/z1/",
          { { "city", "Baghdad" },
            { "district", "Karrada" },
            { "base_fee_minor", 3000 },
            { "fee_per_distance_minor", 250 },
            { "estimated_days", 2 },
            { "is_active", true } } },
        { "update zone without distance fee removes it",
          [](AdminRepository &r) {
              // An update has to say that the fee is gone, so the absent value is sent as null,
              // which is what QJsonValue() holds. Leaving the key out, as creation does, would
              // fail the whole-body comparison.
              return dropResult(
                  r.updateDeliveryZone("z1", "Baghdad", "Karrada", 3000, 2, true, std::nullopt));
          },
          "PATCH",
          "admin/delivery-zones/z1/",
          { { "city", "Baghdad" },
            { "district", "Karrada" },
            { "base_fee_minor", 3000 },
            { "fee_per_distance_minor", QJsonValue() },
            { "estimated_days", 2 },
            { "is_active", true } } },
        { "create driver",
          [](AdminRepository &r) {
              // Two numbers are sent: "0770" as "phone_number" and "0780" as "phone". They differ
              // here so that mixing them up shows in the body.
              return dropResult(r.createDriver("0770", "pw", "Ali", "car", "0780", "available", "Mansour"));
          },
          "POST",
          "admin/drivers/",
          { { "phone_number", "0770" },
            { "password", "pw" },
            { "full_name", "Ali" },
            { "vehicle_type", "car" },
            { "phone", "0780" },
            { "status", "available" },
            { "service_area", "Mansour" } } },
        { "update driver: no sign-in phone, no password",
          [](AdminRepository &r) {
              // The status comes before the phone here, the reverse of createDriver(). Both are
              // texts, so a swap would compile and only show in the body.
              return dropResult(r.updateDriver("d1", "Ali", "car", "busy", "0780", "Mansour"));
          },
          "PATCH",
          "admin/drivers/d1/",
          { { "full_name", "Ali" },
            { "vehicle_type", "car" },
            { "status", "busy" },
            { "phone", "0780" },
            { "service_area", "Mansour" } } },
        { "ban driver",
          [](AdminRepository &r) { return dropResult(r.banDriver("d1")); },
          "PATCH",
          "admin/drivers/d1/",
          { { "status", "banned" } } },
        { "unban driver",
          [](AdminRepository &r) { return dropResult(r.unbanDriver("d1")); },
          "PATCH",
          "admin/drivers/d1/",
          { { "status", "available" } } },
        { "delete driver",
          [](AdminRepository &r) { return r.deleteDriver("d1"); },
          "DELETE",
          "admin/drivers/d1/",
          {} },
        { "create order company",
          [](AdminRepository &r) {
              // "Ali" is the "full_name" and "Fast" the "name" of the company; the two
              // neighbouring texts are easy to swap.
              return dropResult(r.createOrderCompany("0770", "pw", "Ali", "Fast", "0780", "Karkh", true));
          },
          "POST",
          "admin/order-companies/",
          { { "phone_number", "0770" },
            { "password", "pw" },
            { "full_name", "Ali" },
            { "name", "Fast" },
            { "phone", "0780" },
            { "service_area", "Karkh" },
            { "is_active", true } } },
        { "update order company, empty password kept",
          [](AdminRepository &r) {
              // The empty second argument drops the "password" key, so the body carries no empty
              // password.
              return dropResult(r.updateOrderCompany("o1", "", "Ali", "Fast", "0780", "Karkh", false));
          },
          "PATCH",
          "admin/order-companies/o1/",
          { { "full_name", "Ali" },
            { "name", "Fast" },
            { "phone", "0780" },
            { "service_area", "Karkh" },
            { "is_active", false } } },
        { "update order company, new password",
          [](AdminRepository &r) {
              // One space counts as a password and is sent untrimmed; only the empty text is left
              // out.
              return dropResult(r.updateOrderCompany("o1", " ", "Ali", "Fast", "0780", "Karkh", true));
          },
          "PATCH",
          "admin/order-companies/o1/",
          { { "password", " " },
            { "full_name", "Ali" },
            { "name", "Fast" },
            { "phone", "0780" },
            { "service_area", "Karkh" },
            { "is_active", true } } },
        { "update shipment, note only",
          [](AdminRepository &r) {
              // The note is not optional and is sent even when empty, while each of the six absent
              // texts drops its key.
              return dropResult(r.updateShipment("s1", "", noText, noText, noText, noText, noText, noText));
          },
          "PATCH",
          "admin/shipments/s1/",
          { { "note", "" } } },
        { "reassign with an empty driver: null",
          [](AdminRepository &r) {
              // The driver is given but empty, which becomes null, whereas noText in the case
              // above left the key out. The last argument is the recovery action.
              return dropResult(
                  r.updateShipment("s1", "n", QString(), noText, noText, noText, noText, "reassign"));
          },
          "PATCH",
          "admin/shipments/s1/",
          { { "note", "n" },
            { "assigned_driver_id", QJsonValue::Null },
            { "recovery_action", "reassign" } } },
        { "plain edit",
          [](AdminRepository &r) {
              // The exception code is passed before the failure reason: "no_answer" becomes
              // "exception_code" and "Customer away" becomes "failed_reason".
              return dropResult(
                  r.updateShipment("s1", "n", "d1", noText, "failed", "no_answer", "Customer away", noText));
          },
          "PATCH",
          "admin/shipments/s1/",
          { { "note", "n" },
            { "assigned_driver_id", "d1" },
            { "current_status", "failed" },
            { "failed_reason", "Customer away" },
            { "exception_code", "no_answer" } } },
        { "cash action",
          [](AdminRepository &r) {
              // The cash action stands between the driver and the status in the argument list, and
              // is sent without either of them.
              return dropResult(
                  r.updateShipment("s1", "", noText, "finalize_cod", noText, noText, noText, noText));
          },
          "PATCH",
          "admin/shipments/s1/",
          { { "note", "" }, { "cod_action", "finalize_cod" } } },
        { "review driver application",
          [](AdminRepository &r) { return dropResult(r.reviewDriverApplication("a1", "approve", "")); },
          "PATCH",
          "admin/driver-applications/a1/review/",
          { { "decision", "approve" }, { "notes", "" } } },
        { "update payout",
          [](AdminRepository &r) { return dropResult(r.updatePayout("p1", "paid", "TX-1", "")); },
          "PATCH",
          "admin/payouts/p1/",
          { { "status", "paid" }, { "bank_reference", "TX-1" }, { "notes", "" } } },
        { "update refund",
          [](AdminRepository &r) { return dropResult(r.updateRefund("r1", "approved")); },
          "PATCH",
          "admin/refunds/r1/",
          { { "status", "approved" } } },
        { "update support ticket",
          [](AdminRepository &r) { return dropResult(r.updateSupportTicket("t1", "closed", "high")); },
          "PATCH",
          "admin/support/tickets/t1/",
          { { "status", "closed" }, { "priority", "high" } } },
        { "review campaign without fee",
          [](AdminRepository &r) {
              // No fee means no "fee_minor" key, while the empty review notes are still sent. The
              // next case gives a fee of 0 and expects it in the body, so zero must not be treated
              // as absent.
              return dropResult(r.reviewAdCampaign("c1", "approved", "", true, std::nullopt));
          },
          "PATCH",
          "admin/ad-campaigns/c1/",
          { { "approval_status", "approved" }, { "review_notes", "" }, { "is_active", true } } },
        { "review campaign with a zero fee",
          [](AdminRepository &r) { return dropResult(r.reviewAdCampaign("c1", "rejected", "No", false, 0)); },
          "PATCH",
          "admin/ad-campaigns/c1/",
          { { "approval_status", "rejected" },
            { "review_notes", "No" },
            { "is_active", false },
            { "fee_minor", 0 } } },
        { "broadcast with empty audience keys",
          [](AdminRepository &r) {
              // Here given but empty values count as not given: neither the empty role and user
              // nor the empty payload map reaches the body. This differs from updateCategory(),
              // where an empty text becomes null.
              return dropResult(
                  r.sendBroadcastNotification("Hi", "Body", QString(), QString(), QVariantMap()));
          },
          "POST",
          "admin/notifications/broadcast/",
          { { "title", "Hi" }, { "body", "Body" } } },
        { "broadcast to one user with a payload",
          [](AdminRepository &r) {
              // The payload map goes into the body as a nested JSON object, not as text.
              return dropResult(r.sendBroadcastNotification("Hi", "Body", "customer", "u1",
                                                            QVariantMap { { "route", "/orders" } }));
          },
          "POST",
          "admin/notifications/broadcast/",
          { { "title", "Hi" },
            { "body", "Body" },
            { "target_role", "customer" },
            { "user_id", "u1" },
            { "payload", QJsonObject { { "route", "/orders" } } } } },
    };
    return all;
}

// The members depend on each other in this order: api takes the client from the base, which is
// built first, and repository takes api. Members are initialised in order of declaration, so
// repository has to stay last.
struct AdminRepositoryBackend : ServiceBackend
{
    AdminApi api { client };
    AdminRepository repository { api };
};

} // namespace

class AdminApiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows carry an index instead of the entry itself, which keeps the callable out of the
    // test data; requests() looks the entry up again.
    void requests_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void requests()
    {
        QFETCH(int, index);
        const Case &expected = cases().at(index);
        AdminRepositoryBackend f;
        // The answer only has to be readable: it holds an object with an id, so that calls which
        // build a result from it do not fail before the request is compared.
        f.backend.on("*", "**", Reply::json(QJsonObject { { "data", withId("x") } }));
        // The one GET in the table, the customer activity, is given a list instead of an object.
        f.backend.on("GET", "**", Reply::json(QJsonArray { withId("x") }));
        QVERIFY(!failureOf(expected.call(f.repository)));
        // Exactly one: a repeated or additional request would otherwise go unnoticed, because only
        // the last one is compared below.
        QCOMPARE(f.backend.requestCount(), 1);
        const RecordedRequest request = f.backend.lastRequest();
        QCOMPARE(request.method, QString::fromLatin1(expected.method));
        // Compared in encoded form, so an id with an unescaped slash would fail here.
        QCOMPARE(request.path, FakeBackend::apiPrefix + QString::fromUtf8(expected.path));
        // None of the entries expects a query, so a parameter that slips into the address is an
        // error.
        QVERIFY(request.rawQuery.isEmpty());
        // For an entry without a body the raw bytes must be empty; sending "{}" would fail. With a
        // body the whole objects are compared, so an unexpected extra key fails as well as a
        // missing one.
        if (expected.body.isEmpty())
            QVERIFY(request.body.isEmpty());
        else
            QCOMPARE(request.jsonObject(), expected.body);
    }

    // Lists keep the server's order; a bad element fails the whole list.
    void listsReadEveryElement()
    {
        AdminRepositoryBackend f;
        // The ids are served in descending order, so sorting them on the way would give "r1 r2"
        // and fail.
        f.backend.on("GET", "admin/refunds/",
                     Reply::json(QJsonObject { { "data", QJsonArray { withId("r2"), withId("r1") } } }));
        QCOMPARE(idsOf(runSync(f.repository.listRefunds())), QStringLiteral("r2 r1"));
        // The number 7 is not an object. The call has to throw instead of skipping it and
        // returning a list with r2 alone.
        f.backend.on("GET", "admin/refunds/", Reply::json(QJsonArray { withId("r2"), 7 }));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, runSync(f.repository.listRefunds()));
    }

    void missingEndpoints_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("raised"); // 0: an empty list, no failure
        // True when the message must be the fixed one from AdminApi, false when the server's own
        // words must come through.
        QTest::addColumn<bool>("constant");

        for (const char *operation : { "listDriverApplications", "reviewDriverApplication" }) {
            // All three statuses count as "endpoint not there" and are raised as 501: a 404 from
            // the server, for example, reaches the caller as 501 with the fixed message.
            for (int status : { 404, 405, 501 })
                QTest::addRow("%s %d", operation, status) << operation << status << 501 << true;
            // Other failures keep both their status and their message.
            QTest::addRow("%s 500", operation) << operation << 500 << 500 << false;
            QTest::addRow("%s 403", operation) << operation << 403 << 403 << false;
        }
        // For campaigns a missing endpoint is no failure: 404 and 405 give an empty list.
        QTest::newRow("campaigns 404") << "listAdCampaigns" << 404 << 0 << false;
        QTest::newRow("campaigns 405") << "listAdCampaigns" << 405 << 0 << false;
        // Unlike for the driver applications, 501 is not among the statuses replaced here; it is
        // passed on with the server's message.
        QTest::newRow("campaigns 501") << "listAdCampaigns" << 501 << 501 << false;
        QTest::newRow("campaigns 500") << "listAdCampaigns" << 500 << 500 << false;
    }

    void missingEndpoints()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(int, raised);
        QFETCH(bool, constant);
        AdminRepositoryBackend f;
        // A default reply serves whichever path the operation uses. The status is part of the
        // text, so the server's message can be told from the fixed one.
        f.backend.setDefaultReply(Reply::error(status, QStringLiteral("server says %1").arg(status)));
        std::exception_ptr failure;
        if (operation == u"listDriverApplications")
            failure = failureOf(f.repository.listDriverApplications());
        else if (operation == u"reviewDriverApplication")
            failure = failureOf(f.repository.reviewDriverApplication("a1", "reject", "n"));
        else if (raised != 0)
            failure = failureOf(f.repository.listAdCampaigns());
        else
            QCOMPARE(runSync(f.repository.listAdCampaigns()).size(), 0);
        // No failure is expected only in the rows with raised 0, that is, campaigns with 404 or
        // 405.
        QCOMPARE(bool(failure), raised != 0);
        if (!failure)
            return;
        // An exception_ptr does not reveal its type, so it is thrown again to read it. Anything
        // but an ApiException escapes the handler and fails the test.
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &error) {
            // Compared with the raised status, not the served one: the two differ for 404 and 405
            // on driver applications.
            QCOMPARE(error.statusCode(), std::optional<int>(raised));
            const ApiException &unavailable = AdminApi::driverApprovalsUnavailable();
            // Works in both directions: rows that pass the server's words through must not carry
            // the fixed message either.
            QCOMPARE(error.message() == unavailable.message(), constant);
            if (constant) {
                // The check above compares AdminApi's text with itself, so a changed wording would
                // pass it. The literal here pins the wording.
                QCOMPARE(
                    error.message(),
                    QStringLiteral("Admin driver approvals are not available on this backend yet. Implement "
                                   "the driver application workflow on production first."));
                // The fixed error must not look like a lost connection or an ended session, nor
                // carry field errors.
                QVERIFY(!error.isNetworkError());
                QVERIFY(!error.isUnauthorized());
                QVERIFY(error.fieldErrors().isEmpty());
            } else {
                QCOMPARE(error.message(), QStringLiteral("server says %1").arg(status));
            }
        }
    }

    void broadcastReadsTheWholeEnvelope()
    {
        AdminRepositoryBackend f;
        // The message stands beside "data" and the count inside it, so unwrapping "data" first
        // would lose the message.
        f.backend.on("POST", "admin/notifications/broadcast/",
                     Reply::json(QJsonObject { { "message", "Sent" },
                                               { "data", QJsonObject { { "sent_count", 12 } } } }));
        const AdminBroadcastNotificationResult result = runSync(
            f.repository.sendBroadcastNotification("t", "b", std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(result.message, QStringLiteral("Sent"));
        QCOMPARE(result.sentCount, 12);
        // A list has neither of the two parts; it must give a failure and not an empty result.
        f.backend.on("POST", "admin/notifications/broadcast/", Reply::json(QJsonArray {}));
        const std::exception_ptr failure = failureOf(
            f.repository.sendBroadcastNotification("t", "b", std::nullopt, std::nullopt, std::nullopt));
        QVERIFY(failure);
    }

    // An empty id would leave an empty segment in the path, so the call has to fail on its own.
    void emptyIdIsRefusedBeforeSending()
    {
        AdminRepositoryBackend f;
        QVERIFY(failureOf(f.repository.deleteDriver(QString())));
        QVERIFY(failureOf(f.repository.banMerchant(QString())));
        // Shows that both failures arose before sending and are not the backend's answer to a bad
        // path.
        QCOMPARE(f.backend.requestCount(), 0);
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included below the class.
KESTOVA_TEST(AdminApiTest)
#include "admin_api_test.moc"
