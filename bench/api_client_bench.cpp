// Throughput and concurrency of ApiClient on loopback, against a bare
// QNetworkAccessManager on the same fake server in the same run.
//
// Reported after the table (medians of repetitions run in random interleaving, so that
// load on the machine weighs on both sides alike):
// - ratio of requests per second, ApiClient getList over bare QNAM (must stay >= 0.8).
//   The bare manager sends the same headers, so the ratio measures the client's own
//   machinery (request and error steps, extraction, events), not header bytes;
// - time of 100 GETs started together over the time of one, for ApiClient and for the
//   bare manager (ApiClient's request step must not serialise the sends);
// - time of a small answer of the fake server (a GET on a kept-alive connection, read
//   whole) over a bare socket round trip of the same sizes: the server's own cost per
//   answer, which its head and body leaving as two writes would lift by the client's
//   delayed acknowledgement (40 ms) were Nagle's algorithm left on.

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
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

QJsonArray sampleList(int count = 20)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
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
        // A short list of about 6 KB: a body the socket keeps as a block of its own behind
        // the head (4 KB and more), so the two leave in two sends.
        backend.on("GET", "ping/", Reply::json(QJsonObject { { "data", sampleList(80) } }));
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

// One request written on a connection that stays open, and its answer read whole: the
// head, then as many body bytes as its Content-Length says. Turns the event loop meanwhile,
// so that a server in the same thread answers.
class RoundTripClient
{
public:
    explicit RoundTripClient(quint16 port)
    {
        _socket.connectToHost(QHostAddress::LocalHost, port);
        _socket.waitForConnected(5000);
        QObject::connect(&_socket, &QTcpSocket::readyRead, &_loop, [this] {
            _received += _socket.readAll();
            if (_whole())
                _loop.quit();
        });
        QObject::connect(&_socket, &QTcpSocket::disconnected, &_loop, &QEventLoop::quit);
    }

    // The answer's size, or 0 when the connection ended first.
    qsizetype exchange(const QByteArray &request)
    {
        _received.clear();
        _socket.write(request);
        if (!_whole())
            _loop.exec();
        return _whole() ? _received.size() : 0;
    }

    QByteArray answer(const QByteArray &request)
    {
        exchange(request);
        return _received;
    }

private:
    bool _whole() const
    {
        const qsizetype headEnd = _received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QByteArray head = _received.left(headEnd).toLower();
        const qsizetype field = head.indexOf("content-length:");
        const qsizetype length
            = field < 0 ? 0 : head.mid(field + 15).split('\r').first().trimmed().toLongLong();
        return _received.size() >= headEnd + 4 + length;
    }

    QTcpSocket _socket;
    QEventLoop _loop;
    QByteArray _received;
};

const QByteArray smallRequest
    = "GET /api/v1/ping/ HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/json\r\n\r\n";

// A server that answers every request with one write of a fixed answer (the fake server's
// own, taken once), with no parsing and no routes: the round trip of the loopback itself.
class BareAnswerServer
{
public:
    explicit BareAnswerServer(QByteArray answer)
        : _answer(std::move(answer))
    {
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                socket->setParent(&_server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    _pending += socket->readAll();
                    while (_pending.contains("\r\n\r\n")) {
                        _pending.remove(0, _pending.indexOf("\r\n\r\n") + 4);
                        socket->write(_answer);
                    }
                });
            }
        });
    }

    quint16 port() const { return _server.serverPort(); }

private:
    QByteArray _answer;
    QTcpServer _server;
    QByteArray _pending;
};

void BM_SmallAnswer(benchmark::State &state)
{
    Bench &bench = Bench::instance();
    RoundTripClient client(bench.backend.port());
    for (auto _ : state) {
        const qsizetype size = client.exchange(smallRequest);
        if (size == 0) {
            state.SkipWithError("the fake server ended the connection");
            return;
        }
        benchmark::DoNotOptimize(size);
    }
}

void BM_BareSocketRoundTrip(benchmark::State &state)
{
    // The fake server's answer to the same request, in one write.
    static BareAnswerServer server(RoundTripClient(Bench::instance().backend.port()).answer(smallRequest));
    RoundTripClient client(server.port());
    for (auto _ : state) {
        const qsizetype size = client.exchange(smallRequest);
        if (size == 0) {
            state.SkipWithError("the bare server ended the connection");
            return;
        }
        benchmark::DoNotOptimize(size);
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
BENCHMARK(BM_SmallAnswer)->UseRealTime()->MinTime(0.3);
BENCHMARK(BM_BareSocketRoundTrip)->UseRealTime()->MinTime(0.3);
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
    const double answer = reporter.timePerIter["BM_SmallAnswer"];
    const double roundTrip = reporter.timePerIter["BM_BareSocketRoundTrip"];
    if (reporter.failed)
        verdicts.fail("small answer", "a benchmark stopped with an error");
    else
        verdicts.add("small answer", answer * 1e6, "us", roundTrip * 1e6, "bare socket round trip",
                     bench::Verdicts::Budget::ratioAtMost, 5);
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
