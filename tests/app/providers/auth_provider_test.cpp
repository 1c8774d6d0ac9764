/*
 * Exercises the session's whole life: restoring it at start, retrying a restore that failed for a
 * passing reason, signing in and out, expiry, and the address book, driver application and role
 * switch that hang on the user. Each test scripts the fake server, makes the provider through the
 * fixture and then checks the provider's state, the stored tokens and the number of change
 * notifications. To test overlapping calls, replies are held on the server, a second action is
 * run, and the replies are released afterwards.
 */
#include "fixtures/session_fixture.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "utils/helpers/detach.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace {

// Runs the task to its end, whatever it ends with, and then raises the flag.
QCoro::Task<> finishes(QCoro::Task<> task, bool *done)
{
    try {
        co_await std::move(task);
    } catch (...) { }
    *done = true;
}

} // namespace

// The session provider on the real repository, client and fake server.
class AuthProviderTest : public QObject
{
    Q_OBJECT

    static QJsonObject address(const QString &id, bool isDefault)
    {
        return QJsonObject { { "id", id }, { "city", "Baghdad" }, { "is_default", isDefault } };
    }

private Q_SLOTS:
    // The rows separate three outcomes of a start: a user restored, nobody restored but the tokens
    // kept for later, and the tokens given up. tokensKept has no effect in the row without a
    // stored token.
    void initialize_data()
    {
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<Reply>("meAnswer");
        QTest::addColumn<Reply>("addressesAnswer");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("addressCount");
        QTest::addColumn<bool>("tokensKept");

        const Reply me = Reply::json(QJsonObject { { "data", userJson(QStringLiteral("7")) } });
        const Reply addresses = Reply::json(QJsonArray { address("1", false), address("2", true) });
        QTest::newRow("no stored token") << false << me << addresses << false << 0 << true;
        QTest::newRow("restored") << true << me << addresses << true << 2 << true;
        // A failing address book does not undo the restore: the user is signed in with 0
        // addresses.
        QTest::newRow("restored, addresses fail")
            << true << me << Reply::error(500, QStringLiteral("boom")) << true << 0 << true;
        // A dropped connection says nothing about the tokens, so they stay. The 401 in the next
        // row, with the refresh refused too, removes them.
        QTest::newRow("no connection") << true << Reply::drop() << addresses << false << 0 << true;
        QTest::newRow("401 the refresh cannot cure")
            << true << unauthorizedReply() << addresses << false << 0 << false;
    }

    void initialize()
    {
        QFETCH(bool, tokenStored);
        QFETCH(Reply, meAnswer);
        QFETCH(Reply, addressesAnswer);
        QFETCH(bool, signedIn);
        QFETCH(int, addressCount);
        QFETCH(bool, tokensKept);
        SessionFixture f;
        if (tokenStored)
            f.storeTokens(QStringLiteral("A"), QStringLiteral("R"));
        // Set before the provider runs, since the flag is expected to come back from the
        // preferences once initialize() has ended.
        f.preferences->setValue(QStringLiteral("has_seen_onboarding"), true);
        f.backend.on("GET", "auth/me/", meAnswer);
        f.backend.on("POST", "auth/refresh/", unauthorizedReply());
        f.backend.on("GET", "addresses/", addressesAnswer);
        f.backend.on("GET", "driver/applications/me/", Reply::json(QJsonObject { { "id", "d1" } }));

        constexpr auto minimum = 200ms;
        AuthProvider &provider = f.makeProvider(minimum);
        QSignalSpy changed(&provider, &ChangeNotifier::changed);
        // The provider counts as initializing from its construction, before initialize() is even
        // called.
        QVERIFY(provider.isInitializing());
        QElapsedTimer clock;
        clock.start();
        runSync(provider.initialize(), 20s);
        // The splash stands at least the minimum, also when nothing was restored. (Qt's
        // coarse timers may fire up to 5 % early.)
        QVERIFY(clock.elapsed() >= minimum.count() * 9 / 10);

        QVERIFY(!provider.isInitializing());
        QVERIFY(provider.hasSeenOnboarding());
        QVERIFY(!provider.sessionExpired());
        QCOMPARE(provider.user().has_value(), signedIn);
        QCOMPARE(provider.addresses().size(), addressCount);
        // The driver application follows the user in the rows here, also where the address request
        // fails, so one load does not stop the other.
        QCOMPARE(provider.driverApplication().has_value(), signedIn);
        // User, addresses and application arrive together in a single notification, not one for
        // each.
        QCOMPARE(changed.count(), 1);
        // Without a stored token the start must not touch the network at all.
        if (!tokenStored)
            QCOMPARE(f.backend.requestCount(), 0);
        QCOMPARE(f.accessToken().has_value(), tokenStored && tokensKept);
        // A 401 while nobody is signed in is no expired session.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!provider.sessionExpired());
        QVERIFY(f.backend.requests("POST", "auth/logout/").isEmpty());
    }

    // A restore that ends within the hold and finds nobody says so at once, without a
    // notification (the session changes only when the hold ends). A provider that goes
    // while the hold runs (the root view closed over the splash) is not touched again.
    void signedOutAheadOfTheHold_data()
    {
        QTest::addColumn<bool>("goneDuringTheHold");
        QTest::newRow("hold ends") << false;
        QTest::newRow("provider gone during the hold") << true;
    }

    void signedOutAheadOfTheHold()
    {
        QFETCH(bool, goneDuringTheHold);
        SessionFixture f;
        f.preferences->setValue(QStringLiteral("has_seen_onboarding"), true);
        // No tokens are stored, so the restore ends long before the 400 ms hold, leaving a window
        // in which the early signal can be observed.
        AuthProvider &provider = f.makeProvider(400ms);
        QSignalSpy ahead(&provider, &AuthProvider::signedOutAhead);
        QSignalSpy changed(&provider, &ChangeNotifier::changed);
        bool done = false;
        // Must not block: the test has to look at the provider while initialize() is still waiting
        // out the hold.
        detach(finishes(provider.initialize(), &done));
        QVERIFY(waitUntil([&] { return provider.isSignedOutAhead(); }));
        QVERIFY(provider.isInitializing());
        QCOMPARE(ahead.count(), 1);
        // Still no change notification here, because isInitializing() stays true until the hold
        // ends.
        QCOMPARE(changed.count(), 0);
        if (goneDuringTheHold)
            f.provider.reset();
        // The task has to finish in both rows, also when its provider no longer exists at the end
        // of the hold.
        QVERIFY(waitUntil([&] { return done; }));
        if (goneDuringTheHold)
            return;
        QVERIFY(!provider.isInitializing());
        // The early state lasts only for the hold; afterwards the ordinary signed-out state takes
        // over, with one change notification.
        QVERIFY(!provider.isSignedOutAhead());
        QCOMPARE(ahead.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    // A restore that met no connection or a busy server keeps the stored session and
    // tries it again on its own; one the server refused does not.
    void keptSessionIsTriedAgain_data()
    {
        QTest::addColumn<Reply>("firstAnswer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("no connection") << Reply::drop() << true;
        QTest::newRow("server fault") << Reply::error(500, QStringLiteral("boom")) << true;
        QTest::newRow("unavailable") << Reply::error(503, QStringLiteral("busy")) << true;
        QTest::newRow("too many requests") << Reply::error(429, QStringLiteral("slow down")) << true;
        QTest::newRow("request time-out") << Reply::error(408, QStringLiteral("late")) << true;
        QTest::newRow("refused") << unauthorizedReply() << false;
        QTest::newRow("forbidden") << Reply::error(403, QStringLiteral("no")) << false;
    }

    void keptSessionIsTriedAgain()
    {
        QFETCH(Reply, firstAnswer);
        QFETCH(bool, kept);
        SessionFixture f;
        f.storeTokens(QStringLiteral("A"), QStringLiteral("R"));
        // Refuses the refresh, so the 401 of the "refused" row cannot be cured and counts as
        // final.
        f.backend.on("POST", "auth/refresh/", unauthorizedReply());
        f.serveSignedInUser(userJson(QStringLiteral("7")));
        // Queued twice, so the first two tries get this answer and the third falls through to the
        // lasting reply set up by serveSignedInUser.
        f.backend.once("GET", "auth/me/", firstAnswer);
        f.backend.once("GET", "auth/me/", firstAnswer);

        AuthProvider &provider = f.makeProvider();
        // Has to be set before initialize(), which schedules the first retry. The short delay lets
        // the retries run within the test.
        provider.setRestoreRetryDelay(40ms);
        runSync(provider.initialize(), 20s);
        QVERIFY(!provider.user());
        QCOMPARE(provider.isSessionKept(), kept);
        if (!kept) {
            // Five times the retry delay of 40 ms, so a wrongly scheduled retry would have shown
            // up in the count.
            QTest::qWait(200);
            QCOMPARE(f.backend.requestCount("GET", "auth/me/"), 1);
            return;
        }
        QCOMPARE(f.accessToken(), std::optional<QString>(QStringLiteral("A")));
        // The second try fails as well, the third restores the user with the address book.
        QVERIFY(waitUntil([&] { return provider.user().has_value(); }, 5s));
        QVERIFY(!provider.isInitializing());
        // Three requests: the one from initialize(), the failed retry and the one that succeeded.
        QCOMPARE(f.backend.requestCount("GET", "auth/me/"), 3);
        QCOMPARE(provider.user()->id, QStringLiteral("7"));
        QVERIFY(!provider.isSessionKept());
        // The address book is asked for once, so the two failed tries did not go on to load it.
        QCOMPARE(f.backend.requestCount("GET", "addresses/"), 1);
        // Waits several delays more to show that the retries stop once the user is there.
        QTest::qWait(200);
        QCOMPARE(f.backend.requestCount("GET", "auth/me/"), 3);
    }

    // A sign-in while a session is kept ends the waiting: its tokens replaced the kept ones.
    void signInEndsTheKeptSession()
    {
        SessionFixture f;
        f.storeTokens(QStringLiteral("A"), QStringLiteral("R"));
        // A lasting reply, not a single one: while the session is kept, further tries would fail
        // as well, so the user below can only come from the sign-in.
        f.backend.on("GET", "auth/me/", Reply::drop());
        AuthProvider &provider = f.makeProvider();
        provider.setRestoreRetryDelay(100ms);
        runSync(provider.initialize(), 20s);
        QVERIFY(provider.isSessionKept());

        f.signIn(userJson(QStringLiteral("8")));
        QVERIFY(!provider.isSessionKept());
        // Counted after the sign-in, so that requests made until then do not matter.
        const int requestsBefore = f.backend.requestCount("GET", "auth/me/");
        // Asking for a retry by hand must do nothing now. If it ran, it would send a request and
        // raise the count compared below.
        runSync(provider.retryRestore(), 5s);
        QCOMPARE(provider.user()->id, QStringLiteral("8"));
        // Three times the 100 ms delay, enough for a retry timer left over from the kept session
        // to fire.
        QTest::qWait(300);
        QCOMPARE(f.backend.requestCount("GET", "auth/me/"), requestsBefore);
    }

    void loginSignsInAndLoads()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        runSync(provider.initialize());
        // Guest mode is entered first so that the login has something to end, and before the
        // listener is connected so that it adds no notification to the list.
        provider.enterGuestMode();
        f.serveLogin(userJson(QStringLiteral("7"), QStringLiteral("merchant")));
        f.backend.on("GET", "addresses/", Reply::json(QJsonArray { address("1", true) }));
        f.backend.on("GET", "driver/applications/me/", Reply::json(QJsonObject { { "id", "d1" } }));

        QList<bool> busyAtNotification;
        connect(&provider, &ChangeNotifier::changed, this,
                [&] { busyAtNotification.append(provider.isBusy()); });
        runSync(provider.login(QStringLiteral("Ali"), QStringLiteral("pw"), QStringLiteral("+964")), 10s);
        QCOMPARE(provider.user()->id, QStringLiteral("7"));
        QCOMPARE(provider.activeShellRole(), AppRole::merchant);
        QVERIFY(!provider.isGuest());
        QVERIFY(!provider.isBusy());
        QCOMPARE(provider.addresses().size(), 1);
        QCOMPARE(provider.driverApplication()->id, QStringLiteral("d1"));
        // Busy is still up at the first two notifications and down at the third, so the last one
        // is what shows listeners the finished login.
        QCOMPARE(busyAtNotification, (QList<bool> { true, true, false }));
    }

    // Until the address book and the driver application are in, nobody sees the new user:
    // a workspace built on a change before the last one would see its first lists dropped.
    void loginShowsTheUserOnlyWhenLoaded()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        runSync(provider.initialize());
        f.serveLogin(userJson(QStringLiteral("7"), QStringLiteral("merchant")));
        f.backend.on("GET", "addresses/", Reply::json(QJsonArray { address("1", true) }));
        f.backend.on("GET", "driver/applications/me/", Reply::json(QJsonObject { { "id", "d1" } }));
        // Only the driver application is held. The address book can arrive, and the user must stay
        // hidden even then.
        f.backend.hold("GET", "driver/applications/me/");

        // Whenever a listener hears of the user, the address book is there too.
        int userWithoutAddresses = 0;
        connect(&provider, &ChangeNotifier::changed, this, [&] {
            if (provider.user() && provider.addresses().isEmpty())
                ++userWithoutAddresses;
        });
        bool done = false;
        finishes(provider.login(QStringLiteral("Ali"), QStringLiteral("pw"), QStringLiteral("+964")), &done);
        QVERIFY(f.backend.waitForRequests("GET", "driver/applications/me/", 1));
        // The login request has been answered by now, yet the user is not shown and the provider
        // is still busy.
        QVERIFY(!provider.user());
        QVERIFY(provider.isBusy());
        f.backend.releaseAll();
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(provider.user()->id, QStringLiteral("7"));
        QCOMPARE(provider.addresses().size(), 1);
        // Counted over the notifications of the whole login, so a short-lived state with a user
        // but no addresses would be caught too.
        QCOMPARE(userWithoutAddresses, 0);
    }

    // A sign-out while the sign-in still loads leaves nobody signed in.
    void logoutDuringLoginWins()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        runSync(provider.initialize());
        f.serveLogin(userJson(QStringLiteral("7")));
        f.backend.on("GET", "addresses/", Reply::json(QJsonArray {}));
        f.backend.on("GET", "driver/applications/me/", Reply::json(QJsonObject { { "id", "d1" } }));
        f.backend.on("POST", "auth/logout/", Reply::json(QJsonObject {}));
        // Holds the login in its loading phase, after the server has accepted the credentials.
        f.backend.hold("GET", "addresses/");
        bool done = false;
        finishes(provider.login(QStringLiteral("Ali"), QStringLiteral("pw"), QStringLiteral("+964")), &done);
        // Without this wait the sign-out could run before the login got as far as loading, which
        // would be a different case.
        QVERIFY(f.backend.waitForRequests("GET", "addresses/", 1));
        runSync(provider.logout(false, true));
        // Released after the sign-out has ended, so the login resumes in a state that is already
        // signed out and must not put its user back.
        f.backend.releaseAll();
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(!provider.user());
    }

    // The sign-in stands when the address book cannot be loaded right after it.
    void loginSurvivesFailingLoads()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.serveLogin(userJson(QStringLiteral("7")));
        f.backend.on("GET", "addresses/", Reply::error(500, QStringLiteral("boom")));
        f.backend.on("GET", "driver/applications/me/", Reply::error(405, QStringLiteral("no")));
        // runSync would throw if either failed load were passed on, so reaching the next line is
        // part of the check.
        runSync(provider.login(QStringLiteral("Ali"), QStringLiteral("pw"), QStringLiteral("+964")), 10s);
        QCOMPARE(provider.user()->id, QStringLiteral("7"));
        QVERIFY(provider.addresses().isEmpty());
        QVERIFY(!provider.driverApplication());
        QVERIFY(!provider.isBusy());
    }

    void failedLoginPassesTheErrorOn()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.backend.on("POST", "auth/login/", Reply::error(401, QStringLiteral("Invalid credentials")));
        const std::optional<ApiException> error = failureOf<ApiException>(
            provider.login(QStringLiteral("Ali"), QStringLiteral("pw"), QStringLiteral("+964")));
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("Invalid credentials"));
        QVERIFY(!provider.user());
        QVERIFY(!provider.isBusy());
        QCoreApplication::sendPostedEvents();
        // A 401 from the login itself means wrong credentials. It must not be taken for the end of
        // a session, since none was running.
        QVERIFY(!provider.sessionExpired());
    }

    // Both rows expect the same result: the reset on the device must not depend on the server's
    // answer.
    void logoutClearsTheUser_data()
    {
        QTest::addColumn<Reply>("logoutAnswer");
        QTest::newRow("server agrees") << Reply::json(QJsonObject { { "success", true } });
        QTest::newRow("server fails") << Reply::error(500, QStringLiteral("boom"));
    }

    void logoutClearsTheUser()
    {
        QFETCH(Reply, logoutAnswer);
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        // A driver is used because the next steps fill what the logout has to empty: the address
        // list, the marketplace switch, which a customer could not turn on, and the push token.
        f.signIn(userJson(QStringLiteral("7"), QStringLiteral("driver")));
        f.backend.on("GET", "addresses/", Reply::json(QJsonArray { address("1", true) }));
        runSync(provider.loadAddresses(), 10s);
        provider.openCustomerMarketplace();
        f.push.giveToken(QStringLiteral("push-token"));
        f.backend.on("POST", "auth/logout/", logoutAnswer);

        runSync(provider.logout(), 10s);
        QVERIFY(!provider.user());
        QVERIFY(provider.addresses().isEmpty());
        QVERIFY(!provider.driverApplication());
        QVERIFY(!provider.isBrowsingCustomerMarketplace());
        QVERIFY(!provider.sessionExpired());
        QVERIFY(!provider.isBusy());
        QCOMPARE(provider.activeShellRole(), AppRole::unknown);
        // One request in both rows, so the answer 500 is not tried again.
        QCOMPARE(f.backend.requests("POST", "auth/logout/").size(), 1);
        QCOMPARE(f.push.currentToken(), std::nullopt);
        QCOMPARE(f.accessToken(), std::nullopt);
        QCOMPARE(f.refreshToken(), std::nullopt);
    }

    void logoutPassesAStoreFailureOnAfterResetting()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.signIn(userJson(QStringLiteral("7")));
        f.backend.on("POST", "auth/logout/", Reply::json(QJsonObject {}));
        // Makes the removal of one token fail. The failure is passed on to the caller, but the
        // user must be gone and busy lowered by then.
        f.secrets->failingRemovals = { QStringLiteral("access_token") };
        QVERIFY(failureOf<StorageError>(provider.logout()));
        QVERIFY(!provider.user());
        QVERIFY(!provider.isBusy());
    }

    // A 401 that the refresh cannot cure signs the user out without the server and
    // leaves the push token alone.
    void expiredSessionSignsOut()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.signIn(userJson(QStringLiteral("7")));
        f.push.giveToken(QStringLiteral("push-token"));
        f.backend.on("GET", "addresses/", unauthorizedReply());
        // Together with the 401 on the address list this makes the session incurable: the request
        // fails, the refresh fails, and the session ends.
        f.backend.on("POST", "auth/refresh/", unauthorizedReply());

        QVERIFY(failureOf<ApiException>(provider.loadAddresses()));
        // The caller gets its error from the request, while the sign-out may still be running, so
        // the result has to be waited for.
        QVERIFY(waitUntil([&] { return !provider.user() && !provider.isBusy(); }, 10s));
        QVERIFY(provider.sessionExpired());
        QVERIFY(f.backend.requests("POST", "auth/logout/").isEmpty());
        QCOMPARE(f.push.unregistrations, 0);
        QCOMPARE(f.push.currentToken(), std::optional(QStringLiteral("push-token")));
        QCOMPARE(f.accessToken(), std::nullopt);
        // Expiry also switches the stored driver state to offline, so it does not survive the
        // session.
        QCOMPARE(f.preference("driver_is_online"), QVariant(false));

        SignalCounter changed(&provider, &ChangeNotifier::changed);
        provider.consumeSessionExpired();
        // The second call finds the flag already lowered and changes nothing, hence the single
        // notification below.
        provider.consumeSessionExpired();
        QVERIFY(!provider.sessionExpired());
        QCOMPARE(changed.count(), 1);
    }

    void unauthorizedWhileSignedOutChangesNothing()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        runSync(provider.initialize());
        provider.enterGuestMode();
        SignalCounter changed(&provider, &ChangeNotifier::changed);
        // Raises the client's signal by hand, without a request, which is why the request count at
        // the end is still 0.
        Q_EMIT f.client.onUnauthorized();
        // Runs a queued handler, if there is one, so that the checks do not pass merely because it
        // has not been reached yet.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(changed.count(), 0);
        QVERIFY(!provider.sessionExpired());
        QVERIFY(provider.isGuest());
        QCOMPARE(f.backend.requestCount(), 0);
    }

    // Results asked for before a sign-out never reach the signed-out state.
    void resultsOfAnEndedSessionAreDropped()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.signIn(userJson(QStringLiteral("7")));
        f.backend.on("PATCH", "profile/",
                     Reply::json(QJsonObject { { "data", userJson(QStringLiteral("7")) } }));
        f.backend.on("GET", "addresses/", Reply::json(QJsonArray { address("1", true) }));
        f.backend.on("POST", "driver/applications/me/", Reply::json(QJsonObject { { "id", "d9" } }));
        f.backend.on("POST", "auth/logout/", Reply::json(QJsonObject {}));
        // With the replies held, the three calls are pending at the same moment and can be
        // overtaken by one sign-out.
        f.backend.hold("PATCH", "profile/");
        f.backend.hold("GET", "addresses/");
        f.backend.hold("POST", "driver/applications/me/");

        bool profileDone = false;
        bool addressesDone = false;
        bool applicationDone = false;
        // The calls run side by side, each with its own flag; the flags are locals and stay valid
        // because the test waits for them before it returns.
        finishes(provider.updateProfile(QString(), QStringLiteral("Ali"), QStringLiteral("en")),
                 &profileDone);
        finishes(provider.loadAddresses(), &addressesDone);
        finishes(provider.submitDriverApplication({}), &applicationDone);
        // The sign-out may start only when the three requests are at the server, otherwise a call
        // could begin after it and would not be an old one.
        QVERIFY(waitUntil([&] { return f.backend.heldCount() == 3; }, 10s));

        runSync(provider.logout(), 10s);
        // The count of 3 shows that the replies were still held after the sign-out, so they really
        // arrive late.
        QCOMPARE(f.backend.releaseAll(), 3);
        QVERIFY(waitUntil([&] { return profileDone && addressesDone && applicationDone; }, 10s));
        QVERIFY(!provider.isBusy());
        QVERIFY(!provider.user());
        QVERIFY(provider.addresses().isEmpty());
        QVERIFY(!provider.driverApplication());
    }

    void marketplaceSwitch_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("switches");
        // A customer already works in the marketplace, so there is nothing to switch to. The other
        // roles can switch, including "pilot", a name the app does not know.
        QTest::newRow("customer") << "customer" << false;
        QTest::newRow("merchant") << "merchant" << true;
        QTest::newRow("driver") << "driver" << true;
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("unknown role") << "pilot" << true;
    }

    void marketplaceSwitch()
    {
        QFETCH(QString, role);
        QFETCH(bool, switches);
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.signIn(userJson(QStringLiteral("7"), role));
        const AppRole own = appRoleFromApi(role);
        SignalCounter changed(&provider, &ChangeNotifier::changed);

        provider.openCustomerMarketplace();
        // Calls are doubled here and below to show that a repeat neither changes the state nor
        // notifies: the counts are 1 after opening and 2 after going back.
        provider.openCustomerMarketplace();
        QCOMPARE(provider.isBrowsingCustomerMarketplace(), switches);
        QCOMPARE(changed.count(), switches ? 1 : 0);
        QCOMPARE(provider.activeShellRole(), switches ? AppRole::customer : own);

        provider.openPrimaryWorkspace();
        provider.openPrimaryWorkspace();
        QVERIFY(!provider.isBrowsingCustomerMarketplace());
        QCOMPARE(changed.count(), switches ? 2 : 0);
        QCOMPARE(provider.activeShellRole(), own);
    }

    // With nobody signed in the switch is ignored without a notification, and the role stays
    // unknown.
    void marketplaceSwitchNeedsAUser()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        SignalCounter changed(&provider, &ChangeNotifier::changed);
        provider.openCustomerMarketplace();
        QVERIFY(!provider.isBrowsingCustomerMarketplace());
        QCOMPARE(provider.activeShellRole(), AppRole::unknown);
        QCOMPARE(changed.count(), 0);
    }

    // A marked address wins over the order of the list. With marks on 2 and 3 the answer is 2,
    // with no mark it is the first entry, and an empty list gives no address.
    void defaultAddress_data()
    {
        QTest::addColumn<QJsonArray>("list");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("empty") << QJsonArray {} << "";
        QTest::newRow("none marked: the first")
            << QJsonArray { address("1", false), address("2", false) } << "1";
        QTest::newRow("second marked") << QJsonArray { address("1", false), address("2", true) } << "2";
        QTest::newRow("two marked: the first of them")
            << QJsonArray { address("1", false), address("2", true), address("3", true) } << "2";
    }

    void defaultAddress()
    {
        QFETCH(QJsonArray, list);
        QFETCH(QString, expected);
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.backend.on("GET", "addresses/", Reply::json(list));
        SignalCounter changed(&provider, &ChangeNotifier::changed);
        runSync(provider.loadAddresses(), 10s);
        // Loading the list does not notify by itself; a caller that needs listeners told cannot
        // rely on it.
        QCOMPARE(changed.count(), 0);
        const std::optional<AddressModel> chosen = provider.defaultAddress();
        QCOMPARE(chosen.has_value(), !expected.isEmpty());
        if (chosen)
            QCOMPARE(chosen->id, expected);
    }

    void addressChangesReloadTheList()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.signIn(userJson(QStringLiteral("7")));
        f.backend.on("POST", "addresses/", Reply::json(address("5", true)));
        // The id in this path is the one the server gave in its reply to the POST, since the
        // address was saved without one.
        f.backend.on("DELETE", "addresses/5/", Reply::empty(204));
        f.backend.on("GET", "addresses/", Reply::json(QJsonArray { address("5", true) }));

        AddressModel fresh;
        fresh.city = QStringLiteral("Erbil");
        runSync(provider.saveAddress(fresh), 10s);
        QCOMPARE(provider.addresses().size(), 1);

        // Changed between the two calls, so that the reload after the deletion sees the list
        // without address 5.
        f.backend.on("GET", "addresses/", Reply::json(QJsonArray {}));
        runSync(provider.deleteAddress(QStringLiteral("5")), 10s);
        QVERIFY(provider.addresses().isEmpty());
        QVERIFY(!provider.isBusy());
    }

    void failedChangePasswordLowersBusy()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.backend.on("POST", "auth/change-password/", Reply::error(404, QStringLiteral("Not found.")));
        const std::optional<ApiException> error
            = failureOf<ApiException>(provider.changePassword(QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(error);
        // The server's 404 reaches the caller as 501, so a password change the server does not
        // offer can be told apart from an ordinary missing record.
        QCOMPARE(error->statusCode(), std::optional(501));
        QVERIFY(!provider.isBusy());
    }

    void driverApplicationLoadErrors_data()
    {
        QTest::addColumn<bool>("notify");
        QTest::addColumn<bool>("ignoreErrors");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("notifications");
        // An error that is passed on suppresses the notification even though one was asked for.
        // When it is ignored, notify alone decides, and listeners are told although nothing new
        // was loaded.
        QTest::newRow("passed on, silent") << true << false << true << 0;
        QTest::newRow("ignored, notifies") << true << true << false << 1;
        QTest::newRow("ignored, silent") << false << true << false << 0;
    }

    void driverApplicationLoadErrors()
    {
        QFETCH(bool, notify);
        QFETCH(bool, ignoreErrors);
        QFETCH(bool, fails);
        QFETCH(int, notifications);
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        // Answers just the first load, so that an application is held before the failing one. The
        // lasting 500 is registered only after that load has ended.
        f.backend.once("GET", "driver/applications/me/", Reply::json(QJsonObject { { "id", "d1" } }));
        runSync(provider.loadDriverApplication(false), 10s);
        f.backend.on("GET", "driver/applications/me/", Reply::error(500, QStringLiteral("boom")));
        SignalCounter changed(&provider, &ChangeNotifier::changed);
        QCOMPARE(bool(failureOf<ApiException>(provider.loadDriverApplication(notify, ignoreErrors))), fails);
        QCOMPARE(changed.count(), notifications);
        // The failed load must not clear what was held: d1 from the first load remains in each
        // row.
        QCOMPARE(provider.driverApplication()->id, QStringLiteral("d1"));
    }

    void guestModeAndOnboarding()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        SignalCounter changed(&provider, &ChangeNotifier::changed);
        provider.enterGuestMode();
        QVERIFY(provider.isGuest());
        provider.exitGuestMode();
        QVERIFY(!provider.isGuest());
        runSync(provider.markOnboardingSeen());
        QVERIFY(provider.hasSeenOnboarding());
        QCOMPARE(f.preference("has_seen_onboarding"), QVariant(true));
        // One notification each for entering guest mode, leaving it and marking the onboarding as
        // seen.
        QCOMPARE(changed.count(), 3);
    }
};

KESTOVA_TEST(AuthProviderTest)
#include "auth_provider_test.moc"
