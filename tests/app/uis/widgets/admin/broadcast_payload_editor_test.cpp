/*
 * Covers the extra data of a broadcast, which the editor holds either as key and value rows or as
 * JSON text. The first two tests feed resolvePairs() and resolveJson() directly and reduce the
 * Resolution to one string with outcome(), so a single expected column covers nothing, refusal and
 * payload. The later ones drive a BroadcastPayloadEditor through switchTo(), which converts what
 * was entered from one view to the other. Each test makes its own editor, so no state passes
 * between them.
 */
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/segmented_control.h"
#include "uis/widgets/admin/broadcast_payload_editor.h"
#include "uis/widgets/common/app_text_field.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace broadcastpayload;

// Columns of test data are stored by meta type, so QList<Pair> has to be known to it. The macro
// specialises a Qt template and must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<broadcastpayload::Pair>)

namespace {

// QJsonObject keeps its keys sorted, so this text does not show the order they were written in: b
// before a still prints a first. Tests about order must compare the editor's own text instead.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The words for the two cases without a payload cannot be mistaken for one, since a compact object
// starts with a brace.
QString outcome(const Resolution &resolution)
{
    switch (resolution.kind) {
    case Resolution::Kind::none:
        return u"none"_s;
    case Resolution::Kind::invalid:
        return u"invalid"_s;
    case Resolution::Kind::payload:
        return compact(resolution.payload);
    }
    // Reached only by a kind outside the three cases; the null string equals no expected result,
    // so such a row fails.
    return {};
}

} // namespace

class BroadcastPayloadEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pairsResolve_data()
    {
        QTest::addColumn<QList<Pair>>("pairs");
        QTest::addColumn<QString>("result");
        // A pair blank on both sides is skipped and does not spoil the good pair beside it.
        QTest::newRow("pair and blank pair")
            << QList<Pair> { { u"screen"_s, u"home"_s }, {} } << u"{\"screen\":\"home\"}"_s;
        // A key of blanks counts as no key. Because a value would be lost with it, the whole list
        // is invalid, the good first pair included.
        QTest::newRow("value without key")
            << QList<Pair> { { u"screen"_s, u"home"_s }, { u" "_s, u"x"_s } } << u"invalid"_s;
        QTest::newRow("duplicate key keeps the second")
            << QList<Pair> { { u"id"_s, u"1"_s }, { u"id"_s, u"2"_s } } << u"{\"id\":\"2\"}"_s;
        QTest::newRow("all blank") << QList<Pair> { {}, { u" "_s, u" "_s } } << u"none"_s;
        QTest::newRow("trimmed") << QList<Pair> { { u" id "_s, u" 7 "_s } } << u"{\"id\":\"7\"}"_s;
        // A key alone is enough for a member: it is kept with an empty text, unlike the pair that
        // is blank on both sides.
        QTest::newRow("key without value")
            << QList<Pair> { { u"flag"_s, QString() } } << u"{\"flag\":\"\"}"_s;
        // A value that parses as a JSON object goes in as that object, so 7 stays a number and is
        // not quoted.
        QTest::newRow("nested value") << QList<Pair> { { u"route"_s, u"{\"id\":7,\"tags\":[\"a\"]}"_s } }
                                      << u"{\"route\":{\"id\":7,\"tags\":[\"a\"]}}"_s;
        // An opening brace alone does not make a value nested; text that fails to parse stays a
        // plain string.
        QTest::newRow("brace text is text")
            << QList<Pair> { { u"note"_s, u"{not json"_s } } << u"{\"note\":\"{not json\"}"_s;
    }

    void pairsResolve()
    {
        QFETCH(QList<Pair>, pairs);
        QFETCH(QString, result);
        QCOMPARE(outcome(resolvePairs(pairs)), result);
    }

    void jsonResolve_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("result");
        QTest::newRow("blank") << u"  \n "_s << u"none"_s;
        // An object without members counts as no payload, the same result as blank text.
        QTest::newRow("empty object") << u"{}"_s << u"none"_s;
        // This is correct JSON, but a payload must be an object at the top level, so a list is
        // refused just like broken text.
        QTest::newRow("list") << u"[{\"a\":1}]"_s << u"invalid"_s;
        QTest::newRow("bare number") << u"42"_s << u"invalid"_s;
        QTest::newRow("broken") << u"{\"screen\": "_s << u"invalid"_s;
        // JSON text keeps its types, where the rows would make texts of 3 and true. The expected
        // keys are in sorted order, none before on, because of compact().
        QTest::newRow("values kept") << u"{\"count\": 3, \"on\": true, \"none\": null, \"tags\": [1]}"_s
                                     << u"{\"count\":3,\"none\":null,\"on\":true,\"tags\":[1]}"_s;
    }

    void jsonResolve()
    {
        QFETCH(QString, json);
        QFETCH(QString, result);
        QCOMPARE(outcome(resolveJson(json)), result);
    }

    // Switching views: numbers become texts, nested values keep their JSON form both
    // ways, null becomes nothing.
    void switchingConverts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<Pair>>("pairs");
        QTest::addColumn<QString>("back"); // the JSON text after switching back, compact

        // The way there and back is not lossless: 3 becomes the text 3 in a row and returns as a
        // quoted string.
        QTest::newRow("number becomes text")
            << u"{\"count\": 3}"_s << QList<Pair> { { u"count"_s, u"3"_s } } << u"{\"count\":\"3\"}"_s;
        // The nested object sits in one row as compact JSON. It comes back as an object, not as a
        // quoted string, because its text still parses as one.
        QTest::newRow("nested object and list")
            << u"{\"route\": {\"id\": 7, \"tags\": [\"a\", \"b\"]}}"_s
            << QList<Pair> { { u"route"_s, u"{\"id\":7,\"tags\":[\"a\",\"b\"]}"_s } }
            << u"{\"route\":{\"id\":7,\"tags\":[\"a\",\"b\"]}}"_s;
        // A null member keeps its row, with an empty value, and so returns as an empty string and
        // not as null.
        QTest::newRow("booleans and null")
            << u"{\"a\": true, \"b\": null, \"c\": 1.5}"_s
            << QList<Pair> { { u"a"_s, u"true"_s }, { u"b"_s, QString() }, { u"c"_s, u"1.5"_s } }
            << u"{\"a\":\"true\",\"b\":\"\",\"c\":\"1.5\"}"_s;
        // The rows view has at least one row to type in. That blank row makes empty text on the
        // way back, not a pair of braces, hence the null string in the last column.
        QTest::newRow("empty object gives one empty pair") << u"{}"_s << QList<Pair> { Pair() } << QString();
    }

    void switchingConverts()
    {
        QFETCH(QString, json);
        QFETCH(QList<Pair>, pairs);
        QFETCH(QString, back);
        BroadcastPayloadEditor editor;
        editor.setExpanded(true);
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::json));
        editor.setJsonText(json);
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::pairs));
        QCOMPARE(editor.pairs(), pairs);
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::json));
        // Empty text is no JSON document, so this case is compared directly and skips the check of
        // the indentation.
        if (back.isEmpty()) {
            QCOMPARE(editor.jsonText(), QString());
        } else {
            // Parsed again before the comparison, so that line breaks and blanks in the editor's
            // text do not matter here.
            const QJsonDocument document = QJsonDocument::fromJson(editor.jsonText().toUtf8());
            QCOMPARE(compact(document.object()), back);
            // Indented by two blanks per level.
            QVERIFY(editor.jsonText().contains(u"\n  \""_s));
        }
    }

    // The rows keep the order they were written in, through JSON text and back, nested
    // members too; a repeated key keeps its first place with its last value.
    void rowsKeepTheirWrittenOrder()
    {
        BroadcastPayloadEditor editor;
        editor.setExpanded(true);
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::json));
        // The keys are deliberately not in alphabetical order, outside or inside alpha: a trip
        // through a sorted QJsonObject would put alpha first and b before y.
        editor.setJsonText(u"{\"zeta\": \"1\", \"alpha\": {\"y\": 1, \"b\": 2}, \"mid\": 3}"_s);
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::pairs));
        QCOMPARE(editor.pairs(),
                 (QList<Pair> {
                     { u"zeta"_s, u"1"_s }, { u"alpha"_s, u"{\"y\":1,\"b\":2}"_s }, { u"mid"_s, u"3"_s } }));
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::json));
        // The whole text is compared, since compact() would sort the keys and hide a wrong order.
        // The 3 of mid is quoted by now, as it went through a row.
        QCOMPARE(editor.jsonText(),
                 u"{\n  \"zeta\": \"1\",\n  \"alpha\": {\n    \"y\": 1,\n    \"b\": 2\n  },\n"
                 "  \"mid\": \"3\"\n}"_s);

        // The key screen comes first and third: it keeps the first place but takes home, the later
        // value.
        QCOMPARE(
            jsonFromPairs({ { u"screen"_s, u"order"_s }, { u"id"_s, u"1"_s }, { u"screen"_s, u"home"_s } }),
            u"{\n  \"screen\": \"home\",\n  \"id\": \"1\"\n}"_s);
        const PairsFromJson parsed = pairsFromJson(u"{\"b\": true, \"a\": null, \"c\": 1.5}"_s);
        // A failed QVERIFY returns from the test, so the dereference below runs only when there
        // are pairs.
        QVERIFY(parsed.valid && parsed.pairs);
        QCOMPARE(*parsed.pairs,
                 (QList<Pair> { { u"b"_s, u"true"_s }, { u"a"_s, QString() }, { u"c"_s, u"1.5"_s } }));
    }

    // JSON that is not an object is never thrown away by a switch: it is refused with a
    // message and the editor stays on the JSON.
    void switchToPairsRefusesWhatIsNotAnObject_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("refused");
        QTest::newRow("broken") << u"{\"screen\": \"home\""_s << true;
        QTest::newRow("list") << u"[1, 2]"_s << true;
        QTest::newRow("number") << u"42"_s << true;
        QTest::newRow("text") << u"\"home\""_s << true;
        // Blank text is neither refused nor read as an empty list: the rows from before the JSON
        // view come back.
        QTest::newRow("blank keeps the pairs") << u"   "_s << false;
        QTest::newRow("object") << u"{\"screen\": \"home\"}"_s << false;
    }

    void switchToPairsRefusesWhatIsNotAnObject()
    {
        QFETCH(QString, json);
        QFETCH(bool, refused);
        BroadcastPayloadEditor editor;
        editor.setExpanded(true);
        // Gives the blank case something to keep, and the object case something that must be
        // replaced.
        editor.setPairs({ { u"keep"_s, u"me"_s } });
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::json));
        editor.setJsonText(json);
        // Attached after the first switch, so that it counts only what the click below causes.
        QSignalSpy refusals(&editor, &BroadcastPayloadEditor::refused);
        // As a click on the segment does it.
        testsupport::click(
            testsupport::findChild<SegmentedControl>(&editor, u"payloadMode"_s)->button(u"pairs"_s));
        if (refused) {
            QCOMPARE(refusals.size(), 1);
            QVERIFY(!refusals.first().first().toString().isEmpty());
            QCOMPARE(editor.mode(), BroadcastPayloadEditor::Mode::json);
            QCOMPARE(editor.jsonText(), json);
            // The click landed on the other segment, so the control has to go back to json;
            // otherwise it would mark a view that is not shown.
            QCOMPARE(testsupport::findChild<SegmentedControl>(&editor, u"payloadMode"_s)->value(),
                     std::optional<QString>(u"json"_s));
            // A refused text is still what the editor holds, so resolving must report it and not
            // fall back to the pairs set earlier.
            QCOMPARE(outcome(editor.resolve()), u"invalid"_s);
        } else {
            QCOMPARE(refusals.size(), 0);
            QCOMPARE(editor.mode(), BroadcastPayloadEditor::Mode::pairs);
            // For the object the old pair is gone altogether: a switch replaces the rows and does
            // not merge into them.
            const QList<Pair> expected = json.trimmed().isEmpty()
                ? QList<Pair> { { u"keep"_s, u"me"_s } }
                : QList<Pair> { { u"screen"_s, u"home"_s } };
            QCOMPARE(editor.pairs(), expected);
        }
    }

    // One editor is taken through a chain of states, and each block relies on what the block
    // before it left behind.
    void pairsEditing()
    {
        BroadcastPayloadEditor editor;
        editor.setExpanded(true);
        editor.show();
        // Blank-key pairs only: the JSON view starts empty.
        editor.setPairs({ { QString(), u"orphan"_s } });
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::json));
        QCOMPARE(editor.jsonText(), QString());
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::pairs));

        editor.setPairs({});
        // An empty list still leaves row 0 on screen, and the only row cannot be deleted.
        auto *remove = testsupport::findChild<QToolButton>(&editor, u"payloadDelete0"_s);
        QVERIFY(!remove->isEnabled());
        testsupport::click(&editor, u"payloadAdd"_s);
        QCOMPARE(editor.pairs().size(), 2);
        // Looked up again by name, not through the pointer taken before the click, so the check
        // holds even if adding a row makes the buttons anew.
        QVERIFY(testsupport::findChild<QToolButton>(&editor, u"payloadDelete0"_s)->isEnabled());
        testsupport::typeText(testsupport::findChild<AppTextField>(&editor, u"payloadKey1"_s)->editor(),
                              u"id"_s);
        testsupport::click(&editor, u"payloadDelete0"_s);
        // Deleting row 0 moves the second row up: the typed id is now the only pair, and its
        // delete button is disabled again.
        QCOMPARE(editor.pairs(), QList<Pair>({ { u"id"_s, QString() } }));
        QVERIFY(!testsupport::findChild<QToolButton>(&editor, u"payloadDelete0"_s)->isEnabled());

        // Only the current view counts, and only while open.
        editor.setPairs({ { u"screen"_s, u"home"_s } });
        QCOMPARE(outcome(editor.resolve()), u"{\"screen\":\"home\"}"_s);
        editor.setExpanded(false);
        QCOMPARE(outcome(editor.resolve()), u"none"_s);

        editor.setExpanded(true);
        // The editor is open and on the JSON view at this point, so reset() has both of them to
        // undo.
        QVERIFY(editor.switchTo(BroadcastPayloadEditor::Mode::json));
        editor.reset();
        QVERIFY(!editor.isExpanded());
        QCOMPARE(editor.mode(), BroadcastPayloadEditor::Mode::pairs);
        QCOMPARE(editor.pairs(), QList<Pair> { Pair() });
        QCOMPARE(editor.jsonText(), QString());
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included at the end,
// after the full declaration.
KESTOVA_TEST(BroadcastPayloadEditorTest)
#include "broadcast_payload_editor_test.moc"
