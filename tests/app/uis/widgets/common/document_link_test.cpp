/*
 * Runs a table of addresses through documentlink::isPicture and documentlink::opensOutside and
 * compares each answer with the row's two flags, so a new kind of address needs only a new row.
 */
#include "support/test_registry.h"
#include "uis/widgets/common/document_link.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Which document links show inside the app (pictures, through the picture loader and so
// with the session's token) and which may open outside (only web addresses with a host).
class DocumentLinkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opening_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("outside");
        QTest::newRow("png on the api")
            << u"http://127.0.0.1:8737/media/uploads/ab/front.png"_s << true << true;
        QTest::newRow("upper-case jpeg") << u"https://api.example.iq/media/ID.JPEG"_s << true << true;
        QTest::newRow("webp") << u"https://api.example.iq/media/licence.webp"_s << true << true;
        QTest::newRow("pdf opens outside") << u"https://api.example.iq/media/licence.pdf"_s << false << true;
        // The path ends in "doc" and only the query holds "a.png", so the picture check has to go
        // by the path. The address still has a web scheme and a host, so it opens outside.
        QTest::newRow("query is not the name") << u"https://api.example.iq/doc?name=a.png"_s << false << true;
        QTest::newRow("telephone") << u"tel:+9647701000001"_s << false << false;
        QTest::newRow("mail") << u"mailto:a@b.iq"_s << false << false;
        // The name ends in .png, yet both answers are no: the ending alone does not make a
        // picture.
        QTest::newRow("local file") << u"file:///etc/passwd.png"_s << false << false;
        QTest::newRow("no host") << u"https:///front.png"_s << false << false;
        QTest::newRow("relative") << u"/media/front.png"_s << false << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false << false;
    }

    void opening()
    {
        QFETCH(QString, address);
        QFETCH(bool, picture);
        QFETCH(bool, outside);
        // Strict parsing leaves a malformed address invalid, where QUrl's default mode would try
        // to repair it.
        const QUrl url(address, QUrl::StrictMode);
        QCOMPARE(documentlink::isPicture(url), picture);
        QCOMPARE(documentlink::opensOutside(url), outside);
    }
};

KESTOVA_TEST(DocumentLinkTest)
#include "document_link_test.moc"
