#include "support/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "toolkit/network_image.h"
#include "toolkit/network_image_loader.h"

#include <QBuffer>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::FakeBackend;
using testsupport::Reply;
using testsupport::waitUntil;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(testsupport::Reply)
Q_DECLARE_METATYPE(std::chrono::milliseconds)

namespace {

QByteArray pngBytes(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An image widget with a placeholder and a failure view of its own.
struct Viewed
{
    std::unique_ptr<NetworkImage> image = std::make_unique<NetworkImage>();
    QLabel *placeholder = new QLabel(u"loading"_s);
    QLabel *failure = new QLabel(u"failed"_s);

    Viewed()
    {
        image->setPlaceholder(placeholder);
        image->setFailureView(failure);
        image->resize(120, 80);
        image->show();
    }
};

} // namespace

class NetworkImageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressesOtherThanHttpAreRefusedWithoutARequest_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << u"file:///etc/hosts"_s;
        QTest::newRow("data") << u"data:image/png;base64,iVBORw0KGgo="_s;
        QTest::newRow("resource") << u"qrc:/fonts/Cairo-Regular.ttf"_s;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/a.png"_s;
        QTest::newRow("script") << u"javascript:alert(1)"_s;
        QTest::newRow("relative path") << u"/media/a.png"_s;
        QTest::newRow("no host") << u"http:///a.png"_s;
        QTest::newRow("empty") << QString();
    }

    void addressesOtherThanHttpAreRefusedWithoutARequest()
    {
        QFETCH(QString, address);
        Viewed v;
        v.image->setUrl(u"https://example.invalid/first.png"_s); // something to replace
        v.image->setUrl(address);
        QCOMPARE(v.image->state(), NetworkImage::State::failed);
        QVERIFY(v.failure->isVisible());
        QVERIFY(!v.placeholder->isVisible());
        QCOMPARE(NetworkImageLoader::instance().activeDownloads(), 0);
        QVERIFY(!NetworkImageLoader::isAllowed(QUrl(address)));
    }

    void aMissingImageShowsTheFailureView()
    {
        FakeBackend backend;
        backend.hold(u"GET"_s, u"/media/missing.png"_s);
        Viewed v;
        v.image->setUrl(backend.url(u"/media/missing.png"_s));
        QCOMPARE(v.image->state(), NetworkImage::State::loading);
        QVERIFY(v.placeholder->isVisible());
        QVERIFY(!v.failure->isVisible());
        QVERIFY(backend.waitForRequests(1));
        backend.releaseAll(); // the default answer: 404
        QVERIFY(waitUntil([&] { return v.image->state() == NetworkImage::State::failed; }));
        QVERIFY(v.failure->isVisible());
        QVERIFY(!v.placeholder->isVisible());
    }

    void requestsForOneAddressAreMergedAndTheResultCached()
    {
        FakeBackend backend;
        backend.on(u"GET"_s, u"/media/merged.png"_s,
                   Reply::bytes(pngBytes({ 40, 20 }, Qt::red), "image/png"));
        backend.hold(u"GET"_s, u"/media/merged.png"_s);
        const QUrl url = backend.url(u"/media/merged.png"_s);
        Viewed a;
        Viewed b;
        a.image->setUrl(url);
        b.image->setUrl(url);
        QVERIFY(backend.waitForRequests(1));
        QCOMPARE(NetworkImageLoader::instance().activeDownloads(), 1);
        backend.releaseAll();
        QVERIFY(waitUntil([&] {
            return a.image->state() == NetworkImage::State::loaded
                && b.image->state() == NetworkImage::State::loaded;
        }));
        QCOMPARE(backend.requestCount(), 1);

        // A third image of the same address comes from memory at once.
        Viewed c;
        c.image->setUrl(url);
        QCOMPARE(c.image->state(), NetworkImage::State::loaded);
        QTest::qWait(20);
        QCOMPARE(backend.requestCount(), 1);

        // Crop to fill: the 2:1 picture covers a square widget edge to edge.
        c.image->resize(50, 50);
        c.image->setRound(true);
        const QImage shot = c.image->grab().toImage();
        QCOMPARE(QColor(shot.pixel(25, 2)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(2, 25)), QColor(Qt::red));
        QVERIFY(QColor(shot.pixel(1, 1)) != QColor(Qt::red)); // outside the circle
    }

    void aDownloadIsCancelledWhenItsWidgetGoes()
    {
        FakeBackend backend;
        backend.on(u"GET"_s, u"/media/slow.png"_s, Reply::bytes(pngBytes({ 4, 4 }, Qt::blue), "image/png"));
        backend.hold(u"GET"_s, u"/media/slow.png"_s);
        auto v = std::make_unique<Viewed>();
        v->image->setUrl(backend.url(u"/media/slow.png"_s));
        QVERIFY(backend.waitForRequests(1));
        QCOMPARE(NetworkImageLoader::instance().activeDownloads(), 1);
        v.reset();
        QCOMPARE(NetworkImageLoader::instance().activeDownloads(), 0);
        backend.releaseAll();
        QTest::qWait(50); // an answer for nobody is dropped quietly
        QCOMPARE(NetworkImageLoader::instance().activeDownloads(), 0);
    }

    void hostilePicturesFail_data()
    {
        QTest::addColumn<Reply>("answer");
        QTest::addColumn<std::chrono::milliseconds>("deadline");
        const QByteArray png = pngBytes({ 40, 40 }, Qt::darkRed);
        // A byte every 50 ms keeps the transfer alive for seconds; the deadline (300 ms
        // here, 60 s in the program) ends it.
        QTest::newRow("dripping picture") << Reply::drip(png, "image/png", 50ms) << 300ms;
        // Refused on its declared length, long before the program's deadline.
        QTest::newRow("declared over 25 MB")
            << Reply::drip(png, "image/png", 500ms).withHeader("Content-Length", "400000000") << 60000ms;
    }

    // A picture server that trickles or announces a huge file gets the failure view
    // soon, and leaves no download behind.
    void hostilePicturesFail()
    {
        QFETCH(Reply, answer);
        QFETCH(std::chrono::milliseconds, deadline);
        FakeBackend backend;
        backend.on(u"GET"_s, u"/media/hostile.png"_s, answer);
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        loader.setDownloadDeadline(deadline);

        Viewed v;
        v.image->setUrl(backend.url(u"/media/hostile.png"_s).toString());
        QVERIFY(waitUntil([&] { return v.image->state() == NetworkImage::State::failed; }, 3s));
        QVERIFY(v.failure->isVisible());
        QCOMPARE(loader.activeDownloads(), 0);
        loader.setDownloadDeadline(60s);
    }

    // Pictures belong to the signed-in user: the same user keeps them (also in a new
    // run, from the disk), another user finds both caches empty, and a download under
    // way when the user changes leaves nothing behind.
    void cachesFollowTheSignedInUser()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        loader.setDiskCacheDirectory(folder.path());
        loader.setUser(u"u-1"_s);

        FakeBackend backend;
        const QByteArray png = pngBytes({ 10, 10 }, Qt::darkCyan);
        backend.on(u"GET"_s, u"/media/avatars/a.png"_s,
                   Reply::bytes(png, "image/png").withHeader("Cache-Control", "max-age=3600"));
        backend.on(u"GET"_s, u"/media/late.png"_s,
                   Reply::bytes(png, "image/png").withHeader("Cache-Control", "max-age=3600"));
        const QUrl url = backend.url(u"/media/avatars/a.png"_s);
        {
            Viewed v;
            v.image->setUrl(url);
            QVERIFY(waitUntil([&] { return v.image->state() == NetworkImage::State::loaded; }));
        }
        QVERIFY(!loader.cached(url).isNull());
        QVERIFY(loader.isOnDisk(url));

        loader.setUser(u"u-1"_s); // the session notified, same user
        QVERIFY(!loader.cached(url).isNull());
        loader.setDiskCacheDirectory(folder.path()); // as at the start of a new run
        loader.setUser(u"u-1"_s);
        QVERIFY(loader.isOnDisk(url));

        loader.setUser(u"u-2"_s);
        QVERIFY(loader.cached(url).isNull());
        QVERIFY(!loader.isOnDisk(url));

        const QUrl late = backend.url(u"/media/late.png"_s);
        backend.hold(u"GET"_s, u"/media/late.png"_s);
        Viewed v;
        v.image->setUrl(late);
        QVERIFY(backend.waitForRequests(u"GET"_s, u"/media/late.png"_s, 1));
        loader.setUser(QString());
        QCOMPARE(v.image->state(), NetworkImage::State::failed);
        QCOMPARE(loader.activeDownloads(), 0);
        backend.releaseAll();
        QTest::qWait(50);
        QVERIFY(loader.cached(late).isNull());
        QVERIFY(!loader.isOnDisk(late));

        loader.setDiskCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                     + u"/images"_s);
    }
};

KESTOVA_TEST(NetworkImageTest)
#include "network_image_test.moc"
