/*
 * Checks the map widget and the loader that fetches its tiles. The first tests deal with pure
 * geometry: projection there and back, and which tiles a view overlaps. The others run a real
 * loader against a fake backend, with or without a view, and judge by the requests that arrived,
 * the tiles in the loader's cache and the pixels drawn. Loading is asynchronous, so they wait for
 * a condition before they compare. The last two drive the view with mouse and wheel events.
 */
#include "services/location/map_tile_loader.h"
#include "support/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "uis/widgets/map/slippy_map_view.h"
#include "utils/config/map_config.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::FakeBackend;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

// A tile of one colour, as PNG bytes.
QByteArray tilePng(const QColor &color, QSize size = QSize(256, 256))
{
    // A format without alpha, and PNG loses nothing, so a drawn pixel can be compared with the
    // exact colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes keys as "z/x/y" and sorts them as text, so that comparisons don't depend on the order the
// tiles are listed in. Expected lists must be in text order too.
QStringList tilePaths(const QList<MapTileKey> &keys)
{
    QStringList paths;
    for (const MapTileKey &key : keys)
        paths.append(u"%1/%2/%3"_s.arg(key.z).arg(key.x).arg(key.y));
    paths.sort();
    return paths;
}

// The tile service on a fake backend: every tile green, kept for a day.
struct TileService
{
    // Must be declared before scope: members are initialised in order of declaration, and scope
    // asks the backend for its base address.
    FakeBackend backend;
    MapConfig::Scope scope { backend.baseUrl().resolved(QUrl(u"/tiles/"_s)), QUrl() };

    TileService()
    {
        // 86400 seconds are the day during which a stored tile counts as fresh;
        // drawsFromTheDiskCacheOffline needs it.
        serve(Reply::bytes(tilePng(Qt::green), "image/png").withHeader("Cache-Control", "max-age=86400"));
    }
    // Tests call this again to change what the tile addresses answer, for example with a dropped
    // connection.
    void serve(const Reply &reply) { backend.on(u"GET"_s, QRegularExpression(u"^/tiles/.*"_s), reply); }
    QStringList requestedPaths() const
    {
        QStringList paths;
        // "/tiles/2/1/1.png" loses its prefix and the four characters of ".png", leaving "2/1/1"
        // as tilePaths writes it.
        for (const auto &request : backend.requests())
            paths.append(request.path.mid(u"/tiles/"_s.size()).chopped(4));
        paths.sort();
        return paths;
    }
};

} // namespace

// Tests that load tiles create the service first, then the loader, then any view. Locals are
// destroyed in reverse, so the view goes before the loader it was given and the loader before the
// backend.
class SlippyMapViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projectionRoundTrips_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("zoom");
        // The rows take in a fractional zoom, a deep level, negative coordinates and a point just
        // short of the 180 degree line.
        QTest::newRow("Baghdad") << 33.3152 << 44.3661 << 12.5;
        QTest::newRow("Erbil deep") << 36.19 << 44.01 << 19.0;
        QTest::newRow("south-west") << -33.9 << -70.6 << 3.0;
        QTest::newRow("date line") << 10.0 << 179.999 << 8.0;
    }

    void projectionRoundTrips()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, zoom);
        const GeoPoint back
            = SlippyMapView::unproject(SlippyMapView::project({ latitude, longitude }, zoom), zoom);
        // 1e-7 of a degree of latitude is about a centimetre on the ground.
        QVERIFY(std::abs(back.latitude - latitude) < 1e-7);
        QVERIFY(std::abs(back.longitude - longitude) < 1e-7);
    }

    void visibleTiles_data()
    {
        // With tiles of 256 pixels, level 2 is 1024 pixels wide and its centre lies at 512. A 512
        // pixel view covers 256 to 768, which is columns and rows 1 and 2; merely touching the
        // edge at 768 doesn't bring in tile 3.
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QSize>("size");
        // At the date line on level 1 the world is 512 wide and the view spans 384 to 640, so
        // columns 1 and 2 are needed, and 2 wraps to 0. At zoom 20 a 100 pixel view covers only 50
        // pixels of level 19, here within one tile.
        QTest::addColumn<QStringList>("tiles");
        // The world's centre at level 2: the four middle tiles.
        QTest::newRow("level 2, world centre")
            << 0.0 << 0.0 << 2.0 << QSize(512, 512)
            << QStringList { u"2/1/1"_s, u"2/1/2"_s, u"2/2/1"_s, u"2/2/2"_s };
        // Baghdad at level 15 lies in tile 20422/13164, right of its middle and in its
        // upper half; a 256 x 256 view around it overlaps the tiles to the left and below.
        QTest::newRow("Baghdad level 15, one tile wide")
            << 33.3152 << 44.3661 << 15.0 << QSize(256, 256)
            << QStringList { u"15/20421/13164"_s, u"15/20421/13165"_s, u"15/20422/13164"_s,
                             u"15/20422/13165"_s };
        // Across the date line the columns wrap.
        QTest::newRow("date line") << 0.0 << 180.0 << 1.0 << QSize(256, 256)
                                   << QStringList { u"1/0/0"_s, u"1/0/1"_s, u"1/1/0"_s, u"1/1/1"_s };
        // Zoom 20 draws enlarged level-19 tiles.
        QTest::newRow("beyond the service's levels")
            << 33.3152 << 44.3661 << 20.0 << QSize(100, 100) << QStringList { u"19/326756/210634"_s };
    }

    void visibleTiles()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, zoom);
        QFETCH(QSize, size);
        QFETCH(QStringList, tiles);
        QCOMPARE(tilePaths(SlippyMapView::visibleTiles({ latitude, longitude }, zoom, size)), tiles);
    }

    void asksTheTilesOfTheViewWithItsUserAgent()
    {
        TileService service;
        MapTileLoader loader;
        SlippyMapView view(loader);
        view.resize(512, 512);
        view.setCamera({ 0, 0 }, 2);
        view.show();
        // Both conditions are needed: the fourth request arrives before its answer has been
        // handled.
        QVERIFY(
            waitUntil([&] { return service.backend.requestCount() == 4 && loader.requestsInFlight() == 0; }));
        QCOMPARE(service.requestedPaths(), (QStringList { u"2/1/1"_s, u"2/1/2"_s, u"2/2/1"_s, u"2/2/2"_s }));
        for (const auto &request : service.backend.requests())
            QCOMPARE(request.header("User-Agent"), QByteArray("KestovaMapView/1.0 (com.dunmerel.kestova)"));
        // Nothing beyond the view is asked for.
        QTest::qWait(100);
        // The pause before this gives a surplus request time to show up.
        QCOMPARE(service.backend.requestCount(), 4);
        QVERIFY(loader.cached({ 2, 1, 1 }));
        const QImage drawn = view.grab().toImage();
        // The view starts at world pixel 256, so its pixel 100 is 356, inside tile 2/1/1.
        QCOMPARE(drawn.pixelColor(100, 100), QColor(Qt::green));
    }

    void tileSizes_data()
    {
        // The rows put the limit at 512 pixels a side: 512 is taken, while 513 in either width or
        // height is refused.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("taken");
        QTest::newRow("256, PNG") << QSize(256, 256) << QByteArray("PNG") << true;
        QTest::newRow("512 of a high-density service") << QSize(512, 512) << QByteArray("PNG") << true;
        QTest::newRow("a pixel wider") << QSize(513, 256) << QByteArray("PNG") << false;
        QTest::newRow("a pixel taller, JPEG") << QSize(256, 513) << QByteArray("JPEG") << false;
        QTest::newRow("5000 x 5000") << QSize(5000, 5000) << QByteArray("PNG") << false;
    }

    // A tile larger than a tile is refused from its header, before it is decoded: a few
    // kilobytes of PNG can stand for a hundred megabytes of pixels.
    void tileSizes()
    {
        QFETCH(QSize, size);
        QFETCH(QByteArray, format);
        QFETCH(bool, taken);
        TileService service;
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format.constData()));
        // Replaces the green PNG of the service with this row's image; "JPEG" becomes the type
        // "image/jpeg".
        service.serve(Reply::bytes(bytes, "image/" + format.toLower()));
        MapTileLoader loader;
        // Attached before the tile is asked for, so that no signal is missed.
        QSignalSpy ready(&loader, &MapTileLoader::tileReady);
        loader.want({ { 3, 1, 1 } });
        QVERIFY(
            waitUntil([&] { return service.backend.requestCount() == 1 && loader.requestsInFlight() == 0; }));
        // Lets events still queued after the reply run before the results are read.
        QCoreApplication::processEvents();
        QCOMPARE(loader.cached({ 3, 1, 1 }) != nullptr, taken);
        // A refused tile must not be announced either.
        QCOMPARE(ready.size(), taken ? 1 : 0);
    }

    void atMostTwoRequestsAtATime()
    {
        TileService service;
        // Answers are held back, so requests already sent stay open and the loader's limit can be
        // seen.
        service.backend.hold(u"GET"_s, QRegularExpression(u"^/tiles/.*"_s));
        MapTileLoader loader;
        // 1440 x 900 pixels need at least 6 columns and 4 rows, so 24 tiles or more compete for
        // the two places.
        loader.want(SlippyMapView::visibleTiles({ 33.3152, 44.3661 }, 15, QSize(1440, 900)));
        QVERIFY(service.backend.waitForRequests(2));
        QTest::qWait(150);
        QCOMPARE(service.backend.requestCount(), 2);
        QCOMPARE(loader.requestsInFlight(), 2);
        service.backend.stopHolding(u"GET"_s, QRegularExpression(u"^/tiles/.*"_s));
        QVERIFY(waitUntil([&] { return loader.requestsInFlight() == 0; }, 10s));
        // Once answers flow, the total must equal the number of tiles: none left out and none
        // asked for twice.
        QCOMPARE(service.backend.requestCount(),
                 int(SlippyMapView::visibleTiles({ 33.3152, 44.3661 }, 15, QSize(1440, 900)).size()));
    }

    void wishesNoLongerWantedAreDropped()
    {
        TileService service;
        service.backend.hold(u"GET"_s, QRegularExpression(u"^/tiles/.*"_s));
        MapTileLoader loader;
        // Two of the four go out at once and the other two wait, as the backend is holding its
        // answers.
        loader.want({ { 5, 1, 1 }, { 5, 1, 2 }, { 5, 1, 3 }, { 5, 1, 4 } });
        QVERIFY(service.backend.waitForRequests(2));
        // The view moved on: the two that were not sent yet are forgotten.
        loader.want({ { 6, 9, 9 } });
        service.backend.stopHolding(u"GET"_s, QRegularExpression(u"^/tiles/.*"_s));
        QVERIFY(waitUntil([&] { return loader.requestsInFlight() == 0; }));
        // A new call to want replaces the waiting wishes and doesn't add to them. Requests already
        // sent still finish, so 5/1/1 and 5/1/2 appear, but 5/1/3 and 5/1/4 don't.
        QCOMPARE(service.requestedPaths(), (QStringList { u"5/1/1"_s, u"5/1/2"_s, u"6/9/9"_s }));
    }

    void drawsFromTheDiskCacheOffline()
    {
        // Declared first so that the folder outlives both loaders that use it.
        QTemporaryDir folder;
        const QList<MapTileKey> view = SlippyMapView::visibleTiles({ 33.3152, 44.3661 }, 15, QSize(512, 512));
        TileService service;
        {
            // Lives only in this block. The second loader therefore starts with nothing in memory
            // and shares only the folder with this one.
            MapTileLoader loader(folder.path());
            loader.want(view);
            QVERIFY(waitUntil([&] {
                return std::all_of(view.begin(), view.end(),
                                   [&](const MapTileKey &key) { return loader.cached(key); });
            }));
        }
        // A later run while the service is out of reach: the tiles come from the disk.
        service.serve(Reply::drop());
        // Forgets the downloads of the first loader, so that the count below covers the second one
        // alone.
        service.backend.clearRequests();
        MapTileLoader loader(folder.path());
        SlippyMapView map(loader);
        map.resize(512, 512);
        map.setCamera({ 33.3152, 44.3661 }, 15);
        map.show();
        QVERIFY(waitUntil([&] {
            return std::all_of(view.begin(), view.end(),
                               [&](const MapTileKey &key) { return loader.cached(key); });
        }));
        // Not even an attempt is made: tiles still fresh on disk are used without asking the
        // service.
        QCOMPARE(service.backend.requestCount(), 0);
        QCOMPARE(map.grab().toImage().pixelColor(256, 256), QColor(Qt::green));
    }

    void failedTileShowsACoarserOneAndIsNotAskedAgainAtOnce()
    {
        TileService service;
        MapTileLoader loader;
        // The coarser tile is there; the finer ones fail.
        service.backend.on(u"GET"_s, QRegularExpression(u"^/tiles/3/.*"_s), Reply::error(500, u"down"_s));
        loader.want({ { 2, 1, 1 } });
        QVERIFY(waitUntil([&] { return loader.cached({ 2, 1, 1 }) != nullptr; }));
        SlippyMapView map(loader);
        map.resize(256, 256);
        // World pixel 768, 768 is the corner where tiles 2 and 3 meet on level 3. The view covers
        // 640 to 896 both ways, and halving those tile numbers gives 1, so tile 2/1/1 lies under
        // the whole view.
        map.setCamera(SlippyMapView::unproject({ 3 * 256.0, 3 * 256.0 }, 3), 3);
        map.show();
        // The first request was for the level-2 tile, so more than one means that level 3 has been
        // tried.
        QVERIFY(
            waitUntil([&] { return loader.requestsInFlight() == 0 && service.backend.requestCount() > 1; }));
        const int asked = service.backend.requestCount();
        // Green from the enlarged level-2 tile where level 3 failed.
        QCOMPARE(map.grab().toImage().pixelColor(10, 10), QColor(Qt::green));
        // Setting the same camera again would be an occasion to ask for the failed tiles; the
        // count must stay as it was.
        map.setCamera(map.center(), 3);
        QTest::qWait(100);
        QCOMPARE(service.backend.requestCount(), asked);
    }

    void tapReportsThePointAndDragOnlyMovesTheCamera()
    {
        TileService service;
        MapTileLoader loader;
        SlippyMapView map(loader);
        map.resize(400, 300);
        map.setCamera({ 33.3152, 44.3661 }, 14);
        map.show();
        qRegisterMetaType<GeoPoint>();
        QSignalSpy taps(&map, &SlippyMapView::tapped);

        // The middle of a 400 x 300 view, so the point reported must be the camera's own centre.
        QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(taps.size(), 1);
        // Taking the entry out empties the spy, so the check after the drag counts only taps made
        // by the drag.
        const GeoPoint tapped = taps.takeFirst().first().value<GeoPoint>();
        QVERIFY(std::abs(tapped.latitude - 33.3152) < 1e-4);
        QVERIFY(std::abs(tapped.longitude - 44.3661) < 1e-4);

        const GeoPoint before = map.center();
        // Drags 100 pixels to the left in steps of 5, with the height unchanged. The map follows
        // the pointer, so the centre moves east and its latitude stays.
        QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(200, 150));
        for (int x = 195; x >= 100; x -= 5)
            QTest::mouseMove(&map, QPoint(x, 150), 5);
        QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(100, 150), 300);
        QCOMPARE(taps.size(), 0);
        QVERIFY(map.center().longitude > before.longitude);
        QVERIFY(std::abs(map.center().latitude - before.latitude) < 1e-6);
    }

    void wheelZoomsAroundThePointer()
    {
        TileService service;
        MapTileLoader loader;
        SlippyMapView map(loader);
        map.resize(400, 300);
        map.setCamera({ 33.3152, 44.3661 }, 12);
        map.show();
        // Away from the middle on purpose: zooming around the centre of the view would shift the
        // point under the pointer and fail the check below.
        const QPointF pointer(300, 80);
        const GeoPoint under = map.pointAt(pointer);
        // An angle of 240 is two notches of an ordinary wheel, and the view turns that into one
        // level, from 12 to 13.
        QWheelEvent wheel(pointer, map.mapToGlobal(pointer), {}, QPoint(0, 240), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&map, &wheel);
        QCOMPARE(map.zoom(), 13.0);
        const GeoPoint still = map.pointAt(pointer);
        QVERIFY(std::abs(still.latitude - under.latitude) < 1e-6);
        QVERIFY(std::abs(still.longitude - under.longitude) < 1e-6);
        map.setCamera(map.center(), 40);
        // A zoom beyond the range is cut to maxZoom.
        QCOMPARE(map.zoom(), SlippyMapView::maxZoom);
    }
};

KESTOVA_TEST(SlippyMapViewTest)
#include "slippy_map_view_test.moc"
