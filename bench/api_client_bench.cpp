// Throughput and concurrency of ApiClient on loopback, against a bare
// QNetworkAccessManager on the same fake server in the same run.
//
// Reported after the table (medians of repetitions run in random interleaving, so that
// load on the machine weighs on both sides alike):
// - ratio of requests per second, ApiClient getList over bare QNAM (must stay >= 0.8).
//   The bare manager sends the same headers, so the ratio measures the client's own
//   machinery (request and error steps, extraction, events), not header bytes;
// - time of 100 GETs started together over the time of one, for ApiClient and for the
//   bare manager (ApiClient's request step must not serialise the sends).

#include "services/device/device_identity_service.h"
#include "services/network/api_client.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/memory_key_value_store.h"
#include "services/storage/memory_secret_store.h"
#include "services/storage/secure_storage_service.h"
#include "support/fake_backend.h"
#include "support/run_sync.h"
#include "support/verdict.h"

#include <QApplication>
#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

QJsonArray sampleList()
{
    QJsonArray list;
    for (int i = 0; i < 20; ++i) {
        list.append(QJsonObject { { "id", QString::number(i) },
                                  { "slug", QStringLiteral("product-%1").arg(i) },
                                  { "title_ar", QStringLiteral("منتج %1").arg(i) },
                                  { "price_minor", 250000 + i } });
    }
    return list;
}

// Everything a run needs, made once: the server, the client and a bare manager.
struct Bench
{
    FakeBackend backend;
    LocalStorageService localStorage { std::make_unique<MemoryKeyValueStore>() };
    MemorySecretStore *secrets = new MemorySecretStore;
    SecureStorageService secureStorage { std::unique_ptr<SecretStore>(secrets) };
    DeviceIdentityService deviceIdentity { localStorage };
    ApiClient client { backend.baseUrl(), deviceIdentity, localStorage, secureStorage };
    QNetworkAccessManager bare;

    Bench()
    {
        secrets->setValue(QStringLiteral("access_token"), QStringLiteral("bench-access-token"));
        backend.on("GET", "products/", Reply::json(QJsonObject { { "data", sampleList() } }));
        backend.on("GET", "slow/", Reply::json(QJsonObject { { "data", sampleList() } }).withDelay(20ms));
    }

    static Bench &instance()
    {
        static Bench bench;
        return bench;
    }
};

QCoro::Task<qsizetype> bareGet(QNetworkAccessManager *manager, QUrl url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-Device-Id", "4f8c2a9e-1d3b-4c5a-9e7f-0a1b2c3d4e5f");
    request.setRawHeader("Accept-Language", "ar");
    request.setRawHeader("Authorization", "Bearer bench-access-token");
    QNetworkReply *reply = manager->get(request);
    co_await reply;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    co_return document.object().value(QLatin1String("data")).toArray().size();
}

QCoro::Task<qsizetype> clientGet(ApiClient *client, QString path)
{
    const QJsonArray list = co_await client->getList(std::move(path));
    co_return list.size();
}

QCoro::Task<qsizetype> all(std::vector<QCoro::Task<qsizetype>> tasks)
{
    qsizetype total = 0;
    for (auto &task : tasks)
        total += co_await std::move(task);
    co_return total;
}

void BM_BareManagerGet(benchmark::State &state)
{
    Bench &bench = Bench::instance();
    const QUrl url = bench.backend.url(QStringLiteral("products/"));
    for (auto _ : state)
        benchmark::DoNotOptimize(runSync(bareGet(&bench.bare, url)));
    state.SetItemsProcessed(state.iterations());
}

// The same request with only "Accept": what the extra headers cost on both ends.
QCoro::Task<qsizetype> bareGetMinimal(QNetworkAccessManager *manager, QUrl url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = manager->get(request);
    co_await reply;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    co_return document.object().value(QLatin1String("data")).toArray().size();
}

void BM_BareManagerGetMinimalHeaders(benchmark::State &state)
{
    Bench &bench = Bench::instance();
    const QUrl url = bench.backend.url(QStringLiteral("products/"));
    for (auto _ : state)
        benchmark::DoNotOptimize(runSync(bareGetMinimal(&bench.bare, url)));
    state.SetItemsProcessed(state.iterations());
}

void BM_ApiClientGetList(benchmark::State &state)
{
    Bench &bench = Bench::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(runSync(clientGet(&bench.client, QStringLiteral("products/"))));
    state.SetItemsProcessed(state.iterations());
}

// `range(0)` GETs started together (QNetworkAccessManager opens at most 6 HTTP/1.1
// connections per host, so 6 is the most that can truly run at once); `range(1)` 1 for ApiClient, 0 for the
// bare manager; `range(2)` 1 for a server that answers after 20 ms, 0 for one that answers at once.
void BM_ConcurrentGets(benchmark::State &state)
{
    Bench &bench = Bench::instance();
    const int count = int(state.range(0));
    const bool viaClient = state.range(1) == 1;
    const QString path = state.range(2) == 1 ? QStringLiteral("slow/") : QStringLiteral("products/");
    const QUrl url = bench.backend.url(path);
    for (auto _ : state) {
        std::vector<QCoro::Task<qsizetype>> tasks;
        tasks.reserve(count);
        for (int i = 0; i < count; ++i)
            tasks.push_back(viaClient ? clientGet(&bench.client, path) : bareGet(&bench.bare, url));
        benchmark::DoNotOptimize(runSync(all(std::move(tasks))));
    }
}

// Keeps the median real time and rate of each benchmark, for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> rate; // items per second
    std::map<std::string, double> timePerIter; // seconds
    bool failed = false;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                failed = true;
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name;
            const std::string args = run.run_name.args;
            const std::string key = args.empty() ? name : name + "/" + args;
            timePerIter[key] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end())
                rate[key] = items->second.value;
        }
    }
};

} // namespace

BENCHMARK(BM_BareManagerGet)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_BareManagerGetMinimalHeaders)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_ApiClientGetList)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_ConcurrentGets)
    ->ArgsProduct({ { 1, 6, 100 }, { 1, 0 }, { 0, 1 } })
    ->ArgNames({ "gets", "client", "slowServer" })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

int main(int argc, char **argv)
{
    // No display is needed: without one, Qt would abort at the application's start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Defaults that the command line may override.
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=7";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, { repetitions.data(), interleaving.data(), aggregates.data() });
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    bench::Verdicts verdicts("api_client_bench");
    const double bare = reporter.rate["BM_BareManagerGet"];
    const double client = reporter.rate["BM_ApiClientGetList"];
    if (reporter.failed)
        verdicts.fail("requests per second", "a benchmark stopped with an error");
    else if (bare > 0 || client > 0)
        verdicts.add("requests per second", client, "/s", bare, "bare QNetworkAccessManager",
                     bench::Verdicts::Budget::ratioAtLeast, 0.8);
    const double minimal = reporter.rate["BM_BareManagerGetMinimalHeaders"];
    if (minimal > 0 && client > 0)
        std::printf("ApiClient/bare with only \"Accept\": %.0f / %.0f = %.2f\n", client, minimal,
                    client / minimal);
    for (const char *who : { "client:1", "client:0" }) {
        for (const char *server : { "slowServer:0", "slowServer:1" }) {
            for (const char *many : { "6", "100" }) {
                const std::string one = std::string("BM_ConcurrentGets/gets:1/") + who + "/" + server;
                const std::string together
                    = std::string("BM_ConcurrentGets/gets:") + many + "/" + who + "/" + server;
                if (reporter.timePerIter.count(one) && reporter.timePerIter.count(together))
                    std::printf("%s, %s: %s together / one = %.2f ms / %.2f ms = %.1fx\n",
                                std::string(who) == "client:1" ? "ApiClient" : "bare QNAM",
                                std::string(server) == "slowServer:1" ? "server answers after 20 ms"
                                                                      : "immediate server",
                                many, reporter.timePerIter[together] * 1e3, reporter.timePerIter[one] * 1e3,
                                reporter.timePerIter[together] / reporter.timePerIter[one]);
            }
        }
    }
    std::printf("TCP connections the fake server accepted in the whole run: %d\n",
                Bench::instance().backend.connectionCount());
    benchmark::Shutdown();
    return verdicts.finish();
}
