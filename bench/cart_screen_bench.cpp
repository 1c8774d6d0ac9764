// The cart page of the real application against the fake backend, with 200 lines across
// 20 stores: the time from the cart holder's answer to a quantity change (the holder
// notifying with the new cart) to the rebuilt page painted, offscreen, in a 1280 px wide
// window. The server's answer itself is not timed. The budget is 16 ms of the UI thread's
// processor time at the 99th percentile; the wall-clock time is printed beside it (on a
// busy machine it also holds the time the thread waited for a core).
#include "providers/cart_provider.h"
#include "support/bench_main.h"
#include "support/fake_backend.h"
#include "support/thread_clock.h"
#include "support/verdict.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/cart_screen.h"
#include "utils/constants/route_names.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using testsupport::Reply;

namespace {

bench::Verdicts &verdicts()
{
    static bench::Verdicts all("cart_screen_bench");
    return all;
}

constexpr int kLines = 200;
constexpr int kStores = 20;

QJsonObject cart(int changedQuantity)
{
    QJsonArray items;
    qint64 subtotal = 0;
    for (int i = 0; i < kLines; ++i) {
        const int store = i % kStores;
        const int quantity = i == 0 ? changedQuantity : 1 + i % 3;
        subtotal += 5000 * quantity;
        items.append(QJsonObject { { "id", u"l-%1"_s.arg(i) },
                                   { "title_ar", u"قماش %1"_s.arg(i) },
                                   { "title_en", u"Fabric line %1"_s.arg(i) },
                                   { "quantity", quantity },
                                   { "line_total_minor", 5000 * quantity },
                                   { "currency", "IQD" },
                                   { "merchant_id", u"m-%1"_s.arg(store) },
                                   { "merchant_name", u"Store %1"_s.arg(store) },
                                   { "product_type", i % 5 == 0 ? "fabric" : "standard" },
                                   { "fabric_details", QJsonObject { { "color_code", "B91C1C" } } } });
    }
    return QJsonObject { { "items", items },
                         { "subtotal_minor", subtotal },
                         { "delivery_fee_minor", 5000 },
                         { "total_minor", subtotal + 5000 },
                         { "currency", "IQD" } };
}

void quantityChangeToRebuiltPage(benchmark::State &state)
{
    testsupport::AppHarness harness { testsupport::AppHarness::Options { .windowSize = { 1280, 900 } } };
    harness.markOnboardingSeen();
    harness.signInAs(testsupport::AppHarness::user(u"customer"_s));
    auto &backend = harness.backend();
    backend.on(u"GET"_s, u"categories/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"ads/active/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"notifications/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"products/"_s,
               Reply::json(QJsonObject { { "data", QJsonArray {} }, { "meta", QJsonObject {} } }));
    backend.on(u"GET"_s, u"cart/"_s, Reply::json(cart(1)));
    // The answer to a change: the first line's quantity as asked.
    backend.on(u"PATCH"_s, u"cart/items/*/"_s, [](const testsupport::RecordedRequest &request) {
        return Reply::json(cart(request.jsonObject().value("quantity").toInt()));
    });
    backend.setRecording(false);
    harness.start();
    harness.navigator().pushNamed(routenames::cart);
    harness.settle();
    auto *screen = harness.currentPage<CartScreen>();
    if (!testsupport::waitUntil([&] { return screen->list()->count() == kLines + kStores; },
                                std::chrono::seconds(30)))
        qFatal("the cart did not show its lines within 30 s");
    harness.settle();

    CartProvider &provider = harness.read<CartProvider>();
    QElapsedTimer sinceAnswer;
    qint64 cpuAtAnswer = 0;
    bool answered = false;
    QObject::connect(&provider, &ChangeNotifier::changed, screen, [&] {
        if (!provider.isBusy() && !answered) {
            answered = true;
            sinceAnswer.start();
            cpuAtAnswer = bench::threadCpuNs();
        }
    });
    const auto firstLine = [&]() -> QWidget * {
        screen->list()->scrollToIndex(0);
        return screen->list()->rowWidget(1);
    };
    std::vector<double> times;
    std::vector<double> cpuTimes;
    std::vector<double> rebuilt;
    std::vector<double> repaints;
    std::vector<double> repaintCpu;
    for (auto _ : state) {
        answered = false;
        // The first line's plus and minus in turn, as a customer taps them: plus at one
        // (where minus is disabled), minus above.
        QCoreApplication::processEvents();
        QWidget *row = firstLine();
        auto *quantity = row ? row->findChild<QLabel *>(u"cartLineQuantity"_s) : nullptr;
        auto *minus = row ? row->findChild<QToolButton *>(u"cartLineMinus"_s) : nullptr;
        auto *plus = row ? row->findChild<QToolButton *>(u"cartLinePlus"_s) : nullptr;
        if (!quantity || !minus || !plus) {
            state.SkipWithError("the first line is not in sight");
            break;
        }
        // A customer taps once the line can change: not while the cart is still busy.
        const bool usable = testsupport::waitUntil([&] { return minus->isEnabled() || plus->isEnabled(); },
                                                   std::chrono::seconds(10));
        QToolButton *button = minus->isEnabled() ? minus : plus;
        if (!usable || !button->isEnabled()) {
            state.SkipWithError("the quantity buttons are disabled");
            break;
        }
        const QString before = quantity->text();
        testsupport::click(button);
        // Turned by hand so that no polling interval counts: the clock starts at the answer.
        QElapsedTimer limit;
        limit.start();
        while (!answered && limit.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (!answered) {
            state.SkipWithError("no answer to the quantity change within 10 s");
            break;
        }
        // The rebuild runs on the next turns of the event loop: the clock runs until the
        // line shows the new quantity with its buttons usable again, then the frame.
        const auto bound = [&] {
            QWidget *now = screen->list()->rowWidget(1);
            auto *shown = now ? now->findChild<QLabel *>(u"cartLineQuantity"_s) : nullptr;
            auto *again = now ? now->findChild<QToolButton *>(u"cartLinePlus"_s) : nullptr;
            return shown && again && shown->text() != before && again->isEnabled();
        };
        while (!bound() && limit.elapsed() < 20000)
            QCoreApplication::processEvents();
        if (!bound()) {
            state.SkipWithError("the line never showed the new quantity");
            break;
        }
        rebuilt.push_back(double(sinceAnswer.nsecsElapsed()) / 1e6);
        harness.window()->repaint();
        const double ms = double(sinceAnswer.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        cpuTimes.push_back(double(bench::threadCpuNs() - cpuAtAnswer) / 1e6);
        state.SetIterationTime(ms / 1000.0);
        // The yardstick: a repaint of the same page, nothing changed.
        const bench::Stretch repaint;
        harness.window()->repaint();
        repaints.push_back(repaint.wallMs());
        repaintCpu.push_back(repaint.cpuMs());
    }
    if (state.error_occurred()) {
        verdicts().fail("quantity change to frame, p99 of the UI thread's time",
                        "a change did not complete (see the error)");
        return;
    }
    state.counters["p50_ms"] = bench::percentile(times, 0.50);
    state.counters["p99_ms"] = bench::percentile(times, 0.99);
    state.counters["rebuilt_p50_ms"] = bench::percentile(rebuilt, 0.50);
    state.counters["repaint_p50_ms"] = bench::percentile(repaints, 0.50);
    state.counters["lines"] = kLines;
    state.counters["row_widgets"] = screen->list()->rowWidgetCount();
    std::printf("quantity change to frame: wall clock p50 %.1f ms, p99 %.1f ms (repaint p99 %.1f ms); UI "
                "thread's processor time p50 %.1f ms, p99 %.1f ms (repaint p99 %.1f ms)\n",
                bench::percentile(times, 0.5), bench::percentile(times, 0.99),
                bench::percentile(repaints, 0.99), bench::percentile(cpuTimes, 0.5),
                bench::percentile(cpuTimes, 0.99), bench::percentile(repaintCpu, 0.99));
    verdicts().add("quantity change to frame, p99 of the UI thread's time", bench::percentile(cpuTimes, 0.99),
                   "ms", bench::percentile(repaintCpu, 0.99), "repaint of the same page, p99",
                   bench::Verdicts::Budget::valueAtMost, 16);
}

} // namespace

BENCHMARK(quantityChangeToRebuiltPage)->Iterations(60)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char **argv)
{
    return bench::runWithVerdicts(argc, argv, verdicts());
}
