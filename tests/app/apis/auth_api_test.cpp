/*
 * Exercises sign-in, profile, address, password and driver application calls, looking both at the
 * request that arrives and at the value or exception that comes back. Each test builds its own
 * SessionFixture, stores tokens where a bearer is wanted, registers the replies and only then
 * makes the call. A call is either run to its result with a time limit or run for the exception it
 * raises, which is then examined.
 */
#include "fixtures/session_fixture.h"
#include "services/network/http_error.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QFile>
#include <QTemporaryDir>

// The endpoint wrapper against the fake server: requests as sent, answers as read.
class AuthApiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginSendsTheFiveTextsWithoutBearer()
    {
        SessionFixture f;
        // Tokens of an earlier session are stored first; without them the missing Authorization
        // header at the end would prove nothing.
        f.storeTokens(QStringLiteral("old-access"), QStringLiteral("old-refresh"));
        f.serveLogin(userJson(QStringLiteral("7")));
        const AuthSession session
            = runSync(f.api.login(QStringLiteral("dev-1"), QStringLiteral("Linux 6.1"), QStringLiteral("Ali"),
                                  QStringLiteral("p@ss"), QStringLiteral("+9647700000000")),
                      10s);
        QCOMPARE(session.accessToken, QStringLiteral("access-1"));
        QCOMPARE(session.user.id, QStringLiteral("7"));

        // value(0) gives an empty request when none was recorded, so the comparison below fails
        // instead of reading past the end of the list.
        const RecordedRequest request = f.backend.requests("POST", "auth/login/").value(0);
        // The outer parentheses are needed: QCOMPARE is a macro, and the commas between braces
        // would otherwise split its arguments.
        QCOMPARE(request.jsonObject(),
                 (QJsonObject { { "phone_number", "+9647700000000" },
                                { "password", "p@ss" },
                                { "full_name", "Ali" },
                                { "device_name", "Linux 6.1" },
                                { "device_id", "dev-1" } }));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void meReadsTheProfile()
    {
        SessionFixture f;
        f.storeTokens(QStringLiteral("a"), QStringLiteral("r"));
        // The role is served as text and has to come back as AppRole::driver.
        f.serveSignedInUser(userJson(QStringLiteral("12"), QStringLiteral("driver")));
        const UserProfile user = runSync(f.api.me(), 10s);
        QCOMPARE(user.id, QStringLiteral("12"));
        QCOMPARE(user.role, AppRole::driver);
        // "Bearer a" is built from the stored access token, not from the refresh token "r".
        QCOMPARE(f.backend.lastRequest().header("Authorization"), QByteArray("Bearer a"));
    }

    void updateProfileSendsMultipartPatch_data()
    {
        QTest::addColumn<bool>("withAvatar");
        QTest::newRow("texts only") << false;
        QTest::newRow("with avatar") << true;
    }

    void updateProfileSendsMultipartPatch()
    {
        QFETCH(bool, withAvatar);
        SessionFixture f;
        f.storeTokens(QStringLiteral("a"), QStringLiteral("r"));
        // Deletes the folder when it goes out of scope, so it has to outlive the upload.
        QTemporaryDir folder;
        const QString avatarPath = folder.filePath(QStringLiteral("portrait.png"));
        {
            // The block closes the file and so writes out its buffer before the upload reads it.
            QFile file(avatarPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The byte 0x89 is not valid UTF-8 on its own, so treating the picture as text on the
            // way would change it and fail the data comparison.
            file.write("\x89PNG fake");
        }
        f.backend.on("PATCH", "profile/",
                     Reply::json(QJsonObject { { "success", true },
                                               { "data", QJsonObject { { "id", "7" }, { "email", "" } } } }));
        // Without a picture the path is given but empty, not absent; even so no "avatar" part may
        // be sent.
        const UserProfile user
            = runSync(f.api.updateProfile(withAvatar ? std::optional(avatarPath) : std::optional(QString()),
                                          QString(), QStringLiteral("Ali"), QStringLiteral("ckb")),
                      10s);
        QCOMPARE(user.id, QStringLiteral("7"));
        // "ckb" was sent but "ar" comes back: the profile is read from the answer, with a default
        // for the missing language, and not filled in from what was sent.
        QCOMPARE(user.preferredLanguage, QStringLiteral("ar")); // absent in the answer

        const RecordedRequest request = f.backend.lastRequest();
        QCOMPARE(request.method, QStringLiteral("PATCH"));
        // Only the beginning is compared, because the boundary that follows is not fixed.
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer a"));
        QCOMPARE(request.part("full_name")->text(), QStringLiteral("Ali"));
        // Checked before the next line uses it, since an absent part has no text to read.
        QVERIFY(request.part("email")); // sent also when empty
        QCOMPARE(request.part("email")->text(), QString());
        QCOMPARE(request.part("preferred_language")->text(), QStringLiteral("ckb"));
        if (withAvatar) {
            QVERIFY(request.part("avatar"));
            QCOMPARE(request.part("avatar")->fileName, QStringLiteral("portrait.png")); // no local folders
            QCOMPARE(request.part("avatar")->data, QByteArray("\x89PNG fake"));
        } else {
            QVERIFY(!request.part("avatar"));
        }
    }

    void updateProfileFailures()
    {
        SessionFixture f;
        // A refusal carries the server's words and field errors, as every request's does.
        f.backend.once("PATCH", "profile/",
                       Reply::jsonText(R"({"message":"Invalid email","errors":[{"field":"email",)"
                                       R"("message":"Enter a valid e-mail."}]})",
                                       400));
        const std::optional<ApiException> refused = failureOf<ApiException>(f.api.updateProfile(
            std::nullopt, QStringLiteral("x"), QStringLiteral("Ali"), QStringLiteral("ar")));
        // QVERIFY leaves the test when it fails, so the optional is not dereferenced while empty.
        QVERIFY(refused);
        QCOMPARE(refused->statusCode(), std::optional(400));
        QCOMPARE(refused->message(), QStringLiteral("Invalid email"));
        QCOMPARE(refused->fieldErrors().value(QStringLiteral("email")),
                 QStringList { "Enter a valid e-mail." });

        // A readable answer of the wrong shape: a list where an object is expected must raise the
        // fixed "unexpected map" error.
        f.backend.once("PATCH", "profile/", Reply::json(QJsonArray { 1, 2 }));
        const std::optional<ApiException> list = failureOf<ApiException>(
            f.api.updateProfile(std::nullopt, QString(), QStringLiteral("Ali"), QStringLiteral("ar")));
        QVERIFY(list);
        QCOMPARE(list->message(), ApiException::unexpectedMap().message());
    }

    void addressOperationsUseTheirPaths()
    {
        SessionFixture f;
        // The list lies two levels deep, under "data" and "results", and the id is a number that
        // has to be read as the text "1".
        f.backend.on(
            "GET", "addresses/",
            Reply::json(QJsonObject {
                { "data", QJsonObject { { "results", QJsonArray { QJsonObject { { "id", 1 } } } } } } }));
        // Returns what was sent, so the city in the result shows that it went out and came back.
        // The id has to be added here because the request carries it in the path alone.
        f.backend.on("PATCH", "addresses/**", [](const RecordedRequest &request) {
            QJsonObject saved = request.jsonObject();
            saved.insert("id", "a/b");
            return Reply::json(saved);
        });
        f.backend.on("DELETE", "addresses/**", Reply::empty(204));

        const QList<AddressModel> list = runSync(f.api.getAddresses(), 10s);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].id, QStringLiteral("1"));

        AddressModel address;
        address.id = QStringLiteral("a/b");
        address.city = QStringLiteral("Duhok");
        const AddressModel saved = runSync(f.api.updateAddress(address), 10s);
        QCOMPARE(saved.city, QStringLiteral("Duhok"));
        // The id is one path segment, whatever it holds.
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/api/v1/addresses/a%2Fb/"));
        QVERIFY(!f.backend.lastRequest().jsonObject().contains("id"));

        runSync(f.api.deleteAddress(QStringLiteral("9")), 10s);
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("DELETE"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/api/v1/addresses/9/"));

        // Earlier calls in this test were already counted, so the total is kept for comparison
        // instead of expecting zero.
        const int sent = f.backend.requestCount();
        // An empty id is a caller's mistake and raises std::invalid_argument, not an ApiException;
        // the unchanged count shows that nothing was sent.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, runSync(f.api.deleteAddress(QString()), 10s));
        QCOMPARE(f.backend.requestCount(), sent);
    }

    void addressListWithANonObjectFails()
    {
        SessionFixture f;
        // The first element is valid and the second is a text: the whole read must fail instead of
        // returning one address.
        f.backend.on("GET", "addresses/", Reply::json(QJsonArray { QJsonObject { { "id", 1 } }, "2" }));
        QVERIFY(failureOf<JsonReadError>(f.api.getAddresses()));
    }

    void driverApplicationRead_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("id"); // empty: none
        // A false "application_exists" wins over an application that is present and has an id.
        QTest::newRow("exists false") << QJsonObject { { "application_exists", false },
                                                       { "application", QJsonObject { { "id", "3" } } } }
                                      << "";
        QTest::newRow("nested") << QJsonObject { { "application_exists", true },
                                                 { "application", QJsonObject { { "id", 3 } } } }
                                << "3";
        // Without an "application" key the answer itself is read as the application.
        QTest::newRow("flat") << QJsonObject { { "id", "4" }, { "status", "approved" } } << "4";
        // An application without an id counts as none, even when it has a status.
        QTest::newRow("no id") << QJsonObject { { "status", "pending" } } << "";
        QTest::newRow("application null") << QJsonObject { { "application", QJsonValue::Null } } << "";
        // Only the boolean false means there is none. The text "false" is ignored, so the id 5 is
        // still read.
        QTest::newRow("exists as text is not false")
            << QJsonObject { { "application_exists", "false" }, { "id", "5" } } << "5";
    }

    void driverApplicationRead()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, id);
        SessionFixture f;
        f.backend.on("GET", "driver/applications/me/", Reply::json(QJsonObject { { "data", answer } }));
        const std::optional<DriverApplicationSummary> application
            = runSync(f.api.getMyDriverApplication(), 10s);
        // An empty id in the row stands for "no application", so presence is checked first and the
        // id only when there is one.
        QCOMPARE(application.has_value(), !id.isEmpty());
        if (application)
            QCOMPARE(application->id, id);
    }

    void submitDriverApplicationSendsElevenTexts()
    {
        SessionFixture f;
        // This answer has no "data" wrapper; the application is read from its own key and "detail"
        // beside it is ignored.
        f.backend.on(
            "POST", "driver/applications/me/",
            Reply::json(QJsonObject { { "application", QJsonObject { { "id", "8" }, { "city", "Kirkuk" } } },
                                      { "detail", "ok" } }));
        // Two sets of digits are used: Arabic-Indic in the national id and the plate, and the
        // extended forms in the licence number. They are different characters, so both need
        // converting.
        const DriverApplicationForm form {
            .fullName = "Omar",
            .vehicleType = "motorbike",
            .city = "Kirkuk",
            .serviceArea = "Centre",
            .nationalId = QStringLiteral("١٩٩٠٤٥"),
            .driverLicenseNumber = QStringLiteral("L-۲۷"),
            .vehiclePlateNumber = QStringLiteral("بغداد ٣٤٥٦٧"),
            .experienceNotes = "",
            .approvalPath = "merchant",
            .preferredMerchantName = "Shop",
            .preferredMerchantPhone = "+964",
        };
        const DriverApplicationSummary application = runSync(f.api.submitDriverApplication(form), 10s);
        QCOMPARE(application.id, QStringLiteral("8"));
        QCOMPARE(application.city, QStringLiteral("Kirkuk"));
        const QJsonObject body = f.backend.lastRequest().jsonObject();
        // One key for each field of the form; the empty notes count too, so an empty text must not
        // be dropped.
        QCOMPARE(body.size(), 11);
        QCOMPARE(body.value("approval_path"), QJsonValue("merchant"));
        QCOMPARE(body.value("experience_notes"), QJsonValue(""));
        QCOMPARE(body.value("preferred_merchant_phone"), QJsonValue("+964"));
        // Identity, licence and plate numbers go with Western digits, as phone numbers do.
        QCOMPARE(body.value("national_id"), QJsonValue("199045"));
        QCOMPARE(body.value("driver_license_number"), QJsonValue("L-27"));
        // Only the digits change; the letters and the space stay as typed.
        QCOMPARE(body.value("vehicle_plate_number"), QJsonValue(QStringLiteral("بغداد 34567")));
    }

    void missingEndpointsGiveTheFixedError_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fixed");
        for (const char *operation :
             { "changePassword", "getMyDriverApplication", "submitDriverApplication" }) {
            // These three statuses are taken as a missing endpoint and give the fixed error, while
            // 400 and 500 below keep the server's status and words.
            for (int status : { 404, 405, 501 })
                QTest::addRow("%s %d", operation, status) << operation << status << true;
            for (int status : { 400, 500 })
                QTest::addRow("%s %d", operation, status) << operation << status << false;
        }
    }

    void missingEndpointsGiveTheFixedError()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(bool, fixed);
        SessionFixture f;
        f.backend.setDefaultReply(Reply::error(status, QStringLiteral("server says no")));
        std::optional<ApiException> failure;
        // Holds for both driver application calls; the password branch replaces it with its own
        // text.
        QString fixedMessage = AuthApi::driverApplicationsUnavailableMessage;
        if (operation == QLatin1String("changePassword")) {
            failure
                = failureOf<ApiException>(f.api.changePassword(QStringLiteral("old"), QStringLiteral("new")));
            fixedMessage = AuthApi::passwordChangeUnavailableMessage;
        } else if (operation == QLatin1String("getMyDriverApplication")) {
            failure = failureOf<ApiException>(f.api.getMyDriverApplication());
        } else {
            // An empty form is enough, since the reply does not depend on what is sent.
            failure = failureOf<ApiException>(f.api.submitDriverApplication({}));
        }
        QVERIFY(failure);
        if (fixed) {
            QCOMPARE(failure->message(), fixedMessage);
            // 501 whichever of the three statuses was served, so a 404 also arrives as 501.
            QCOMPARE(failure->statusCode(), std::optional(501));
            QVERIFY(!failure->isNetworkError());
            QVERIFY(!failure->isUnauthorized());
            QVERIFY(failure->fieldErrors().isEmpty());
        } else {
            QCOMPARE(failure->message(), QStringLiteral("server says no"));
            QCOMPARE(failure->statusCode(), std::optional(status));
        }
    }

    void changePasswordSendsBothPasswords()
    {
        SessionFixture f;
        f.backend.on("POST", "auth/change-password/", Reply::json(QJsonObject { { "success", true } }));
        runSync(f.api.changePassword(QStringLiteral("old"), QStringLiteral("new")), 10s);
        // The order matters: the first argument is the current password and the second the new
        // one.
        QCOMPARE(f.backend.lastRequest().jsonObject(),
                 (QJsonObject { { "current_password", "old" }, { "new_password", "new" } }));
    }

    void unauthorizedPassesThrough()
    {
        SessionFixture f;
        // Connected before the call, so that a signal sent during it is counted.
        SignalCounter unauthorized(&f.api, &AuthApi::onUnauthorized);
        f.storeTokens(QStringLiteral("a"), QStringLiteral("r"));
        f.backend.on("GET", "auth/me/", unauthorizedReply());
        // The refresh is refused as well, so the session cannot be renewed and the refusal has to
        // reach the caller.
        f.backend.on("POST", "auth/refresh/", unauthorizedReply());
        QVERIFY(failureOf<ApiException>(f.api.me()));
        QVERIFY(unauthorized.waitFor(1));
    }
};

KESTOVA_TEST(AuthApiTest)
#include "auth_api_test.moc"
