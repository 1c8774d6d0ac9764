// A reply stopped once its answer grows past a size, and told apart from other failures.
#include "services/network/download_cap.h"
#include "support/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_until.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::FakeBackend;
using testsupport::Reply;

namespace {

// The cap of the table's rows, in bytes. The body sizes are worked out from it, so a new value
// moves them along, except the fixed 1000 bytes of the first row, which must stay below it.
constexpr qint64 kMost = 4096;

} // namespace

class DownloadCapTest : public QObject
{
    Q_OBJECT

private slots:
    void stopsWhatGrowsPastItsSize_data()
    {
        QTest::addColumn<Reply>("answer");
        QTest::addColumn<bool>("refused");
        const QByteArray type = "application/octet-stream";
        QTest::newRow("under") << Reply::bytes(QByteArray(1000, 'a'), type) << false;
        // The bound itself is allowed: 4096 bytes arrive whole, while 3 * 4096 = 12288 are
        // refused.
        QTest::newRow("exactly the size") << Reply::bytes(QByteArray(kMost, 'a'), type) << false;
        QTest::newRow("declared longer") << Reply::bytes(QByteArray(3 * kMost, 'a'), type) << true;
        // Without a length it is stopped by what has arrived.
        QTest::newRow("unsized, longer")
            << Reply::drip(QByteArray(3 * kMost, 'a'), type, 1ms, 512).withoutLength() << true;
        QTest::newRow("unsized, under")
            << Reply::drip(QByteArray(kMost / 2, 'a'), type, 1ms, 512).withoutLength() << false;
    }

    void stopsWhatGrowsPastItsSize()
    {
        QFETCH(Reply, answer);
        QFETCH(bool, refused);
        FakeBackend backend;
        backend.on(u"GET"_s, "file", answer);
        QNetworkAccessManager network;
        DownloadCap cap(kMost);
        // Declared last, so it is destroyed first: the reply goes before the cap that watches it
        // and the manager that made it.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(backend.url(u"file"_s))));
        cap.watch(reply.get());
        // A stopped reply counts as finished too, so one wait serves both kinds of row.
        QVERIFY(testsupport::waitUntil([&] { return reply->isFinished(); }, 20s));
        QCOMPARE(DownloadCap::refused(reply.get()), refused);
        if (refused) {
            QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        } else {
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            // The whole body must still be there to read, so watching a reply may not use up its
            // bytes.
            QCOMPARE(reply->readAll(), answer.body);
        }
    }

    // An abort of another cause is not the cap's.
    void anotherAbortIsNotARefusal()
    {
        FakeBackend backend;
        // A trickle, far below the cap however long the wait.
        backend.on(u"GET"_s, "file", Reply::drip(QByteArray(4096, 'a'), "text/plain", 10ms, 16));
        QNetworkAccessManager network;
        DownloadCap cap(1024 * 1024);
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(backend.url(u"file"_s))));
        cap.watch(reply.get());
        // Waiting for the first bytes makes sure that the abort hits a transfer under way.
        QVERIFY(testsupport::waitUntil([&] { return reply->bytesAvailable() > 0; }, 20s));
        reply->abort();
        // Checked with no event loop in between: abort() has finished the reply by the time it
        // returns.
        QVERIFY(reply->isFinished());
        QVERIFY(!DownloadCap::refused(reply.get()));
    }
};

KESTOVA_TEST(DownloadCapTest)
#include "download_cap_test.moc"
