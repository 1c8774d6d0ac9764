// The categories page of the real application against the fake backend, with one
// category of 1,000 products (each with its own cover picture, a 480 x 480 PNG): the
// time of one scroll frame of the product grid (scroll, layout, binding the tiles that
// come into sight and painting what moved: the rows in sight, most of the window),
// offscreen, in a 1440 px wide window. The first run scrolls while the pictures arrive
// and are decoded; the second scrolls again over the decoded ones. The budget is 16 ms
// of the UI thread's processor time at the 99th percentile (the wall-clock time beside
// it holds, on a busy machine, the time the thread waited for a core), and tile widgets
// that follow the rows in sight, not the length of the list. Pictures are decoded on the
// image loader's worker threads, so the cold run's frames carry no decoding. The
// yardstick: a repaint of the whole window, scrolled nowhere.
#include "providers/catalog_provider.h"
#include "support/bench_main.h"
#include "support/fake_backend.h"
#include "support/thread_clock.h"
#include "support/verdict.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "toolkit/chip.h"
#include "toolkit/network_image_loader.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/categories_screen.h"
#include "utils/constants/route_names.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using testsupport::Reply;

namespace {

bench::Verdicts &verdicts()
{
    static bench::Verdicts all("catalogue_grid_bench");
    return all;
}

constexpr int kProducts = 1000;

QByteArray coverPng()
{
    QImage image(480, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 480);
    gradient.setColorAt(0, QColor::fromRgb(0xC9A84C));
    gradient.setColorAt(1, QColor::fromRgb(0x1E40AF));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QJsonArray catalogue(const QUrl &origin)
{
    QJsonArray list;
    for (int i = 0; i < kProducts; ++i) {
        const QString slug = u"silk-%1"_s.arg(i);
        list.append(QJsonObject {
            { "id", "p-" + slug },
            { "slug", slug },
            { "title_ar", u"حرير %1"_s.arg(i) },
            { "title_en", u"Premium silk fabric %1"_s.arg(i) },
            { "current_price_minor", 7000 + i },
            { "currency", "IQD" },
            { "cover_image", origin.resolved(QUrl(u"/media/p/%1.png"_s.arg(i))).toString() },
            { "rating_avg", 4.5 },
            { "rating_count", i % 3 },
            { "product_type", i % 4 == 0 ? "fabric" : "standard" },
            { "fabric_details", QJsonObject { { "color_code", "B91C1C" } } },
            { "merchant",
              QJsonObject {
                  { "id", "s-1" }, { "slug", "baghdad-silk" }, { "store_name_en", "Baghdad Silk" } } },
        });
    }
    return list;
}

struct Page
{
    testsupport::AppHarness harness { testsupport::AppHarness::Options { .windowSize = { 1440, 900 } } };
    CategoriesScreen *screen = nullptr;
    RecordGrid *grid = nullptr;

    Page()
    {
        harness.markOnboardingSeen();
        harness.signInAs(testsupport::AppHarness::user(u"customer"_s));
        auto &backend = harness.backend();
        QUrl origin = backend.baseUrl();
        origin.setPath(u"/"_s);
        const QByteArray png = coverPng();
        backend.on(u"GET"_s, u"/media/p/*"_s, Reply::bytes(png, "image/png"));
        backend.on(u"GET"_s, u"categories/"_s,
                   Reply::json(QJsonArray {
                       QJsonObject { { "id", "c-1" }, { "slug", "fabrics" }, { "name_en", "Fabrics" } } }));
        backend.on(u"GET"_s, u"ads/active/"_s, Reply::json(QJsonArray {}));
        backend.on(u"GET"_s, u"notifications/"_s, Reply::json(QJsonArray {}));
        backend.on(u"GET"_s, u"cart/"_s, Reply::json(QJsonObject { { "items", QJsonArray {} } }));
        const QJsonArray products = catalogue(origin);
        backend.on(u"GET"_s, u"products/"_s, [products](const testsupport::RecordedRequest &request) {
            const bool category = request.hasQueryItem(u"category"_s);
            return Reply::json(QJsonObject { { "data", category ? products : QJsonArray {} },
                                             { "meta", QJsonObject { { "next", QJsonValue::Null } } } });
        });
        backend.setRecording(false);
        NetworkImageLoader::instance().clearMemoryCache();
        harness.start();
        harness.navigator().pushNamed(routenames::allCategories);
        harness.settle();
        screen = harness.currentPage<CategoriesScreen>();
        if (!testsupport::waitUntil(
                [&] { return !screen->findChildren<Chip *>(u"categoriesChip"_s).isEmpty(); }))
            qFatal("the categories did not show");
        testsupport::click(screen->findChildren<Chip *>(u"categoriesChip"_s).first());
        grid = screen->findChild<RecordGrid *>(u"categoriesGrid"_s);
        if (!testsupport::waitUntil([&] { return grid->count() == kProducts; }, std::chrono::seconds(30)))
            qFatal("the grid did not fill within 30 s");
        harness.settle();
    }

    int rowsInSight() const
    {
        const auto [first, last] = grid->visibleRange();
        return last >= first ? last - first + 1 : 0;
    }
};

// Counts the paints of any widget: a frame that painted nothing measured nothing.
class PaintCounter : public QObject
{
public:
    int paints = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Frame
{
    double wallMs;
    double cpuMs;
    int paints;
};

// One frame: the scroll and the events it causes, among them the paint of what moved (as
// in the running application, where the window's update request paints it).
Frame frame(Page &page, int value)
{
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    const bench::Stretch stretch;
    page.grid->verticalScrollBar()->setValue(value);
    QCoreApplication::processEvents();
    const Frame result { stretch.wallMs(), stretch.cpuMs(), counter.paints };
    qApp->removeEventFilter(&counter);
    return result;
}

void scrollCategoriesGrid(benchmark::State &state)
{
    Page page;
    const bool warm = state.range(0) == 1;
    QScrollBar *bar = page.grid->verticalScrollBar();
    if (warm) {
        // Every picture downloaded and decoded once before the timed run.
        for (int value = 0; value <= bar->maximum(); value += 400) {
            frame(page, value);
            QTest::qWait(5);
        }
        if (!testsupport::waitUntil([] { return NetworkImageLoader::instance().activeDownloads() == 0; },
                                    std::chrono::seconds(30)))
            qFatal("the pictures did not finish within 30 s");
    }
    std::vector<double> frames;
    std::vector<double> frameCpu;
    std::vector<double> repaints;
    std::vector<double> repaintCpu;
    int unpainted = 0;
    int maxWidgets = 0;
    int maxRows = 0;
    for (auto _ : state) {
        bar->setValue(0);
        QCoreApplication::processEvents();
        // 60 px a frame, as a steady wheel or trackpad scroll; pictures land meanwhile.
        for (int value = 60; value <= bar->maximum(); value += 60) {
            const Frame scrolled = frame(page, value);
            frames.push_back(scrolled.wallMs);
            frameCpu.push_back(scrolled.cpuMs);
            unpainted += scrolled.paints == 0 ? 1 : 0;
            // The yardstick: a repaint of the same window, scrolled nowhere.
            const bench::Stretch repaint;
            page.harness.window()->repaint();
            repaints.push_back(repaint.wallMs());
            repaintCpu.push_back(repaint.cpuMs());
            maxWidgets = std::max(maxWidgets, page.grid->rowWidgetCount());
            maxRows = std::max(maxRows, page.rowsInSight());
        }
    }
    state.counters["frames"] = double(frames.size());
    state.counters["p50_ms"] = bench::percentile(frames, 0.50);
    state.counters["p99_ms"] = bench::percentile(frames, 0.99);
    state.counters["p99_cpu_ms"] = bench::percentile(frameCpu, 0.99);
    state.counters["unpainted"] = unpainted;
    state.counters["tiles_in_sight"] = maxRows;
    state.counters["tile_widgets"] = maxWidgets;
    state.counters["products"] = kProducts;
    const std::string run = warm ? "decoded pictures" : "pictures arriving";
    std::printf("scroll frame, %s: wall clock p50 %.1f ms, p99 %.1f ms (repaint p99 %.1f ms); UI thread's "
                "processor time p50 %.1f ms, p99 %.1f ms (repaint p99 %.1f ms)\n",
                run.c_str(), bench::percentile(frames, 0.5), bench::percentile(frames, 0.99),
                bench::percentile(repaints, 0.99), bench::percentile(frameCpu, 0.5),
                bench::percentile(frameCpu, 0.99), bench::percentile(repaintCpu, 0.99));
    if (page.grid->count() != kProducts) {
        verdicts().fail("scroll frame, p99, " + run, "the grid did not hold the products");
        return;
    }
    if (unpainted > 0) {
        verdicts().fail("scroll frame, p99, " + run, "a scroll painted nothing");
        return;
    }
    verdicts().add("scroll frame, p99 of the UI thread's time, " + run, bench::percentile(frameCpu, 0.99),
                   "ms", bench::percentile(repaintCpu, 0.99), "repaint of the same window, p99",
                   bench::Verdicts::Budget::valueAtMost, 16);
}

} // namespace

BENCHMARK(scrollCategoriesGrid)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return bench::runWithVerdicts(argc, argv, verdicts());
}
