#include "support/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "toolkit/network_image.h"
#include "toolkit/network_image_loader.h"

#include <QBuffer>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::FakeBackend;
using testsupport::Reply;
using testsupport::waitUntil;
using namespace std::chrono_literals;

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

// A pool for the loader's decoding whose one thread waits until the test opens it, so
// a test can act while a picture is being decoded. Gives the loader its own pool back
// when it goes.
struct HeldDecoding
{
    QThreadPool pool;
    QSemaphore gate;

    HeldDecoding()
    {
        pool.setMaxThreadCount(1);
        pool.start([this] { gate.acquire(); });
        NetworkImageLoader::instance().setDecodePool(&pool);
    }
    ~HeldDecoding()
    {
        gate.release();
        pool.waitForDone();
        NetworkImageLoader::instance().setDecodePool(nullptr);
    }
};

// Sets the loader's memory budget for one test and empties its memory before and after.
struct MemoryBudget
{
    qint64 previous = NetworkImageLoader::instance().memoryLimit();

    explicit MemoryBudget(qint64 bytes)
    {
        NetworkImageLoader::instance().clearMemoryCache();
        NetworkImageLoader::instance().setMemoryLimit(bytes);
    }
    ~MemoryBudget()
    {
        NetworkImageLoader::instance().setMemoryLimit(previous);
        NetworkImageLoader::instance().clearMemoryCache();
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
        // The default answer, 404, also to a request a late resize of the view asks again.
        backend.stopHolding(u"GET"_s, u"/media/missing.png"_s);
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

    // Whatever cannot become a picture shows the failure view, also after decoding in
    // the worker.
    void undecodableAnswersShowTheFailureView_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray png = pngBytes({ 30, 30 }, Qt::green);
        QTest::newRow("not an image") << 200 << QByteArray("<html>not found</html>");
        QTest::newRow("cut short") << 200 << png.left(png.size() / 2);
        QTest::newRow("empty") << 200 << QByteArray();
        QTest::newRow("server error with a picture") << 500 << png;
    }

    void undecodableAnswersShowTheFailureView()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        FakeBackend backend;
        backend.on(u"GET"_s, u"/media/broken.png"_s, Reply::bytes(body, "image/png", status));
        Viewed v;
        v.image->setUrl(backend.url(u"/media/broken.png"_s));
        QVERIFY(waitUntil([&] { return v.image->state() != NetworkImage::State::loading; }));
        QCOMPARE(v.image->state(), NetworkImage::State::failed);
        QVERIFY(v.failure->isVisible());
        QCOMPARE(NetworkImageLoader::instance().activeDecodes(), 0);
    }

    // The picture is decoded off this thread to the size the widget shows, and that
    // copy is what the memory cache keeps.
    void aPictureIsDecodedAtTheSizeShown()
    {
        MemoryBudget budget(64ll * 1024 * 1024);
        FakeBackend backend;
        backend.on(u"GET"_s, u"/media/large.png"_s,
                   Reply::bytes(pngBytes({ 480, 240 }, Qt::red), "image/png"));
        const QUrl url = backend.url(u"/media/large.png"_s);
        HeldDecoding held;
        Viewed v;
        v.image->setUrl(url);
        QVERIFY(waitUntil([] { return NetworkImageLoader::instance().activeDecodes() == 1; }));
        QCOMPARE(v.image->state(), NetworkImage::State::loading); // not decoded here
        held.gate.release();
        QVERIFY(waitUntil([&] { return v.image->state() == NetworkImage::State::loaded; }));
        const QSize shown = (QSizeF(v.image->size()) * v.image->devicePixelRatioF()).toSize();
        const QImage kept
            = NetworkImageLoader::instance().cached(url, shown, NetworkImageLoader::Scaling::cover);
        QCOMPARE(kept.size(), shown);
        QCOMPARE(NetworkImageLoader::instance().memoryBytes(), kept.sizeInBytes());
        QVERIFY(NetworkImageLoader::instance().cached(url).isNull()); // no full-size copy
        const QImage shot = v.image->grab().toImage();
        QCOMPARE(QColor(shot.pixel(60, 40)), QColor(Qt::red));
    }

    // However large a layout makes the widget (a page gone wide over a broken text), or a
    // picture is stored, it is decoded within the loader's bound and painted scaled up.
    void hugeSizesAreDecodedWithinTheBound_data()
    {
        QTest::addColumn<QSize>("widget"); // empty: the whole picture, as a viewer asks for it
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("round");
        QTest::newRow("a page tens of thousands of pixels wide")
            << QSize(36148, 280) << QSize(480, 480) << false;
        QTest::newRow("a round one as large") << QSize(9000, 9000) << QSize(300, 300) << true;
        QTest::newRow("stored larger than any screen") << QSize() << QSize(4000, 2200) << false;
    }

    void hugeSizesAreDecodedWithinTheBound()
    {
        QFETCH(QSize, widget);
        QFETCH(QSize, picture);
        QFETCH(bool, round);
        // Room for any size, so that a picture decoded too large would be kept and counted.
        MemoryBudget budget(1ll << 40);
        FakeBackend backend;
        backend.on(u"GET"_s, u"/media/huge.png"_s, Reply::bytes(pngBytes(picture, Qt::red), "image/png"));
        const QUrl url = backend.url(u"/media/huge.png"_s);
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        constexpr qint64 kMostBytes = NetworkImageLoader::kLargestPicturePixels * 4;
        if (widget.isEmpty()) {
            QObject owner;
            QImage got;
            loader.request(url, &owner, [&got](const QImage &image) { got = image; });
            QVERIFY(waitUntil([&] { return !got.isNull(); }));
            QVERIFY(qint64(got.width()) * got.height() <= NetworkImageLoader::kLargestPicturePixels);
            QCOMPARE(got.width() * 100 / got.height(), picture.width() * 100 / picture.height());
            QVERIFY(loader.memoryBytes() <= kMostBytes);
            return;
        }
        Viewed v;
        v.image->setRound(round);
        v.image->resize(widget);
        v.image->setUrl(url);
        QVERIFY(waitUntil([&] { return v.image->state() == NetworkImage::State::loaded; }));
        QVERIFY2(loader.memoryBytes() <= kMostBytes, qPrintable(QString::number(loader.memoryBytes())));
        // The middle of the widget shows the picture, scaled up to it.
        const QPoint middle(widget.width() / 2, widget.height() / 2);
        const QImage shot = v.image->grab(QRect(middle - QPoint(4, 4), QSize(8, 8))).toImage();
        QCOMPARE(QColor(shot.pixel(4, 4)), QColor(Qt::red));
    }

    // The corners are cut off the picture in the worker, around the widget's box (a
    // fitted picture is centred in it), so it is painted without a clip; a new corner
    // asks for a new copy.
    void cornersAreCutOffInTheWorker_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("contain");
        QTest::addColumn<bool>("round");
        QTest::addColumn<QPoint>("cut"); // a point of the widget outside the shape
        QTest::addColumn<QPoint>("kept"); // a point of the widget on the picture
        QTest::addColumn<QPoint>("corner"); // the picture's corner, in the widget
        QTest::newRow("rounded cover")
            << QSize(480, 240) << false << false << QPoint(1, 1) << QPoint(60, 40) << QPoint(0, 0);
        QTest::newRow("round cover") << QSize(480, 240) << false << true << QPoint(25, 5) << QPoint(60, 40)
                                     << QPoint(0, 0);
        // 40 x 80 fitted into 120 x 80: the picture stands in the middle third, the
        // circle (diameter 80) cuts its corners.
        QTest::newRow("round contain")
            << QSize(40, 80) << true << true << QPoint(41, 1) << QPoint(60, 40) << QPoint(40, 0);
        // 240 x 40 fitted: a strip across the middle (rows 30 to 49), below the rounded
        // corners, so it keeps its ends.
        QTest::newRow("rounded contain, strip untouched")
            << QSize(240, 40) << true << false << QPoint(30, 10) << QPoint(0, 31) << QPoint(0, 30);
    }

    void cornersAreCutOffInTheWorker()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, contain);
        QFETCH(bool, round);
        QFETCH(QPoint, cut);
        QFETCH(QPoint, kept);
        QFETCH(QPoint, corner);
        MemoryBudget budget(64ll * 1024 * 1024);
        FakeBackend backend;
        backend.on(u"GET"_s, u"/media/shaped.png"_s, Reply::bytes(pngBytes(picture, Qt::red), "image/png"));
        const QUrl url = backend.url(u"/media/shaped.png"_s);
        Viewed v;
        v.image->setFit(contain ? NetworkImage::Fit::contain : NetworkImage::Fit::cover);
        v.image->setCornerRadius(12);
        v.image->setRound(round);
        v.image->setUrl(url);
        QVERIFY(waitUntil([&] { return v.image->state() == NetworkImage::State::loaded; }));
        const qreal dpr = v.image->devicePixelRatioF();
        const QSize shown = (QSizeF(v.image->size()) * dpr).toSize();
        const auto scaling
            = contain ? NetworkImageLoader::Scaling::contain : NetworkImageLoader::Scaling::cover;
        const NetworkImageLoader::Corners corners = round ? NetworkImageLoader::Corners { 0, true }
                                                          : NetworkImageLoader::Corners { 12 * dpr, false };
        const QImage copy = NetworkImageLoader::instance().cached(url, shown, scaling, corners);
        QVERIFY(!copy.isNull());
        QVERIFY(NetworkImageLoader::instance().cached(url, shown, scaling).isNull()); // no square copy
        const QImage shot = v.image->grab().toImage();
        QCOMPARE(QColor(shot.pixel(kept)), QColor(Qt::red));
        QVERIFY(QColor(shot.pixel(cut)) != QColor(Qt::red));

        // Square corners: a copy of their own, painted to the corner.
        v.image->setRound(false);
        v.image->setCornerRadius(0);
        QVERIFY(
            waitUntil([&] { return !NetworkImageLoader::instance().cached(url, shown, scaling).isNull(); }));
        QVERIFY(
            waitUntil([&] { return QColor(v.image->grab().toImage().pixel(corner)) == QColor(Qt::red); }));
    }

    // A widget that goes while its picture is decoded hears nothing; the picture still
    // reaches the memory cache for the next one.
    void aWidgetThatGoesDuringDecodingIsNotCalled()
    {
        MemoryBudget budget(64ll * 1024 * 1024);
        FakeBackend backend;
        backend.on(u"GET"_s, u"/media/decoding.png"_s,
                   Reply::bytes(pngBytes({ 200, 200 }, Qt::blue), "image/png"));
        const QUrl url = backend.url(u"/media/decoding.png"_s);
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        HeldDecoding held;
        auto owner = std::make_unique<QObject>();
        int calls = 0;
        loader.request(url, QSize(40, 40), NetworkImageLoader::Scaling::contain, owner.get(),
                       [&calls](const QImage &) { ++calls; });
        QVERIFY(waitUntil([&] { return loader.activeDecodes() == 1 && loader.activeDownloads() == 0; }));
        owner.reset();
        held.gate.release();
        QVERIFY(waitUntil([&] { return loader.activeDecodes() == 0; }));
        QTest::qWait(20);
        QCOMPARE(calls, 0);
        QCOMPARE(loader.cached(url, QSize(40, 40), NetworkImageLoader::Scaling::contain).size(),
                 QSize(40, 40));
    }

    // The memory cache holds the scaled copies within its budget in bytes, the least
    // recently used going first.
    // The memory the decoding freed goes back once the decoding rests: not while a picture
    // is still being decoded, and once for a page of pictures, not once a picture.
    void freedMemoryIsGivenBackOnceTheDecodingRests()
    {
        // A rest that an earlier test's pictures began passes first.
        QTest::qWait(400);
        std::atomic<int> releases = 0;
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        loader.setFreedMemoryRelease([&releases] { ++releases; });
        const auto restore = qScopeGuard([&loader] { loader.setFreedMemoryRelease({}); });
        FakeBackend backend;
        QList<QUrl> urls;
        for (int i = 0; i < 3; ++i) {
            const QString path = u"/media/rest-%1.png"_s.arg(i);
            backend.on(u"GET"_s, path, Reply::bytes(pngBytes({ 200, 200 }, Qt::darkYellow), "image/png"));
            urls.append(backend.url(path));
        }
        std::vector<std::unique_ptr<Viewed>> page;
        {
            HeldDecoding held;
            for (const QUrl &url : urls) {
                page.push_back(std::make_unique<Viewed>());
                page.back()->image->setUrl(url);
            }
            QVERIFY(waitUntil([&] { return loader.activeDecodes() == 3; }));
            // Longer than the rest the loader waits for.
            QTest::qWait(600);
            QCOMPARE(releases.load(), 0);
        }
        QVERIFY(waitUntil([&] {
            return std::all_of(page.begin(), page.end(), [](const std::unique_ptr<Viewed> &viewed) {
                return viewed->image->state() == NetworkImage::State::loaded;
            });
        }));
        QVERIFY(waitUntil([&] { return releases.load() == 1; }));
        QTest::qWait(600);
        QCOMPARE(releases.load(), 1);
    }

    void theMemoryCacheKeepsToItsBudget()
    {
        const QSize side(50, 50);
        const qint64 onePicture = qint64(side.width()) * side.height() * 4;
        MemoryBudget budget(onePicture * 2 + onePicture / 2);
        FakeBackend backend;
        QList<QUrl> urls;
        for (int i = 0; i < 3; ++i) {
            const QString path = u"/media/budget-%1.png"_s.arg(i);
            backend.on(u"GET"_s, path, Reply::bytes(pngBytes({ 300, 300 }, Qt::darkCyan), "image/png"));
            urls.append(backend.url(path));
        }
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        QObject owner;
        for (const QUrl &url : urls) {
            bool done = false;
            loader.request(url, side, NetworkImageLoader::Scaling::cover, &owner,
                           [&done](const QImage &image) { done = !image.isNull(); });
            QVERIFY(waitUntil([&] { return done; }));
            QVERIFY(loader.memoryBytes() <= loader.memoryLimit());
        }
        QCOMPARE(loader.memoryBytes(), onePicture * 2);
        QVERIFY(loader.cached(urls[0], side, NetworkImageLoader::Scaling::cover).isNull());
        QVERIFY(!loader.cached(urls[1], side, NetworkImageLoader::Scaling::cover).isNull());
        QVERIFY(!loader.cached(urls[2], side, NetworkImageLoader::Scaling::cover).isNull());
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
    // run, from the disk), another user finds both caches empty, and a download or a
    // decoding under way when the user changes leaves nothing behind.
    void cachesFollowTheSignedInUser()
    {
        MemoryBudget budget(64ll * 1024 * 1024);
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
        QSize shown;
        {
            Viewed v;
            v.image->setUrl(url);
            QVERIFY(waitUntil([&] { return v.image->state() == NetworkImage::State::loaded; }));
            shown = (QSizeF(v.image->size()) * v.image->devicePixelRatioF()).toSize();
        }
        const auto kept = [&] { return loader.cached(url, shown, NetworkImageLoader::Scaling::cover); };
        QVERIFY(!kept().isNull());
        QVERIFY(loader.isOnDisk(url));

        loader.setUser(u"u-1"_s); // the session notified, same user
        QVERIFY(!kept().isNull());
        loader.setDiskCacheDirectory(folder.path()); // as at the start of a new run
        loader.setUser(u"u-1"_s);
        QVERIFY(loader.isOnDisk(url));

        loader.setUser(u"u-2"_s);
        QVERIFY(kept().isNull());
        QCOMPARE(loader.memoryBytes(), 0);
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
        QCOMPARE(loader.memoryBytes(), 0);
        QVERIFY(!loader.isOnDisk(late));

        // The picture is downloaded and with a decoder when the user changes: its
        // widget fails at once and the decoded copy is dropped when it comes back.
        loader.setUser(u"u-3"_s);
        {
            HeldDecoding held;
            Viewed decoding;
            decoding.image->setUrl(url);
            QVERIFY(waitUntil([&] { return loader.activeDecodes() == 1; }));
            loader.setUser(u"u-4"_s);
            QCOMPARE(decoding.image->state(), NetworkImage::State::failed);
            held.gate.release();
            QVERIFY(waitUntil([&] { return loader.activeDecodes() == 0; }));
            QTest::qWait(20);
            QCOMPARE(decoding.image->state(), NetworkImage::State::failed);
        }
        QCOMPARE(loader.memoryBytes(), 0);

        loader.setDiskCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                     + u"/images"_s);
    }

    // The loader's network manager runs a thread of its own, which must end while the
    // application stands: an event it delivered after the application had gone crashed
    // the process on its way out. The verdict comes at the end of the process, which then
    // exits with a failure when the loader outlived the application.
    void theLoaderEndsWhileTheApplicationStands()
    {
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        QVERIFY(loader.parent() == QCoreApplication::instance());
        QObject::connect(&loader, &QObject::destroyed, [] {
            if (!QCoreApplication::instance()) {
                std::fputs("the image loader outlived the application\n", stderr);
                std::_Exit(3);
            }
        });
    }
};

KESTOVA_TEST(NetworkImageTest)
#include "network_image_test.moc"
