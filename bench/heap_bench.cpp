// Memory kept over a session: the heap in use (mallinfo2) after each pass of two loops
// of the real application against the fake backend, offscreen, in a 1280 x 900 window:
//   - customer: six customer pages opened and closed in turn (cart, alerts, categories,
//     wishlist, support tickets, own order requests);
//   - administration: the thirteen sections of the console shown in turn.
// The figure is the slope of the heap in use against the passes (least squares) after
// the first ten, when every cache that should fill has filled. Goal: under 1 KiB a pass.
// The yardstick in the same run is the slope of the first ten passes (the growth while
// the caches fill), so the ratio says how much of the first growth never stops.
//
//     build/rel/bench/heap_bench [--passes N] [--only customer|administration] [--idle S]
//     (100 counted passes by default)
// With --idle S, each loop also stands still after its tenth pass and after its last, until
// the heap has not fallen for 16 s (S seconds at most), and reads the heap after each wait.
// Some of what a pass leaves is given back only by housekeeping on a clock (the heap falls
// in steps about 15 s apart while nothing happens), so the slope counts it as growth; the
// difference between the two readings once the heap is quiet, per pass, is what is kept
// for good. It gets a verdict of its own against the same yardstick.
// mallinfo2() counts as in use the freed chunks each thread's own cache keeps for its next
// allocations: those caches fill as the threads of the pools meet new sizes, and empty only
// when a thread ends (a pool's thread after 30 s without work). The program restarts
// itself with those caches off, so that the heap it reads is what the application holds.
#include "providers/admin_provider.h"
#include "support/verdict.h"
#include "support/wait_until.h"
#include "support_app/app_harness.h"
#include "toolkit/navigator.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "utils/constants/route_names.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

namespace {

constexpr int kWarmPasses = 10;

double heapInUse()
{
    // Whatever a pass released is given back before the heap is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return double(mallinfo2().uordblks);
}

// The least-squares slope of the values against their index.
double heapSlope(const std::vector<double> &values)
{
    const double n = double(values.size());
    if (n < 2)
        return std::nan("");
    double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        sumX += double(i);
        sumY += values[i];
        sumXY += double(i) * values[i];
        sumXX += double(i) * double(i);
    }
    return (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
}

QJsonArray heapProducts(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { "id", u"p-%1"_s.arg(i) },
                                  { "slug", u"silk-%1"_s.arg(i) },
                                  { "title_ar", u"حرير %1"_s.arg(i) },
                                  { "title_en", u"Premium silk fabric %1"_s.arg(i) },
                                  { "current_price_minor", 7000 + i },
                                  { "currency", "IQD" },
                                  { "rating_avg", 4.5 } });
    return list;
}

QJsonObject heapCart()
{
    QJsonArray items;
    for (int i = 0; i < 20; ++i)
        items.append(QJsonObject { { "id", u"l-%1"_s.arg(i) },
                                   { "title_ar", u"قماش %1"_s.arg(i) },
                                   { "title_en", u"Fabric line %1"_s.arg(i) },
                                   { "quantity", 1 + i % 3 },
                                   { "line_total_minor", 5000 },
                                   { "currency", "IQD" },
                                   { "merchant_id", u"m-%1"_s.arg(i % 4) },
                                   { "merchant_name", u"Store %1"_s.arg(i % 4) },
                                   { "product_type", "standard" } });
    return QJsonObject { { "items", items },
                         { "subtotal_minor", 100000 },
                         { "delivery_fee_minor", 5000 },
                         { "total_minor", 105000 },
                         { "currency", "IQD" } };
}

QJsonArray heapNotifications()
{
    QJsonArray list;
    for (int i = 0; i < 40; ++i)
        list.append(QJsonObject { { "id", u"n-%1"_s.arg(i) },
                                  { "title", u"Order %1 is on its way"_s.arg(i) },
                                  { "body", u"Your order from Store %1 left the store."_s.arg(i % 7) },
                                  { "type", "order_status_changed" },
                                  { "is_read", i % 3 == 0 },
                                  { "created_at", "2026-12-01T10:00:00Z" } });
    return list;
}

QJsonArray heapTickets()
{
    QJsonArray list;
    for (int i = 0; i < 30; ++i)
        list.append(QJsonObject { { "id", u"t-%1"_s.arg(i) },
                                  { "subject", u"Question about order %1"_s.arg(i) },
                                  { "status", i % 2 ? "open" : "resolved" },
                                  { "created_at", "2026-12-01T10:00:00Z" } });
    return list;
}

QJsonArray heapAdminList(const QString &prefix, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { "id", u"%1-%2"_s.arg(prefix).arg(i) },
                                  { "full_name", u"Person %1"_s.arg(i) },
                                  { "name", u"Name %1"_s.arg(i) },
                                  { "store_name_en", u"Store %1"_s.arg(i) },
                                  { "merchant_name", u"Store %1"_s.arg(i % 40) },
                                  { "customer_name", u"Customer %1"_s.arg(i) },
                                  { "phone_number", u"+96477%1"_s.arg(i, 8, 10, QChar(u'0')) },
                                  { "status", i % 3 ? "processing" : "pending" },
                                  { "grand_total_minor", 25000 + i },
                                  { "amount_minor", 10000 + i },
                                  { "created_at", "2026-12-01T10:00:00Z" } });
    return list;
}

struct Loop
{
    std::vector<double> heap; // after each pass
    std::optional<double> heapAfterWarmIdle; // after the tenth pass and the wait
    std::optional<double> heapAfterIdle; // after the last pass and the wait
    std::string failure;
};

int idleSeconds = 0;

// The heap once the loop has stood still until it stopped falling (16 s without a fall,
// longer than the housekeeping's period) or for --idle seconds; none when not asked.
std::optional<double> heapAfterIdle()
{
    if (idleSeconds <= 0)
        return std::nullopt;
    constexpr int quietSeconds = 16;
    double lowest = heapInUse();
    int quiet = 0;
    for (int second = 0; second < idleSeconds && quiet < quietSeconds; ++second) {
        // Nothing is awaited here: the wait only lets open requests end and clocks run.
        const bool never = testsupport::waitUntil([] { return false; }, std::chrono::seconds(1));
        Q_UNUSED(never);
        const double now = heapInUse();
        quiet = now < lowest ? 0 : quiet + 1;
        lowest = std::min(lowest, now);
    }
    return heapInUse();
}

// After each pass: the heap, and after the tenth the wait of --idle.
void afterPass(Loop &loop)
{
    loop.heap.push_back(heapInUse());
    if (loop.heap.size() == size_t(kWarmPasses))
        loop.heapAfterWarmIdle = heapAfterIdle();
}

Loop customerLoop(int passes)
{
    Loop loop;
    AppHarness harness { AppHarness::Options { .windowSize = { 1280, 900 } } };
    harness.markOnboardingSeen();
    harness.signInAs(AppHarness::user(u"customer"_s));
    auto &backend = harness.backend();
    backend.setRecording(false);
    backend.on(u"GET"_s, u"categories/"_s,
               Reply::json(QJsonArray { QJsonObject { { "id", "c-1" }, { "name_en", "Fabric" } },
                                        QJsonObject { { "id", "c-2" }, { "name_en", "Sponge" } } }));
    backend.on(u"GET"_s, u"ads/active/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"notifications/"_s, Reply::json(heapNotifications()));
    backend.on(u"GET"_s, u"products/"_s,
               Reply::json(QJsonObject { { "data", heapProducts(40) },
                                         { "meta", QJsonObject { { "next", QJsonValue::Null } } } }));
    backend.on(u"GET"_s, u"cart/"_s, Reply::json(heapCart()));
    backend.on(u"GET"_s, u"wishlist/"_s, Reply::json(heapProducts(20)));
    backend.on(u"GET"_s, u"support/tickets/"_s, Reply::json(heapTickets()));
    backend.on(u"GET"_s, u"order-requests/"_s, Reply::json(QJsonArray {}));
    harness.start();
    harness.settle();
    const QStringList routes {
        routenames::cart,     routenames::notifications,  routenames::allCategories,
        routenames::wishlist, routenames::supportTickets, routenames::myOrderRequests
    };
    for (int pass = 0; pass < passes; ++pass) {
        for (const QString &route : routes) {
            Navigator &navigator = harness.navigator();
            const int depth = navigator.depth();
            navigator.pushNamed(route);
            harness.settle(6);
            if (navigator.depth() != depth + 1) {
                loop.failure = "the page " + route.toStdString() + " did not open";
                return loop;
            }
            navigator.pop();
            harness.settle(4);
        }
        afterPass(loop);
    }
    loop.heapAfterIdle = heapAfterIdle();
    return loop;
}

Loop administrationLoop(int passes)
{
    Loop loop;
    AppHarness harness { AppHarness::Options { .windowSize = { 1280, 900 } } };
    harness.preferences().setValue(u"selected_locale"_s, u"en"_s);
    harness.signInAs(AppHarness::user(u"admin"_s));
    auto &backend = harness.backend();
    backend.setRecording(false);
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
    for (const QString &path : lists)
        backend.on(u"GET"_s, path, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"admin/customers/"_s, Reply::json(heapAdminList(u"c"_s, 60)));
    backend.on(u"GET"_s, u"admin/merchants/"_s, Reply::json(heapAdminList(u"m"_s, 40)));
    backend.on(u"GET"_s, u"admin/orders/"_s, Reply::json(heapAdminList(u"o"_s, 80)));
    backend.on(u"GET"_s, u"admin/drivers/"_s, Reply::json(heapAdminList(u"d"_s, 30)));
    backend.on(u"GET"_s, u"admin/payouts/"_s, Reply::json(heapAdminList(u"p"_s, 30)));
    backend.on(u"GET"_s, u"admin/dashboard/"_s, Reply::json(QJsonObject { { "orders_total", 80 } }));
    backend.on(u"GET"_s, u"admin/chat/rooms/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"cms/settings/"_s, Reply::json(QJsonObject {}));
    backend.on(u"GET"_s, u"notifications/unread-count/"_s,
               Reply::json(QJsonObject { { "unread_count", 0 } }));
    harness.start();
    harness.settle();
    auto *shell = qobject_cast<AdminShellScreen *>(harness.rootContent());
    if (!shell) {
        loop.failure = "the administration console did not open";
        return loop;
    }
    AdminProvider &admin = harness.read<AdminProvider>();
    for (int pass = 0; pass < passes; ++pass) {
        for (int section = 0; section < AdminShellScreen::sectionCount; ++section) {
            shell->selectSection(section);
            harness.settle(4);
            if (!testsupport::waitUntil([&] { return !admin.isLoading(); }, std::chrono::seconds(20))) {
                loop.failure = "section " + std::to_string(section) + " never finished loading";
                return loop;
            }
            harness.settle(2);
        }
        afterPass(loop);
    }
    loop.heapAfterIdle = heapAfterIdle();
    return loop;
}

void judge(bench::Verdicts &verdicts, const std::string &name, const Loop &loop, int passes)
{
    if (!loop.failure.empty()) {
        verdicts.fail(name, loop.failure);
        return;
    }
    const std::vector<double> warm(loop.heap.begin(), loop.heap.begin() + kWarmPasses);
    const std::vector<double> counted(loop.heap.begin() + kWarmPasses, loop.heap.end());
    std::printf("%s: heap in use %.0f KiB after %d passes, %.0f KiB after %d\n", name.c_str(),
                loop.heap.at(kWarmPasses - 1) / 1024, kWarmPasses, loop.heap.back() / 1024,
                kWarmPasses + passes);
    // A first growth that is already flat leaves a yardstick of a byte a pass at least.
    const double yardstick = std::max(1.0, heapSlope(warm));
    verdicts.add(name + ": heap per pass after the first ten", heapSlope(counted), "B/pass", yardstick,
                 "growth a pass over the first ten", bench::Verdicts::Budget::valueAtMost, 1024);
    if (loop.heapAfterWarmIdle && loop.heapAfterIdle) {
        std::printf(
            "%s: heap in use once quiet (at most %d s idle) %.0f KiB at pass %d, %.0f KiB at pass %d\n",
            name.c_str(), idleSeconds, *loop.heapAfterWarmIdle / 1024, kWarmPasses,
            *loop.heapAfterIdle / 1024, kWarmPasses + passes);
        verdicts.add(name + ": heap kept per pass, quiet to quiet",
                     (*loop.heapAfterIdle - *loop.heapAfterWarmIdle) / passes, "B/pass", yardstick,
                     "growth a pass over the first ten", bench::Verdicts::Budget::valueAtMost, 1024);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int passes = 100;
    std::string only; // "customer" or "administration": that loop alone
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--passes") == 0)
            passes = std::max(2, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
        else if (std::strcmp(argv[i], "--idle") == 0)
            idleSeconds = std::max(0, std::atoi(argv[i + 1]));
    }
    const QByteArray noThreadCaches = "glibc.malloc.tcache_count=0";
    QByteArray tunables = qgetenv("GLIBC_TUNABLES");
    if (!tunables.contains(noThreadCaches)) {
        qputenv("GLIBC_TUNABLES", tunables.isEmpty() ? noThreadCaches : tunables + ':' + noThreadCaches);
        execv("/proc/self/exe", argv);
        std::fprintf(stderr, "heap_bench: could not restart without the threads' caches; they are counted\n");
    }
    QApplication app(argc, argv);
    bench::Verdicts verdicts("heap_bench");
    if (only.empty() || only == "customer")
        judge(verdicts, "customer pages", customerLoop(kWarmPasses + passes), passes);
    if (only.empty() || only == "administration")
        judge(verdicts, "administration sections", administrationLoop(kWarmPasses + passes), passes);
    return verdicts.finish();
}
