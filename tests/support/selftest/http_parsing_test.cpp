/*
 * Checks the HTTP parsing functions directly on byte arrays, with no socket or event loop. Header
 * parameters are tested from a table: the _data slot fills the rows and Qt Test runs the matching
 * slot once for each. Request parsing is tested on every truncated form of a request, then on the
 * whole request with another right behind it.
 */
#include "support/http_parsing.h"
#include "support/test_registry.h"

#include <QTest>

using namespace testsupport::http;
using testsupport::RecordedRequest;

class HttpParsingTest : public QObject
{
    Q_OBJECT
private slots:
    void headerParameters_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("quoted") << QByteArray("form-data; name=\"image\"; filename=\"a b.png\"")
                                << QByteArray("filename") << true << QByteArray("a b.png");
        QTest::newRow("bare") << QByteArray("multipart/form-data; boundary=abc") << QByteArray("boundary")
                              << true << QByteArray("abc");
        QTest::newRow("key case ignored") << QByteArray("text/plain; CharSet=utf-8") << QByteArray("charset")
                                          << true << QByteArray("utf-8");
        // The escaped quote does not end the quoted text, so the semicolon after it does not split
        // the value, and x is still found as 1.
        QTest::newRow("escaped quote and semicolon")
            << QByteArray("form-data; name=\"a\\\";b\"; x=1") << QByteArray("x") << true << QByteArray("1");
        QTest::newRow("star form is another key") << QByteArray("form-data; filename*=UTF-8''a.png")
                                                  << QByteArray("filename") << false << QByteArray();
        // What stands before the first semicolon is the header's main value, even when it looks
        // like a pair.
        QTest::newRow("the value itself is no parameter")
            << QByteArray("name=x") << QByteArray("name") << false << QByteArray();
        QTest::newRow("key without value")
            << QByteArray("form-data; name; id=2") << QByteArray("id") << true << QByteArray("2");
        QTest::newRow("unterminated quote")
            << QByteArray("form-data; name=\"abc") << QByteArray("name") << true << QByteArray("abc");
        // A backslash with nothing after it has nothing to escape and is kept, so the result is
        // the four characters abc\.
        QTest::newRow("trailing backslash")
            << QByteArray("form-data; name=\"abc\\") << QByteArray("name") << true << QByteArray("abc\\");
        // A quote inside a bare value is an ordinary character, and so is the backslash.
        QTest::newRow("trailing backslash, bare")
            << QByteArray("a; b=x\"y\\") << QByteArray("b") << true << QByteArray("x\"y\\");
    }

    void headerParameters()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, name);
        QFETCH(bool, found);
        QFETCH(QByteArray, expected);
        const auto parameter = headerParameter(value, name);
        QCOMPARE(parameter.has_value(), found);
        // An empty optional must not be dereferenced, so the value is compared only where one is
        // expected.
        if (found)
            QCOMPARE(*parameter, expected);
    }

    void requestsInPieces()
    {
        // Content-Length alone marks the end of the body: "body" is four bytes and the next
        // request follows with no separator.
        const QByteArray full = "PUT /api/v1/a%20b/?q=1 HTTP/1.1\r\nX-A: 1\r\nx-a: 2\r\nContent-Length: 4\r\n"
                                "Connection: close\r\n\r\nbodyGET /next HTTP/1.1\r\n\r\n";
        // The first request is a PUT without "GET" anywhere in it, so this finds the start of the
        // second.
        const qsizetype firstLength = full.indexOf("GET");
        // Runs from empty input to a body one byte short ("bod"); each must be Incomplete, never
        // an error.
        for (qsizetype cut = 0; cut < firstLength; ++cut) {
            ParsedRequest parsed;
            QCOMPARE(parseRequest(full.left(cut), parsed), ParseStatus::Incomplete);
        }
        ParsedRequest parsed;
        QCOMPARE(parseRequest(full, parsed), ParseStatus::Complete);
        // Only the first request is consumed, so a caller can go on parsing from there.
        QCOMPARE(parsed.consumed, firstLength);
        QVERIFY(parsed.wantsClose);
        const RecordedRequest &request = parsed.request;
        QCOMPARE(request.path, QStringLiteral("/api/v1/a%20b/"));
        QCOMPARE(request.decodedPath(), QStringLiteral("/api/v1/a b/"));
        // Names that differ only in case are one header, with the values in the order sent.
        QCOMPARE(request.headerValues("X-A"), (QList<QByteArray> { "1", "2" }));
        QCOMPARE(request.body, QByteArray("body"));
    }
};

KESTOVA_TEST(HttpParsingTest)
#include "http_parsing_test.moc"
