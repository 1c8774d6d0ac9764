// The administration console against the fake backend, offscreen, in a 1280 x 900 window.
//
// dashboardFirstPaint: the dashboard waits for its data (every list and figure but the
// last answer of the load); from the moment that last answer is sent to the page painted
// with 200 merchants and 500 orders held. Budget: three repaints of the same page (below).
//
// dashboardClickToFrame: as in a session, from another section to the dashboard with nothing
// held: the click, its sixteen lists and figures answered by the loopback backend, to the
// page painted. Budget: 50 ms.
//
// logisticsFirstPaint: the logistics section open, its lists (300 drivers, 200 shipments)
// answered by the loopback backend but the shipments, which it asks for fourth; from the
// moment that answer is sent to the shipments painted. Budget: three repaints of the page.
//
// logisticsClickToFrame: as in a session, from another section to logistics with nothing
// held: the click, its lists answered one after the other (the shipments fourth), to its
// shipments painted. Budget: 50 ms.
//
// dashboardPaintFilter: the dashboard shown with 200 merchants and 500 orders held, one of the
// busiest pages; the window repainted whole (every widget in it) with the application's
// filter of paints (buttonface: the face of Qt's push buttons and the keyboard's ring over
// Qt's buttons), against the same repaint with that filter taken off, in turns. Budget: a
// tenth over the bare repaint.
//
// recipientSearchKeystroke: the broadcast composer holds 10,000 customers (and a few
// hundred merchants, drivers and companies) loaded before timing starts; one key typed
// into the recipient search, to the matches shown in their floating list and the window
// painted. The network takes no part. Budget: 16 ms per key.
//
// The yardstick of each: a repaint of the same window, nothing changed, every widget in it
// painted again, in the same loop.
//
// Each time is judged as the UI thread's processor time, so that a machine busy with other
// work does not weigh on one side only (its wall-clock time also holds the time the thread
// waited for a core); the wall-clock time and the program's processor time (every thread:
// a long answer is read on a thread apart) are printed beside it. A first paint is judged
// against the repaint of the same page in the same loop, at most three: a first paint is
// that repaint, the page filled and laid out before it, and the answer taken (the loopback
// server, in the same thread, sends it too).
#include "providers/admin_provider.h"
#include "support/bench_main.h"
#include "support/thread_clock.h"
#include "support/verdict.h"
#include "support/wait_until.h"
#include "support_app/app_harness.h"
#include "toolkit/autocomplete_field.h"
#include "toolkit/button_face.h"
#include "toolkit/navigator.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/segmented_control.h"
#include "uis/screens/admin/admin_broadcast_notifications_screen.h"
#include "uis/screens/admin/admin_dashboard_screen.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/widgets/common/page_states.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

namespace {

bench::Verdicts &verdicts()
{
    static bench::Verdicts all("admin_bench");
    return all;
}

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// A repaint of the window as it stands, every widget in it painted again as a first
// frame paints them (a repaint of the window alone paints little more than its own
// background: the widgets on it were clean): its wall-clock time, the UI thread's and the
// program's processor time.
struct Repaint
{
    double wallMs;
    double cpuMs;
    double processCpuMs;
};
Repaint repaintMs(QWidget *window)
{
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    const bench::Stretch stretch;
    for (QWidget *widget : widgets)
        widget->update();
    window->repaint();
    return { stretch.wallMs(), stretch.cpuMs(), stretch.processCpuMs() };
}

const QStringList lists { u"admin/customers/"_s,
                          u"admin/merchants/"_s,
                          u"admin/orders/"_s,
                          u"admin/refunds/"_s,
                          u"admin/payouts/"_s,
                          u"admin/support/tickets/"_s,
                          u"admin/categories/"_s,
                          u"admin/brands/"_s,
                          u"admin/coupons/"_s,
                          u"admin/shipments/"_s,
                          u"admin/drivers/"_s,
                          u"admin/order-companies/"_s,
                          u"admin/driver-applications/"_s,
                          u"admin/delivery-zones/"_s,
                          u"admin/ad-campaigns/"_s };

QJsonArray customers(int count)
{
    static const char *names[] = { "Zainab", "Ali", "Hassan", "Maryam", "Omar", "Noor", "Karim", "Huda" };
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(
            QJsonObject { { "id", u"c-%1"_s.arg(i) },
                          { "full_name", u"%1 Customer %2"_s.arg(QLatin1String(names[i % 8])).arg(i) },
                          { "phone_number", u"+96477%1"_s.arg(i, 8, 10, QChar(u'0')) },
                          { "email", u"user%1@example.com"_s.arg(i) } });
    return list;
}

QJsonArray merchants(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { "id", u"m-%1"_s.arg(i) },
                                  { "owner_id", u"u-m%1"_s.arg(i) },
                                  { "owner_name", u"Owner %1"_s.arg(i) },
                                  { "owner_phone_number", "+9647701234567" },
                                  { "store_name_en", u"Store %1"_s.arg(i) },
                                  { "status", i % 5 ? "approved" : "pending" } });
    return list;
}

QJsonArray orders(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(
            QJsonObject { { "id", u"o-%1"_s.arg(i) },
                          { "merchant_name", u"Store %1"_s.arg(i % 40) },
                          { "customer_name", u"Customer %1"_s.arg(i) },
                          { "status", "processing" },
                          { "payment_status", "unpaid" },
                          { "grand_total_minor", 25000 + i },
                          { "created_at", u"2026-12-%1T10:00:00Z"_s.arg(1 + i % 28, 2, 10, QChar(u'0')) } });
    return list;
}

QJsonArray shipments(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { "id", u"s-%1"_s.arg(i) },
                                  { "tracking_code", u"KST-%1"_s.arg(100000 + i) },
                                  { "current_status", i % 9 == 0 ? "failed" : "assigned" },
                                  { "failed_reason", i % 9 == 0 ? "Customer did not answer" : "" },
                                  { "merchant_name", u"Store %1"_s.arg(i % 40) },
                                  { "merchant_phone_number", "+9647701234567" },
                                  { "customer_name", u"Customer %1"_s.arg(i) },
                                  { "customer_phone_number", "+9647707654321" },
                                  { "driver_name", u"Driver %1"_s.arg(i % 30) },
                                  { "grand_total_minor", 25000 + i },
                                  { "delivery_fee_minor", 3000 },
                                  { "payment_method", "cash_on_delivery" },
                                  { "cod_collection_status", i % 4 == 0 ? "collected" : "pending" },
                                  { "created_at", "2026-12-01T10:00:00Z" } });
    return list;
}

QJsonArray others(const char *kind, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        if (qstrcmp(kind, "driver") == 0)
            list.append(QJsonObject { { "id", u"d-%1"_s.arg(i) },
                                      { "user_id", u"u-d%1"_s.arg(i) },
                                      { "full_name", u"Driver %1"_s.arg(i) },
                                      { "phone", "+9647711111111" },
                                      { "vehicle_type", "motorbike" } });
        else
            list.append(QJsonObject { { "id", u"o-%1"_s.arg(i) },
                                      { "owner_id", u"u-o%1"_s.arg(i) },
                                      { "name", u"Company %1"_s.arg(i) },
                                      { "owner_name", u"Boss %1"_s.arg(i) } });
    }
    return list;
}

struct Console
{
    AppHarness harness { AppHarness::Options { .windowSize = { 1280, 900 } } };

    explicit Console(int customerCount, int shipmentCount = 0)
    {
        harness.preferences().setValue(u"selected_locale"_s, u"en"_s);
        harness.signInAs(AppHarness::user(u"admin"_s));
        auto &backend = harness.backend();
        backend.setRecording(false);
        for (const QString &path : lists)
            backend.on(u"GET"_s, path, Reply::json(QJsonArray {}));
        backend.on(u"GET"_s, "admin/customers/", Reply::json(customers(customerCount)));
        backend.on(u"GET"_s, "admin/merchants/", Reply::json(merchants(200)));
        backend.on(u"GET"_s, "admin/orders/", Reply::json(orders(500)));
        backend.on(u"GET"_s, "admin/drivers/", Reply::json(others("driver", 300)));
        backend.on(u"GET"_s, "admin/shipments/", Reply::json(shipments(shipmentCount)));
        backend.on(u"GET"_s, "admin/order-companies/", Reply::json(others("company", 50)));
        backend.on(u"GET"_s, "admin/dashboard/", Reply::json(QJsonObject { { "orders_total", 500 } }));
        backend.on(u"GET"_s, "admin/chat/rooms/", Reply::json(QJsonArray {}));
        backend.on(u"GET"_s, "cms/settings/", Reply::json(QJsonObject {}));
        backend.on(u"GET"_s, "notifications/unread-count/",
                   Reply::json(QJsonObject { { "unread_count", 0 } }));
        harness.start();
        idle();
    }

    AdminProvider &admin() { return harness.read<AdminProvider>(); }
    void idle()
    {
        if (!testsupport::waitUntil([&] { return !admin().isLoading(); }, std::chrono::seconds(30)))
            qFatal("the administration's loads did not end within 30 s");
        harness.settle();
    }
    AdminShellScreen *shell() { return qobject_cast<AdminShellScreen *>(harness.rootContent()); }
};

// One first paint an iteration: `section` opened with nothing held (from another section
// first when `fromAnother`), every answer sent but the one to `held`, which it asks for
// last; from the moment that answer is sent to the page painted once `shown` holds.
// `sent` runs as the clock starts, `stood` once the content stands, before it is painted.
// False when an iteration failed (the error is on `state`).
struct FirstPaints
{
    std::vector<double> paints;
    std::vector<double> paintsCpu;
    std::vector<double> paintsUi;
    std::vector<double> repaints;
    std::vector<double> repaintsCpu;
    std::vector<double> repaintsUi;
};
bool timeFirstPaints(benchmark::State &state, Console &console, int section, bool fromAnother,
                     const char *held, const std::function<bool()> &shown, FirstPaints &times,
                     const std::function<void(const QElapsedTimer &)> &sent = {},
                     const std::function<void(const QElapsedTimer &)> &stood = {})
{
    AdminShellScreen *shell = console.shell();
    auto &backend = console.harness.backend();
    for (auto _ : state) {
        if (fromAnother) {
            shell->selectSection(AdminShellScreen::customersSection);
            console.idle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Nothing held: the page waits for the held answer.
        console.admin().reset();
        backend.hold(u"GET"_s, held);
        shell->selectSection(section);
        if (!testsupport::waitUntil([&] { return backend.heldCount() == 1; }, std::chrono::seconds(30))) {
            state.SkipWithError("the section did not ask for the held list");
            return false;
        }
        console.harness.settle();
        QElapsedTimer clock;
        clock.start();
        const bench::Stretch stretch;
        if (sent)
            sent(clock);
        backend.stopHolding(u"GET"_s, held);
        while (!shown() && clock.elapsed() < 30000)
            QCoreApplication::processEvents();
        if (stood)
            stood(clock);
        if (!shown()) {
            state.SkipWithError("the section never showed the held list");
            return false;
        }
        console.harness.window()->repaint();
        times.paints.push_back(msSince(clock));
        times.paintsCpu.push_back(stretch.processCpuMs());
        times.paintsUi.push_back(stretch.cpuMs());
        state.SetIterationTime(times.paints.back() / 1e3);
        const Repaint repaint = repaintMs(console.harness.window());
        times.repaints.push_back(repaint.wallMs);
        times.repaintsCpu.push_back(repaint.processCpuMs);
        times.repaintsUi.push_back(repaint.cpuMs);
        console.idle();
    }
    return true;
}

// The median first paint as the UI thread's processor time, the other clocks printed beside.
void addFirstPaint(const std::string &figure, const FirstPaints &times)
{
    std::printf(
        "%s: wall clock median %.1f ms (repaint %.1f ms); the program's processor time median %.1f ms "
        "(repaint %.1f ms); the UI thread's %.1f ms (repaint %.1f ms)\n",
        figure.c_str(), bench::percentile(times.paints, 0.5), bench::percentile(times.repaints, 0.5),
        bench::percentile(times.paintsCpu, 0.5), bench::percentile(times.repaintsCpu, 0.5),
        bench::percentile(times.paintsUi, 0.5), bench::percentile(times.repaintsUi, 0.5));
    verdicts().add(figure + ", median of the UI thread's time", bench::percentile(times.paintsUi, 0.5), "ms",
                   bench::percentile(times.repaintsUi, 0.5), "repaint of the same page",
                   bench::Verdicts::Budget::ratioAtMost, 3);
}

void dashboardFirstPaint(benchmark::State &state)
{
    Console console(100);
    QPointer<AdminDashboardScreen> dashboard;
    const auto shown = [&] {
        if (!dashboard)
            dashboard = console.shell()->findChild<AdminDashboardScreen *>();
        return dashboard && dashboard->page()->isVisible();
    };
    // Where the time goes: the answer taken (the holder no longer loading), then the page.
    std::vector<double> answers;
    std::vector<double> stands; // the answer to the content shown, before it is painted
    double answeredMs = -1;
    QMetaObject::Connection answered;
    FirstPaints times;
    const bool timed = timeFirstPaints(
        state, console, AdminShellScreen::dashboardSection, false, "admin/ad-campaigns/", shown, times,
        [&](const QElapsedTimer &clock) {
            answeredMs = -1;
            answered = QObject::connect(&console.admin(), &ChangeNotifier::changed, &console.admin(), [&] {
                if (answeredMs < 0 && !console.admin().isLoading())
                    answeredMs = msSince(clock);
            });
        },
        [&](const QElapsedTimer &clock) {
            QObject::disconnect(answered);
            answers.push_back(answeredMs);
            stands.push_back(msSince(clock));
        });
    if (!timed) {
        verdicts().fail("dashboard first paint, median of the UI thread's time",
                        "the dashboard did not load (see the error)");
        return;
    }
    state.counters["first_paint_ms"] = bench::percentile(times.paints, 0.5);
    state.counters["answer_taken_ms"] = bench::percentile(answers, 0.5);
    state.counters["content_shown_ms"] = bench::percentile(stands, 0.5);
    state.counters["repaint_ms"] = bench::percentile(times.repaints, 0.5);
    addFirstPaint("dashboard first paint", times);
}

// As a session sees it: another section shown (and deleted), nothing held, a click on
// `section`, to its content painted; every list and figure answered by the loopback
// backend. `shown` is asked at every turn of the event loop: it keeps what it searched
// for, since a search of the whole window at every turn weighed on the time measured.
// `whyNot` says what was on screen when the content never came.
void clickToFrame(benchmark::State &state, Console &console, int section, const std::function<bool()> &shown,
                  const std::function<std::string()> &whyNot, const char *figure, double budgetMs)
{
    AdminShellScreen *shell = console.shell();
    std::vector<double> frames;
    std::vector<double> framesCpu;
    std::vector<double> framesUi;
    std::vector<double> repaints;
    std::vector<double> repaintsCpu;
    std::vector<double> repaintsUi;
    for (auto _ : state) {
        shell->selectSection(AdminShellScreen::customersSection);
        console.idle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        console.admin().reset();
        QElapsedTimer clock;
        clock.start();
        const bench::Stretch stretch;
        shell->selectSection(section);
        while (!shown() && clock.elapsed() < 30000)
            QCoreApplication::processEvents();
        if (!shown()) {
            state.SkipWithError(whyNot().c_str());
            break;
        }
        console.harness.window()->repaint();
        frames.push_back(msSince(clock));
        framesCpu.push_back(stretch.processCpuMs());
        framesUi.push_back(stretch.cpuMs());
        state.SetIterationTime(frames.back() / 1e3);
        const Repaint repaint = repaintMs(console.harness.window());
        repaints.push_back(repaint.wallMs);
        repaintsCpu.push_back(repaint.processCpuMs);
        repaintsUi.push_back(repaint.cpuMs);
        console.idle();
    }
    const std::string name = std::string(figure) + ", median of the UI thread's time";
    if (state.error_occurred()) {
        verdicts().fail(name, "the section did not load (see the error)");
        return;
    }
    state.counters["click_to_frame_ms"] = bench::percentile(frames, 0.5);
    state.counters["repaint_ms"] = bench::percentile(repaints, 0.5);
    std::printf(
        "%s: wall clock median %.1f ms (repaint %.1f ms); the program's processor time median %.1f ms "
        "(repaint %.1f ms); the UI thread's %.1f ms (repaint %.1f ms)\n",
        figure, bench::percentile(frames, 0.5), bench::percentile(repaints, 0.5),
        bench::percentile(framesCpu, 0.5), bench::percentile(repaintsCpu, 0.5),
        bench::percentile(framesUi, 0.5), bench::percentile(repaintsUi, 0.5));
    verdicts().add(name, bench::percentile(framesUi, 0.5), "ms", bench::percentile(repaintsUi, 0.5),
                   "repaint of the same page", bench::Verdicts::Budget::valueAtMost, budgetMs);
}

void dashboardClickToFrame(benchmark::State &state)
{
    Console console(100);
    QPointer<AdminDashboardScreen> dashboard;
    clickToFrame(
        state, console, AdminShellScreen::dashboardSection,
        [&] {
            if (!dashboard)
                dashboard = console.shell()->findChild<AdminDashboardScreen *>();
            return dashboard && dashboard->page()->isVisible();
        },
        [] { return std::string("the dashboard never showed its content"); }, "dashboard click to frame", 50);
}

void logisticsFirstPaint(benchmark::State &state)
{
    Console console(100, 200);
    QPointer<PageStates> found;
    const auto shown = [&] {
        if (!found)
            found = console.shell()->findChild<PageStates *>(u"adminShipmentsStates"_s);
        return found && found->state() == PageStates::State::content && found->isVisible();
    };
    // The drivers, companies and applications come; the shipments, asked for fourth, wait.
    FirstPaints times;
    if (!timeFirstPaints(state, console, AdminShellScreen::logisticsSection, true, "admin/shipments/", shown,
                         times)) {
        verdicts().fail("logistics first paint, median of the UI thread's time",
                        "the shipments did not load (see the error)");
        return;
    }
    state.counters["first_paint_ms"] = bench::percentile(times.paints, 0.5);
    state.counters["repaint_ms"] = bench::percentile(times.repaints, 0.5);
    addFirstPaint("logistics first paint", times);
}

void logisticsClickToFrame(benchmark::State &state)
{
    Console console(100, 200);
    QPointer<PageStates> found;
    clickToFrame(
        state, console, AdminShellScreen::logisticsSection,
        [&] {
            if (!found)
                found = console.shell()->findChild<PageStates *>(u"adminShipmentsStates"_s);
            return found && found->state() == PageStates::State::content && found->isVisible();
        },
        [&] {
            const auto *states = console.shell()->findChild<PageStates *>(u"adminShipmentsStates"_s);
            return states ? "the shipments stayed in state " + std::to_string(int(states->state()))
                    + (states->isVisible() ? ", shown" : ", hidden")
                          : std::string("the logistics section is not there");
        },
        "logistics click to shipments painted", 50);
}

void recipientSearchKeystroke(benchmark::State &state)
{
    Console console(int(state.range(0)));
    AdminShellScreen *shell = console.shell();
    shell->selectSection(AdminShellScreen::broadcastSection);
    console.harness.settle();
    console.idle();
    auto *composer = shell->findChild<AdminBroadcastNotificationsScreen *>();
    composer->findChild<SegmentedControl *>(u"adminBroadcastMode"_s)->button(u"user"_s)->click();
    console.harness.settle();
    QLineEdit *edit = composer->recipientField()->lineEdit();
    edit->setFocus();
    // Words typed and cleared in turn: common and rare matches, and one that matches
    // nothing, so the whole list is searched.
    const QStringList words { u"zainab 99"_s, u"+9647700001"_s, u"driver 2"_s, u"qqqq"_s, u"store 1"_s };
    qsizetype word = 0;
    qsizetype letter = 0;
    std::vector<double> keys;
    std::vector<double> keysCpu;
    std::vector<double> repaints;
    for (auto _ : state) {
        if (letter == words.at(word).size()) {
            edit->clear();
            letter = 0;
            word = (word + 1) % words.size();
        }
        const QChar ch = words.at(word).at(letter++);
        const bench::Stretch stretch;
        QTest::keyClick(edit, ch.toLatin1());
        console.harness.window()->repaint();
        keys.push_back(stretch.wallMs());
        keysCpu.push_back(stretch.cpuMs());
        state.SetIterationTime(keys.back() / 1e3);
        repaints.push_back(repaintMs(console.harness.window()).cpuMs);
    }
    state.counters["key_to_matches_ms"] = bench::percentile(keys, 0.5);
    state.counters["recipients"] = double(composer->recipients().size());
    if (composer->recipients().size() < 10000) {
        verdicts().fail("recipient search key to matches, p99 of the UI thread's time",
                        "the composer did not hold the recipients");
        return;
    }
    std::printf("recipient search key to matches: wall clock p99 %.1f ms; the UI thread's processor time p99 "
                "%.1f ms\n",
                bench::percentile(keys, 0.99), bench::percentile(keysCpu, 0.99));
    verdicts().add("recipient search key to matches, p99 of the UI thread's time",
                   bench::percentile(keysCpu, 0.99), "ms", bench::percentile(repaints, 0.99),
                   "repaint of the same page, p99", bench::Verdicts::Budget::valueAtMost, 16);
}

// The window repainted whole with the filter of paints and without it, in turns: the UI
// thread's processor time of each.
void dashboardPaintFilter(benchmark::State &state)
{
    Console console(100);
    console.shell()->selectSection(AdminShellScreen::dashboardSection);
    console.idle();
    // The dashboard shown before is made anew: the one it replaced goes, as the
    // application's loop would delete it, so that the search finds the one shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *dashboard = console.shell()->findChild<AdminDashboardScreen *>();
    if (!dashboard || !dashboard->page()->isVisible()) {
        state.SkipWithError("the dashboard did not show");
        verdicts().fail("dashboard repaint with the filter of paints, median of the UI thread's time",
                        "the dashboard did not show");
        return;
    }
    QWidget *window = console.harness.window();
    buttonface::install();
    std::vector<double> filtered;
    std::vector<double> bare;
    for (auto _ : state) {
        const Repaint with = repaintMs(window);
        buttonface::uninstall();
        const Repaint without = repaintMs(window);
        buttonface::install();
        filtered.push_back(with.cpuMs);
        bare.push_back(without.cpuMs);
        state.SetIterationTime(with.wallMs / 1e3);
    }
    state.counters["with_filter_ms"] = bench::percentile(filtered, 0.5);
    state.counters["without_ms"] = bench::percentile(bare, 0.5);
    std::printf("dashboard repaint: the UI thread's processor time median %.2f ms with the filter of paints, "
                "%.2f ms without it\n",
                bench::percentile(filtered, 0.5), bench::percentile(bare, 0.5));
    verdicts().add("dashboard repaint with the filter of paints, median of the UI thread's time",
                   bench::percentile(filtered, 0.5), "ms", bench::percentile(bare, 0.5),
                   "the same repaint without it", bench::Verdicts::Budget::ratioAtMost, 1.1);
}

} // namespace

BENCHMARK(dashboardFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(dashboardClickToFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(dashboardPaintFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(logisticsFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(logisticsClickToFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(recipientSearchKeystroke)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

int main(int argc, char **argv)
{
    return bench::runWithVerdicts(argc, argv, verdicts());
}
