// Loads of several requests, through a loopback proxy that adds a 60 ms round trip to
// the demo backend (its own process): the administration console's refreshAll (the
// dashboard and fifteen lists) and the customer home page's loads as the home page
// starts them after its first frame (the catalogue's categories, campaigns and popular
// products, the recent alerts, the content settings). No load ends before its largest
// answer: the administration's is judged against that answer alone (the orders list:
// 10,000 orders on the large seed, whose answer takes far longer than one round trip to
// make and to send), the home page's against one GET.
//
// Beside each, the same requests one after another as the providers sent them before, in
// the same run.
//
// The wishlist's products, none of them seen before (a start with a saved wishlist): 30
// product pages asked as the catalogue asks them, against the same pages one after another.
// The server answers one request at a time, so its own time per page weighs on both sides.
//
// Every iteration opens new connections (a new client), as the first load after the
// start does; each connection costs one more round trip for its handshake.
//
//     build/bench/bench/provider_loads_bench

#include "apis/admin_api.h"
#include "apis/auth_api.h"
#include "apis/catalog_api.h"
#include "apis/cms_api.h"
#include "apis/notifications_api.h"
#include "providers/admin_provider.h"
#include "providers/auth_provider.h"
#include "providers/base/per_user_providers.h"
#include "providers/catalog_provider.h"
#include "providers/cms_provider.h"
#include "providers/notifications_provider.h"
#include "repositories/admin_repository.h"
#include "repositories/auth_repository.h"
#include "repositories/catalog_repository.h"
#include "repositories/cms_repository.h"
#include "repositories/notifications_repository.h"
#include "services/device/device_identity_service.h"
#include "services/network/api_client.h"
#include "services/network/api_list_result.h"
#include "services/notifications/push_notification_service.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/memory_key_value_store.h"
#include "services/storage/memory_secret_store.h"
#include "services/storage/secure_storage_service.h"
#include "support/demo_backend_process.h"
#include "support/latency_proxy.h"
#include "support/run_sync.h"
#include "support/verdict.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>

using namespace std::chrono_literals;
using testsupport::runSync;

namespace {

// Set when a load failed: with aggregates only, a failed repetition may never reach the reporter.
bool providerLoadsFailed = false;

void providerLoadFailed(benchmark::State &state, const char *why)
{
    providerLoadsFailed = true;
    state.SkipWithError(why);
}

constexpr auto kRoundTrip = 60ms;

// One signed-in account: its stores, signed in once over the direct address.
struct Account
{
    LocalStorageService localStorage { std::make_unique<MemoryKeyValueStore>() };
    MemorySecretStore *secrets = new MemorySecretStore;
    SecureStorageService secureStorage { std::unique_ptr<SecretStore>(secrets) };
    DeviceIdentityService deviceIdentity { localStorage };

    bool signIn(const QUrl &baseUrl, const char *phone, const char *password)
    {
        ApiClient client(baseUrl, deviceIdentity, localStorage, secureStorage);
        AuthApi api(client);
        PushNotificationService push;
        AuthRepository repository(api, secureStorage, localStorage, deviceIdentity, push);
        AuthProvider auth(repository, 0ms);
        try {
            runSync(auth.login(QString(), QString::fromUtf8(password), QString::fromUtf8(phone)), 20s);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "sign-in failed: %s\n", error.what());
            return false;
        }
        return auth.user().has_value();
    }
};

struct Bench
{
    bench::DemoBackendProcess backend;
    std::unique_ptr<bench::LatencyProxy> proxy;
    QUrl farBaseUrl;
    Account admin;
    Account customer;
    // The slugs of a saved wishlist: products of the catalogue's first pages.
    QStringList wishlist;
    bool ready = false;

    Bench()
    {
        if (!backend.baseUrl().isValid()) {
            std::fprintf(stderr, "%s\n", qPrintable(backend.error()));
            return;
        }
        proxy = std::make_unique<bench::LatencyProxy>(backend.origin(), kRoundTrip);
        farBaseUrl = proxy->rewrite(backend.baseUrl());
        ready = admin.signIn(backend.baseUrl(), "+9647701000005", "demo-admin")
            && customer.signIn(backend.baseUrl(), "+9647701000001", "demo-customer") && _readWishlist();
    }

    bool _readWishlist()
    {
        ApiClient client(backend.baseUrl(), customer.deviceIdentity, customer.localStorage,
                         customer.secureStorage);
        CatalogApi api(client);
        CatalogRepository repository(api);
        try {
            for (int page = 1; wishlist.size() < wishlistSize; ++page) {
                const ApiListResult<ProductSummary> products
                    = runSync(repository.fetchProducts(QStringLiteral("popular"), { .page = page }), 20s);
                for (const ProductSummary &product : products.items)
                    if (wishlist.size() < wishlistSize)
                        wishlist.append(product.slug);
                if (!products.next)
                    break;
            }
        } catch (const std::exception &error) {
            std::fprintf(stderr, "the catalogue could not be read: %s\n", error.what());
            return false;
        }
        return wishlist.size() == wishlistSize;
    }

    static constexpr qsizetype wishlistSize = 30;

    static Bench &instance()
    {
        static Bench bench;
        return bench;
    }
};

// A new client on the far address, for one load.
std::unique_ptr<ApiClient> farClient(Account &account)
{
    Bench &bench = Bench::instance();
    return std::make_unique<ApiClient>(bench.farBaseUrl, account.deviceIdentity, account.localStorage,
                                       account.secureStorage);
}

// Times `load(client, account)` once per iteration, each time on a new client of the
// account (Bench::admin or Bench::customer). `load` answers why the run stops, or nullptr.
template<class Load> void timeLoads(benchmark::State &state, Account Bench::*who, Load load)
{
    Bench &bench = Bench::instance();
    if (!bench.ready)
        return providerLoadFailed(state, "the demo backend is not there");
    Account &account = bench.*who;
    for (auto _ : state) {
        const std::unique_ptr<ApiClient> client = farClient(account);
        if (const char *failure = load(*client, account))
            return providerLoadFailed(state, failure);
    }
}

void BM_OneRequest(benchmark::State &state)
{
    timeLoads(state, &Bench::customer, [](ApiClient &client, Account &) -> const char * {
        benchmark::DoNotOptimize(runSync(client.getList(QStringLiteral("categories/")), 30s));
        return nullptr;
    });
}

// The largest of refreshAll's requests alone: no load of them all can end before it.
void BM_AdminLargestRequest(benchmark::State &state)
{
    timeLoads(state, &Bench::admin, [](ApiClient &client, Account &) -> const char * {
        AdminApi api(client);
        if (runSync(api.listOrders(), 60s).isEmpty())
            return "the orders list is empty";
        return nullptr;
    });
}

void BM_AdminRefreshAll(benchmark::State &state)
{
    timeLoads(state, &Bench::admin, [](ApiClient &client, Account &) -> const char * {
        AdminApi api(client);
        AdminRepository repository(api);
        PerUserProviders perUser;
        AdminProvider provider(repository, perUser);
        runSync(provider.refreshAll(), 60s);
        if (provider.errorMessage() || provider.customers().isEmpty())
            return "refreshAll failed";
        return nullptr;
    });
}

// refreshAll's sixteen GETs awaited in turn, as refreshAll asked them before.
QCoro::Task<> adminOneAfterAnother(AdminRepository *repository)
{
    co_await repository->getDashboard();
    co_await repository->listCustomers();
    co_await repository->listMerchants();
    co_await repository->listOrders();
    co_await repository->listRefunds();
    co_await repository->listPayouts();
    co_await repository->listSupportTickets();
    co_await repository->listCategories();
    co_await repository->listBrands();
    co_await repository->listCoupons();
    co_await repository->listShipments();
    co_await repository->listDrivers();
    co_await repository->listOrderCompanies();
    co_await repository->listDriverApplications();
    co_await repository->listDeliveryZones();
    co_await repository->listAdCampaigns();
}

void BM_AdminOneAfterAnother(benchmark::State &state)
{
    timeLoads(state, &Bench::admin, [](ApiClient &client, Account &) -> const char * {
        AdminApi api(client);
        AdminRepository repository(api);
        runSync(adminOneAfterAnother(&repository), 60s);
        return nullptr;
    });
}

// The catalogue's home requests in turn, as loadHome asked them before.
QCoro::Task<> catalogOneAfterAnother(CatalogRepository *repository)
{
    co_await repository->fetchCategories();
    co_await repository->fetchActiveMerchantAds();
    co_await repository->fetchProducts(QStringLiteral("popular"), { .page = 1 });
}

QCoro::Task<> homeOneAfterAnother(CatalogRepository *catalog, NotificationsProvider *alerts, CmsProvider *cms)
{
    QCoro::Task<> home = catalogOneAfterAnother(catalog);
    QCoro::Task<> recent = alerts->load();
    QCoro::Task<> settings = cms->initialize();
    co_await std::move(home);
    co_await std::move(recent);
    co_await std::move(settings);
}

// What the home page starts after its first frame, without waiting for either: the
// catalogue's home load and the alerts; the content settings are asked by the root
// view at the same moment of a fresh start.
QCoro::Task<> homeLoads(CatalogProvider *catalog, NotificationsProvider *alerts, CmsProvider *cms)
{
    QCoro::Task<> home = catalog->loadHome();
    QCoro::Task<> recent = alerts->load();
    QCoro::Task<> settings = cms->initialize();
    co_await std::move(home);
    co_await std::move(recent);
    co_await std::move(settings);
}

void BM_HomeLoads(benchmark::State &state)
{
    timeLoads(state, &Bench::customer, [](ApiClient &client, Account &account) -> const char * {
        CatalogApi catalogApi(client);
        CatalogRepository catalogRepository(catalogApi);
        NotificationsApi notificationsApi(client);
        NotificationsRepository notificationsRepository(notificationsApi);
        CmsApi cmsApi(client);
        CmsRepository cmsRepository(cmsApi);
        PushNotificationService push;
        PerUserProviders perUser;
        CatalogProvider catalog(catalogRepository, perUser);
        NotificationsProvider alerts(push, notificationsRepository, perUser);
        CmsProvider cms(account.localStorage, cmsRepository);
        runSync(homeLoads(&catalog, &alerts, &cms), 60s);
        if (catalog.errorMessage() || catalog.popularProducts().isEmpty() || catalog.categories().isEmpty())
            return "the home load failed";
        alerts.dispose();
        return nullptr;
    });
}

void BM_HomeOneAfterAnother(benchmark::State &state)
{
    timeLoads(state, &Bench::customer, [](ApiClient &client, Account &account) -> const char * {
        CatalogApi catalogApi(client);
        CatalogRepository catalogRepository(catalogApi);
        NotificationsApi notificationsApi(client);
        NotificationsRepository notificationsRepository(notificationsApi);
        CmsApi cmsApi(client);
        CmsRepository cmsRepository(cmsApi);
        PushNotificationService push;
        PerUserProviders perUser;
        NotificationsProvider alerts(push, notificationsRepository, perUser);
        CmsProvider cms(account.localStorage, cmsRepository);
        runSync(homeOneAfterAnother(&catalogRepository, &alerts, &cms), 60s);
        alerts.dispose();
        return nullptr;
    });
}

void BM_WishlistLoad(benchmark::State &state)
{
    timeLoads(state, &Bench::customer, [](ApiClient &client, Account &) -> const char * {
        CatalogApi api(client);
        CatalogRepository repository(api);
        PerUserProviders perUser;
        CatalogProvider catalog(repository, perUser);
        runSync(catalog.loadWishlistProducts(Bench::instance().wishlist), 60s);
        if (catalog.wishlistProducts().size() != Bench::wishlistSize)
            return "the wishlist's products did not all come";
        return nullptr;
    });
}

QCoro::Task<> wishlistOneAfterAnother(CatalogRepository *repository, QStringList slugs)
{
    for (const QString &slug : slugs)
        co_await repository->fetchProductDetail(slug);
}

void BM_WishlistOneAfterAnother(benchmark::State &state)
{
    timeLoads(state, &Bench::customer, [](ApiClient &client, Account &) -> const char * {
        CatalogApi api(client);
        CatalogRepository repository(api);
        runSync(wishlistOneAfterAnother(&repository, Bench::instance().wishlist), 60s);
        return nullptr;
    });
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds; // median real time per iteration
    bool failed = false;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                failed = true;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[run.run_name.function_name]
                    = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
};

} // namespace

BENCHMARK(BM_OneRequest)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AdminLargestRequest)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AdminOneAfterAnother)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AdminRefreshAll)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HomeOneAfterAnother)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HomeLoads)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WishlistOneAfterAnother)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WishlistLoad)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=7";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, { repetitions.data(), interleaving.data(), aggregates.data() });
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double one = reporter.seconds["BM_OneRequest"];
    std::printf("\nround trip added by the proxy: %lld ms; seed: %s; medians:\n",
                static_cast<long long>(kRoundTrip.count()), bench::DemoBackendProcess::seedSize().c_str());
    bench::Verdicts verdicts("provider_loads_bench (" + bench::DemoBackendProcess::seedSize() + " seed)");
    if (reporter.failed || providerLoadsFailed) {
        verdicts.fail("loads", "a load failed (see the errors)");
    } else {
        // A load of many requests costs a few round trips more than its largest answer at
        // most: the handshakes of its connections, then the requests side by side.
        const double largest = reporter.seconds["BM_AdminLargestRequest"];
        for (const auto &[name, floor, floorName] :
             { std::tuple { "BM_AdminRefreshAll", largest, "its largest GET alone: the orders" },
               std::tuple { "BM_HomeLoads", one, "one GET through the proxy" } }) {
            const double load = reporter.seconds[name];
            if (load > 0 && floor > 0)
                verdicts.add(std::string(name + 3) + " to its data", load * 1e3, "ms", floor * 1e3, floorName,
                             bench::Verdicts::Budget::ratioAtMost, 3.0);
        }
        // Six at a time: a sixth of the round trips, and a few more for the connections'
        // handshakes and the server's own time, which the requests share.
        const double wishlist = reporter.seconds["BM_WishlistLoad"];
        const double wishlistInTurn = reporter.seconds["BM_WishlistOneAfterAnother"];
        if (wishlist > 0 && wishlistInTurn > 0)
            verdicts.add("WishlistLoad of 30 new products", wishlist * 1e3, "ms", wishlistInTurn * 1e3,
                         "the same pages one after another", bench::Verdicts::Budget::ratioAtMost, 0.4);
        if (largest > 0)
            std::printf("  %-24s %7.1f ms = %4.2f x one GET (%.1f ms)\n", "the orders list alone",
                        largest * 1e3, largest / one, one * 1e3);
        for (const auto &[name, sequential] : { std::pair { "BM_AdminRefreshAll", "BM_AdminOneAfterAnother" },
                                                std::pair { "BM_HomeLoads", "BM_HomeOneAfterAnother" } }) {
            const double load = reporter.seconds[name];
            const double yardstick = reporter.seconds[sequential];
            if (load > 0 && yardstick > 0)
                std::printf("  %-24s %7.1f ms = %4.2f x the same requests one after another (%.1f ms)\n",
                            name + 3, load * 1e3, load / yardstick, yardstick * 1e3);
        }
    }
    if (Bench::instance().proxy)
        std::printf("connections through the proxy in the whole run: %d\n",
                    Bench::instance().proxy->connectionCount());
    benchmark::Shutdown();
    return verdicts.finish();
}
