// Switching between the tabs of a workspace at a real marketplace's size: the real
// application, offscreen in a 1280 x 900 window, against the demo backend (its own
// process), signed in through the welcome screen.
//   - merchant: eight tab switches of the demo merchant (products, orders, wallet,
//     dashboard, twice), each to its lists shown and nothing loading for a moment;
//   - administration: every section of the console once, the same way.
// Measured on the UI thread: the longest stretch it did not come back to its event loop
// (a 1 ms precise timer; the longest gap between two of its ticks, the clicks included),
// and the resident memory of the merchant after its eight switches: right after the last
// one (the peak: the last reads' freed pages not yet handed back) and a second later, once
// the reading pool's release after a burst of reads has run (what the process then holds).
// Beside each stall, the time the UI thread itself ran in that stretch (its own CPU
// clock): on a loaded machine the rest is waiting for a core. The stall verdicts judge the
// busiest stretch by that clock (the most processor time the UI thread spent away from
// its event loop at once), so that other work on the machine does not weigh on the
// figure; the longest stretch by the wall clock is printed beside it. Beside the resident memory,
// the heap in use and the heap the C library holds: their gap is freed memory kept among
// live blocks (resident unless whole pages of it could be handed back).
//
// Each seed runs in a child process of its own (a clean heap for the memory figure):
// the large seed (demo_backend --size large: 5,000 products and 5,300 orders in the
// merchant's store, 10,000 orders in the marketplace) against the demo seed in the same
// run, its yardstick. Budgets: no stall over 50 ms of the UI thread's time, none over
// 16 ms (a frame) on a switch to a merchant's tab shown before (the fourth switch on: the
// tabs are kept between visits); under 120 MB after eight switches.
// Twice: as the application runs, and with the providers' freshness window set to zero
// (every visit loads again, whatever the screens ask for), so that a screen that keeps
// fresh lists shows beside one that always loads.
// With --size COUNTS (the demo backend's counts, "products=20000,orders=50000"), a store
// of that size takes the large seed's place: no stall over 50 ms, under 150 MB.
//
//     build/rel/bench/workspace_switch_bench [--only merchant|administration] [--size COUNTS]
#include "classes/enums/app_role.h"
#include "providers/admin_provider.h"
#include "providers/auth_provider.h"
#include "providers/merchant_provider.h"
#include "support/demo_backend_process.h"
#include "support/thread_clock.h"
#include "support/verdict.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "utils/helpers/off_thread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::AppHarness;

namespace {

// "A moment after the last switch": well past the reading pool's wait after a burst.
constexpr int aMomentLaterMs = 1000;
static_assert(aMomentLaterMs >= 2 * offThreadReleaseDelayMs);

// The longest time the UI thread stayed away from its event loop while it ran.
class StallMeter
{
public:
    StallMeter()
    {
        _tick.setTimerType(Qt::PreciseTimer);
        _tick.setInterval(1);
        QObject::connect(&_tick, &QTimer::timeout, [this] { _note(); });
        _clock.start();
    }

    void start()
    {
        _worst = 0;
        _worstRan = 0;
        _busiest = 0;
        _last = _clock.nsecsElapsed();
        _lastRan = bench::threadCpuNs();
        _tick.start();
    }

    double stop()
    {
        _note();
        _tick.stop();
        return _worst;
    }

    // How long the UI thread ran in the longest stretch, in ms.
    double worstRan() const { return _worstRan; }
    // The most the UI thread ran in one stretch away from its event loop, in ms.
    double busiest() const { return _busiest; }

private:
    void _note()
    {
        const qint64 now = _clock.nsecsElapsed();
        const qint64 ran = bench::threadCpuNs();
        const double gap = double(now - _last) / 1e6;
        const double ranInGap = double(ran - _lastRan) / 1e6;
        if (gap > _worst) {
            _worst = gap;
            _worstRan = ranInGap;
        }
        _busiest = std::max(_busiest, ranInGap);
        _last = now;
        _lastRan = ran;
    }

    QTimer _tick;
    QElapsedTimer _clock;
    qint64 _last = 0;
    qint64 _lastRan = 0;
    double _worst = 0;
    double _worstRan = 0;
    double _busiest = 0;
};

double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The heap in use and the heap the C library holds from the system, in MB; none elsewhere.
std::pair<double, double> heapMb()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return { double(info.uordblks + info.hblkhd) / 1048576.0, double(info.arena + info.hblkhd) / 1048576.0 };
#else
    return { std::nan(""), std::nan("") };
#endif
}

// A turn of the event loop as the application's own loop takes it: processEvents() alone
// never deletes what was left for deletion (the section or tab switched away from), which
// would stay, hidden, and follow its holders.
void turnEventLoop(int maxMs)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits until `idle` has held for a quarter of a second on end; false after `limit`.
bool settleWhen(const std::function<bool()> &idle, std::chrono::milliseconds limit = 60s)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    while (total.elapsed() < limit.count()) {
        turnEventLoop(5);
        if (!idle())
            quiet.restart();
        else if (quiet.elapsed() >= 250)
            return true;
    }
    return false;
}

bool signIn(AppHarness &harness, const QString &phone, const QString &password, AppRole role)
{
    QWidget *window = harness.window();
    if (!testsupport::waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"welcomePhone"_s); },
                                20s))
        return false;
    const auto type = [window](const QString &name, const QString &text) {
        QWidget *field = testsupport::findChild<QWidget>(window, name);
        QLineEdit *editor = qobject_cast<QLineEdit *>(field);
        if (!editor)
            editor = field->findChild<QLineEdit *>();
        testsupport::typeText(editor, text);
    };
    type(u"welcomeFullName"_s, u"Bench User"_s);
    type(u"welcomePhone"_s, u"0"_s + phone.mid(4));
    type(u"welcomePassword"_s, password);
    auto *terms = testsupport::findChild<QAbstractButton>(window, u"welcomeTerms"_s);
    if (!terms->isChecked())
        testsupport::click(terms);
    testsupport::click(window, u"welcomeLogin"_s);
    auto &auth = harness.read<AuthProvider>();
    return testsupport::waitUntil([&] { return auth.user() && auth.user()->role == role; }, 30s);
}

// The workspace the root view shows once it has turned to it.
template<class Shell> Shell *shellOf(AppHarness &harness)
{
    Shell *shell = nullptr;
    const bool shown = testsupport::waitUntil(
        [&] {
            shell = harness.currentPage<Shell>();
            if (!shell)
                shell = qobject_cast<Shell *>(harness.rootContent());
            return shell != nullptr;
        },
        30s);
    return shown ? shell : nullptr;
}

struct Switches
{
    std::vector<double> stallsMs;
    std::vector<double> ranMs;
    std::vector<double> busiestMs;
    double residentMb = 0;
    double heapInUseMb = 0;
    double heapHeldMb = 0;
    // The same a moment later, once the reading pool has handed freed pages back.
    double laterResidentMb = 0;
    double laterHeapInUseMb = 0;
    double laterHeapHeldMb = 0;
    std::string failure;
};

// What the process holds a moment after the last switch, as a user's would: a second of
// its event loop (longer than the reading pool's wait after a burst of reads), then the
// pool's work done, so a release it started has finished.
void readMemoryAMomentLater(Switches &result)
{
    QElapsedTimer moment;
    moment.start();
    while (moment.elapsed() < aMomentLaterMs)
        turnEventLoop(10);
    readingPool().waitForDone(10000);
    result.laterResidentMb = residentMb();
    std::tie(result.laterHeapInUseMb, result.laterHeapHeldMb) = heapMb();
}

Switches merchantSwitches(AppHarness &harness, bool everyVisitLoads)
{
    Switches result;
    if (everyVisitLoads)
        harness.read<MerchantProvider>().setFreshnessWindow(std::chrono::milliseconds(0));
    if (!signIn(harness, u"+9647701000002"_s, u"demo-merchant"_s, AppRole::merchant)) {
        result.failure = "the merchant did not sign in";
        return result;
    }
    auto *shell = shellOf<MerchantShellScreen>(harness);
    MerchantProvider &merchant = harness.read<MerchantProvider>();
    if (!shell || !settleWhen([&] { return !merchant.isBusy(); })) {
        result.failure = "the merchant's dashboard did not load";
        return result;
    }
    StallMeter meter;
    const int tabs[] = { 1, 2, 3, 0, 1, 2, 3, 0 };
    for (int tab : tabs) {
        meter.start();
        testsupport::click(shell, u"shellDestination%1"_s.arg(tab));
        const bool settled = settleWhen([&] { return !merchant.isBusy(); });
        result.stallsMs.push_back(meter.stop());
        result.ranMs.push_back(meter.worstRan());
        result.busiestMs.push_back(meter.busiest());
        if (!settled) {
            result.failure = "tab " + std::to_string(tab) + " never finished loading";
            return result;
        }
    }
    result.residentMb = residentMb();
    std::tie(result.heapInUseMb, result.heapHeldMb) = heapMb();
    readMemoryAMomentLater(result);
    return result;
}

Switches administrationSwitches(AppHarness &harness, bool everyVisitLoads)
{
    Switches result;
    if (everyVisitLoads)
        harness.read<AdminProvider>().setFreshnessWindow(std::chrono::milliseconds(0));
    if (!signIn(harness, u"+9647701000005"_s, u"demo-admin"_s, AppRole::admin)) {
        result.failure = "the administrator did not sign in";
        return result;
    }
    auto *shell = shellOf<AdminShellScreen>(harness);
    AdminProvider &admin = harness.read<AdminProvider>();
    if (!shell || !settleWhen([&] { return !admin.isLoading(); })) {
        result.failure = "the console's dashboard did not load";
        return result;
    }
    StallMeter meter;
    // Every other section, then the dashboard again.
    for (int section = 1; section <= AdminShellScreen::sectionCount; ++section) {
        meter.start();
        shell->selectSection(section % AdminShellScreen::sectionCount);
        const bool settled = settleWhen([&] { return !admin.isLoading(); });
        result.stallsMs.push_back(meter.stop());
        result.ranMs.push_back(meter.worstRan());
        result.busiestMs.push_back(meter.busiest());
        if (!settled) {
            result.failure = "section " + std::to_string(section) + " never finished loading";
            return result;
        }
    }
    result.residentMb = residentMb();
    std::tie(result.heapInUseMb, result.heapHeldMb) = heapMb();
    return result;
}

// The child: one loop on the seed its environment names; one line for the parent.
int runChild(const std::string &loop, bool everyVisitLoads)
{
    bench::DemoBackendProcess backend;
    if (backend.baseUrl().isEmpty()) {
        std::printf("switches-failed: %s\n", qPrintable(backend.error()));
        return 2;
    }
    AppHarness::Options options;
    options.windowSize = { 1280, 900 };
    options.apiBaseUrl = backend.baseUrl();
    AppHarness harness(options);
    harness.preferences().setValue(u"selected_locale"_s, u"en"_s);
    harness.markOnboardingSeen();
    harness.start();
    const Switches switches = loop == "merchant" ? merchantSwitches(harness, everyVisitLoads)
                                                 : administrationSwitches(harness, everyVisitLoads);
    if (!switches.failure.empty()) {
        std::printf("switches-failed: %s\n", switches.failure.c_str());
        return 2;
    }
    std::printf("switches:");
    for (double stall : switches.stallsMs)
        std::printf(" %.2f", stall);
    std::printf("\nran:");
    for (double ran : switches.ranMs)
        std::printf(" %.2f", ran);
    std::printf("\nbusiest:");
    for (double busiest : switches.busiestMs)
        std::printf(" %.2f", busiest);
    std::printf("\nresident-mb: %.1f\nheap-mb: %.1f %.1f\n", switches.residentMb, switches.heapInUseMb,
                switches.heapHeldMb);
    std::printf("later-mb: %.1f %.1f %.1f\n", switches.laterResidentMb, switches.laterHeapInUseMb,
                switches.laterHeapHeldMb);
    std::fflush(stdout);
    return 0;
}

struct ChildRun
{
    std::vector<double> stallsMs;
    std::vector<double> ranMs;
    std::vector<double> busiestMs;
    double residentMb = 0;
    double heapInUseMb = std::nan("");
    double heapHeldMb = std::nan("");
    double laterResidentMb = std::nan("");
    double laterHeapInUseMb = std::nan("");
    double laterHeapHeldMb = std::nan("");
    std::string failure;
};

ChildRun runSeed(const char *program, const std::string &loop, const std::string &seed, bool everyVisitLoads)
{
    ChildRun run;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"KESTOVA_BENCH_SEED_SIZE"_s, QString::fromStdString(seed));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments { u"--child"_s, QString::fromStdString(loop) };
    if (everyVisitLoads)
        arguments.append(u"--every-visit-loads"_s);
    child.start(QString::fromLocal8Bit(program), arguments);
    if (!child.waitForFinished(600000)) {
        child.kill();
        child.waitForFinished();
        run.failure = "no answer in 10 minutes";
        return run;
    }
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    for (const QString &line : output.split(u'\n')) {
        if (line.startsWith(u"switches-failed: "_s))
            run.failure = line.mid(17).toStdString();
        else if (line.startsWith(u"switches:"_s)) {
            for (const QString &value : line.mid(9).split(u' ', Qt::SkipEmptyParts))
                run.stallsMs.push_back(value.toDouble());
        } else if (line.startsWith(u"ran:"_s)) {
            for (const QString &value : line.mid(4).split(u' ', Qt::SkipEmptyParts))
                run.ranMs.push_back(value.toDouble());
        } else if (line.startsWith(u"busiest:"_s)) {
            for (const QString &value : line.mid(8).split(u' ', Qt::SkipEmptyParts))
                run.busiestMs.push_back(value.toDouble());
        } else if (line.startsWith(u"resident-mb: "_s))
            run.residentMb = line.mid(13).toDouble();
        else if (line.startsWith(u"heap-mb: "_s)) {
            const QStringList values = line.mid(9).split(u' ', Qt::SkipEmptyParts);
            if (values.size() == 2) {
                run.heapInUseMb = values.at(0).toDouble();
                run.heapHeldMb = values.at(1).toDouble();
            }
        } else if (line.startsWith(u"later-mb: "_s)) {
            const QStringList values = line.mid(10).split(u' ', Qt::SkipEmptyParts);
            if (values.size() == 3) {
                run.laterResidentMb = values.at(0).toDouble();
                run.laterHeapInUseMb = values.at(1).toDouble();
                run.laterHeapHeldMb = values.at(2).toDouble();
            }
        }
    }
    if (run.failure.empty() && run.stallsMs.empty())
        run.failure = "the child measured nothing (exit " + std::to_string(child.exitCode()) + ")";
    std::printf("%s, %s seed%s: stalls (ms)", loop.c_str(), seed.c_str(),
                everyVisitLoads ? ", every visit loading" : "");
    for (double stall : run.stallsMs)
        std::printf(" %.1f", stall);
    std::printf("; the UI thread ran (ms)");
    for (double ran : run.ranMs)
        std::printf(" %.1f", ran);
    std::printf("; its busiest stretch (ms)");
    for (double busiest : run.busiestMs)
        std::printf(" %.1f", busiest);
    std::printf("; resident %.1f MB (heap in use %.1f of %.1f MB held), a second later %.1f MB (%.1f of %.1f "
                "MB)%s%s\n",
                run.residentMb, run.heapInUseMb, run.heapHeldMb, run.laterResidentMb, run.laterHeapInUseMb,
                run.laterHeapHeldMb, run.failure.empty() ? "" : "; failed: ", run.failure.c_str());
    return run;
}

double longest(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : *std::max_element(values.begin(), values.end());
}

// The seed measured against the demo seed: the large one, or a store of the counts given.
struct Measured
{
    std::string seed = "large";
    std::string name = "large seed";
    double residentBudgetMb = 120;
};

void judge(bench::Verdicts &verdicts, const char *program, const std::string &loop, const char *what,
           bool memory, const Measured &measured)
{
    const ChildRun demo = runSeed(program, loop, "demo", false);
    const ChildRun large = runSeed(program, loop, measured.seed, false);
    // The same with nothing kept between visits: what reading off the window alone gives.
    const ChildRun demoLoading = runSeed(program, loop, "demo", true);
    const ChildRun largeLoading = runSeed(program, loop, measured.seed, true);
    const auto stall = [&](const std::string &figure, const ChildRun &run, const ChildRun &yardstick) {
        if (!run.failure.empty() || !yardstick.failure.empty())
            verdicts.fail(figure, run.failure.empty() ? "demo seed: " + yardstick.failure : run.failure);
        else
            verdicts.add(figure, longest(run.busiestMs), "ms", longest(yardstick.busiestMs),
                         "the same switches on the demo seed", bench::Verdicts::Budget::valueAtMost, 50);
    };
    stall(loop + ": longest UI stall on a " + what + " (UI thread's time), " + measured.name, large, demo);
    stall(loop + ": longest UI stall on a " + what + " (UI thread's time), " + measured.name
              + ", every visit loading",
          largeLoading, demoLoading);
    if (!memory)
        return;
    // The merchant's tabs are kept between visits: the dashboard again (the fourth switch)
    // and every switch after it show a page made before, which costs a repaint.
    {
        const std::string figure
            = loop + ": longest UI stall on a revisited " + what + " (UI thread's time), " + measured.name;
        if (!large.failure.empty() || !demo.failure.empty() || large.busiestMs.size() < 8
            || demo.busiestMs.size() < 8)
            verdicts.fail(figure, large.failure.empty() ? "demo seed: " + demo.failure : large.failure);
        else
            verdicts.add(figure, longest({ large.busiestMs.begin() + 3, large.busiestMs.end() }), "ms",
                         longest({ demo.busiestMs.begin() + 3, demo.busiestMs.end() }),
                         "the same switches on the demo seed", bench::Verdicts::Budget::valueAtMost, 16);
    }
    const auto resident = [&](const std::string &figure, const ChildRun &run, const ChildRun &yardstick,
                              double ChildRun::*reading) {
        if (!run.failure.empty() || !yardstick.failure.empty())
            verdicts.fail(figure, run.failure.empty() ? "demo seed: " + yardstick.failure : run.failure);
        else
            verdicts.add(figure, run.*reading, "MB", yardstick.*reading, "the same switches on the demo seed",
                         bench::Verdicts::Budget::valueAtMost, measured.residentBudgetMb);
    };
    // Right after the last switch (freed pages of the last reads not yet handed back: the
    // peak), and a second later (what the process then holds while the user looks at it).
    for (const bool loading : { false, true }) {
        const std::string suffix = loading ? ", every visit loading" : "";
        const ChildRun &run = loading ? largeLoading : large;
        const ChildRun &yardstick = loading ? demoLoading : demo;
        resident(loop + ": resident memory right after eight switches, " + measured.name + suffix, run,
                 yardstick, &ChildRun::residentMb);
        resident(loop + ": resident memory a second after eight switches, " + measured.name + suffix, run,
                 yardstick, &ChildRun::laterResidentMb);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string only;
    std::string child;
    Measured measured;
    bool everyVisitLoads = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--every-visit-loads") == 0)
            everyVisitLoads = true;
        if (i + 1 >= argc)
            break;
        if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
        else if (std::strcmp(argv[i], "--child") == 0)
            child = argv[i + 1];
        else if (std::strcmp(argv[i], "--size") == 0)
            measured = { argv[i + 1], std::string("store of ") + argv[i + 1], 150 };
    }
    if (!child.empty()) {
        QApplication app(argc, argv);
        return runChild(child, everyVisitLoads);
    }
    QCoreApplication app(argc, argv);
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    bench::Verdicts verdicts("workspace_switch_bench");
    if (only.empty() || only == "merchant")
        judge(verdicts, program.c_str(), "merchant", "tab switch", true, measured);
    if (only.empty() || only == "administration")
        judge(verdicts, program.c_str(), "administration", "section switch", false, measured);
    return verdicts.finish();
}
