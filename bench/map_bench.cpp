// The map picker's map, offscreen in a 1440 x 900 window at zoom 15 over Baghdad, fed
// with the demo backend's tiles from a loopback server:
//   - panWarm: a pan across two screen widths, 8 pixels a frame, with every tile in the
//     memory cache; each frame is a camera move and a repaint. The budget is one frame
//     (16 ms) at the 99th percentile ("frame_p99_ms").
//   - firstPaintCold: from showing the map with an empty disk cache until every tile of
//     the view is fetched, decoded and painted ("first_paint_ms").
// Each has its yardstick in the same run: a bare widget that draws the same tiles from
// images it holds (the pan), and a bare QNetworkAccessManager that fetches the same
// tiles at once, decodes them and draws them (the cold paint).
#include "demo_tiles.h"
#include "services/location/map_tile_loader.h"
#include "support/bench_main.h"
#include "support/fake_backend.h"
#include "support/verdict.h"
#include "uis/widgets/map/slippy_map_view.h"
#include "utils/config/map_config.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

bench::Verdicts &verdicts()
{
    static bench::Verdicts all("map_bench");
    return all;
}

constexpr GeoPoint kBaghdad { 33.3152, 44.3661 };
constexpr double kZoom = 15;
const QSize kWindow(1440, 900);
constexpr int kStep = 8;
constexpr int kFrames = 2 * 1440 / kStep;

struct TileServer
{
    testsupport::FakeBackend backend;
    std::unique_ptr<MapConfig::Scope> scope;

    TileServer()
    {
        backend.setRecording(false);
        backend.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/tiles/.*")),
                   [](const testsupport::RecordedRequest &request) {
                       const QString rest = request.decodedPath().mid(QStringLiteral("/tiles/").size());
                       return testsupport::Reply::bytes(demo::demoTilePng(rest), "image/png")
                           .withHeader("Cache-Control", "max-age=86400");
                   });
        scope = std::make_unique<MapConfig::Scope>(
            backend.baseUrl().resolved(QUrl(QStringLiteral("/tiles/"))), QUrl());
    }
};

bool allCached(const MapTileLoader &loader, const QList<MapTileKey> &keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](const MapTileKey &key) { return loader.cached(key); });
}

bool waitForTiles(const MapTileLoader &loader, const QList<MapTileKey> &keys)
{
    QElapsedTimer clock;
    clock.start();
    while (!allCached(loader, keys)) {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

GeoPoint shifted(GeoPoint center, double pixels)
{
    const QPointF world = SlippyMapView::project(center, kZoom) + QPointF(pixels, 0);
    return SlippyMapView::unproject(world, kZoom);
}

// The yardstick of a frame: the same tiles drawn from held pictures at the same place,
// with nothing else the map does.
class BareTiles : public QWidget
{
public:
    QHash<MapTileKey, QPixmap> tiles;
    GeoPoint center = kBaghdad;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPointF world = SlippyMapView::project(center, kZoom);
        const QPointF origin = world - QPointF(width() / 2.0, height() / 2.0);
        for (const MapTileKey &key : SlippyMapView::visibleTiles(center, kZoom, size())) {
            const auto tile = tiles.constFind(key);
            if (tile != tiles.cend())
                painter.drawPixmap(QPointF(key.x * 256.0, key.y * 256.0) - origin, *tile);
        }
    }
};

QString tilePath(const MapTileKey &key)
{
    return QStringLiteral("%1/%2/%3.png").arg(key.z).arg(key.x).arg(key.y);
}

void panWarm(benchmark::State &state)
{
    TileServer server;
    QTemporaryDir folder;
    MapTileLoader loader(folder.path());
    SlippyMapView map(loader);
    map.resize(kWindow);
    map.setCamera(kBaghdad, kZoom);
    map.show();
    // Warm: every tile along the way in memory.
    QList<MapTileKey> route;
    for (int frame = 0; frame <= kFrames; frame += 40) {
        const QList<MapTileKey> keys
            = SlippyMapView::visibleTiles(shifted(kBaghdad, frame * kStep), kZoom, kWindow);
        loader.want(keys);
        if (!waitForTiles(loader, keys)) {
            state.SkipWithError("the tiles did not arrive");
            verdicts().fail("pan frame, p99", "the tiles did not arrive");
            return;
        }
        route.append(keys);
    }
    if (!allCached(loader, route)) {
        state.SkipWithError("the memory cache did not keep the route");
        verdicts().fail("pan frame, p99", "the memory cache did not keep the route");
        return;
    }

    BareTiles bare;
    bare.resize(kWindow);
    for (const MapTileKey &key : std::as_const(route))
        bare.tiles.insert(key, QPixmap::fromImage(QImage::fromData(demo::demoTilePng(tilePath(key)))));
    bare.show();

    std::vector<double> frames;
    std::vector<double> bareFrames;
    for (auto _ : state) {
        // Frame by frame, the map and the yardstick in turn, so load weighs on both alike.
        for (int frame = 0; frame < kFrames; ++frame) {
            QElapsedTimer clock;
            clock.start();
            map.setCamera(shifted(kBaghdad, frame * kStep), kZoom);
            map.repaint();
            frames.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            bare.center = shifted(kBaghdad, frame * kStep);
            bare.repaint();
            bareFrames.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        QCoreApplication::processEvents();
    }
    state.counters["frame_p99_ms"] = bench::percentile(frames, 0.99);
    state.counters["frame_p50_ms"] = bench::percentile(frames, 0.5);
    state.counters["bare_p99_ms"] = bench::percentile(bareFrames, 0.99);
    state.counters["frames"] = double(frames.size());
    verdicts().add("pan frame, p99", bench::percentile(frames, 0.99), "ms",
                   bench::percentile(bareFrames, 0.99), "bare widget drawing the same tiles, p99",
                   bench::Verdicts::Budget::valueAtMost, 16);
}

// The yardstick of the cold paint: every tile of the view asked at once of the same
// server by a bare manager, decoded and drawn once all are in.
double bareColdPaintMs(const TileServer &server, const QList<MapTileKey> &keys)
{
    QNetworkAccessManager manager;
    BareTiles bare;
    bare.resize(kWindow);
    QElapsedTimer clock;
    clock.start();
    bare.show();
    const QUrl base = server.backend.baseUrl().resolved(QUrl(QStringLiteral("/tiles/")));
    int waiting = int(keys.size());
    for (const MapTileKey &key : keys) {
        QNetworkReply *reply = manager.get(QNetworkRequest(base.resolved(QUrl(tilePath(key)))));
        QObject::connect(reply, &QNetworkReply::finished, &bare, [&bare, &waiting, reply, key] {
            bare.tiles.insert(key, QPixmap::fromImage(QImage::fromData(reply->readAll())));
            reply->deleteLater();
            --waiting;
        });
    }
    while (waiting > 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (waiting > 0)
        return std::nan("");
    bare.repaint();
    return double(clock.nsecsElapsed()) / 1e6;
}

void firstPaintCold(benchmark::State &state)
{
    TileServer server;
    std::vector<double> paints;
    std::vector<double> barePaints;
    const QList<MapTileKey> keys = SlippyMapView::visibleTiles(kBaghdad, kZoom, kWindow);
    for (auto _ : state) {
        {
            QTemporaryDir folder; // a cold disk cache each time
            MapTileLoader loader(folder.path());
            SlippyMapView map(loader);
            map.resize(kWindow);
            map.setCamera(kBaghdad, kZoom);
            QElapsedTimer clock;
            clock.start();
            map.show();
            if (!waitForTiles(loader, keys)) {
                state.SkipWithError("the tiles did not arrive");
                break;
            }
            map.repaint();
            paints.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        barePaints.push_back(bareColdPaintMs(server, keys));
    }
    if (state.error_occurred()) {
        verdicts().fail("cold first paint", "the tiles did not arrive");
        return;
    }
    state.counters["tiles"] = double(keys.size());
    state.counters["first_paint_ms"] = bench::percentile(paints, 0.5);
    state.counters["bare_first_paint_ms"] = bench::percentile(barePaints, 0.5);
    verdicts().add("cold first paint, median", bench::percentile(paints, 0.5), "ms",
                   bench::percentile(barePaints, 0.5), "bare manager fetching, decoding, drawing the tiles",
                   bench::Verdicts::Budget::ratioAtMost, 1.5);
}

} // namespace

BENCHMARK(panWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(firstPaintCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    return bench::runWithVerdicts(argc, argv, verdicts());
}
