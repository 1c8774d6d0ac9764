/*
 * Checks that an id is escaped so that it fills exactly one segment of a URL path, and that ids
 * which cannot do so are refused. The first table compares the escaped text, then builds a whole
 * address from it and takes it apart again with QUrl to get the id back. The second table expects
 * an exception.
 */
#include "support/test_registry.h"
#include "utils/helpers/path_segment.h"

#include <QTest>
#include <QUrl>
#include <stdexcept>

class PathSegmentTest : public QObject
{
    Q_OBJECT

private slots:
    void encodesOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain id") << "42"
                                  << "42";
        QTest::newRow("slug") << "red-dress_2.v~1"
                              << "red-dress_2.v~1";
        // Only the slashes are escaped; the dots may stay, as they are no longer a segment of
        // their own.
        QTest::newRow("slash") << "a/../b"
                               << "a%2F..%2Fb";
        QTest::newRow("query and fragment") << "x?y=1#z"
                                            << "x%3Fy%3D1%23z";
        QTest::newRow("percent") << "50%"
                                 << "50%25";
        // A blank becomes %20 and not a plus, and a real plus is escaped too, so the two cannot be
        // confused.
        QTest::newRow("blank and plus") << "a b+c"
                                        << "a%20b%2Bc";
        // Five letters of two UTF-8 bytes each give ten escapes.
        QTest::newRow("arabic") << QStringLiteral("فستان") << "%D9%81%D8%B3%D8%AA%D8%A7%D9%86";
        QTest::newRow("line break") << "a\r\nb"
                                    << "a%0D%0Ab";
    }

    void encodesOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        const QString segment = pathSegment(id);
        QCOMPARE(segment, expected);
        // Joined into an address it stays one segment and decodes back to the id.
        const QUrl url(QStringLiteral("http://127.0.0.1/api/v1/orders/") + segment + QLatin1Char('/'));
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        // The path must be split while still encoded: decoded first, "a/../b" would fall into
        // three parts and the count below would be eight.
        const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
        QCOMPARE(segments.size(), 6); // "", api, v1, orders, the id, ""
        QCOMPARE(QUrl::fromPercentEncoding(segments.at(4).toLatin1()), id);
    }

    void refusesEmptyAndDotSegments_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QString("");
        // Blanks could be escaped, but an id of nothing else is refused like an empty one.
        QTest::newRow("blanks") << QString("  ");
        // Escaping leaves dots alone, and a segment of one or two dots means the current or the
        // parent level in a path, so these ids have no usable form.
        QTest::newRow("dot") << QString(".");
        QTest::newRow("dot dot") << QString("..");
    }

    void refusesEmptyAndDotSegments()
    {
        QFETCH(QString, id);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pathSegment(id));
    }
};

KESTOVA_TEST(PathSegmentTest)
#include "path_segment_test.moc"
