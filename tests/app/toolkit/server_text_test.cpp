#include "support/test_registry.h"
#include "toolkit/server_text.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class ServerTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");

        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short text unchanged") << u"Zainab"_s << 10 << u"Zainab"_s;
        QTest::newRow("exactly the length") << u"abcdefghij"_s << 10 << u"abcdefghij"_s;
        QTest::newRow("one over") << u"abcdefghijk"_s << 10 << u"abcdefghi"_s + ellipsis;
        // Never half a character: a pair of surrogates and a letter with its mark stay whole.
        QTest::newRow("emoji at the cut") << u"abcdefgh\U0001F600xyz"_s << 10 << u"abcdefgh"_s + ellipsis;
        QTest::newRow("combining mark at the cut")
            << u"abcdefghe\u0301xyz"_s << 10 << u"abcdefgh"_s + ellipsis;
        QTest::newRow("Arabic") << u"زينب كريم من بغداد"_s << 8 << u"زينب كر"_s + ellipsis;
        QTest::newRow("empty") << QString() << 10 << QString();
    }

    void capped()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, expected);
        const QString shown = servertext::capped(text, length);
        QCOMPARE(shown, expected);
        QVERIFY(shown.size() <= length);
    }

    // What a hostile server sends into the labels: megabytes of one name, and markup.
    void labelsTakeAHugeTextAsPlainText()
    {
        const QString huge = u"ز"_s.repeated(5 * 1024 * 1024);

        QLabel label;
        label.setWordWrap(true);
        servertext::setLine(&label, huge);
        QCOMPARE(label.text().size(), servertext::lineLength);
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QVERIFY(label.sizeHint().isValid());

        QLabel markup;
        servertext::setFull(&markup, u"<img src=\"file:///etc/passwd\"><b>Bold</b>"_s);
        QCOMPARE(markup.textFormat(), Qt::PlainText);

        QCOMPARE(servertext::full(huge).size(), servertext::fullLength);
    }
};

KESTOVA_TEST(ServerTextTest)
#include "server_text_test.moc"
