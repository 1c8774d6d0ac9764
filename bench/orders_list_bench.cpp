// The customer's orders tab of the real application against the fake backend, with
// 1,000 orders: the time from one live "order_status_changed" event (as the user's
// socket hands it over) to the end of the rebuilt list, offscreen, in a 1440 px tall
// window, and how many rows were bound again ("rows_rebound" per event). The budget is
// 2 ms of the UI thread's processor time per event at the 99th percentile (the wall-clock
// time, printed beside, also holds on a busy machine the time the thread waited for a
// core), and only the changed row is bound again.
#include "providers/orders_provider.h"
#include "support/bench_main.h"
#include "support/fake_backend.h"
#include "support/thread_clock.h"
#include "support/verdict.h"
#include "support_app/app_harness.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/orders_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

namespace {

bench::Verdicts &verdicts()
{
    static bench::Verdicts all("orders_list_bench");
    return all;
}

constexpr int kOrders = 1000;

QJsonArray orders()
{
    QJsonArray list;
    for (int i = 0; i < kOrders; ++i) {
        list.append(QJsonObject {
            { "id", u"order-%1"_s.arg(i, 4, 10, QLatin1Char('0')) },
            { "status", i % 5 == 0 ? "delivered" : "confirmed" },
            { "payment_status", i % 5 == 0 ? "paid" : "pending" },
            { "delivery_status", "pending" },
            { "payment_method", "cash_on_delivery" },
            { "delivery_method", "merchant_delivery" },
            { "grand_total_minor", 25000 + i },
            { "delivery_address_snapshot", QJsonObject { { "city", "Baghdad" }, { "district", "Karrada" } } },
            { "items", QJsonArray { QJsonObject { { "id", u"l-%1"_s.arg(i) }, { "quantity", 1 } } } },
            { "updated_at", "2026-03-07T12:00:00Z" },
        });
    }
    return list;
}

void liveEventToRebuiltList(benchmark::State &state)
{
    AppHarness harness(AppHarness::Options { .windowSize = QSize(1280, int(state.range(0))) });
    harness.preferences().setValue(u"selected_locale"_s, u"en"_s);
    harness.markOnboardingSeen();
    harness.signInAs(AppHarness::user(u"customer"_s));
    for (const char *path : { "categories/", "ads/active/", "notifications/" })
        harness.backend().on(u"GET"_s, QString::fromLatin1(path), Reply::json(QJsonArray {}));
    harness.backend().on(u"GET"_s, u"products/"_s, Reply::json(QJsonObject { { "data", QJsonArray {} } }));
    harness.backend().on(u"GET"_s, u"cart/"_s, Reply::json(QJsonObject { { "items", QJsonArray {} } }));
    harness.backend().on(u"GET"_s, u"orders/"_s, Reply::json(orders()));
    harness.start();
    auto *screen = new OrdersScreen;
    harness.navigator().push(screen);
    while (screen->list()->count() < kOrders || !screen->list()->rowWidget(2))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    harness.settle(10);

    RecordList *list = screen->list();
    const auto [first, last] = list->visibleRange();
    const QString target = u"order-%1"_s.arg(first + 1, 4, 10, QLatin1Char('0'));
    int serial = 0;
    qint64 nanoseconds = 0;
    quint64 rebound = 0;
    std::vector<double> events;
    std::vector<double> eventCpu;
    std::vector<double> repaints;
    QElapsedTimer clock;
    for (auto _ : state) {
        ++serial;
        const QJsonObject event { { "type", "order_status_changed" },
                                  { "order_id", target },
                                  { "status", serial % 2 ? "out_for_delivery" : "confirmed" },
                                  { "updated_at",
                                    QDateTime::fromString(u"2026-03-08T00:00:00Z"_s, Qt::ISODate)
                                        .addSecs(serial)
                                        .toString(Qt::ISODate) } };
        const quint64 before = list->bindCount();
        clock.start();
        const bench::Stretch stretch;
        screen->handleLiveMessage(event);
        while (list->bindCount() == before && clock.elapsed() < 10000)
            QCoreApplication::processEvents();
        if (list->bindCount() == before) {
            state.SkipWithError("the event bound no row within 10 s");
            break;
        }
        nanoseconds += clock.nsecsElapsed();
        events.push_back(stretch.wallMs());
        eventCpu.push_back(stretch.cpuMs());
        // Anything else the event set off, before the next one.
        QCoreApplication::processEvents();
        rebound += list->bindCount() - before;
        // The yardstick: a repaint of the same window.
        const bench::Stretch repaint;
        harness.window()->repaint();
        repaints.push_back(repaint.cpuMs());
    }
    const std::string figure = "live event to rebuilt list, p99 of the UI thread's time";
    if (state.error_occurred()) {
        verdicts().fail(figure, "the event bound no row");
        return;
    }
    std::printf(
        "%s: wall clock p50 %.2f ms, p99 %.2f ms; UI thread's processor time p50 %.2f ms, p99 %.2f ms\n",
        figure.c_str(), bench::percentile(events, 0.5), bench::percentile(events, 0.99),
        bench::percentile(eventCpu, 0.5), bench::percentile(eventCpu, 0.99));
    verdicts().add(figure, bench::percentile(eventCpu, 0.99), "ms", bench::percentile(repaints, 0.99),
                   "repaint of the same window, p99", bench::Verdicts::Budget::valueAtMost, 2);
    verdicts().add("live event: rows bound again", double(rebound) / double(qMax(1, serial)), "rows", 1.0,
                   "the one changed row", bench::Verdicts::Budget::ratioAtMost, 1.0);
    state.counters["rebuild_ms"] = double(nanoseconds) / 1e6 / double(qMax(1, serial));
    state.counters["rows_rebound"] = double(rebound) / double(qMax(1, serial));
    state.counters["rows_in_sight"] = last - first + 1;
    state.counters["orders"] = kOrders;
}

} // namespace

BENCHMARK(liveEventToRebuiltList)->Arg(1440)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return bench::runWithVerdicts(argc, argv, verdicts());
}
