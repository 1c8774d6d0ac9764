#include "services/network/api_exception.h"
#include "services/network/error_body.h"
#include "services/network/response_extraction.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QTest>

using namespace responseextraction;

namespace {

QJsonValue decodedBody(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return QJsonValue(QString::fromUtf8(text)); // bare texts stand for a decoded non-JSON body
}

// "" when no ApiException was raised, else its message.
template<typename Function> QString raisedMessage(Function function)
{
    try {
        function();
    } catch (const ApiException &error) {
        return error.message();
    }
    return QString();
}

} // namespace

class ResponseShapesTest : public QObject
{
    Q_OBJECT

private slots:
    void listExtraction_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected"); // empty: raises
        QTest::newRow("array") << QByteArray("[1,{\"a\":2}]") << QByteArray("[1,{\"a\":2}]");
        QTest::newRow("data array") << QByteArray(R"({"data":[3],"meta":{}})") << QByteArray("[3]");
        QTest::newRow("data results") << QByteArray(R"({"data":{"results":[4,5]}})") << QByteArray("[4,5]");
        QTest::newRow("empty results") << QByteArray(R"({"data":{"results":[]}})") << QByteArray("[]");
        QTest::newRow("top-level results") << QByteArray(R"({"results":[1]})") << QByteArray();
        QTest::newRow("data object without results")
            << QByteArray(R"({"data":{"items":[1]}})") << QByteArray();
        QTest::newRow("results not a list") << QByteArray(R"({"data":{"results":{}}})") << QByteArray();
        QTest::newRow("object") << QByteArray(R"({"a":1})") << QByteArray();
        QTest::newRow("text") << QByteArray("oops") << QByteArray();
    }

    void listExtraction()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QJsonArray result;
        const QString message = raisedMessage([&] { result = extractList(decodedBody(body)); });
        if (expected.isEmpty()) {
            QCOMPARE(message, QStringLiteral("Unexpected list response format"));
        } else {
            QCOMPARE(message, QString());
            QCOMPARE(result, QJsonDocument::fromJson(expected).array());
        }
    }

    void mapExtraction_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected"); // empty: raises
        QTest::newRow("data object") << QByteArray(R"({"data":{"id":"1"},"success":true})")
                                     << QByteArray(R"({"id":"1"})");
        QTest::newRow("bare object") << QByteArray(R"({"id":"2"})") << QByteArray(R"({"id":"2"})");
        QTest::newRow("data array gives the whole body")
            << QByteArray(R"({"data":[1],"x":1})") << QByteArray(R"({"data":[1],"x":1})");
        QTest::newRow("data text gives the whole body")
            << QByteArray(R"({"data":"t"})") << QByteArray(R"({"data":"t"})");
        QTest::newRow("array") << QByteArray("[1]") << QByteArray();
        QTest::newRow("text") << QByteArray("oops") << QByteArray();
    }

    void mapExtraction()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QJsonObject result;
        const QString message = raisedMessage([&] { result = extractMap(decodedBody(body)); });
        if (expected.isEmpty()) {
            QCOMPARE(message, QStringLiteral("Unexpected map response format"));
        } else {
            QCOMPARE(message, QString());
            QCOMPARE(result, QJsonDocument::fromJson(expected).object());
        }
    }

    void envelopeExtraction()
    {
        const QJsonObject envelope { { "success", true }, { "data", QJsonObject { { "sent", 3 } } } };
        QCOMPARE(extractEnvelopeMap(envelope), envelope);
        QCOMPARE(raisedMessage([] { extractEnvelopeMap(QJsonArray {}); }),
                 QStringLiteral("Unexpected response envelope format"));
    }

    void pageExtraction_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("next"); // "-" for none
        QTest::newRow("array") << QByteArray(R"([{"id":"a"},{"id":"b"}])") << QStringList { "a", "b" } << "-";
        QTest::newRow("data results and next") << QByteArray(
            "{\"data\":{\"results\":[{\"id\":\"a\"}]},\"meta\":{\"next\":\"http://h/api/v1/p/?page=2\"}}")
                                               << QStringList { "a" } << "http://h/api/v1/p/?page=2";
        QTest::newRow("data array, no meta")
            << QByteArray(R"({"data":[{"id":"c"}]})") << QStringList { "c" } << "-";
        QTest::newRow("results absent: empty page")
            << QByteArray(R"({"data":{},"meta":{"next":null}})") << QStringList {} << "-";
        QTest::newRow("data of another kind: no entries")
            << QByteArray(R"({"data":"x","meta":{"next":2}})") << QStringList {} << "2";
    }

    void pageExtraction()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QFETCH(QString, next);
        const ApiListResult<QJsonObject> page = extractPage(decodedBody(body));
        QStringList read;
        for (const QJsonObject &entry : page.items)
            read.append(entry.value("id").toString());
        QCOMPARE(read, ids);
        QCOMPARE(page.next.value_or(QStringLiteral("-")), next);
    }

    void pageOfTheWrongShape_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("apiException"); // else JsonReadError
        QTest::newRow("text") << QByteArray("oops") << true;
        QTest::newRow("meta not an object") << QByteArray(R"({"data":[],"meta":[1]})") << false;
        QTest::newRow("results not a list") << QByteArray(R"({"data":{"results":{"a":1}}})") << false;
        QTest::newRow("entry not an object") << QByteArray(R"({"data":[{"id":"a"},3]})") << false;
        QTest::newRow("array entry not an object") << QByteArray(R"([null])") << false;
    }

    void pageOfTheWrongShape()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, apiException);
        if (apiException) {
            QCOMPARE(raisedMessage([&] { extractPage(decodedBody(body)); }),
                     QStringLiteral("Unexpected paginated response format"));
        } else {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, extractPage(decodedBody(body)));
        }
    }

    void errorBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("fields"); // keys in order
        QTest::addColumn<QStringList>("messages"); // every message, key by key

        QTest::newRow("message only") << QByteArray(R"({"message":"Out of stock"})") << "Out of stock"
                                      << QStringList {} << QStringList {};
        QTest::newRow("errors list beside the generic message") << QByteArray(
            R"({"message":"Request failed","errors":[{"field":"phone_number","message":"Invalid phone"}]})")
                                                                << "Invalid phone"
                                                                << QStringList { "phone_number" }
                                                                << QStringList { "Invalid phone" };
        QTest::newRow("detail only") << QByteArray(
            R"({"detail":"Authentication credentials were not provided."})")
                                     << "Authentication credentials were not provided."
                                     << QStringList { "detail" }
                                     << QStringList { "Authentication credentials were not provided." };
        QTest::newRow("empty message, nothing usable")
            << QByteArray(R"({"message":"","success":false,"count":3,"x":"","y":[]})") << "Request failed"
            << QStringList {} << QStringList {};
        QTest::newRow("field list, success ignored")
            << QByteArray(R"({"email":["Enter a valid email."],"success":false})") << "Enter a valid email."
            << QStringList { "email" } << QStringList { "Enter a valid email." };
        // The server's order decides the message, not the alphabet.
        QTest::newRow("two fields in server order")
            << QByteArray(R"({"zone":["Zone is required."],"address":["Address is too short."]})")
            << "Zone is required." << QStringList { "zone", "address" }
            << QStringList { "Zone is required.", "Address is too short." };
        QTest::newRow("errors list: no field means detail, non-objects as text, empty skipped")
            << QByteArray(
                   R"({"errors":[{"message":"First"},{"field":"qty","message":""},7,null,{"field":"qty","message":"Too many"}]})")
            << "First" << QStringList { "detail", "qty" } << QStringList { "First", "7", "Too many" };
        QTest::newRow("errors list empty: falls back to the entries")
            << QByteArray(R"({"errors":[],"name":"Required"})") << "Required" << QStringList { "name" }
            << QStringList { "Required" };
        QTest::newRow("data object entries appended") << QByteArray(
            R"({"message":"Request failed","name":["Too long"],"data":{"name":["Taken"],"slug":"Bad slug","n":1}})")
                                                      << "Too long" << QStringList { "name", "slug" }
                                                      << QStringList { "Too long", "Taken", "Bad slug" };
        QTest::newRow("message as a number")
            << QByteArray(R"({"message":42})") << "42" << QStringList {} << QStringList {};
        QTest::newRow("list elements in text form")
            << QByteArray(R"({"limits":[1,2.5,true,{"a":1}]})") << "1" << QStringList { "limits" }
            << QStringList { "1", "2.5", "true", "{\"a\":1}" };
    }

    void errorBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, messages);
        const std::optional<ErrorBody> parsed = ErrorBody::parse(body);
        QVERIFY(parsed);
        QCOMPARE(parsed->message, message);
        QCOMPARE(parsed->fieldErrors.keys(), fields);
        QStringList all;
        for (const auto &entry : parsed->fieldErrors.entries())
            all += entry.second;
        QCOMPARE(all, messages);
    }

    void errorBodyThatIsNotAnObject_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain text") << QByteArray("<html>Bad Gateway</html>");
        QTest::newRow("array") << QByteArray(R"([{"message":"x"}])");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("broken") << QByteArray(R"({"message":)");
        QTest::newRow("nested too deep") << QByteArray(100000, '[');
    }

    void errorBodyThatIsNotAnObject()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!ErrorBody::parse(body));
    }
};

KESTOVA_TEST(ResponseShapesTest)
#include "response_shapes_test.moc"
