/*
 * Checks what withServerMessage makes of a request's outcome, using a FakeBackend that serves
 * prepared replies and runSync to wait for the result. A failure whose JSON body carries a message
 * surfaces as an ApiException with that text and status, while other failures stay HttpError and
 * successful answers pass through. The last test sends a form filled from a JsonBody and inspects
 * the parts the backend recorded.
 */
#include "apis/support/json_body.h"
#include "apis/support/server_refusal.h"
#include "services/network/api_exception.h"
#include "services/network/http_client.h"
#include "services/network/http_error.h"
#include "services/network/multipart_form.h"
#include "support/fake_backend.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QTest>

using namespace testsupport;

class ServerRefusalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // empty: the transport's own error stays

        QTest::newRow("message") << 400
                                 << QByteArray(
                                        R"({"success":false,"message":"Address is outside delivery zones"})")
                                 << "Address is outside delivery zones";
        // Without a "message" key the text comes from the field's list, and the field name is not
        // added to it.
        QTest::newRow("field error") << 400 << QByteArray(R"({"coupon_code":["Coupon expired"]})")
                                     << "Coupon expired";
        QTest::newRow("detail") << 403 << QByteArray(R"({"detail":"Not allowed."})") << "Not allowed.";
        // Valid JSON without any text ends like a body that is not JSON: the HttpError stays.
        QTest::newRow("object that says nothing") << 500 << QByteArray(R"({"success":false})") << "";
        QTest::newRow("not JSON") << 502 << QByteArray("<html>Bad gateway</html>") << "";
        QTest::newRow("no body") << 500 << QByteArray() << "";
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        FakeBackend backend;
        backend.on("POST", "checkout/create-order/", Reply::jsonText(body, status));
        HttpClient http(backend.baseUrl());
        try {
            runSync(
                withServerMessage(http.postJson(QStringLiteral("checkout/create-order/"), QJsonObject())));
            QFAIL("expected a failure");
        } catch (const ApiException &error) {
            // The handler that runs shows which type was thrown, so each one first checks that the
            // row expected it.
            QVERIFY2(!message.isEmpty(), qPrintable(error.message()));
            QCOMPARE(error.message(), message);
            QCOMPARE(error.statusCode(), status);
            QVERIFY(!error.isNetworkError());
        } catch (const HttpError &error) {
            QVERIFY2(message.isEmpty(), qPrintable(error.toString()));
            QCOMPARE(error.statusCode(), status);
        }
    }

    void answersAndConnectionFailuresPassUnchanged()
    {
        FakeBackend backend;
        // A 201 status and a top-level array show that success is not limited to 200 or to
        // objects.
        backend.on("POST", "a/", Reply::json(QJsonArray { 1, 2 }, 201));
        HttpClient http(backend.baseUrl());
        const HttpResponse answer
            = runSync(withServerMessage(http.postJson(QStringLiteral("a/"), QJsonObject())));
        QCOMPARE(answer.data.toArray().size(), 2);

        // Port 1 on the local machine normally has no listener, so the connection fails before
        // there is any status or body to read.
        HttpClient nowhere(QUrl(QStringLiteral("http://127.0.0.1:1/api/v1/")));
        QVERIFY_THROWS_EXCEPTION(
            HttpError, runSync(withServerMessage(nowhere.postJson(QStringLiteral("a/"), QJsonObject()))));
    }

    void bodyEntriesBecomeFormFieldsInOrder()
    {
        FakeBackend backend;
        backend.on("PATCH", "shipments/s1/status/", Reply::json(QJsonObject()));
        HttpClient http(backend.baseUrl());
        MultipartForm form;
        // The temporary JsonBody lives until the end of this full expression, so addTo has to be
        // part of the chain.
        JsonBody()
            .always("status", QStringLiteral("delivered"))
            .always("latitude", 33.3)
            .always("cash_collected", true)
            .always("amount_minor", qint64(25000))
            .always("note", QJsonValue::Null)
            .addTo(form);
        runSync(http.patchMultipart(QStringLiteral("shipments/s1/status/"), form));
        const RecordedRequest request = backend.lastRequest();
        // The null "note" gets no part. This check also comes first because the ones below
        // dereference part() directly.
        QCOMPARE(request.partNames(),
                 (QStringList { "status", "latitude", "cash_collected", "amount_minor" }));
        QCOMPARE(request.part("latitude")->text(), QStringLiteral("33.3"));
        QCOMPARE(request.part("cash_collected")->text(), QStringLiteral("true"));
        QCOMPARE(request.part("amount_minor")->text(), QStringLiteral("25000"));
    }
};

KESTOVA_TEST(ServerRefusalTest)
#include "server_refusal_test.moc"
