/*
 * Drives the AI chat from the provider down to the HTTP request, against a scripted backend. The
 * fixture answers POST ai/chat/ with a success by default, and a test that needs another outcome
 * registers its own reply for that route before sending. Results are compared as one line of text
 * that renders the whole conversation. A notification log takes the same rendering, with " ..."
 * added while the provider loads, so one comparison covers both the messages and the order of the
 * state changes.
 */
#include "apis/ai_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/ai_provider.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

using namespace testsupport;

namespace {

struct Assistant : ServiceBackend
{
    // Registered in the constructor so that a test may send at once. A later on() for the same
    // route replaces this reply, which the failure and answer tests rely on.
    Assistant() { backend.on("POST", "ai/chat/", Reply::json(answer(QStringLiteral("Try these")))); }

    // Builds the envelope the provider reads: the text and the products sit under "data". The
    // default is an empty product list, not a missing one, so the rendered reply ends in "[0]".
    static QJsonObject answer(const QString &text, const QJsonArray &products = {})
    {
        return { { "success", true },
                 { "data", QJsonObject { { "message", text }, { "products", products } } } };
    }

    // A photo of `size` bytes.
    QString photo(qint64 size)
    {
        // The photo lies one folder down, so the later check for the bare name "photo.jpg" also
        // shows that no directory part is sent.
        const QString path = folder.path() + QStringLiteral("/shots/photo.jpg");
        QDir().mkpath(folder.path() + QStringLiteral("/shots"));
        QFile file(path);
        // resize() gives the file its exact length without writing content, since the tests
        // compare sizes and not bytes. qFatal stands in for QVERIFY here, because that macro
        // returns without a value and cannot be used in a function returning a QString.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            qFatal("cannot write the photo");
        return path;
    }

    // "you: Hi | bot: Try these [2]".
    QString conversation() const
    {
        QStringList entries;
        for (const AIChatMessage &each : provider.messages()) {
            QString entry = (each.isUser ? QStringLiteral("you: ") : QStringLiteral("bot: ")) + each.message;
            // The products are optional. A message without a list gets no bracket, while an empty
            // list gives "[0]", so the two cases stay distinguishable in the compared text.
            if (each.products)
                entry += QStringLiteral(" [%1]").arg(each.products->size());
            entries.append(entry);
        }
        return entries.join(QStringLiteral(" | "));
    }

    // The order of these members matters: the provider is built on the api and the log on the
    // provider, and destruction runs in reverse, so the log goes before the provider it reads.
    QTemporaryDir folder;
    AiApi api { client };
    AIProvider provider { api, QStringLiteral("u1") };
    // The lambda holds this, so the fixture has to stay where it was built. It renders the state
    // as it is at the notification, not as it is at the end of the test.
    NotificationLog log { &provider, [this] {
                             return conversation()
                                 + (provider.isLoading() ? QStringLiteral(" ...") : QString());
                         } };
};

} // namespace

class AiServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows set the text against the photo size. Blank text counts as nothing typed, and a
    // question is refused when it has neither text nor photo or when the photo is too large.
    void questions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("photoSize"); // -1: no photo
        QTest::addColumn<QString>("refusal"); // empty: sent
        QTest::addColumn<QStringList>("parts"); // empty: a JSON body

        const QString empty = QStringLiteral("Please type or select an image");
        const QString tooLarge = QStringLiteral("Image is too large (max 5MB)");
        QTest::newRow("nothing") << "" << qint64(-1) << empty << QStringList {};
        QTest::newRow("blanks") << "  \n " << qint64(-1) << empty << QStringList {};
        QTest::newRow("text") << "  Red scarf " << qint64(-1) << "" << QStringList {};
        // Blank text next to a photo is sent without a "message" part, so the image is the sole
        // part expected.
        QTest::newRow("blanks and a photo") << "   " << qint64(10) << "" << QStringList { "image" };
        // The limit is 5 * 1024 * 1024 = 5242880 bytes and is inclusive: this size goes through,
        // and 5242881 in the next row is refused.
        QTest::newRow("photo of exactly 5 MB")
            << "Like this" << qint64(5242880) << "" << QStringList { "message", "image" };
        QTest::newRow("photo one byte larger")
            << "Like this" << qint64(5242881) << tooLarge << QStringList {};
    }

    void questions()
    {
        QFETCH(QString, text);
        QFETCH(qint64, photoSize);
        QFETCH(QString, refusal);
        QFETCH(QStringList, parts);
        Assistant f;
        const std::optional<QString> photo
            = photoSize < 0 ? std::nullopt : std::optional<QString>(f.photo(photoSize));
        // failureOf runs the task and hands back what it threw, or a null pointer on success, so
        // the refused and the sent rows share this one call.
        const std::exception_ptr failure = failureOf(f.provider.sendMessage(photo, text));

        if (!refusal.isEmpty()) {
            try {
                std::rethrow_exception(failure);
            } catch (const ApiException &error) {
                QCOMPARE(error.message(), refusal);
                // A refusal is raised before any request, so it carries neither an HTTP status nor
                // the network flag, although it has the same type as a server error.
                QCOMPARE(error.statusCode(), std::nullopt);
                QVERIFY(!error.isNetworkError());
                QVERIFY(error.fieldErrors().isEmpty());
            } catch (...) {
                QFAIL("expected an ApiException");
            }
            QCOMPARE(f.backend.requestCount(), 0);
            // The question stays, exactly as typed.
            QCOMPARE(f.conversation(), QStringLiteral("you: ") + text);
            // Two notifications are expected: the question appears with loading already up, then
            // loading falls. The error must not leave the provider busy.
            QCOMPARE(f.log.seen(),
                     (QStringList { f.conversation() + QStringLiteral(" ..."), f.conversation() }));
            return;
        }
        QVERIFY(!failure);
        // The conversation keeps the blanks the user typed, while the request below carries the
        // trimmed text. For "  Red scarf " the entry holds the blanks and the JSON body holds "Red
        // scarf".
        QCOMPARE(f.conversation(), QStringLiteral("you: %1 | bot: Try these [0]").arg(text));
        const RecordedRequest request = f.backend.lastRequest();
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer access-1"));
        if (parts.isEmpty()) {
            QCOMPARE(request.jsonObject(), (QJsonObject { { "message", text.trimmed() } }));
        } else {
            // Multipart is used when there is a photo, plain JSON otherwise. The names are
            // compared as a list, so the text part has to come before the image.
            QCOMPARE(request.partNames(), parts);
            QCOMPARE(request.part(QStringLiteral("image"))->fileName, QStringLiteral("photo.jpg"));
            QCOMPARE(request.part(QStringLiteral("image"))->data.size(), photoSize);
            if (parts.contains(QStringLiteral("message")))
                QCOMPARE(request.part(QStringLiteral("message"))->text(), text.trimmed());
        }
    }

    // Calls the api directly, without the provider. The path lies in the temporary folder but no
    // such file was made, so reading fails before a request goes out, and with the standard
    // library's exception, not an ApiException.
    void unreadablePhotoFailsWithTheFileSystemsError()
    {
        Assistant f;
        QVERIFY_THROWS_EXCEPTION(
            std::filesystem::filesystem_error,
            runSync(f.api.sendMessage(f.folder.path() + QStringLiteral("/none.jpg"), QStringLiteral("Hi"))));
        QCOMPARE(f.backend.requestCount(), 0);
    }

    void failures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("message"); // "*..." : starts with the rest
        QTest::addColumn<int>("status"); // 0: none
        QTest::addColumn<bool>("network");

        const QString dailyLimit
            = QStringLiteral("لقد وصلت إلى الحد اليومي من الطلبات (10). يرجى المحاولة غداً.");
        // Both messages are present in this body, and the inner data.message wins over the outer
        // one. The next rows go down the same ladder: a null inner message gives way to the outer
        // one, and an empty or absent one to the built-in daily limit text.
        QTest::newRow("429 with data.message")
            << Reply::jsonText(R"({"data":{"message":"Limit reached"},"message":"outer"})", 429)
            << "Limit reached" << 429 << false;
        QTest::newRow("429 with a message")
            << Reply::jsonText(R"({"data":{"message":null},"message":"Come back tomorrow"})", 429)
            << "Come back tomorrow" << 429 << false;
        QTest::newRow("429 with an empty message")
            << Reply::jsonText(R"({"message":""})", 429) << dailyLimit << 429 << false;
        QTest::newRow("429 without a body") << Reply::empty(429) << dailyLimit << 429 << false;
        // For a 401 the server's own "Token expired" is replaced by a fixed text, unlike the 400
        // and 500 rows, where the server's words are passed on.
        QTest::newRow("401") << Reply::error(401, QStringLiteral("Token expired"))
                             << "Authentication credentials were not provided." << 401 << false;
        QTest::newRow("500 with a message")
            << Reply::jsonText(R"({"message":"Model offline"})", 500) << "Model offline" << 500 << false;
        QTest::newRow("400 with a detail")
            << Reply::error(400, QStringLiteral("Unsupported image")) << "Unsupported image" << 400 << false;
        // The star limits the comparison to the start of the message, so whatever follows the
        // status is left open.
        QTest::newRow("502 page") << Reply::bytes("<html>", "text/html", 502)
                                  << "*Request failed with HTTP 502" << 502 << false;
        // These two answers arrive with a success status but are no JSON object. The error
        // therefore has no status code, shown as 0, and does not count as a network failure.
        QTest::newRow("list answer") << Reply::json(QJsonArray { 1 }) << "Unexpected response format" << 0
                                     << false;
        QTest::newRow("text answer") << Reply::bytes("ok", "text/plain") << "Unexpected response format" << 0
                                     << false;
        QTest::newRow("connection dropped") << Reply::drop() << "*" << 0 << true;
    }

    void failures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(bool, network);
        Assistant f;
        // Replaces the success reply the fixture's constructor registered for this route.
        f.backend.on("POST", "ai/chat/", reply);
        try {
            runSync(f.provider.sendMessage(std::nullopt, QStringLiteral("Hi")));
            QFAIL("expected a failure");
        } catch (const ApiException &error) {
            if (message.startsWith(u'*'))
                QVERIFY2(error.message().startsWith(message.mid(1)), qPrintable(error.message()));
            else
                QCOMPARE(error.message(), message);
            QCOMPARE(error.statusCode().value_or(0), status);
            QCOMPARE(error.isNetworkError(), network);
            QCOMPARE(error.isUnauthorized(), status == 401);
            QVERIFY(error.fieldErrors().isEmpty());
        }
        // The failed question stays in the conversation with no reply after it, and loading is
        // lowered although the task ended in an exception.
        QCOMPARE(f.conversation(), QStringLiteral("you: Hi"));
        QVERIFY(!f.provider.isLoading());
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("conversation"); // empty: the answer fails to read

        // Absent data reads as an empty message and an empty list, not as an error. The two blanks
        // before "[0]" are those around the empty text.
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << "you: Hi | bot:  [0]";
        QTest::newRow("null data") << QByteArray(R"({"data":null})") << "you: Hi | bot:  [0]";
        QTest::newRow("null products") << QByteArray(R"({"data":{"message":"None found","products":null}})")
                                       << "you: Hi | bot: None found [0]";
        QTest::newRow("data not an object") << QByteArray(R"({"data":"oops"})") << "";
        QTest::newRow("products not a list") << QByteArray(R"({"data":{"products":{"id":"p1"}}})") << "";
        // One bad entry rejects the whole answer: the 7 makes it fail even though the product
        // before it is well formed.
        QTest::newRow("product not an object")
            << QByteArray(R"({"data":{"products":[{"id":"p1"},7]}})") << "";
    }

    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, conversation);
        Assistant f;
        f.backend.on("POST", "ai/chat/", Reply::jsonText(body));
        const std::exception_ptr failure
            = failureOf(f.provider.sendMessage(std::nullopt, QStringLiteral("Hi")));
        // An empty expected conversation marks a row that must fail; in such a row the question
        // alone remains.
        QCOMPARE(bool(failure), conversation.isEmpty());
        QCOMPARE(f.conversation(), conversation.isEmpty() ? QStringLiteral("you: Hi") : conversation);
        QVERIFY(!f.provider.isLoading());
    }

    // Checks how gaps in the product data are filled. readAnswer is static, so neither a fixture
    // nor a request is needed.
    void suggestedProductsAreCompleted()
    {
        const QJsonArray products {
            QJsonObject {
                { "slug", "scarf" },
                { "current_price_minor", 25000 },
                { "merchant", QJsonObject { { "name", "Nour Textiles" }, { "store_name_en", "old" } } } },
            QJsonObject {
                { "slug", "shirt" },
                { "base_price_minor", 30000 },
                { "current_price_minor", 27000 },
                { "merchant", QJsonObject { { "name", QJsonValue::Null }, { "store_name_en", "Kept" } } } },
        };
        const AIChatMessage reply
            = AIProvider::readAnswer(Assistant::answer(QStringLiteral("Found two"), products));
        QVERIFY(!reply.isUser);
        QCOMPARE(reply.message, QStringLiteral("Found two"));
        QCOMPARE(reply.products->size(), 2);
        const ProductSummary &scarf = reply.products->at(0);
        // The scarf came without a base price and takes its current price, 25000. The shirt
        // brought its own base price and keeps 30000, not 27000.
        QCOMPARE(scarf.basePriceMinor, 25000);
        QCOMPARE(scarf.merchant.storeNameAr, QStringLiteral("Nour Textiles"));
        QCOMPARE(scarf.merchant.storeNameKu, QStringLiteral("Nour Textiles"));
        // The merchant's name fills the three store names and even overrides the "old" that was
        // sent. For the shirt the name is null, so "Kept" survives.
        QCOMPARE(scarf.merchant.storeNameEn, QStringLiteral("Nour Textiles"));
        const ProductSummary &shirt = reply.products->at(1);
        QCOMPARE(shirt.basePriceMinor, 30000);
        QCOMPARE(shirt.merchant.storeNameEn, QStringLiteral("Kept"));
    }

    // An answer to the earlier user's question never joins the next user's conversation.
    void answerAfterAUserChangeIsDropped()
    {
        Assistant f;
        f.backend.hold("POST", "ai/chat/");
        auto asking = f.provider.sendMessage(std::nullopt, QStringLiteral("Hi"));
        // The user may change only once the question has reached the server; otherwise there would
        // be no answer on its way to drop.
        QVERIFY(f.backend.waitForRequests(1));
        f.provider.updateUser(QStringLiteral("u2"));
        QCOMPARE(f.conversation(), QString());
        QVERIFY(!f.provider.isLoading());
        // Cleared before the release, so the count of 0 at the end covers just the late answer.
        f.log.clear();
        f.backend.release("POST", "ai/chat/");
        // The task of the dropped question still ends normally: runSync would throw here if it
        // failed.
        runSync(std::move(asking));
        QCOMPARE(f.conversation(), QString());
        QCOMPARE(f.log.count(), 0);
    }

    void sameUserKeepsTheConversation()
    {
        Assistant f;
        runSync(f.provider.sendMessage(std::nullopt, QStringLiteral("Hi")));
        f.log.clear();
        f.provider.updateUser(QStringLiteral("u1"));
        QCOMPARE(f.conversation(), QStringLiteral("you: Hi | bot: Try these [0]"));
        QCOMPARE(f.log.count(), 0);

        f.provider.updateUser(std::nullopt);
        QCOMPARE(f.conversation(), QString());
        QCOMPARE(f.provider.userId(), std::nullopt);
        f.provider.clearMessages();
        // Two notifications since the log was cleared: signing out and clearMessages count, the
        // latter although the conversation was empty by then, while the update to the same user
        // added none.
        QCOMPARE(f.log.count(), 2);
    }
};

// A Q_OBJECT class declared in a .cpp file needs its .moc file included after it, or its
// meta-object functions are missing at link time.
KESTOVA_TEST(AiServiceTest)
#include "ai_service_test.moc"
