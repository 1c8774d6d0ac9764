// The map picker's map, offscreen in a 1440 x 900 window at zoom 15 over Baghdad, fed
// with the demo backend's tiles from a loopback server:
//   - panWarm: a pan across two screen widths, 8 pixels a frame, with every tile in the
//     memory cache; each frame is a camera move and a repaint. The budget is one frame
//     (16 ms) at the 99th percentile ("frame_p99_ms").
//   - firstPaintCold: from showing the map with an empty disk cache until every tile of
//     the view is fetched, decoded and painted ("first_paint_ms").
#include "demo_tiles.h"
#include "services/location/map_tile_loader.h"
#include "support/fake_backend.h"
#include "uis/widgets/map/slippy_map_view.h"
#include "utils/config/map_config.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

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
            return;
        }
        route.append(keys);
    }
    if (!allCached(loader, route)) {
        state.SkipWithError("the memory cache did not keep the route");
        return;
    }

    QList<double> frames;
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            QElapsedTimer clock;
            clock.start();
            map.setCamera(shifted(kBaghdad, frame * kStep), kZoom);
            map.repaint();
            frames.append(double(clock.nsecsElapsed()) / 1e6);
        }
        QCoreApplication::processEvents();
    }
    std::sort(frames.begin(), frames.end());
    double total = 0;
    for (double each : std::as_const(frames))
        total += each;
    state.counters["frame_p99_ms"]
        = frames.at(qMin<qsizetype>(frames.size() - 1, qsizetype(frames.size() * 0.99)));
    state.counters["frame_p50_ms"] = frames.at(frames.size() / 2);
    state.counters["frame_mean_ms"] = total / double(frames.size());
    state.counters["frames"] = double(frames.size());
}

void firstPaintCold(benchmark::State &state)
{
    TileServer server;
    double totalMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir folder; // a cold disk cache each time
        MapTileLoader loader(folder.path());
        SlippyMapView map(loader);
        map.resize(kWindow);
        map.setCamera(kBaghdad, kZoom);
        QElapsedTimer clock;
        clock.start();
        map.show();
        const QList<MapTileKey> keys = SlippyMapView::visibleTiles(kBaghdad, kZoom, kWindow);
        if (!waitForTiles(loader, keys)) {
            state.SkipWithError("the tiles did not arrive");
            return;
        }
        map.repaint();
        totalMs += double(clock.nsecsElapsed()) / 1e6;
        ++runs;
        state.counters["tiles"] = double(keys.size());
    }
    state.counters["first_paint_ms"] = totalMs / qMax(1, runs);
}

} // namespace

BENCHMARK(panWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(firstPaintCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
