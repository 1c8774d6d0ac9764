// Private pictures through the shared loader: the session's token goes to the API's own
// origin and nowhere else (not to another port of the same host, not through a
// redirect), a 401 goes once through the session's refresh, and private answers never
// reach the disk cache.

#include "support/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "support/wait_until.h"
#include "toolkit/network_image.h"
#include "toolkit/network_image_loader.h"

#include <QBuffer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::FakeBackend;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

QByteArray privatePicturePng()
{
    QImage image(QSize(8, 8), QImage::Format_ARGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The loader with a session on `api` for one test: its token, how often it was
// refreshed, and an empty disk cache of its own; the session goes with it.
struct PictureSession
{
    QString token = u"token-1"_s;
    int refreshes = 0;
    bool refreshWorks = true;
    QTemporaryDir disk;

    explicit PictureSession(const FakeBackend &api)
    {
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        loader.setDiskCacheDirectory(disk.path());
        loader.setUser(u"u-private"_s);
        loader.clearMemoryCache();
        loader.setSession(NetworkImageLoader::Session { api.baseUrl(), [this] { return currentToken(); },
                                                        [this] { return refresh(); } });
    }
    ~PictureSession()
    {
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        loader.setSession(std::nullopt);
        loader.clearMemoryCache();
        loader.setDiskCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                     + u"/images"_s);
    }

    // A copy: co_return of a member would move it out.
    QCoro::Task<std::optional<QString>> currentToken() { co_return std::optional<QString>(token); }
    QCoro::Task<bool> refresh()
    {
        ++refreshes;
        if (refreshWorks)
            token = u"token-2"_s;
        co_return refreshWorks;
    }
};

// Shows one address and waits for the outcome.
NetworkImage::State showPicture(const QUrl &url)
{
    NetworkImage image;
    // Laid out at its final size before it asks: a later resize would ask again and
    // start a second download beside the one under test.
    image.setFixedSize(40, 40);
    image.show();
    if (!QTest::qWaitForWindowExposed(&image))
        return NetworkImage::State::loading;
    image.setUrl(url);
    testsupport::expectInTime(waitUntil([&] { return image.state() != NetworkImage::State::loading; }),
                              "the picture to load or fail");
    return image.state();
}

} // namespace

class PrivatePicturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTokenGoesOnlyToTheApiOrigin()
    {
        FakeBackend api;
        FakeBackend elsewhere; // the same host on another port: another origin
        PictureSession session(api);
        api.on(
            u"GET"_s, u"/media/uploads/proof.png"_s,
            Reply::bytes(privatePicturePng(), "image/png").withHeader("Cache-Control", "private, no-store"));
        elsewhere.on(
            u"GET"_s, u"/tiles/1.png"_s,
            Reply::bytes(privatePicturePng(), "image/png").withHeader("Cache-Control", "max-age=3600"));

        QCOMPARE(showPicture(api.url(u"/media/uploads/proof.png"_s)), NetworkImage::State::loaded);
        QCOMPARE(api.lastRequest().header("Authorization"), QByteArray("Bearer token-1"));

        QCOMPARE(showPicture(elsewhere.url(u"/tiles/1.png"_s)), NetworkImage::State::loaded);
        QVERIFY(elsewhere.lastRequest().header("Authorization").isEmpty());

        // The private answer stayed off the disk; the public one is kept there.
        QVERIFY(!NetworkImageLoader::instance().isOnDisk(api.url(u"/media/uploads/proof.png"_s)));
        QVERIFY(NetworkImageLoader::instance().isOnDisk(elsewhere.url(u"/tiles/1.png"_s)));
    }

    void aRedirectToAnotherOriginIsNotFollowed()
    {
        FakeBackend api;
        FakeBackend elsewhere;
        PictureSession session(api);
        api.on(u"GET"_s, u"/media/uploads/moved.png"_s,
               Reply::empty(302).withHeader("Location", elsewhere.url(u"/stolen.png"_s).toEncoded()));
        elsewhere.on(u"GET"_s, u"/stolen.png"_s, Reply::bytes(privatePicturePng(), "image/png"));

        QCOMPARE(showPicture(api.url(u"/media/uploads/moved.png"_s)), NetworkImage::State::failed);
        QTest::qWait(50);
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void anExpiredTokenIsRefreshedOnce()
    {
        FakeBackend api;
        PictureSession session(api);
        api.once(u"GET"_s, u"/media/uploads/ticket.png"_s, Reply::error(401, u"expired"_s));
        api.on(u"GET"_s, u"/media/uploads/ticket.png"_s, Reply::bytes(privatePicturePng(), "image/png"));

        QCOMPARE(showPicture(api.url(u"/media/uploads/ticket.png"_s)), NetworkImage::State::loaded);
        QCOMPARE(session.refreshes, 1);
        const QList<testsupport::RecordedRequest> asked
            = api.requests(u"GET"_s, u"/media/uploads/ticket.png"_s);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].header("Authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(asked[1].header("Authorization"), QByteArray("Bearer token-2"));
    }

    void aRefusalAfterTheRefreshFailsWithoutALoop_data()
    {
        QTest::addColumn<bool>("refreshWorks");
        QTest::addColumn<int>("requests");
        QTest::newRow("refreshed, still refused") << true << 2;
        QTest::newRow("refresh refused") << false << 1;
    }

    void aRefusalAfterTheRefreshFailsWithoutALoop()
    {
        QFETCH(bool, refreshWorks);
        QFETCH(int, requests);
        FakeBackend api;
        PictureSession session(api);
        session.refreshWorks = refreshWorks;
        api.on(u"GET"_s, u"/media/uploads/denied.png"_s, Reply::error(401, u"no"_s));

        QCOMPARE(showPicture(api.url(u"/media/uploads/denied.png"_s)), NetworkImage::State::failed);
        QTest::qWait(50);
        QCOMPARE(session.refreshes, 1);
        QCOMPARE(api.requests(u"GET"_s, u"/media/uploads/denied.png"_s).size(), requests);
    }

    void withoutASessionNoTokenIsSent()
    {
        FakeBackend api;
        api.on(u"GET"_s, u"/media/a.png"_s, Reply::bytes(privatePicturePng(), "image/png"));
        NetworkImageLoader::instance().setSession(std::nullopt);
        QCOMPARE(showPicture(api.url(u"/media/a.png"_s)), NetworkImage::State::loaded);
        QVERIFY(api.lastRequest().header("Authorization").isEmpty());
        NetworkImageLoader::instance().clearMemoryCache();
    }
};

KESTOVA_TEST(PrivatePicturesTest)
#include "private_pictures_test.moc"
