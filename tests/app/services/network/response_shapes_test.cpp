/*
 * Checks how answers become lists, maps, pages and field errors, and how a long list is cut in an
 * answer's bytes before decoding. Except for the envelope test, each test is a table: the `_data`
 * slot adds rows and the slot of the same name runs once per row. Bodies for the extractors pass
 * through decodedBody first, and raisedMessage turns an ApiException into text to compare.
 * ErrorBody::parse and boundList take the raw bytes instead. The cutting test decodes both the
 * whole and the bounded body and uses withListCut as its reference. The tests share no state.
 */
#include "services/network/api_exception.h"
#include "services/network/error_body.h"
#include "services/network/response_extraction.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QTest>
#include <algorithm>

using namespace responseextraction;

namespace {

// QJsonDocument::fromJson gives a null document for text it can't parse, which is neither array
// nor object, so broken JSON ends up as a string value too. The extractors then see one of three
// kinds: array, object or string.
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

// The decoded document with the list where extractList finds it cut to its first `most`.
QJsonDocument withListCut(const QJsonDocument &whole, qsizetype most)
{
    const auto cut = [most](const QJsonArray &list) {
        QJsonArray kept;
        for (qsizetype i = 0; i < std::min(most, list.size()); ++i)
            kept.append(list.at(i));
        return kept;
    };
    if (whole.isArray())
        return QJsonDocument(cut(whole.array()));
    QJsonObject top = whole.object();
    if (top.value("data").isArray()) {
        top.insert("data", cut(top.value("data").toArray()));
    } else {
        // toObject returns a copy, so the changed object has to be inserted into `top` again. Its
        // other keys survive: with `results` of five cut to two, a `results_count` of 4 beside it
        // stays 4.
        QJsonObject data = top.value("data").toObject();
        data.insert("results", cut(data.value("results").toArray()));
        top.insert("data", data);
    }
    return QJsonDocument(top);
}

} // namespace

// Qt Test finds the private slots through the meta-object. QFETCH looks a column up by its name
// and type at run time, so a renamed column or a changed type must be changed in both slots of a
// pair.
class ResponseShapesTest : public QObject
{
    Q_OBJECT

private slots:
    // Only three places count as a list: the top level, `data` and `data.results`. An empty
    // `expected` marks a row that must raise, so a valid empty list has to be written as "[]".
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
        // The assignment is inside the lambda, so `result` stays empty when extractList raises.
        // The message is compared before the list, so an unexpected refusal shows its text and not
        // merely a differing array.
        const QString message = raisedMessage([&] { result = extractList(decodedBody(body)); });
        if (expected.isEmpty()) {
            QCOMPARE(message, QStringLiteral("Unexpected list response format"));
        } else {
            QCOMPARE(message, QString());
            QCOMPARE(result, QJsonDocument::fromJson(expected).array());
        }
    }

    // `data` is unwrapped only when it is an object. With any other kind in these rows the whole
    // body is the map: {"data":[1],"x":1} keeps both keys.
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

    // The envelope keeps its outer keys, where extractMap would unwrap this same body to
    // {"sent":3}. Callers that need `success` depend on that difference. An array is refused even
    // when empty.
    void envelopeExtraction()
    {
        const QJsonObject envelope { { "success", true }, { "data", QJsonObject { { "sent", 3 } } } };
        QCOMPARE(extractEnvelopeMap(envelope), envelope);
        QCOMPARE(raisedMessage([] { extractEnvelopeMap(QJsonArray {}); }),
                 QStringLiteral("Unexpected response envelope format"));
    }

    // Pages are more lenient than extractList: `data` without `results`, or `data` that is a
    // string, gives an empty page and no exception. A numeric `next` is read as text, so 2 becomes
    // "2", while null means there is no next page.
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
        // An absent `next` is mapped to "-" so that one string column covers both cases; no row
        // may therefore use "-" as a real value.
        QCOMPARE(page.next.value_or(QStringLiteral("-")), next);
    }

    // Two kinds of failure are kept apart. A body that is neither array nor object raises
    // ApiException; one with the right outer kind but a wrongly typed part inside raises
    // JsonReadError. One bad entry fails the whole page: [{"id":"a"},3] doesn't yield its first
    // record.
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

    // In each row that has field messages, the expected `message` is the first of them, even
    // beside a top-level "Request failed". Without any, the body's own message is used, and
    // "Request failed" stands in when that is empty.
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
        // Empty strings, empty lists, and bare numbers or booleans under a key give no field
        // error. A number counts as text only as a list element or as the message itself, as later
        // rows show.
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
        // Traced: "First" has no field and goes to `detail`; the empty `qty` message is skipped; 7
        // becomes "7" under `detail`; null adds nothing; "Too many" goes to `qty`. Read key by
        // key, that is First, 7, Too many.
        QTest::newRow("errors list: no field means detail, non-objects as text, empty skipped")
            << QByteArray(
                   R"({"errors":[{"message":"First"},{"field":"qty","message":""},7,null,{"field":"qty","message":"Too many"}]})")
            << "First" << QStringList { "detail", "qty" } << QStringList { "First", "7", "Too many" };
        QTest::newRow("errors list empty: falls back to the entries")
            << QByteArray(R"({"errors":[],"name":"Required"})") << "Required" << QStringList { "name" }
            << QStringList { "Required" };
        // `name` occurs at both levels: the messages under `data` are added after the top-level
        // ones and don't replace them, giving "Too long", "Taken". The new key `slug` follows, and
        // the number under `n` is ignored.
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
        // Keys are compared as an ordered list, so fieldErrors has to keep insertion order; a
        // sorted map would put `address` before `zone` and fail. The flattened messages below
        // can't show which key they belong to, so both checks are needed.
        QCOMPARE(parsed->fieldErrors.keys(), fields);
        QStringList all;
        for (const auto &entry : parsed->fieldErrors.entries())
            all += entry.second;
        QCOMPARE(all, messages);
    }

    // parse must give no value here, including for an array whose only element would be a usable
    // error object. The row of 100000 open brackets checks that extreme nesting ends in a plain
    // refusal too.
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

    // A list longer than its bound is cut in the answer's bytes, before decoding: what is
    // decoded is the whole answer with the list's first records only (the rest of the
    // answer kept), and the count is the list's whole length. An answer the decoder would
    // refuse, one that JSON forbids (the decoder then reads it whole, as before), or one
    // whose list cannot be found without decoding, comes back as it was.
    void listsAreBoundedBeforeDecoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("listed"); // -1: given back whole, undecided
        QTest::addColumn<bool>("decodable"); // whether the decoder reads the body itself

        QTest::newRow("array past the bound")
            << QByteArray(R"([{"id":"1"},{"id":"2"},{"id":"3"}])") << 2 << 3 << true;
        QTest::newRow("within the bound") << QByteArray(R"([1,2])") << 2 << 2 << true;
        QTest::newRow("empty list") << QByteArray(" [ ] ") << 2 << 0 << true;
        // A bound of zero still cuts: the list becomes empty while `listed` reports 2.
        QTest::newRow("bound of none") << QByteArray(R"([1,2])") << 0 << 2 << true;
        // The list has three elements: [1, [2] ], {"a":[3,4,5]} and "x]". Commas inside nested
        // values and the bracket inside the string must not be counted. With a bound of 1 only the
        // first stays, and `meta` after the list is kept.
        QTest::newRow("data, meta after it") << QByteArray(
            "{\"data\":[ [1, [2] ],{\"a\":[3,4,5]},\"x]\"],\"meta\":{\"next\":null,\"count\":3}}")
                                             << 1 << 3 << true;
        // The list in `meta` comes first and must not be mistaken for the answer's list. The
        // escaped quote and bracket in the first element don't end the string or the list. The
        // last element writes one character three ways: as a JSON escape, from a C++ escape, and
        // as raw UTF-8 bytes.
        QTest::newRow("data results, blanks and escapes") << QByteArray(
            "{ \"meta\" : {\"n\":[9]} ,\n \"data\" : { \"results\" : [ \"a\\\"]\" , -0.5e+3 ,\ttrue,null,"
            "\"\\u0645\u0645\xd9\x85\" ] , \"results_count\": 4 } }")
                                                          << 2 << 5 << true;
        QTest::newRow("list elsewhere") << QByteArray(R"({"items":[1,2,3]})") << 1 << -1 << true;
        QTest::newRow("data of another kind") << QByteArray(R"({"data":"[1,2,3]"})") << 1 << -1 << true;
        // The key decodes to `data`, but its bytes differ from the plain name, so the list is not
        // found without decoding and the body is left whole.
        QTest::newRow("key written with an escape")
            << QByteArray(R"({"d\u0061ta":[1,2,3]})") << 1 << -1 << true;
        QTest::newRow("key given twice") << QByteArray(R"({"data":[1,2,3],"data":[4]})") << 1 << -1 << true;
        // From here on the flaw lies beyond the first element. Cutting at the bound without
        // scanning the rest would turn [1,2,01] into a valid [1] and hide a broken answer, so
        // boundList has to check everything up to the end of the body.
        QTest::newRow("cut off") << QByteArray(R"([{"id":"1"},{"id":"2"},{"id":)") << 1 << -1 << false;
        QTest::newRow("bad number past the bound") << QByteArray("[1,2,01]") << 1 << -1 << false;
        QTest::newRow("bad word past the bound") << QByteArray("[1,2,nul]") << 1 << -1 << false;
        QTest::newRow("unknown escape past the bound, left to the decoder")
            << QByteArray(R"([1,"\x"])") << 1 << -1 << true;
        QTest::newRow("broken UTF-8 past the bound") << QByteArray("[1,\"\xd9\"]") << 1 << -1 << false;
        // These three bytes would encode U+D800, a surrogate, which UTF-8 doesn't allow although
        // the byte pattern looks well formed.
        QTest::newRow("UTF-8 of a surrogate past the bound")
            << QByteArray("[1,\"\xed\xa0\x80\"]") << 1 << -1 << false;
        QTest::newRow("control character past the bound, left to the decoder")
            << QByteArray("[1,\"a\x01\"]") << 1 << -1 << true;
        QTest::newRow("missing comma past the bound") << QByteArray("[1,2 3]") << 1 << -1 << false;
        QTest::newRow("something after the list") << QByteArray("[1,2,3] x") << 1 << -1 << false;
        // The outer array and 600 inner ones make 601 levels. QJsonDocument still reads that, but
        // boundList gives up on it and hands the body back unchanged.
        QTest::newRow("too deep past the bound")
            << (QByteArray("[1,") + QByteArray(600, '[') + QByteArray(600, ']') + ']') << 1 << -1 << true;
    }

    void listsAreBoundedBeforeDecoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, most);
        QFETCH(int, listed);
        QFETCH(bool, decodable);
        QJsonParseError error;
        const QJsonDocument whole = QJsonDocument::fromJson(body, &error);
        // Pins down what QJsonDocument itself accepts, so a change in the decoder's behaviour
        // shows here, apart from any failure of boundList.
        QCOMPARE(error.error == QJsonParseError::NoError, decodable);

        const BoundedAnswer bounded = boundList(body, most);
        QCOMPARE(bounded.listed, qsizetype(listed));
        // Covers both uncut outcomes: -1 for undecided, which is below any bound used, and a list
        // no longer than the bound. The body must then be the same byte for byte, blanks included.
        if (listed <= most) {
            QCOMPARE(bounded.body, body);
            return;
        }
        QVERIFY(bounded.body.size() < body.size());
        const QJsonDocument read = QJsonDocument::fromJson(bounded.body, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Decoded documents are compared, not bytes, so blanks left around the cut don't matter,
        // while a lost key or a changed value does.
        QCOMPARE(read, withListCut(whole, most));
        // extractList must find the shortened list in the same place. Since `listed` exceeds
        // `most` here, exactly `most` elements remain, with none for a bound of 0.
        QCOMPARE(extractList(read.isArray() ? QJsonValue(read.array()) : QJsonValue(read.object())).size(),
                 qsizetype(most));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
KESTOVA_TEST(ResponseShapesTest)
#include "response_shapes_test.moc"
