/*
 * Checks that direction controls inside a text cannot affect what is put after it. closed()
 * balances a single text, adding U+202C for an open embedding or override and U+2069 for an open
 * isolate; joined() does so for each part before putting the separator between them. The rows
 * cover each opening control, nesting, and closing marks with nothing to close.
 */
#include "support/test_registry.h"
#include "utils/helpers/bidi_controls.h"

#include <QTest>

using namespace Qt::StringLiterals;

class BidiControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a text opens it closes at its end; a closing mark that closes nothing of the
    // text is dropped; a text without controls is left alone.
    void closesWhatTheTextOpens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no controls") << u"Street 62, 14"_s << u"Street 62, 14"_s;
        QTest::newRow("Arabic, no controls") << u"شارع ٦٢"_s << u"شارع ٦٢"_s;
        QTest::newRow("right-to-left override") << u"Karrada\u202E"_s << u"Karrada\u202E\u202C"_s;
        QTest::newRow("left-to-right override") << u"\u202D12-345"_s << u"\u202D12-345\u202C"_s;
        QTest::newRow("right-to-left embedding") << u"a\u202Bb"_s << u"a\u202Bb\u202C"_s;
        QTest::newRow("left-to-right embedding") << u"a\u202Ab"_s << u"a\u202Ab\u202C"_s;
        QTest::newRow("left-to-right isolate") << u"\u2066+964"_s << u"\u2066+964\u2069"_s;
        QTest::newRow("right-to-left isolate") << u"\u2067بغداد"_s << u"\u2067بغداد\u2069"_s;
        QTest::newRow("first-strong isolate") << u"\u2068x"_s << u"\u2068x\u2069"_s;
        // The override was opened last, so its U+202C comes before the isolate's U+2069.
        QTest::newRow("nested: innermost closed first")
            << u"\u2067a\u202Eb"_s << u"\u2067a\u202Eb\u202C\u2069"_s;
        QTest::newRow("closed already") << u"a\u202Eb\u202Cc"_s << u"a\u202Eb\u202Cc"_s;
        // The isolate's end closes the override too, so no U+202C is added after "c".
        QTest::newRow("isolate ends the override inside it")
            << u"\u2066a\u202Eb\u2069c"_s << u"\u2066a\u202Eb\u2069c"_s;
        QTest::newRow("stray isolate end dropped, override after it closed")
            << u"a\u2069\u202Eb"_s << u"a\u202Eb\u202C"_s;
        QTest::newRow("stray embedding end dropped") << u"\u202Ca"_s << u"a"_s;
        // Inside the isolate nothing is open for U+202C to close, so it is dropped, and the
        // isolate gets its own end.
        QTest::newRow("embedding end cannot leave an isolate") << u"\u2066\u202Ca"_s << u"\u2066a\u2069"_s;
    }

    void closesWhatTheTextOpens()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(bidicontrols::closed(text), expected);
    }

    void joinsClosedParts()
    {
        // The blank part is skipped along with its separator, and the override is closed before
        // the comma, so "14" keeps its own direction.
        QCOMPARE(bidicontrols::joined({ u"Baghdad"_s, u" "_s, u"Karrada\u202E"_s, u"14"_s }, u", "_s),
                 u"Baghdad, Karrada\u202E\u202C, 14"_s);
        QCOMPARE(bidicontrols::joined({ u""_s, u"  "_s }, u", "_s), QString());
    }
};

KESTOVA_TEST(BidiControlsTest)
#include "bidi_controls_test.moc"
