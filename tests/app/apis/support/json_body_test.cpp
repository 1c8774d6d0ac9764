/*
 * Checks which entries a JsonBody writes and in what form they leave it. A table runs its four
 * adding rules against text, empty text and a missing value, comparing the compact JSON of each
 * result. A second test chains entries of mixed kinds into one body and reads that same body as a
 * JSON object, as query parameters and as a multipart form.
 */
#include "apis/support/json_body.h"
#include "services/network/multipart_form.h"
#include "support/test_registry.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QTest>

class JsonBodyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QVariant>("value"); // QString, or invalid for none
        QTest::addColumn<QString>("expected"); // compact JSON of the body

        // A default QVariant is invalid and reaches rules() as an empty optional, whereas
        // QVariant("") is valid and becomes an optional holding empty text.
        const QVariant none;
        QTest::newRow("always, text") << "always" << QVariant("x") << R"({"k":"x"})";
        QTest::newRow("always, empty text") << "always" << QVariant("") << R"({"k":""})";
        QTest::newRow("not empty, text") << "whenNotEmpty" << QVariant("x") << R"({"k":"x"})";
        QTest::newRow("not empty, blanks are sent") << "whenNotEmpty" << QVariant(" ") << R"({"k":" "})";
        QTest::newRow("not empty, empty") << "whenNotEmpty" << QVariant("") << "{}";
        QTest::newRow("not empty, none") << "whenNotEmpty" << none << "{}";
        QTest::newRow("given, text") << "whenGiven" << QVariant("x") << R"({"k":"x"})";
        QTest::newRow("given, empty text") << "whenGiven" << QVariant("") << R"({"k":""})";
        QTest::newRow("given, none") << "whenGiven" << none << "{}";
        QTest::newRow("null when empty, text") << "nullWhenEmpty" << QVariant("x") << R"({"k":"x"})";
        QTest::newRow("null when empty, empty") << "nullWhenEmpty" << QVariant("") << R"({"k":null})";
        QTest::newRow("null when empty, none") << "nullWhenEmpty" << none << R"({"k":null})";
    }

    void rules()
    {
        QFETCH(QString, rule);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        const std::optional<QString> given = value.isValid() ? std::optional(value.toString()) : std::nullopt;
        JsonBody body;
        // This branch dereferences the optional, so the table must not pair "always" with a
        // missing value.
        if (rule == u"always")
            body.always("k", *given);
        else if (rule == u"whenNotEmpty")
            body.whenNotEmpty("k", given);
        else if (rule == u"whenGiven")
            body.whenGiven("k", given);
        else if (rule == u"nullWhenEmpty")
            body.nullWhenEmpty("k", given);
        QCOMPARE(QString::fromUtf8(QJsonDocument(body.object()).toJson(QJsonDocument::Compact)), expected);
    }

    void valuesKeepTheirKindsAndOrder()
    {
        JsonBody body;
        // Eight calls leave six keys: the empty "ids" array is dropped, and the second "quantity"
        // replaces 3 with 4 without moving.
        body.always("quantity", 3)
            .always("product_id", QStringLiteral("p1"))
            .whenNotEmpty("payload", QJsonObject { { "a", 1 } })
            .whenNotEmpty("ids", QJsonArray())
            .always("rating", qint64(5))
            .always("active", true)
            .nullWhenEmpty("variant_id", std::nullopt)
            .always("quantity", 4); // keeps its first place
        // QJsonObject sorts its keys, so the order of adding can only be checked through keys().
        QCOMPARE(body.keys(),
                 (QStringList { "quantity", "product_id", "payload", "rating", "active", "variant_id" }));
        const QJsonObject object = body.object();
        // QJsonValue reports integers as Double too, so this tells a number from text.
        QVERIFY(object.value("quantity").isDouble());
        QCOMPARE(object.value("quantity").toInt(), 4);
        QVERIFY(object.value("rating").isDouble());
        QVERIFY(object.value("variant_id").isNull());
        QVERIFY(!object.contains("ids"));

        // Queries and forms leave the null out; flags and numbers become text on the wire.
        const QVariantMap query = body.queryParameters();
        QVERIFY(!query.contains("variant_id"));
        QCOMPARE(query.value("quantity").toInt(), 4);
        QCOMPARE(query.value("active").toBool(), true);

        MultipartForm form;
        body.addTo(form);
        // Six keys less the null "variant_id" leave five parts.
        QCOMPARE(form.size(), 5);
    }
};

KESTOVA_TEST(JsonBodyTest)
#include "json_body_test.moc"
