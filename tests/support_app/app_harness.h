#pragma once

#include "app.h"
#include "services/storage/memory_key_value_store.h"
#include "support/channel_fakes.h"
#include "support/fake_backend.h"
#include "toolkit/navigator.h"
#include "toolkit/provider_scope.h"

#include <QJsonObject>
#include <QUrl>
#include <chrono>
#include <memory>

namespace testsupport {

// The whole application against a FakeBackend and in-memory platform channels, in an
// offscreen window: the same wiring as a real run, so a screen under test finds every
// provider where it would find it in the program.
//
//   AppHarness harness;                          // backend and stores exist, app not yet
//   harness.preferences().setValue(storagekeys::selectedLocale, u"en"_s);
//   harness.signInAs(AppHarness::user(u"merchant"_s));    // stored tokens, scripted auth/me/
//   harness.start();                              // builds MarketplaceApp, waits for the restore
//   harness.navigator().pushNamed(routenames::changePassword);
//   auto *screen = harness.currentPage<ChangePasswordScreen>();
class AppHarness
{
public:
    struct Options
    {
        QSize windowSize { 1280, 800 };
        // Waits in start() until the session restore has ended (splash gone).
        bool waitForRestore = true;
        // Another backend to talk to (the demo backend of a journey); the FakeBackend
        // otherwise.
        QUrl apiBaseUrl = {};
        // What a request may cost; tests of slow or hostile answers make it short.
        HttpLimits requestLimits;
        // How long the splash holds at least (none: the tests do not wait for it).
        std::chrono::milliseconds splashHold { 0 };
        // Whether start() shows the window.
        bool show = true;
    };

    AppHarness();
    explicit AppHarness(Options options);
    ~AppHarness();

    FakeBackend &backend() { return *_backend; }
    ChannelFakes &channels() { return *_channels; }
    // The plain store's back end: set values before start() to seed what the app reads.
    MemoryKeyValueStore &preferences() { return *_preferences; }

    // A user record as the server sends it; role one of "customer", "merchant",
    // "driver", "order_company", "admin". Profile completed unless told otherwise.
    static QJsonObject user(const QString &role = QStringLiteral("customer"), bool profileCompleted = true,
                            const QString &id = QStringLiteral("u-1"));
    // Before start(): stores a session (tokens) and scripts the restore's answers, so
    // the app starts signed in as `user`.
    void signInAs(const QJsonObject &user);
    // Before start(): marks the introduction as seen.
    void markOnboardingSeen();

    // Builds and shows the application; by default waits until the restore has ended.
    void start();
    bool isStarted() const { return _app != nullptr; }

    MarketplaceApp &app() { return *_app; }
    ProviderScope &provision() { return _app->provision(); }
    template<class T> T &read() { return _app->provision().read<T>(); }
    Navigator &navigator() { return _app->navigator(); }
    QWidget *window() { return _app.get(); }

    // The top page of the navigator as T (nullptr when it is not a T).
    template<class T> T *currentPage() { return qobject_cast<T *>(navigator().currentPage()); }
    // What the root router shows now (the navigator's first page's content).
    QWidget *rootContent();

    // The harness alive now (the latest made), or none.
    static AppHarness *current();

    // Takes the machine's network away (every request that gets no answer is then the
    // network's failure, "offline") or gives it back; the harness gives it back when it goes.
    void setNetworkPresent(bool present);

    // Lets queued rebuilds and first frames run.
    void settle(int turns = 3);
    // Lets the application finish what it has begun: queued work runs and every request
    // on its way is answered (and a long answer read into its records), so that a check
    // of what was sent sees all that will be
    // sent. False when a request still runs after `timeout`.
    [[nodiscard]] bool drain(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    Options _options;
    std::unique_ptr<FakeBackend> _backend;
    std::unique_ptr<ChannelFakes> _channels;
    std::unique_ptr<MemoryKeyValueStore> _ownedPreferences;
    MemoryKeyValueStore *_preferences = nullptr;
    std::unique_ptr<MarketplaceApp> _app;
};

} // namespace testsupport
