#include "support_app/app_harness.h"

#include "providers/auth_provider.h"
#include "services/network/api_client.h"
#include "services/network/connection_state.h"
#include "services/network/http_client.h"
#include "services/storage/channel_secret_store.h"
#include "services/storage/memory_key_value_store.h"
#include "support/wait_until.h"
#include "uis/routing/root_router_screen.h"
#include "utils/config/map_config.h"
#include "utils/constants/storage_keys.h"
#include "utils/helpers/off_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <stdexcept>

namespace testsupport {

namespace {

AppHarness *&currentHarness()
{
    static AppHarness *harness = nullptr;
    return harness;
}

} // namespace

AppHarness *AppHarness::current()
{
    return currentHarness();
}

AppHarness::AppHarness()
    : AppHarness(Options {})
{ }

AppHarness::AppHarness(Options options)
    : _options(options)
    , _backend(std::make_unique<FakeBackend>())
    , _channels(std::make_unique<ChannelFakes>())
    , _ownedPreferences(std::make_unique<MemoryKeyValueStore>())
{
    _preferences = _ownedPreferences.get();
    // A session that is not restored ends quickly and quietly.
    _backend->on(QStringLiteral("GET"), "auth/me/", Reply::error(401, QStringLiteral("Not signed in.")));
    _backend->on(QStringLiteral("POST"), "auth/refresh/",
                 Reply::error(401, QStringLiteral("Token is invalid.")));
    _backend->on(QStringLiteral("GET"), "addresses/", Reply::json(QJsonArray {}));
    _backend->on(QStringLiteral("GET"), "driver/applications/me/",
                 Reply::error(404, QStringLiteral("Not found.")));
    currentHarness() = this;
}

AppHarness::~AppHarness()
{
    // The program ends its event loop before the application goes: what is already
    // answered or posted is handled first. The platform calls still on their way end too
    // (a slow machine may need more than a moment): the work awaiting them would resume
    // in a gone app. Requests still unanswered go with the application. The window is
    // closed first, as a user closes it: nothing is laid out or painted again for a window
    // that is going.
    if (_app) {
        _app->hide();
        settle();
        if (!waitUntil([] { return FakeChannel::callsInFlight() == 0; }, std::chrono::seconds(10)))
            qWarning("The app ends with platform calls still on their way after 10 s");
    }
    _app.reset();
    // Let deferred deletions of the frame run while the backend still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setNetworkPresence({});
    if (currentHarness() == this)
        currentHarness() = nullptr;
}

void AppHarness::setNetworkPresent(bool present)
{
    if (present)
        setNetworkPresence({});
    else
        setNetworkPresence([](const QUrl &) { return false; });
}

QJsonObject AppHarness::user(const QString &role, bool profileCompleted, const QString &id)
{
    return QJsonObject {
        { QStringLiteral("id"), id },
        { QStringLiteral("full_name"), QStringLiteral("Zainab Kareem") },
        { QStringLiteral("phone_number"), QStringLiteral("+9647701234567") },
        { QStringLiteral("email"), QStringLiteral("zainab@example.iq") },
        { QStringLiteral("avatar"), QString() },
        { QStringLiteral("role"), role },
        { QStringLiteral("preferred_language"), QStringLiteral("ar") },
        { QStringLiteral("is_profile_completed"), profileCompleted },
    };
}

void AppHarness::signInAs(const QJsonObject &user)
{
    if (_app)
        throw std::logic_error("signInAs() must come before start()");
    _channels->secureStorage.setValue(storagekeys::accessToken, QStringLiteral("access-token"));
    _channels->secureStorage.setValue(storagekeys::refreshToken, QStringLiteral("refresh-token"));
    _backend->on(QStringLiteral("GET"), "auth/me/",
                 Reply::json(QJsonObject { { QStringLiteral("data"), user } }));
    markOnboardingSeen();
}

void AppHarness::markOnboardingSeen()
{
    _preferences->setValue(storagekeys::hasSeenOnboarding, true);
}

void AppHarness::start()
{
    if (_app)
        throw std::logic_error("the application is already started");
    MarketplaceAppSetup setup;
    setup.messenger = &_channels->messenger;
    setup.secrets = std::make_unique<ChannelSecretStore>(_channels->messenger);
    setup.preferences = std::move(_ownedPreferences);
    setup.apiBaseUrl = _options.apiBaseUrl.isEmpty() ? _backend->baseUrl() : _options.apiBaseUrl;
    setup.minimumSplashDuration = _options.splashHold;
    setup.requestLimits = _options.requestLimits;
    // The map's tiles and place names from the backend of the run (the demo backend's
    // stand-ins), never from the public services.
    const QUrl apiBase = setup.apiBaseUrl;
    MapConfig::setAddresses(apiBase.resolved(QUrl(QStringLiteral("/media/demo-tiles/"))),
                            apiBase.resolved(QUrl(QStringLiteral("demo-geocoder/"))));
    _app = std::make_unique<MarketplaceApp>(std::move(setup));
    _app->resize(_options.windowSize);
    if (_options.show)
        _app->show();
    settle();
    if (_options.waitForRestore) {
        auto &auth = _app->provision().read<AuthProvider>();
        if (!waitUntil([&auth] { return !auth.isInitializing(); }, std::chrono::seconds(10)))
            throw std::runtime_error("the session restore did not end");
        settle();
    }
}

QWidget *AppHarness::rootContent()
{
    auto *router = qobject_cast<RootRouterScreen *>(navigator().pageAt(0));
    return router ? router->content() : nullptr;
}

void AppHarness::settle(int turns)
{
    settleEvents(turns);
}

bool AppHarness::drain(std::chrono::milliseconds timeout)
{
    HttpClient &http = read<ApiClient>().httpClient();
    const QDeadlineTimer deadline(timeout);
    // An answer may lead to the next request: settled with none running, nothing follows.
    for (;;) {
        settle();
        // A long answer is read into records on a worker after its exchange ended.
        const auto idle = [&] { return http.runningExchanges() == 0 && offThreadWorkRunning() == 0; };
        if (idle())
            return true;
        if (!waitUntil(idle, std::chrono::milliseconds(deadline.remainingTime())))
            return false;
    }
}

} // namespace testsupport
