// The demo backend's stand-ins for the map's tile and reverse-geocoding services, asked
// through the app's own clients.
#include "demo_tiles.h"
#include "services/location/map_tile_loader.h"
#include "services/location/reverse_geocoder.h"
#include "support/run_sync.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "tools/demo_backend/demo_backend_process.h"
#include "utils/config/map_config.h"

#include <QImage>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::runSync;

// Asks the demo backend for place names and tiles. The geocoding rows share one backend process
// and the loader test starts its own, while two of the tile checks need no server, since they call
// the tile function directly.
class MapServicesTest : public QObject
{
    Q_OBJECT

    // The place names are read, never changed: one backend serves every row.
    std::unique_ptr<DemoBackendProcess> _geocoding;

private Q_SLOTS:
    // Runs once after the last test function, so the shared backend is still up while the loader
    // test runs its own beside it.
    void cleanupTestCase() { _geocoding.reset(); }

    void reverseGeocoderNamesIraqsPlaces_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<QString>>("city");
        QTest::addColumn<std::optional<QString>>("area");
        // An empty optional means no name at all; it does not compare equal to an optional holding
        // an empty string.
        const std::optional<QString> none;
        // The first two rows ask about the same point, so only the language can change the answer.
        QTest::newRow("Karrada in English")
            << 33.300 << 44.420 << u"en"_s << std::optional(u"Baghdad"_s) << std::optional(u"Karrada"_s);
        QTest::newRow("Karrada in Arabic")
            << 33.300 << 44.420 << u"ar"_s << std::optional(u"بغداد"_s) << std::optional(u"الكرادة"_s);
        QTest::newRow("Ankawa in Kurdish")
            << 36.229 << 43.993 << u"ku"_s << std::optional(u"هەولێر"_s) << std::optional(u"عەنکاوە"_s);
        // Between cities: the governorate names the place, nothing names the area.
        QTest::newRow("outside Basra")
            << 30.80 << 47.60 << u"en"_s << std::optional(u"Basra Governorate"_s) << none;
        QTest::newRow("the desert") << 32.0 << 40.0 << u"en"_s << none << none;
    }

    void reverseGeocoderNamesIraqsPlaces()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, language);
        QFETCH(std::optional<QString>, city);
        QFETCH(std::optional<QString>, area);
        // The first row to run starts the process. If that start fails the pointer stays set, so
        // later rows fail at the check below instead of starting another.
        if (!_geocoding)
            _geocoding = std::make_unique<DemoBackendProcess>();
        QVERIFY2(_geocoding->isRunning(), qPrintable(_geocoding->error()));
        // The tile address comes first and the geocoder's second; the one a test does not use is
        // left empty. Declared before the geocoder, the scope also outlives it.
        MapConfig::Scope scope(QUrl(), _geocoding->baseUrl().resolved(QUrl(u"demo-geocoder/"_s)));
        ReverseGeocoder geocoder;
        const PlaceNames names = runSync(geocoder.lookUp(latitude, longitude, language), 10s);
        QCOMPARE(names.city, city);
        QCOMPARE(names.area, area);
    }

    void tilesLineUpAndRefuseNonsense()
    {
        // Bytes that do not decode give a null image of size 0x0, so the size check covers
        // decoding too.
        const QImage tile = QImage::fromData(demo::demoTilePng(u"15/20422/13164.png"_s));
        QCOMPARE(tile.size(), QSize(256, 256));
        // Same address, same bytes.
        QCOMPARE(demo::demoTilePng(u"15/20422/13164.png"_s), demo::demoTilePng(u"15/20422/13164.png"_s));
        // Zoom 3 has columns 0 to 7, so 8 is outside the grid. Column and row 1 do exist at zoom
        // 20, so that refusal is not about the grid's edge. The last is no zoom/column/row path.
        QVERIFY(demo::demoTilePng(u"3/8/0.png"_s).isEmpty());
        QVERIFY(demo::demoTilePng(u"20/1/1.png"_s).isEmpty());
        QVERIFY(demo::demoTilePng(u"../etc/passwd"_s).isEmpty());
    }

    void tilesArriveThroughTheLoader()
    {
        DemoBackendProcess backend;
        QVERIFY2(backend.isRunning(), qPrintable(backend.error()));
        MapConfig::Scope scope(backend.baseUrl().resolved(QUrl(u"/media/demo-tiles/"_s)), QUrl());
        MapTileLoader loader;
        // Zoom, column, row: two neighbours in one row. The first contains the tile 15/20422/13164
        // used above, as 20422 / 8 and 13164 / 8 round down to 2552 and 1645.
        loader.want({ { 12, 2552, 1645 }, { 12, 2553, 1645 } });
        QVERIFY(testsupport::waitUntil(
            [&] {
                return loader.cached({ 12, 2552, 1645 }) && loader.cached({ 12, 2553, 1645 });
            },
            10s));
        // Reached only once both tiles are cached, because a failed QVERIFY returns from the test
        // before this dereference.
        QCOMPARE(loader.cached({ 12, 2552, 1645 })->size(), QSize(256, 256));
    }
};

KESTOVA_TEST(MapServicesTest)
#include "map_services_test.moc"
