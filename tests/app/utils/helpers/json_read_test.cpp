/*
 * Pins down how JSON answers are turned into typed fields: the scalar forms with their defaults,
 * money, media addresses, nested records, dates, key fallbacks, kept objects and the choice of
 * language. Most cases are a table whose rows hold a raw JSON literal, which is parsed into a
 * small object and read under the key "v" by several forms side by side, so that one row shows
 * where they differ. Nested reads go through small record types that call one another's
 * `fromJson`, and a failure surfaces as a JsonReadError carrying the key path. Media and
 * shared-record cases also depend on the current backend, which AppConfig::Scope changes for one
 * block.
 */
#include "build_config.h"
#include "fixtures/json_fixture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/config/app_config.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/kept_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <optional>

namespace {

// {"v": <literal>}, or {} when the literal is empty (the key absent).
QJsonObject withValue(const QByteArray &literal)
{
    // The literal is pasted in as raw JSON, so a text row has to bring its own quotes: 12 makes a
    // number, while "12" with the quotes makes a text.
    return literal.isEmpty() ? QJsonObject() : parse("{\"v\": " + literal + "}");
}

// Asks for the origin at each call and keeps nothing, so an expected address is built from the
// backend in force at that moment.
QString apiOrigin()
{
    return AppConfig::apiOriginUri().toString();
}

// A small record tree to exercise the nesting forms and the key paths of failures.
struct Leaf
{
    QString name;
    static Leaf fromJson(const QJsonObject &json) { return { JsonRead::text(json, "name") }; }
};

// Holds one member for each nesting form: a required record, an optional one, a list and a raw
// object. The members are read in order and the first failure throws, so an object with two broken
// members reports the earlier one.
struct Node
{
    QString id;
    Leaf leaf;
    std::optional<Leaf> optionalLeaf;
    QList<Leaf> leaves;
    QJsonObject payload;

    static Node fromJson(const QJsonObject &json)
    {
        Node node;
        node.id = JsonRead::text(json, "id");
        node.leaf = JsonRead::record<Leaf>(json, "leaf");
        node.optionalLeaf = JsonRead::recordOrNone<Leaf>(json, "optional_leaf");
        node.leaves = JsonRead::list<Leaf>(json, "leaves");
        node.payload = JsonRead::object(json, "payload");
        return node;
    }
};

// The logo is resolved to a full address while the record is read, so a Store that is kept and
// reused carries the backend of its first read with it.
struct Store
{
    QString id;
    QString name;
    QString logo;

    static Store fromJson(const QJsonObject &json)
    {
        return { JsonRead::text(json, "id"), JsonRead::text(json, "name"), JsonRead::media(json, "logo") };
    }
};

// Reads Node through the strict list, the optional record and the tolerant list. The same broken
// input can thus be placed under "nodes", "single" or "loose" to compare how each treats it.
struct Root
{
    QList<Node> nodes;
    std::optional<Node> single;
    QList<Node> loose;

    static Root fromJson(const QJsonObject &json)
    {
        Root root;
        root.nodes = JsonRead::list<Node>(json, "nodes");
        root.single = JsonRead::recordOrNone<Node>(json, "single");
        root.loose = JsonRead::listOrEmpty<Node>(json, "loose");
        return root;
    }
};

// A JSON object or list is a single pointer to its storage: two handles on the same
// storage hold the same pointer, a copy made member by member another.
template<class Container> const void *jsonStorageOf(const Container &container)
{
    // Guards the copy below: if a Qt release changed the layout to more than one pointer, the
    // build would stop here instead of the test comparing part of an object.
    static_assert(sizeof(Container) == sizeof(void *));
    const void *storage = nullptr;
    // Copying the bytes reads the private pointer without an aliasing cast. The result serves as
    // an identity to compare and is not followed; it can be null for a container that has no
    // storage yet.
    std::memcpy(&storage, &container, sizeof storage);
    return storage;
}

// The storage of every object and list in the tree under `value`, itself included.
void collectJsonStorage(const QJsonValue &value, QList<const void *> &storage)
{
    // Walks the tree depth first and records containers only. Texts, numbers and flags add
    // nothing, so shared text buffers are outside what this can detect. For {"a": [1, {}]} it
    // appends the outer object, the list and the inner object, in that order.
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        storage.append(jsonStorageOf(object));
        for (const QJsonValue &member : object)
            collectJsonStorage(member, storage);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        storage.append(jsonStorageOf(array));
        for (const QJsonValue &element : array)
            collectJsonStorage(element, storage);
    }
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QDateTime>)

class JsonReadTest : public QObject
{
    Q_OBJECT

private slots:
    // The `text` column is the result with "dflt" as the default, `textOrNone` the result of the
    // form without one. The two differ just for absent and null, which shows that an empty text
    // counts as a value and doesn't bring in the default.
    void textForms_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("textOrNone");

        const auto some = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
        QTest::newRow("absent") << QByteArray() << "dflt" << std::optional<QString>();
        QTest::newRow("null") << QByteArray("null") << "dflt" << std::optional<QString>();
        QTest::newRow("empty text is not absent") << QByteArray("\"\"") << "" << some("");
        QTest::newRow("text") << QByteArray("\"Erbil \\u0647\"") << "Erbil \u0647" << some("Erbil \u0647");
        QTest::newRow("integer") << QByteArray("42") << "42" << some("42");
        QTest::newRow("negative integer") << QByteArray("-7") << "-7" << some("-7");
        // An id sent as 12.0 has to give the same text as one sent as 12, or the two would not
        // compare equal.
        QTest::newRow("integral real has no .0") << QByteArray("12.0") << "12" << some("12");
        QTest::newRow("negative zero") << QByteArray("-0.0") << "0" << some("0");
        // The value is 2^53 + 1. Read through a double it would come out as 9007199254740992,
        // which would be a different id.
        QTest::newRow("beyond 2^53 stays exact")
            << QByteArray("9007199254740993") << "9007199254740993" << some("9007199254740993");
        QTest::newRow("real") << QByteArray("2.5") << "2.5" << some("2.5");
        QTest::newRow("shortest round trip") << QByteArray("0.1") << "0.1" << some("0.1");
        // The text is made from the parsed number, not copied from the answer: the exponent comes
        // back with at least two digits, so 1.5e-7 turns into 1.5e-07.
        QTest::newRow("small real") << QByteArray("1.5e-7") << "1.5e-07" << some("1.5e-07");
        QTest::newRow("huge real") << QByteArray("1e300") << "1e+300" << some("1e+300");
        QTest::newRow("true") << QByteArray("true") << "true" << some("true");
        QTest::newRow("false") << QByteArray("false") << "false" << some("false");
        // Containers are written back as compact JSON, so the blank after the comma is lost.
        QTest::newRow("list") << QByteArray("[1, \"a\"]") << "[1,\"a\"]" << some("[1,\"a\"]");
        QTest::newRow("object") << QByteArray("{\"a\": 1}") << "{\"a\":1}" << some("{\"a\":1}");
    }

    void textForms()
    {
        QFETCH(QByteArray, literal);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, textOrNone);
        const QJsonObject json = withValue(literal);
        QCOMPARE(JsonRead::text(json, "v", QStringLiteral("dflt")), text);
        QCOMPARE(JsonRead::textOrNone(json, "v"), textOrNone);
        // Without a stated default, absent and null give the empty text.
        QCOMPARE(JsonRead::text(json, "v"), textOrNone.value_or(QString()));
        // Keys match exactly.
        QCOMPARE(JsonRead::text(json, "V", QStringLiteral("dflt")), QStringLiteral("dflt"));
    }

    // Four forms read the same literal. `integer` falls back to 0, `notZero` to the 200 passed by
    // the test, also when the value reads as 0. `optional` is none just for absent and null, while
    // `whole` is none for unreadable values too.
    void integerForms_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<qint64>("notZero");
        QTest::addColumn<std::optional<qint64>>("optional");
        QTest::addColumn<std::optional<qint64>>("whole");

        using O = std::optional<qint64>;
        QTest::newRow("absent") << QByteArray() << qint64(0) << qint64(200) << O() << O();
        QTest::newRow("null") << QByteArray("null") << qint64(0) << qint64(200) << O() << O();
        QTest::newRow("integer") << QByteArray("1500") << qint64(1500) << qint64(1500) << O(1500) << O(1500);
        QTest::newRow("real truncates") << QByteArray("4.7") << qint64(4) << qint64(4) << O(4) << O(4);
        QTest::newRow("negative real truncates toward zero")
            << QByteArray("-2.5") << qint64(-2) << qint64(-2) << O(-2) << O(-2);
        QTest::newRow("text integer")
            << QByteArray("\"1500\"") << qint64(1500) << qint64(1500) << O(1500) << O(1500);
        // Text with a fraction is accepted and cut toward zero like a real number, so "1500.9"
        // gives 1500 and not 1501.
        QTest::newRow("text decimal")
            << QByteArray("\"1500.9\"") << qint64(1500) << qint64(1500) << O(1500) << O(1500);
        QTest::newRow("text negative decimal")
            << QByteArray("\"-3.7\"") << qint64(-3) << qint64(-3) << O(-3) << O(-3);
        // This row separates the forms: unreadable text gives 0, then the fallback 200, then a
        // present 0, and finally none. A caller that must tell "abc" from a real 0 needs the last
        // form.
        QTest::newRow("letters") << QByteArray("\"abc\"") << qint64(0) << qint64(200) << O(0) << O();
        // A real 0 is kept by `wholeNumber` but replaced by `integerNotZero`, which can't tell it
        // from a missing value.
        QTest::newRow("zero") << QByteArray("0") << qint64(0) << qint64(200) << O(0) << O(0);
        QTest::newRow("negative stands") << QByteArray("-5") << qint64(-5) << qint64(-5) << O(-5) << O(-5);
        QTest::newRow("flag") << QByteArray("true") << qint64(0) << qint64(200) << O(0) << O();
        // A list with a single number is not unwrapped; it counts as unreadable, just like
        // letters.
        QTest::newRow("list") << QByteArray("[3]") << qint64(0) << qint64(200) << O(0) << O();
        QTest::newRow("object") << QByteArray("{\"a\": 3}") << qint64(0) << qint64(200) << O(0) << O();
    }

    void integerForms()
    {
        QFETCH(QByteArray, literal);
        QFETCH(qint64, integer);
        QFETCH(qint64, notZero);
        QFETCH(std::optional<qint64>, optional);
        QFETCH(std::optional<qint64>, whole);
        const QJsonObject json = withValue(literal);
        QCOMPARE(JsonRead::integer(json, "v"), integer);
        // The 200 has to match the `notZero` column of the table, where it marks the rows that
        // fall back.
        QCOMPARE(JsonRead::integerNotZero(json, "v", 200), notZero);
        QCOMPARE(JsonRead::optionalInteger(json, "v"), optional);
        QCOMPARE(JsonRead::wholeNumber(json, "v"), whole);
    }

    // An amount of money that is not a finite whole number in range is a broken answer,
    // never an amount of 0; below zero only where the field may be (a balance).
    void moneyForms_data()
    {
        // In both columns an empty optional means that the read throws, not that the value is
        // missing.
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<std::optional<qint64>>("money"); // none: refused
        QTest::addColumn<std::optional<qint64>>("signedMoney");

        using O = std::optional<qint64>;
        // A missing amount is 0 and not an error here. Only `optionalMoney`, checked apart from
        // the others at the end of the test, keeps missing and 0 distinct.
        QTest::newRow("absent") << QByteArray() << O(0) << O(0);
        QTest::newRow("null") << QByteArray("null") << O(0) << O(0);
        QTest::newRow("whole") << QByteArray("1500") << O(1500) << O(1500);
        QTest::newRow("whole as a real") << QByteArray("1500.0") << O(1500) << O(1500);
        QTest::newRow("text of digits") << QByteArray("\" 1500 \"") << O(1500) << O(1500);
        QTest::newRow("text of a whole real") << QByteArray("\"1500.0\"") << O(1500) << O(1500);
        QTest::newRow("zero") << QByteArray("0") << O(0) << O(0);
        // The limit itself is allowed and the next whole number, 1000000000000001, is refused
        // further down. Both are below 2^53, so the border stays exact even for a value held as a
        // double.
        QTest::newRow("the largest") << QByteArray("1000000000000000") << O(JsonRead::kLargestAmount)
                                     << O(JsonRead::kLargestAmount);
        // The sign is the one thing that separates the two forms: -2500 is refused as `money` and
        // accepted as `signedMoney`. A negative number outside the range, such as -1e308, is
        // refused by both.
        QTest::newRow("negative") << QByteArray("-2500") << O() << O(-2500);
        QTest::newRow("negative text") << QByteArray("\"-2500\"") << O() << O(-2500);
        QTest::newRow("past the largest") << QByteArray("1000000000000001") << O() << O();
        QTest::newRow("1e308") << QByteArray("1e308") << O() << O();
        QTest::newRow("-1e308") << QByteArray("-1e308") << O() << O();
        QTest::newRow("past 64 bits") << QByteArray("99999999999999999999") << O() << O();
        // Unlike `integer`, which cuts 4.7 to 4, money refuses a fraction, since cutting it would
        // silently change the amount.
        QTest::newRow("a fraction") << QByteArray("1500.5") << O() << O();
        QTest::newRow("text NaN") << QByteArray("\"NaN\"") << O() << O();
        QTest::newRow("text Infinity") << QByteArray("\"Infinity\"") << O() << O();
        QTest::newRow("text 1e308") << QByteArray("\"1e308\"") << O() << O();
        QTest::newRow("letters") << QByteArray("\"abc\"") << O() << O();
        QTest::newRow("empty text") << QByteArray("\"\"") << O() << O();
        QTest::newRow("flag") << QByteArray("true") << O() << O();
        QTest::newRow("list") << QByteArray("[3]") << O() << O();
        QTest::newRow("object") << QByteArray("{\"a\": 3}") << O() << O();
    }

    void moneyForms()
    {
        QFETCH(QByteArray, literal);
        QFETCH(std::optional<qint64>, money);
        QFETCH(std::optional<qint64>, signedMoney);
        const QJsonObject json = withValue(literal);
        QStringList namedKeys;
        // Runs one form and turns a refusal into none, so that it can be compared with the table.
        // The key path of each refusal is set aside and checked after both reads. Only
        // JsonReadError is caught; an exception of another type would escape and fail the test.
        const auto read = [&](qint64 (*form)(const QJsonObject &, const char *)) -> std::optional<qint64> {
            try {
                return form(json, "v");
            } catch (const JsonReadError &error) {
                namedKeys.append(error.keyPath());
                return std::nullopt;
            }
        };
        QCOMPARE(read(&JsonRead::money), money);
        QCOMPARE(read(&JsonRead::signedMoney), signedMoney);
        // The list holds no entry when both forms accept the value, one for -2500, where only
        // `money` refuses, and two for letters.
        for (const QString &key : std::as_const(namedKeys))
            QCOMPARE(key, QStringLiteral("v"));
        // Absent and null are the rows where `optionalMoney` departs from `money`: it gives none
        // instead of 0. For other literals the `money` column serves as the expected result.
        if (!literal.isEmpty() && literal != "null") {
            std::optional<qint64> optional;
            try {
                optional = JsonRead::optionalMoney(json, "v");
            } catch (const JsonReadError &) { }
            // A refusal leaves `optional` empty, which equals the empty `money` of that row, so
            // refused and accepted literals go through the same comparison.
            QCOMPARE(optional, money);
        } else {
            QCOMPARE(JsonRead::optionalMoney(json, "v"), std::nullopt);
        }
    }

    // The strict form takes numbers alone. The text "3" throws here, although `optionalInteger`
    // would read such a text, and a flag or list throws instead of giving 0. Absent and null are
    // still none, and 3.9 is still cut to 3.
    void strictOptionalInteger_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<std::optional<qint64>>("expected");

        using O = std::optional<qint64>;
        QTest::newRow("absent") << QByteArray() << false << O();
        QTest::newRow("null") << QByteArray("null") << false << O();
        QTest::newRow("number truncates") << QByteArray("3.9") << false << O(3);
        QTest::newRow("zero") << QByteArray("0") << false << O(0);
        QTest::newRow("text of digits") << QByteArray("\"3\"") << true << O();
        QTest::newRow("flag") << QByteArray("true") << true << O();
        QTest::newRow("list") << QByteArray("[3]") << true << O();
        QTest::newRow("object") << QByteArray("{}") << true << O();
    }

    void strictOptionalInteger()
    {
        QFETCH(QByteArray, literal);
        QFETCH(bool, fails);
        QFETCH(std::optional<qint64>, expected);
        const QJsonObject json = withValue(literal);
        if (fails) {
            try {
                JsonRead::strictOptionalInteger(json, "v");
                // QFAIL marks the failure and leaves the slot, so a value wrongly accepted can't
                // slip past the key path check below.
                QFAIL("a value that is not a number was accepted");
            } catch (const JsonReadError &error) {
                QCOMPARE(error.keyPath(), QStringLiteral("v"));
            }
        } else {
            QCOMPARE(JsonRead::strictOptionalInteger(json, "v"), expected);
        }
    }

    // `real` folds missing and unreadable values into 0.0, while `number` gives none for them. The
    // text "north" thus reads as 0.0 in one and as no value in the other; a caller for whom 0.0 is
    // a valid reading needs `number`.
    void realForms_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<double>("real");
        QTest::addColumn<std::optional<double>>("number");

        using O = std::optional<double>;
        QTest::newRow("absent") << QByteArray() << 0.0 << O();
        QTest::newRow("null") << QByteArray("null") << 0.0 << O();
        QTest::newRow("integer") << QByteArray("3") << 3.0 << O(3.0);
        QTest::newRow("real") << QByteArray("4.5") << 4.5 << O(4.5);
        QTest::newRow("text real") << QByteArray("\"33.3\"") << 33.3 << O(33.3);
        QTest::newRow("text letters") << QByteArray("\"north\"") << 0.0 << O();
        QTest::newRow("flag") << QByteArray("true") << 0.0 << O();
        QTest::newRow("list") << QByteArray("[1]") << 0.0 << O();
    }

    void realForms()
    {
        QFETCH(QByteArray, literal);
        QFETCH(double, real);
        QFETCH(std::optional<double>, number);
        const QJsonObject json = withValue(literal);
        QCOMPARE(JsonRead::real(json, "v"), real);
        QCOMPARE(JsonRead::number(json, "v"), number);
    }

    // Both forms accept JSON booleans only and treat other kinds as if the key were absent. `flag`
    // is true just for true, `flagUnlessFalse` is false just for false. The text "false" and the
    // number 0 therefore give true in the second form, which is easy to get wrong when changing
    // it.
    void flags_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("flagUnlessFalse");

        QTest::newRow("absent") << QByteArray() << false << true;
        QTest::newRow("null") << QByteArray("null") << false << true;
        QTest::newRow("true") << QByteArray("true") << true << true;
        QTest::newRow("false") << QByteArray("false") << false << false;
        QTest::newRow("text true") << QByteArray("\"true\"") << false << true;
        QTest::newRow("text false") << QByteArray("\"false\"") << false << true;
        QTest::newRow("one") << QByteArray("1") << false << true;
        QTest::newRow("zero") << QByteArray("0") << false << true;
        QTest::newRow("object") << QByteArray("{}") << false << true;
    }

    void flags()
    {
        QFETCH(QByteArray, literal);
        QFETCH(bool, flag);
        QFETCH(bool, flagUnlessFalse);
        const QJsonObject json = withValue(literal);
        QCOMPARE(JsonRead::flag(json, "v"), flag);
        QCOMPARE(JsonRead::flagUnlessFalse(json, "v"), flagUnlessFalse);
    }

    void mediaOnTheBackendOrigin_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QString>("expected");

        QTest::newRow("absent") << QByteArray() << QString();
        QTest::newRow("null") << QByteArray("null") << QString();
        // Blank text has to give an empty address. Resolved as a relative path it would give the
        // backend's own address, which looks like a picture address but isn't one.
        QTest::newRow("blanks") << QByteArray("\"   \"") << QString();
        QTest::newRow("path") << QByteArray("\"/media/p/1.jpg\"") << apiOrigin() + "/media/p/1.jpg";
        // A path without a leading slash also starts at the origin, not below the path of the API
        // base.
        QTest::newRow("path without slash")
            << QByteArray("\"media/p/1.jpg\"") << apiOrigin() + "/media/p/1.jpg";
        QTest::newRow("absolute https")
            << QByteArray("\"https://cdn.example.com/a.png\"") << "https://cdn.example.com/a.png";
        QTest::newRow("absolute http")
            << QByteArray("\"http://img.example.com/b.png?x=1\"") << "http://img.example.com/b.png?x=1";
    }

    void mediaOnTheBackendOrigin()
    {
        QFETCH(QByteArray, literal);
        QFETCH(QString, expected);
        QCOMPARE(JsonRead::media(withValue(literal), "v"), expected);
    }

    // Plain paths are joined to the origin without a URL parse; every text must still
    // resolve exactly as AppConfig resolves it, on the built-in backend and on others.
    void mediaAgreesWithAppConfig_data()
    {
        // There is no column for the expected address, as AppConfig itself supplies it in the
        // test. The 27 texts on 3 backends make 81 rows, and an empty `apiBase` is shown as
        // "built-in" in the row name.
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("text");
        for (const char *apiBase : { "", "https://Shop.Example:8443/api/v1/", "http://[::1]:9000/api/v1/" }) {
            // The texts probe where joining strings and resolving a URL may part ways.
            // "/a/../b.jpg" has dot segments to fold, "//cdn.example.com/x.png" names a host,
            // "a:b" reads as a scheme while "/a:b.jpg" is a path, and blanks or non-Latin letters
            // may need encoding. A new shortcut in the reader should be tried against such texts
            // first.
            for (const char *text : { "/media/p/1.jpg",
                                      "media/p/1.jpg",
                                      "/",
                                      "a",
                                      "/a_b-c~d.e/F9.PNG",
                                      "/a/./b.jpg",
                                      "/a/../b.jpg",
                                      "./b.jpg",
                                      "../b.jpg",
                                      "/.well-known/x",
                                      "/a//b.jpg",
                                      "//cdn.example.com/x.png",
                                      " /padded.jpg ",
                                      "/with space.jpg",
                                      "/q.jpg?size=2&x=%20",
                                      "/frag.jpg#top",
                                      "/صورة.jpg",
                                      "/%41.jpg",
                                      "/a:b.jpg",
                                      "a:b",
                                      "HTTPS://CDN.Example.com/A.png",
                                      "https://cdn.example.com/a b.png",
                                      "mailto:x@example.com",
                                      "\\server\\share.png",
                                      "/a\\b.png",
                                      "...",
                                      "/..." })
                QTest::addRow("%s %s", *apiBase ? apiBase : "built-in", text)
                    << QString::fromUtf8(apiBase) << QString::fromUtf8(text);
        }
    }

    void mediaAgreesWithAppConfig()
    {
        QFETCH(QString, apiBase);
        QFETCH(QString, text);
        // Has to be a named object: it keeps the backend in force until the slot ends, so both
        // calls below resolve against the same one. A temporary would be gone before they run.
        const AppConfig::Scope backend { QUrl(apiBase) };
        QCOMPARE(JsonRead::resolveMedia(text), AppConfig::resolveMediaUrl(text));
    }

    // Media read after the run's backend changed lie on the new origin, never on one
    // remembered from an earlier read; and back on the old one when it returns.
    void mediaFollowsTheRunsBackend()
    {
        // One plain path, one with a blank that needs encoding, and one absolute address that must
        // not follow the backend.
        const QJsonObject json { { "v", "/a.jpg" }, { "w", "b c.jpg" }, { "x", "https://cdn.test/x.png" } };
        // The expected address comes from the build setting and QUrl alone, so a wrong origin held
        // by AppConfig or by the reader can't hide in both sides. The leading slash replaces the
        // whole path of the API base.
        const QString builtIn = QUrl(QString::fromUtf8(buildconfig::apiBaseUrl))
                                    .resolved(QUrl(QStringLiteral("/a.jpg")))
                                    .toString();
        // This read also matters as preparation: it gives the reader the chance to remember the
        // built-in origin, so the block below would catch a stale one.
        QCOMPARE(JsonRead::media(json, "v"), builtIn);
        {
            const AppConfig::Scope backend { QUrl(QStringLiteral("https://shop.example:8443/api/v1/")) };
            // Host and port are kept from the new base, while its path /api/v1/ is dropped.
            QCOMPARE(JsonRead::media(json, "v"), QStringLiteral("https://shop.example:8443/a.jpg"));
            QCOMPARE(JsonRead::media(json, "w"), QStringLiteral("https://shop.example:8443/b%20c.jpg"));
            QCOMPARE(JsonRead::media(json, "x"), QStringLiteral("https://cdn.test/x.png"));
        }
        // The scope has ended with its block, so the first address has to be back.
        QCOMPARE(JsonRead::media(json, "v"), builtIn);
    }

    void nestedForms()
    {
        // The first node fills each member, with a number as its id; the second is empty. "single"
        // holds a text and "loose" an object, neither of which is the kind its form reads.
        const Root root = Root::fromJson(parse(R"({
            "nodes": [
                {"id": 1, "leaf": {"name": "a"}, "optional_leaf": {"name": "b"},
                 "leaves": [{"name": "c"}, {"name": "d"}], "payload": {"order_id": "o-9"}},
                {}
            ],
            "single": "n-1",
            "loose": {"id": 2}
        })"));
        QCOMPARE(root.nodes.size(), 2);
        const Node &full = root.nodes.at(0);
        QCOMPARE(full.id, QStringLiteral("1"));
        QCOMPARE(full.leaf.name, QStringLiteral("a"));
        QCOMPARE(full.optionalLeaf->name, QStringLiteral("b"));
        QCOMPARE(full.leaves.size(), 2);
        QCOMPARE(full.leaves.at(1).name, QStringLiteral("d"));
        QCOMPARE(full.payload.value(QStringLiteral("order_id")).toString(), QStringLiteral("o-9"));
        // An empty object gives every default: the record read from {}, none, empty.
        const Node &empty = root.nodes.at(1);
        QVERIFY(empty.leaf.name.isEmpty());
        QVERIFY(!empty.optionalLeaf);
        QVERIFY(empty.leaves.isEmpty());
        QVERIFY(empty.payload.isEmpty());
        // Record or none and list or empty tolerate other kinds.
        QVERIFY(!root.single);
        QVERIFY(root.loose.isEmpty());

        // Null counts as absent even for the strict forms. A text or number in the same places
        // would throw.
        const Node nulls = Node::fromJson(parse(R"({"leaf": null, "leaves": null, "payload": null})"));
        QVERIFY(nulls.leaf.name.isEmpty() && nulls.leaves.isEmpty() && nulls.payload.isEmpty());
    }

    void sharedRecordsAreReadOnce()
    {
        // The same text is parsed twice on purpose. The two objects are equal but were built
        // separately, so a text buffer shared between the resulting records points to the cache
        // and not to the input.
        const QJsonObject first = parse(R"({"store": {"id": "s-1", "name": "Silk", "logo": "/l.png"}})");
        const QJsonObject again = parse(R"({"store": {"id": "s-1", "name": "Silk", "logo": "/l.png"}})");
        const QJsonObject renamed
            = parse(R"({"store": {"id": "s-1", "name": "Silk House", "logo": "/l.png"}})");

        const Store a = JsonRead::sharedRecord<Store>(first, "store");
        const Store b = JsonRead::sharedRecord<Store>(again, "store");
        QCOMPARE(a.name, QStringLiteral("Silk"));
        QCOMPARE(a.logo, apiOrigin() + "/l.png");
        // Equal letters are not enough here: `isSharedWith` is true only if both strings use the
        // same buffer, which shows that the second record was not read anew.
        QVERIFY(b.name.isSharedWith(a.name));
        // Same id, other content: read afresh, never an earlier store's texts.
        QCOMPARE(JsonRead::sharedRecord<Store>(renamed, "store").name, QStringLiteral("Silk House"));
        // Goes back to the first content after another one with the same id. A cache that looked
        // at the id alone would answer "Silk House".
        QCOMPARE(JsonRead::sharedRecord<Store>(first, "store").name, QStringLiteral("Silk"));

        // Another backend empties the cache, so addresses follow it.
        {
            const AppConfig::Scope backend { QUrl(QStringLiteral("https://m.test/api/v1/")) };
            // The cached record already holds a finished address on the old origin, so reusing it
            // here would send the picture request to the wrong server.
            QCOMPARE(JsonRead::sharedRecord<Store>(again, "store").logo,
                     QStringLiteral("https://m.test/l.png"));
        }
        // Leaving the scope is a change of backend as well, so the record read inside it must not
        // be reused either.
        QCOMPARE(JsonRead::sharedRecord<Store>(again, "store").logo, apiOrigin() + "/l.png");

        // The record rules hold: absent gives defaults, a wrong kind fails, paths are kept.
        QVERIFY(JsonRead::sharedRecord<Store>({}, "store").id.isEmpty());
        QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                 JsonRead::sharedRecord<Store>(parse(R"({"store": 5})"), "store"));
    }

    // Paths join keys with dots and give list positions in brackets, counted from 0. They are
    // built across the nested `fromJson` calls, so these rows also show that an inner failure gets
    // the outer keys put in front.
    void wrongKindsFailWithTheirPath_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");

        QTest::newRow("list is an object") << QByteArray(R"({"nodes": {"id": 1}})") << "nodes";
        QTest::newRow("list is a text") << QByteArray(R"({"nodes": "n-1"})") << "nodes";
        QTest::newRow("element is a number") << QByteArray(R"({"nodes": [{}, 7]})") << "nodes[1]";
        // A null list is read as empty, but a null inside a list is an error: dropping it would
        // shift the positions of the elements after it.
        QTest::newRow("element is null") << QByteArray(R"({"nodes": [null]})") << "nodes[0]";
        QTest::newRow("record is a text") << QByteArray(R"({"nodes": [{"leaf": "x"}]})") << "nodes[0].leaf";
        QTest::newRow("record is a list") << QByteArray(R"({"nodes": [{"leaf": []}]})") << "nodes[0].leaf";
        QTest::newRow("object is a number")
            << QByteArray(R"({"nodes": [{"payload": 3}]})") << "nodes[0].payload";
        // The first two nodes are empty and read without trouble. The third has a good leaf at 0
        // and a text at 1, which gives nodes[2].leaves[1].
        QTest::newRow("nested list element")
            << QByteArray(R"({"nodes": [{}, {}, {"leaves": [{}, "x"]}]})") << "nodes[2].leaves[1]";
        // The optional form tolerates a value that isn't an object. Once it is one, its members
        // are read by the usual strict rules and the failure is passed on, not turned into none.
        QTest::newRow("inside a record or none")
            << QByteArray(R"({"single": {"leaves": {}}})") << "single.leaves";
        QTest::newRow("list or empty still checks elements") << QByteArray(R"({"loose": [1]})") << "loose[0]";
        QTest::newRow("inside list or empty") << QByteArray(R"({"loose": [{"leaf": 5}]})") << "loose[0].leaf";
    }

    void wrongKindsFailWithTheirPath()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        try {
            // The record itself is of no interest; the read is expected to throw before there is
            // one.
            Root::fromJson(parse(json));
            QFAIL("the read did not fail");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.keyPath(), path);
            // The message has to name the path as well, so that a log line made from `what()`
            // alone still shows where the answer was broken.
            QVERIFY(QString::fromUtf8(error.what()).contains(path));
        }
    }

    // Qt's ISO 8601 parsing, pinned: what the servers send and the near misses.
    // Expected instants are in UTC; "local" rows are read in Asia/Baghdad (UTC+3).
    void dates_data()
    {
        // An empty `utc` marks a text that must be refused; `local` then has no effect.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc");
        QTest::addColumn<bool>("local");

        // A bare date means midnight in local time. At UTC+3 that is 21:00 UTC on the day before,
        // so the UTC date differs from the one written.
        QTest::newRow("date only") << "2024-03-05"
                                   << "2024-03-04T21:00:00.000Z" << true;
        QTest::newRow("minutes") << "2024-03-05T10:20"
                                 << "2024-03-05T07:20:00.000Z" << true;
        QTest::newRow("seconds") << "2024-03-05T10:20:30"
                                 << "2024-03-05T07:20:30.000Z" << true;
        QTest::newRow("blank separator") << "2024-03-05 10:20:30"
                                         << "2024-03-05T07:20:30.000Z" << true;
        QTest::newRow("Z") << "2024-03-05T10:20:30Z"
                           << "2024-03-05T10:20:30.000Z" << false;
        QTest::newRow("lower-case t and z") << "2024-03-05t10:20:30z"
                                            << "2024-03-05T10:20:30.000Z" << false;
        QTest::newRow("milliseconds") << "2024-03-05T10:20:30.123Z"
                                      << "2024-03-05T10:20:30.123Z" << false;
        // Digits beyond the millisecond are dropped: .123456 gives .123.
        QTest::newRow("microseconds") << "2024-03-05T10:20:30.123456Z"
                                      << "2024-03-05T10:20:30.123Z" << false;
        QTest::newRow("comma fraction") << "2024-03-05T10:20:30,5Z"
                                        << "2024-03-05T10:20:30.500Z" << false;
        QTest::newRow("offset") << "2024-03-05T10:20:30.123456+03:00"
                                << "2024-03-05T07:20:30.123Z" << false;
        // A negative offset is added to reach UTC: 10:20:30.5 plus 5:30 is 15:50:30.5.
        QTest::newRow("negative half-hour offset") << "2024-03-05T10:20:30.5-05:30"
                                                   << "2024-03-05T15:50:30.500Z" << false;
        QTest::newRow("offset without colon") << "2024-03-05T10:20:30+0300"
                                              << "2024-03-05T07:20:30.000Z" << false;
        QTest::newRow("offset hours only") << "2024-03-05T10:20:30+03"
                                           << "2024-03-05T07:20:30.000Z" << false;
        // 24:00 is the end of the day, thus local midnight of 6 March, which is 21:00 UTC on the
        // 5th.
        QTest::newRow("midnight as 24:00") << "2024-03-05T24:00:00"
                                           << "2024-03-05T21:00:00.000Z" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("letters") << "yesterday"
                                 << "" << false;
        QTest::newRow("no dashes") << "20240305"
                                   << "" << false;
        QTest::newRow("single-digit month") << "2024-3-5"
                                            << "" << false;
        QTest::newRow("impossible day") << "2024-02-30"
                                        << "" << false;
        QTest::newRow("impossible hour") << "2024-03-05T25:00:00"
                                         << "" << false;
        // Dates are not trimmed, unlike money texts, where blanks around the digits are accepted.
        QTest::newRow("leading blank") << " 2024-03-05"
                                       << "" << false;
        QTest::newRow("trailing text") << "2024-03-05T10:20:30Zjunk"
                                       << "" << false;
        QTest::newRow("blank before zone") << "2024-03-05T10:20:30 Z"
                                           << "" << false;
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        QFETCH(bool, local);
        QJsonObject json;
        // The text is inserted directly instead of through a JSON literal, so the rows need no
        // quotes or escapes.
        json.insert(QStringLiteral("v"), text);
        const std::optional<QDateTime> parsed = JsonRead::date(json, "v");
        // A refused text ends here, since the checks below read the optional. `dateOrNow` is left
        // out because its result changes with the clock; the fallback test handles it.
        if (utc.isEmpty()) {
            QVERIFY(!parsed);
            QCOMPARE(JsonRead::dateOrEpoch(json, "v").toMSecsSinceEpoch(), qint64(0));
            return;
        }
        QVERIFY(parsed);
        // This format prints three digits for the milliseconds, which is why the table writes .000
        // and .500 in full.
        QCOMPARE(parsed->toUTC().toString(Qt::ISODateWithMs), utc);
        // A text with an offset such as +03:00 has to come back in UTC form, not with its offset
        // kept. The comparison of instants below would not notice the difference, so the form is
        // checked by itself.
        QCOMPARE(parsed->timeSpec(), local ? Qt::LocalTime : Qt::UTC);
        QCOMPARE(JsonRead::dateOrNow(json, "v"), *parsed);
        QCOMPARE(JsonRead::dateOrEpoch(json, "v"), *parsed);
    }

    void dateFallbacks_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("not a date") << QByteArray("\"soon\"");
        // A number is not taken as seconds since 1970, even though 1700000000 would make a
        // plausible date.
        QTest::newRow("number") << QByteArray("1700000000");
        QTest::newRow("object") << QByteArray("{}");
    }

    void dateFallbacks()
    {
        QFETCH(QByteArray, literal);
        const QJsonObject json = withValue(literal);
        QVERIFY(!JsonRead::date(json, "v"));

        // The clock can't be predicted, so the fallback is held between two readings taken around
        // it. All three have to be taken in this order.
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = JsonRead::dateOrNow(json, "v");
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(now >= before && now <= after);
        QCOMPARE(now.timeSpec(), Qt::LocalTime);

        const QDateTime epoch = JsonRead::dateOrEpoch(json, "v");
        QCOMPARE(epoch.toMSecsSinceEpoch(), qint64(0));
        // The epoch fallback is in local time like `dateOrNow`, so code that formats either of
        // them gets the same kind of value.
        QCOMPARE(epoch.timeSpec(), Qt::LocalTime);
        // Holds only while the tests run in a zone that was at UTC+3 in 1970, such as the
        // Asia/Baghdad used by the date rows. In another zone the instant would still be right but
        // this text would differ.
        QCOMPARE(epoch.toString(Qt::ISODate), QStringLiteral("1970-01-01T03:00:00"));
    }

    void elseKey_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("fee");

        QTest::newRow("first only") << QByteArray(R"({"current_status": "a", "driver_fee_minor": 1})") << "a"
                                    << qint64(1);
        QTest::newRow("second only") << QByteArray(R"({"status": "b", "delivery_fee_minor": 3000})") << "b"
                                     << qint64(3000);
        // What counts is whether the first key holds something other than null, not whether its
        // value is empty. An explicit "" or 0 therefore wins over "b" and 9.
        QTest::newRow("first wins even when empty or 0") << QByteArray(
            R"({"current_status": "", "status": "b", "driver_fee_minor": 0, "delivery_fee_minor": 9})")
                                                         << "" << qint64(0);
        // Null is treated as if the key were missing, so the second key is read in both pairs.
        QTest::newRow("null first falls back") << QByteArray(
            R"({"current_status": null, "status": "b", "driver_fee_minor": null, "delivery_fee_minor": 9})")
                                               << "b" << qint64(9);
        QTest::newRow("neither") << QByteArray("{}") << "" << qint64(0);
    }

    void elseKey()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, status);
        QFETCH(qint64, fee);
        const QJsonObject object = parse(json);
        // `elseKey` only picks the key; the form around it does the reading. With neither key
        // present, the form gives its own default, "" or 0.
        QCOMPARE(JsonRead::text(object, JsonRead::elseKey(object, "current_status", "status")), status);
        QCOMPARE(
            JsonRead::integer(object, JsonRead::elseKey(object, "driver_fee_minor", "delivery_fee_minor")),
            fee);
    }

    void memberPathAndEnvelope()
    {
        const QJsonObject json = parse(R"({"profile": {"status": "busy"}, "data": {"sent_count": "12"}})");
        QCOMPARE(JsonRead::text(JsonRead::object(json, "profile"), "status"), QStringLiteral("busy"));
        // A missing object is read as an empty one, so the inner read can be chained without a
        // check and simply gives its default.
        QCOMPARE(JsonRead::text(JsonRead::object({}, "profile"), "status", QStringLiteral("available")),
                 QStringLiteral("available"));
        // The members of the envelope go through the usual forms, so the text "12" becomes the
        // number 12.
        QCOMPARE(JsonRead::integer(JsonRead::envelopeData(json), "sent_count"), qint64(12));
        QVERIFY(JsonRead::envelopeData({}).isEmpty());
        QVERIFY(JsonRead::envelopeData(parse(R"({"data": null})")).isEmpty());
        // Missing or null data is an empty object, but a list is refused: reading it as empty
        // would hide an answer of the wrong shape.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, JsonRead::envelopeData(parse(R"({"data": [1]})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, JsonRead::object(parse(R"({"profile": "busy"})"), "profile"));
    }

    // The rows vary in how deep containers are nested, because a copy of the outer object alone
    // would still leave inner objects and lists shared. The empty, absent and null rows cover
    // results that may have no storage at all.
    void keptObjectOwnsItsStorage_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("flat address") << QByteArray(
            R"({"city": "أربيل", "street": "شارع ٦٠", "lat": 36.19, "floor": 3, "gate": null, "main": true})");
        QTest::newRow("nested object")
            << QByteArray(R"({"city": "Erbil", "point": {"lat": 36.19, "lng": 44.01}})");
        QTest::newRow("list of objects") << QByteArray(
            R"({"options": [{"size": "M"}, {"color": "Red", "codes": [1, 2]}], "tags": ["a", "b"]})");
        QTest::newRow("empty") << QByteArray("{}");
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("null") << QByteArray("null");
    }

    // A record keeps an equal object built in storage of its own, down to the innermost list,
    // so that the answer's document can go.
    void keptObjectOwnsItsStorage()
    {
        QFETCH(QByteArray, literal);
        const QJsonObject answer = withValue(literal);
        const QJsonObject kept = keptJsonObject(answer, "v");
        // Comes before the storage checks, which an empty result would pass without proving
        // anything.
        QCOMPARE(kept, JsonRead::object(answer, "v"));

        QList<const void *> answerStorage;
        // Both trees have to stay alive until the comparison is done. If one were freed first, its
        // addresses could be given out again and show up in the other by chance.
        collectJsonStorage(answer, answerStorage);
        // The probe itself: two handles on a part of the answer show the same storage.
        if (answer.value(u"v").isObject())
            QCOMPARE(jsonStorageOf(answer.value(u"v").toObject()),
                     jsonStorageOf(answer.value(u"v").toObject()));
        QList<const void *> keptStorage;
        collectJsonStorage(kept, keptStorage);
        // Null stands for a container without storage, so two nulls don't mean that anything is
        // shared. Any other address found in both trees would mean the kept object still holds on
        // to part of the answer.
        for (const void *storage : std::as_const(keptStorage))
            QVERIFY(storage == nullptr || !answerStorage.contains(storage));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, keptJsonObject(withValue("[1]"), "v"));
    }

    // The wanted language comes first, then Arabic, English and Kurdish, and the first text that
    // isn't empty wins. With "ckb" and only English filled, Kurdish and Arabic are passed over and
    // the result is "EN".
    void languageRule_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("ku");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ar") << "ar"
                            << "AR"
                            << "KU"
                            << "EN"
                            << "AR";
        QTest::newRow("ku") << "ku"
                            << "AR"
                            << "KU"
                            << "EN"
                            << "KU";
        QTest::newRow("ckb") << "ckb"
                             << "AR"
                             << "KU"
                             << "EN"
                             << "KU";
        QTest::newRow("en") << "en"
                            << "AR"
                            << "KU"
                            << "EN"
                            << "EN";
        QTest::newRow("other code starts at Arabic") << "fr"
                                                     << "AR"
                                                     << "KU"
                                                     << "EN"
                                                     << "AR";
        // An upper-case "KU" is not recognised and is handled like an unknown code, so the Kurdish
        // text is passed over although it is there.
        QTest::newRow("codes compare exactly") << "KU"
                                               << "AR"
                                               << "KU"
                                               << "EN"
                                               << "AR";
        QTest::newRow("en without English gives Arabic") << "en"
                                                         << "AR"
                                                         << "KU"
                                                         << ""
                                                         << "AR";
        QTest::newRow("ckb without Kurdish gives Arabic") << "ckb"
                                                          << "AR"
                                                          << ""
                                                          << "EN"
                                                          << "AR";
        QTest::newRow("ckb without Kurdish and Arabic gives English") << "ckb"
                                                                      << ""
                                                                      << ""
                                                                      << "EN"
                                                                      << "EN";
        // English comes before Kurdish once Arabic is missing, even with both filled.
        QTest::newRow("ar without Arabic gives English") << "ar"
                                                         << ""
                                                         << "KU"
                                                         << "EN"
                                                         << "EN";
        QTest::newRow("ar with Kurdish only") << "ar"
                                              << ""
                                              << "KU"
                                              << ""
                                              << "KU";
        QTest::newRow("en with Kurdish only") << "en"
                                              << ""
                                              << "KU"
                                              << ""
                                              << "KU";
        QTest::newRow("all empty") << "ckb"
                                   << ""
                                   << ""
                                   << ""
                                   << "";
        // Texts are not trimmed before the check, so a single blank is returned as it stands and
        // stops the fallback.
        QTest::newRow("a blank is not empty") << "en"
                                              << "AR"
                                              << "KU"
                                              << " "
                                              << " ";
    }

    void languageRule()
    {
        QFETCH(QString, code);
        QFETCH(QString, ar);
        QFETCH(QString, ku);
        QFETCH(QString, en);
        QFETCH(QString, expected);
        // The three texts have the same type, so swapping two arguments would still compile. The
        // rows use a different value for each language, which makes such a swap show up.
        QCOMPARE(JsonRead::pickLanguage(code, ar, ku, en), expected);
    }
};

// The include below has to follow the class: it brings in the meta-object code that Q_OBJECT needs
// for a class defined in a source file, and that code refers to the complete class.
KESTOVA_TEST(JsonReadTest)

#include "json_read_test.moc"
