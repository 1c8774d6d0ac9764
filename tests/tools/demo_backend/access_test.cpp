// The demo backend's doors, tried against the real executable as an attacker and an
// unlucky user would: who may fetch which upload and with which content type, who may
// mark a payment paid, what a signed-out token still opens, how wrong passwords are
// met, and how driver applications find their store.

#include "demo_backend_fixture.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Encodes a small one-colour picture in memory. The tests upload one result and later compare the
// served file with another call's, so each call has to yield the same bytes.
QByteArray pngBytes()
{
    QImage image(6, 6, QImage::Format_RGB32);
    // A QImage of a given size starts with uninitialised pixels; without the fill two calls could
    // encode different pictures and the byte comparison would fail.
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What send() copies out of a reply before the reply is deleted. Missing pieces stay empty instead
// of failing: no HTTP status reads as 0, an absent header as an empty array.
struct Answer
{
    int status = 0;
    QByteArray body;
    // Empty when the body is not a JSON object, as for a served picture.
    QJsonObject json;
    QByteArray contentType;
    QByteArray disposition;
    // Kept as text; toInt() gives 0 when the header is absent, so a check for more than 0 also
    // proves it was sent.
    QByteArray retryAfter;

    // For endpoints whose "data" is an object. Where it is an array, as in the list of driver
    // applications, this returns an empty object and the caller reads `json` itself.
    QJsonObject data() const { return json.value(QStringLiteral("data")).toObject(); }
};

// A file part as a browser or a script would send it: any name, any declared type.
struct FilePart
{
    QString field;
    // Goes between quotes in the part's header without escaping, so it must not contain a double
    // quote.
    QString fileName;
    // Sent exactly as given and free to contradict `bytes`; the identity documents in
    // initTestCase() rely on that.
    QByteArray declaredType;
    QByteArray bytes;
};

} // namespace

// One backend process serves all the test functions, so what one changes the later ones see. Qt
// Test runs the slots in the order they are declared, and rows in the order they are added.
class AccessTest : public QObject
{
    Q_OBJECT

private:
    // Null until initTestCase(); url() dereferences it for relative paths, so nothing can be sent
    // earlier.
    std::unique_ptr<DemoBackendProcess> _backend;
    QNetworkAccessManager _network;
    // Looking up a name that is not here, such as "", gives an empty token, which send() treats as
    // nobody signed in. A misspelt account name would therefore also go out unsigned.
    QHash<QString, QString> _tokens; // access token by account name
    QHash<QString, QString> _uploads; // media path by upload name

    // `path` relative to /api/v1/, or a full path ("/media/...") or address.
    QUrl url(const QString &path) const
    {
        // Resolving follows the URL rules: "auth/me/" lands under the base path, while
        // "/media/..." replaces that path and keeps only host and port.
        return path.startsWith(QLatin1String("http")) ? QUrl(path) : _backend->baseUrl().resolved(QUrl(path));
    }

    // Sends one request and waits for its answer. Any file or field makes it a multipart form, and
    // `body` is then ignored; otherwise a non-empty `body` goes as JSON, and an empty one means no
    // body at all.
    Answer send(const QByteArray &method, const QString &path, const QString &token = {},
                const QJsonObject &body = {}, const QList<FilePart> &files = {},
                const QMap<QString, QString> &fields = {})
    {
        QNetworkRequest request(url(path));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = nullptr;
        if (!files.isEmpty() || !fields.isEmpty()) {
            // Qt reads the form while it sends, so it has to outlive this block. It is handed to
            // the reply as a child below and is deleted together with it.
            auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
                QHttpPart part;
                part.setRawHeader("Content-Disposition", "form-data; name=\"" + it.key().toUtf8() + '"');
                part.setBody(it.value().toUtf8());
                form->append(part);
            }
            for (const FilePart &file : files) {
                QHttpPart part;
                part.setRawHeader("Content-Disposition",
                                  "form-data; name=\"" + file.field.toUtf8() + "\"; filename=\""
                                      + file.fileName.toUtf8() + '"');
                part.setRawHeader("Content-Type", file.declaredType);
                part.setBody(file.bytes);
                form->append(part);
            }
            reply = _network.sendCustomRequest(request, method, form);
            form->setParent(reply);
        } else if (!body.isEmpty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            reply = _network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        } else {
            reply = _network.sendCustomRequest(request, method);
        }
        // By default qFail() only records the failure and does not leave send(), so after a
        // timeout the caller still gets an Answer, with status 0 if no response headers came.
        if (!waitUntil([&] { return reply->isFinished(); }, 20s))
            QTest::qFail("the demo backend did not answer in time", __FILE__, __LINE__);
        Answer answer;
        // Qt also sets this attribute for replies it counts as errors, so a 401 or 404 arrives
        // here as an ordinary status for the tests to compare.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.json = QJsonDocument::fromJson(answer.body).object();
        answer.contentType = reply->rawHeader("Content-Type");
        answer.disposition = reply->rawHeader("Content-Disposition");
        answer.retryAfter = reply->rawHeader("Retry-After");
        reply->deleteLater();
        return answer;
    }

    // Returns the whole answer, since callers expect different statuses: 200 for an existing
    // account, 201 when the login creates one for a new number, 400 or 429 for refused tries.
    Answer signIn(const QString &phone, const QString &password)
    {
        return send("POST", QStringLiteral("auth/login/"), {},
                    { { "phone_number", phone }, { "password", password }, { "full_name", "Test" } });
    }

    // Accepts 200 only, so the account has to exist already; a login that created one would answer
    // 201 and stop here. qFatal() ends the whole run, because the tests depend on these sessions.
    QString tokenOf(const demoaccounts::Account &account)
    {
        const Answer answer = signIn(QString::fromUtf8(account.phone), QString::fromUtf8(account.password));
        if (answer.status != 200)
            qFatal("cannot sign in as %s: %s", account.phone, answer.body.constData());
        return answer.data().value(QStringLiteral("access_token")).toString();
    }

    // Asks as the customer, whoever tried to pay. A failed request has no "status" and reads as
    // not paid, so a false result means something only beside the payment answer's own status.
    bool paid(const QString &orderId)
    {
        return send("GET", QStringLiteral("payments/status/%1/").arg(orderId), _tokens.value("customer"))
                   .data()
                   .value(QStringLiteral("status"))
                   .toString()
            == QLatin1String("paid");
    }

private slots:
    // Starts the backend, signs in five accounts and makes the four uploads that the later tests
    // fetch. If a check fails here, Qt Test skips the test functions.
    void initTestCase()
    {
        _backend = std::make_unique<DemoBackendProcess>();
        QVERIFY2(_backend->isRunning(), qPrintable(_backend->error()));
        _tokens.insert("customer", tokenOf(demoaccounts::customer));
        _tokens.insert("merchant", tokenOf(demoaccounts::merchant));
        _tokens.insert("admin", tokenOf(demoaccounts::admin));
        // A second merchant and a second customer, so that the tests can tell a refusal by
        // ownership from a refusal by role.
        _tokens.insert("otherMerchant", tokenOf({ "+9647702000002", "demo-merchant", "merchant" }));
        _tokens.insert("otherCustomer", tokenOf({ "+9647703000002", "demo-customer", "customer" }));

        // The merchant's identity documents: a picture sent as a web page, and a text
        // sent as a picture.
        const Answer kyc
            = send("POST", QStringLiteral("merchant/onboarding/kyc/"), _tokens.value("merchant"), {},
                   { { "document_front", "front.png", "text/html", pngBytes() },
                     { "business_license", "license.png", "image/png", "<script>alert(1)</script>" } },
                   { { "legal_name", "Baghdad Silk LLC" }, { "national_id_or_business_id", "BG-1" } });
        QCOMPARE(kyc.status, 200);
        _uploads.insert("identity document", kyc.data().value("document_front").toString());
        _uploads.insert("document that is no picture", kyc.data().value("business_license").toString());

        const Answer ticket = send("POST", QStringLiteral("support/tickets/"), _tokens.value("customer"), {},
                                   { { "attachment", "receipt.png", "image/png", pngBytes() } },
                                   { { "subject", "Torn roll" }, { "message", "See the photo" } });
        QCOMPARE(ticket.status, 201);
        // The attachment belongs to a message, not to the ticket itself: it is read from the first
        // message, the one opened by the "message" field.
        _uploads.insert(
            "ticket attachment",
            ticket.data().value("messages").toArray().first().toObject().value("attachment").toString());

        const Answer profile
            = send("PATCH", QStringLiteral("profile/"), _tokens.value("otherCustomer"), {},
                   { { "avatar", "me.png", "image/png", pngBytes() } }, { { "full_name", "Ali" } });
        QCOMPARE(profile.status, 200);
        // Reduced to its path so that it passes the same prefix and shape checks as the other
        // uploads, even if the profile gives a full address.
        _uploads.insert("avatar", QUrl(profile.data().value("avatar").toString()).path());
        // Also catches a field missing from an answer: its path would be empty and fail here, not
        // later as a puzzling status. as_const keeps the loop from detaching the hash.
        for (const QString &path : std::as_const(_uploads))
            QVERIFY2(path.startsWith(QLatin1String("/media/uploads/")), qPrintable(path));
    }

    void cleanupTestCase() { _backend.reset(); }

    // A signed-in outsider gets 404, as if the file did not exist, while a request without a token
    // gets 401. The avatar is the one upload open to everybody.
    void uploadsReachOnlyTheirAudience_data()
    {
        QTest::addColumn<QString>("upload");
        QTest::addColumn<QString>("viewer"); // empty: nobody signed in
        QTest::addColumn<int>("status");

        const QString document = QStringLiteral("identity document");
        QTest::newRow("identity document, its merchant") << document << "merchant" << 200;
        QTest::newRow("identity document, an administrator") << document << "admin" << 200;
        QTest::newRow("identity document, another merchant") << document << "otherMerchant" << 404;
        QTest::newRow("identity document, a customer") << document << "customer" << 404;
        QTest::newRow("identity document, nobody signed in") << document << "" << 401;
        const QString attachment = QStringLiteral("ticket attachment");
        QTest::newRow("attachment, its author") << attachment << "customer" << 200;
        QTest::newRow("attachment, an administrator") << attachment << "admin" << 200;
        QTest::newRow("attachment, another customer") << attachment << "otherCustomer" << 404;
        QTest::newRow("attachment, a merchant") << attachment << "merchant" << 404;
        QTest::newRow("attachment, nobody signed in") << attachment << "" << 401;
        QTest::newRow("avatar, nobody signed in") << "avatar"
                                                  << "" << 200;
    }

    void uploadsReachOnlyTheirAudience()
    {
        QFETCH(QString, upload);
        QFETCH(QString, viewer);
        QFETCH(int, status);
        const Answer answer = send("GET", _uploads.value(upload), _tokens.value(viewer));
        QCOMPARE(answer.status, status);
        // The body is compared only on success, as a refusal carries an error instead. Equality
        // also means that the backend must store pictures unchanged, without encoding them again.
        if (status == 200)
            QCOMPARE(answer.body, pngBytes());
    }

    // The type comes from the bytes, never from the uploader; what is no picture goes
    // as a download. Addresses name no counter that leads to someone else's file.
    void uploadsAreServedByWhatTheyAre()
    {
        // This picture was uploaded as "text/html", so an image type in the answer cannot be an
        // echo of the declared one.
        const Answer picture = send("GET", _uploads.value("identity document"), _tokens.value("merchant"));
        QCOMPARE(picture.contentType, QByteArray("image/png"));
        QVERIFY(picture.disposition.isEmpty());
        // The reverse case: script text declared as "image/png". The generic type with
        // "attachment" makes a browser save it rather than show or run it.
        const Answer text
            = send("GET", _uploads.value("document that is no picture"), _tokens.value("admin"));
        QCOMPARE(text.status, 200);
        QCOMPARE(text.contentType, QByteArray("application/octet-stream"));
        QCOMPARE(text.disposition, QByteArray("attachment"));

        // A folder of 32 hexadecimal digits, then one file name without a slash, as in
        // "/media/uploads/<32 digits>/front.png".
        static const QRegularExpression shape(
            QStringLiteral("^/media/uploads/[0-9a-f]{32}/[A-Za-z0-9._-]+$"));
        for (const QString &path : std::as_const(_uploads))
            QVERIFY2(shape.match(path).hasMatch(), qPrintable(path));
        // A set drops duplicates: if two of the four uploads shared a path, it would hold 3
        // entries against 4.
        QCOMPARE(QSet<QString>(_uploads.cbegin(), _uploads.cend()).size(), _uploads.size());
    }

    // The row order matters. The refused rows need o-301 still unpaid, so the customer's
    // successful payment of it comes last; the row with the key pays another order, o-015, for the
    // same reason.
    void onlyTheCustomerOrTheGatewayPays_data()
    {
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QString>("payer"); // an account, "key" for the page's address, "" for nobody
        QTest::addColumn<bool>("pays");

        QTest::newRow("nobody signed in, without the key") << "o-301"
                                                           << "" << false;
        QTest::newRow("a wrong key") << "o-301"
                                     << "wrong key" << false;
        QTest::newRow("another customer") << "o-301"
                                          << "otherCustomer" << false;
        QTest::newRow("the store's merchant") << "o-301"
                                              << "merchant" << false;
        QTest::newRow("an administrator") << "o-301"
                                          << "admin" << false;
        QTest::newRow("the stand-in page with its key") << "o-015"
                                                        << "key" << true;
        QTest::newRow("the customer in the app") << "o-301"
                                                 << "customer" << true;
    }

    // In each row the customer starts the payment and `payer` then tries to complete it. Both the
    // answer and the order's resulting state are checked.
    void onlyTheCustomerOrTheGatewayPays()
    {
        QFETCH(QString, orderId);
        QFETCH(QString, payer);
        QFETCH(bool, pays);
        // Started, or the payment under way given again (one payment at a time).
        const Answer started = send("POST", QStringLiteral("payments/initiate/"), _tokens.value("customer"),
                                    { { "order_id", orderId }, { "gateway", "fib" } });
        QVERIFY2(started.status == 201 || started.status == 200, qPrintable(QString::number(started.status)));
        // The page's address ends in the payment's secret: ".../demo-gateway/<id>/<secret>/".
        const QString page = started.data().value("payment_url").toString();
        // The address ends in a slash, so its last section is empty and the secret is the one
        // before: ".../7/abc/" splits into "7", "abc" and "".
        const QString secret = page.section(u'/', -2, -2);
        QVERIFY(secret.size() >= 32);
        // The extra 1 is the closing slash: with the secret "abc", 4 characters go and
        // ".../7/abc/" becomes ".../7/".
        const QString bare = page.chopped(secret.size() + 1); // ".../demo-gateway/<id>/"

        // The default for accounts and for nobody: the address carries no secret, so only the
        // token can authorise the payment.
        QString pay = bare + QStringLiteral("pay/");
        if (payer == QLatin1String("key"))
            pay = page + QStringLiteral("pay/");
        else if (payer == QLatin1String("wrong key"))
            pay = bare + QStringLiteral("0123456789abcdef0123456789abcdef/pay/");
        // "key" and "wrong key" both contain "key" and go without a token, so that the address
        // alone decides.
        const Answer answer
            = send("POST", pay, payer.contains(QLatin1String("key")) ? QString() : _tokens.value(payer));
        QCOMPARE(answer.status, pays ? 200 : 404);
        // Checked besides the status, since a refused request could still have changed the order.
        QCOMPARE(paid(orderId), pays);
        // Without the secret the page itself tells nothing either.
        if (!pays)
            QCOMPARE(send("GET", bare).status, 404);
    }

    // Signing out ends the access token at once, not when its lifetime runs out.
    void signingOutEndsTheAccessToken()
    {
        // A session of its own, so that signing out leaves the token in _tokens usable for the
        // last check and for other tests.
        const Answer session = signIn(QStringLiteral("+9647703000002"), QStringLiteral("demo-customer"));
        QCOMPARE(session.status, 200);
        const QString access = session.data().value("access_token").toString();
        const QString refresh = session.data().value("refresh_token").toString();
        // Shows that the token worked before, so the 401 below comes from signing out.
        QCOMPARE(send("GET", QStringLiteral("auth/me/"), access).status, 200);

        QCOMPARE(
            send("POST", QStringLiteral("auth/logout/"), access, { { "refresh_token", refresh } }).status,
            200);
        QCOMPARE(send("GET", QStringLiteral("auth/me/"), access).status, 401);
        // The refresh token has to end too, or it could be exchanged for a new access token.
        QCOMPARE(send("POST", QStringLiteral("auth/refresh/"), {}, { { "refresh_token", refresh } }).status,
                 401);
        // The other session of the same account goes on.
        QCOMPARE(send("GET", QStringLiteral("auth/me/"), _tokens.value("otherCustomer")).status, 200);
    }

    // Wrong passwords slow the next tries by seconds; they never lock the owner out: a
    // short wait after the free tries, and then the right password signs in.
    void wrongPasswordsSlowDownButNeverLockOut()
    {
        // No other test signs in with this number, so the delay it earns here disturbs none of
        // them.
        const QString phone = QString::fromUtf8(demoaccounts::driver.phone);
        for (int attempt = 1; attempt <= 4; ++attempt)
            QCOMPARE(signIn(phone, QStringLiteral("guess-%1").arg(attempt)).status, 400);
        // The right password, yet 429: during the wait a try is turned away whatever its password.
        const Answer waiting = signIn(phone, QString::fromUtf8(demoaccounts::driver.password));
        QCOMPARE(waiting.status, 429);
        QVERIFY(waiting.retryAfter.toInt() > 0);
        QVERIFY(waiting.retryAfter.toInt() <= 5);
        QVERIFY(waiting.json.value("message").toString().startsWith(
            QLatin1String("Too many wrong passwords for this phone number.")));
        // Retry-After counts seconds and qWait() takes milliseconds; the extra 100 keeps the next
        // try clear of the boundary. A value of 5 waits 5100 ms.
        QTest::qWait(waiting.retryAfter.toInt() * 1000 + 100);
        QCOMPARE(signIn(phone, QString::fromUtf8(demoaccounts::driver.password)).status, 200);
        // An account with another phone number signs in without any wait.
        QCOMPARE(signIn(QString::fromUtf8(demoaccounts::orderCompany.phone),
                        QString::fromUtf8(demoaccounts::orderCompany.password))
                     .status,
                 200);
    }

    // An application names its store once; from then on only that store, by its id,
    // sees it. Store names are unique, so a namesake store cannot appear either.
    void driverApplicationsFindTheirStoreById()
    {
        // The 201 shows that the login created the account, so this number, like the founder's
        // below, must not belong to an existing one.
        const Answer applicant = signIn(QStringLiteral("+9647709100001"), QStringLiteral("rider-pass"));
        QCOMPARE(applicant.status, 201);
        const QString token = applicant.data().value("access_token").toString();
        QJsonObject form { { "full_name", "Rider" },
                           { "vehicle_type", "motorcycle" },
                           { "city", "Erbil" },
                           { "national_id", "1990" },
                           { "approval_path", "merchant" },
                           { "preferred_merchant_name", "No Such Store" } };
        const Answer unknown = send("POST", QStringLiteral("driver/applications/me/"), token, form);
        QCOMPARE(unknown.status, 400);
        QCOMPARE(unknown.json.value("errors").toArray().first().toObject().value("field").toString(),
                 QStringLiteral("preferred_merchant_name"));

        // Only the name changes between the two tries, so the earlier 400 was about the store. The
        // lower-case spelling still finds it, and the application then carries the store's id.
        form.insert("preferred_merchant_name", "erbil textiles");
        const Answer submitted = send("POST", QStringLiteral("driver/applications/me/"), token, form);
        QCOMPARE(submitted.status, 201);
        const QJsonObject application = submitted.data().value("application").toObject();
        QCOMPARE(application.value("preferred_merchant_id").toString(), QStringLiteral("s-02"));
        // Looks for the application's id in the list the given merchant gets. A failed request
        // gives an empty list and so false, which is why the merchant who must see it is checked
        // as well as the one who must not.
        const auto seesIt = [&](const QString &account) {
            const Answer list
                = send("GET", QStringLiteral("merchant/driver-applications/"), _tokens.value(account));
            for (const QJsonValue &entry : list.json.value("data").toArray())
                if (entry.toObject().value("id") == application.value("id"))
                    return true;
            return false;
        };
        QVERIFY(seesIt("otherMerchant"));
        QVERIFY(!seesIt("merchant"));

        const Answer founder = signIn(QStringLiteral("+9647709100002"), QStringLiteral("shop-pass"));
        QCOMPARE(founder.status, 201);
        // Other capitals and outer spaces do not make a new name: " Erbil TEXTILES " still
        // collides with the existing store, and the error names the English name field.
        const Answer namesake = send("POST", QStringLiteral("merchant/onboarding/register/"),
                                     founder.data().value("access_token").toString(),
                                     { { "store_name_ar", "متجر جديد" },
                                       { "store_name_en", " Erbil TEXTILES " },
                                       { "support_phone", "+9647709100002" } });
        QCOMPARE(namesake.status, 400);
        QCOMPARE(namesake.json.value("errors").toArray().first().toObject().value("field").toString(),
                 QStringLiteral("store_name_en"));
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated moc source has to be included after the
// class, as the next line does.
KESTOVA_TEST(AccessTest)
#include "access_test.moc"
