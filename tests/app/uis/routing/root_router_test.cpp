/*
 * Checks which screen the root of the app shows for a given session: the splash while the session
 * is restored, a signed-out screen when nobody is found, a shell chosen by role otherwise. Each
 * test builds its own AppHarness, seeds the session and any held request before start(), then
 * drives AuthProvider or the canned backend. The outcome is read in two places, the router's
 * decision() and the widget in rootContent(). Changes arrive through the event loop, so settle(),
 * waitUntil() or runSync() stands between a trigger and its check.
 */
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "services/network/api_client.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/message_bar.h"
#include "uis/routing/root_router_screen.h"
#include "uis/screens/shared/splash_screen.h"
#include "utils/constants/dark_mode.h"
#include "utils/constants/storage_keys.h"
#include "utils/localization/app_localizations.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::AppHarness;
using testsupport::Reply;
using Decision = RootRouterScreen::Decision;

namespace {

RootRouterScreen *router(AppHarness &harness)
{
    // The root router is the bottom page of the navigator. The cast gives null if another class
    // sits there, and callers use the result directly, so call this after start().
    return qobject_cast<RootRouterScreen *>(harness.navigator().pageAt(0));
}

// How a test row begins: the first two have no session, guest switches mode after the start, and
// the last two sign a user in beforehand.
enum class Start { signedOut, onboardingSeen, guest, signedIn, browsingMarketplace };

} // namespace

// Lets Start travel through QTest columns as a QVariant. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Start)

class RootRouterTest : public QObject
{
    Q_OBJECT

private slots:
    void restoringShowsTheSplash()
    {
        // start() must return while auth/me/ is still held; waiting for the restore here would
        // wait for a reply that is released further down.
        AppHarness harness(AppHarness::Options { .waitForRestore = false });
        harness.signInAs(AppHarness::user(u"merchant"_s));
        harness.backend().hold(u"GET"_s, "auth/me/");
        harness.start();
        QCOMPARE(router(harness)->decision(), Decision::splash);
        QVERIFY(qobject_cast<SplashScreen *>(harness.rootContent()));
        QVERIFY(testsupport::waitUntil(
            [&] { return !harness.backend().requests(u"GET"_s, "auth/me/").isEmpty(); }));
        // The request is out but unanswered: giving the event loop time to run must not move the
        // decision off the splash.
        harness.settle();
        QCOMPARE(router(harness)->decision(), Decision::splash);
        harness.backend().stopHolding(u"GET"_s, "auth/me/");
        QVERIFY(
            testsupport::waitUntil([&] { return router(harness)->decision() == Decision::merchantShell; }));
    }

    // The restore that ends within the splash's hold and finds nobody has the signed-out
    // screen made and built, hidden, while the splash still shows; that very screen is
    // shown when the hold ends. A restored session makes nothing ahead.
    void theSignedOutScreenIsMadeWhileTheSplashHolds_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<Decision>("decision");
        QTest::newRow("introduction seen") << Start::onboardingSeen << Decision::welcome;
        QTest::newRow("fresh device") << Start::signedOut << Decision::languageSelection;
        QTest::newRow("session restored") << Start::signedIn << Decision::customerShell;
    }

    // Runs once for each row above. The checks fall into two halves, before and after the hold
    // ends, and the same widget is followed across both.
    void theSignedOutScreenIsMadeWhileTheSplashHolds()
    {
        QFETCH(Start, start);
        QFETCH(Decision, decision);
        // The 1500 ms hold is the window in which the screen made ahead can be inspected before it
        // is shown.
        AppHarness harness(AppHarness::Options { .waitForRestore = false, .splashHold = 1500ms });
        if (start == Start::onboardingSeen)
            harness.markOnboardingSeen();
        if (start == Start::signedIn)
            harness.signInAs(AppHarness::user());
        harness.start();
        auto &auth = harness.read<AuthProvider>();
        // With a session there is no screen made ahead to wait for, so the sign that the restore
        // is under way is its auth/me/ request.
        if (start == Start::signedIn) {
            QVERIFY(testsupport::waitUntil(
                [&] { return !harness.backend().requests(u"GET"_s, "auth/me/").isEmpty(); }));
        } else {
            QVERIFY(testsupport::waitUntil([&] { return router(harness)->madeAhead() != nullptr; }));
        }
        // Proves the checks below still run inside the hold; once initializing has ended, the
        // screen would no longer be ahead of anything.
        QVERIFY(auth.isInitializing());
        QCOMPARE(router(harness)->decision(), Decision::splash);
        QVERIFY(qobject_cast<SplashScreen *>(harness.rootContent()));
        // A QPointer follows the widget without owning it, so the later comparison is about this
        // very object and not another of the same class.
        QPointer<QWidget> ahead = router(harness)->madeAhead();
        if (start == Start::signedIn) {
            QVERIFY(!ahead);
        } else {
            QVERIFY(!ahead->isVisible());
            QVERIFY(qobject_cast<Screen *>(ahead)->isBuilt());
            // The hidden screen already has the size of the router's content area, so it needs no
            // resize when it is shown.
            QCOMPARE(ahead->size(), router(harness)->contentsRect().size());
        }

        // The 5 s limit leaves ample room beyond the 1.5 s hold.
        QVERIFY(testsupport::waitUntil([&] { return !auth.isInitializing(); }, 5s));
        harness.settle();
        QCOMPARE(router(harness)->decision(), decision);
        // Null for the restored session, where nothing was made ahead and there is nothing to
        // compare.
        if (ahead)
            QCOMPARE(harness.rootContent(), ahead.data());
        QVERIFY(harness.rootContent()->isVisible());
        // Once shown, the screen is no longer reported as made ahead.
        QVERIFY(!router(harness)->madeAhead());
    }

    void decisions_data()
    {
        // Role and profileCompleted are read just for rows that sign a user in; the signed-out and
        // guest rows carry an empty role and true as fillers.
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("profileCompleted");
        QTest::addColumn<Decision>("decision");
        QTest::addColumn<QString>("contentClass");
        QTest::newRow("fresh device") << Start::signedOut << QString() << true << Decision::languageSelection
                                      << u"LanguageSelectionScreen"_s;
        QTest::newRow("signed out, introduction seen")
            << Start::onboardingSeen << QString() << true << Decision::welcome << u"WelcomeScreen"_s;
        // Guest and customer expect the same screen class but different decisions, which is why a
        // row carries both.
        QTest::newRow("guest") << Start::guest << QString() << true << Decision::guestCustomerShell
                               << u"CustomerShellScreen"_s;
        // An unfinished profile outranks the role: this admin gets profile completion, while the
        // admin row with a finished profile gets the admin shell.
        QTest::newRow("incomplete profile, any role")
            << Start::signedIn << u"admin"_s << false << Decision::profileCompletion
            << u"ProfileCompletionScreen"_s;
        QTest::newRow("customer") << Start::signedIn << u"customer"_s << true << Decision::customerShell
                                  << u"CustomerShellScreen"_s;
        QTest::newRow("merchant") << Start::signedIn << u"merchant"_s << true << Decision::merchantShell
                                  << u"MerchantShellScreen"_s;
        QTest::newRow("order company") << Start::signedIn << u"order_company"_s << true
                                       << Decision::orderCompanyShell << u"OrderCompanyShellScreen"_s;
        QTest::newRow("driver") << Start::signedIn << u"driver"_s << true << Decision::driverShell
                                << u"DriverShellScreen"_s;
        QTest::newRow("admin") << Start::signedIn << u"admin"_s << true << Decision::adminShell
                               << u"AdminShellScreen"_s;
        // A role the router does not know falls back to the customer shell.
        QTest::newRow("unknown role") << Start::signedIn << u"superuser"_s << true << Decision::customerShell
                                      << u"CustomerShellScreen"_s;
        QTest::newRow("admin browsing the marketplace")
            << Start::browsingMarketplace << u"admin"_s << true << Decision::customerShell
            << u"CustomerShellScreen"_s;
    }

    void decisions()
    {
        QFETCH(Start, start);
        QFETCH(QString, role);
        QFETCH(bool, profileCompleted);
        QFETCH(Decision, decision);
        QFETCH(QString, contentClass);
        AppHarness harness;
        // Seeding comes before start(), so that the restore finds it; the mode switches below act
        // on the running provider.
        if (start == Start::onboardingSeen || start == Start::guest)
            harness.markOnboardingSeen();
        if (start == Start::signedIn || start == Start::browsingMarketplace)
            harness.signInAs(AppHarness::user(role, profileCompleted));
        harness.start();
        if (start == Start::guest)
            harness.read<AuthProvider>().enterGuestMode();
        if (start == Start::browsingMarketplace)
            harness.read<AuthProvider>().openCustomerMarketplace();
        harness.settle();
        QCOMPARE(router(harness)->decision(), decision);
        // Comparing the class name from the meta object spares this test the header of each shell.
        QCOMPARE(QString::fromLatin1(harness.rootContent()->metaObject()->className()), contentClass);
        QVERIFY(harness.rootContent()->isVisible());
    }

    // A notification that keeps the decision keeps the screen; leaving the marketplace
    // returns to the own workspace.
    void sameDecisionKeepsTheScreen()
    {
        AppHarness harness;
        harness.signInAs(AppHarness::user(u"admin"_s));
        harness.start();
        // Serves twice: as the identity to compare after a notification, and as the witness that
        // the widget was destroyed, since QPointer then turns null.
        QPointer<QWidget> workspace = harness.rootContent();
        harness.read<AuthProvider>().exitGuestMode(); // notifies, same session
        harness.settle();
        QCOMPARE(harness.rootContent(), workspace.data());

        harness.read<AuthProvider>().openCustomerMarketplace();
        harness.settle();
        QCOMPARE(router(harness)->decision(), Decision::customerShell);
        harness.read<AuthProvider>().openPrimaryWorkspace();
        harness.settle();
        QCOMPARE(router(harness)->decision(), Decision::adminShell);
        // Going back to adminShell therefore builds a new shell instead of reviving the old one.
        // The macro keeps processing events, as the deletion may come late.
        QTRY_VERIFY(workspace.isNull()); // the replaced screen is gone
    }

    // A guest who signs in leaves the guest shell for the signed-in decision.
    void guestSignsIn()
    {
        AppHarness harness;
        harness.markOnboardingSeen();
        harness.start();
        harness.read<AuthProvider>().enterGuestMode();
        harness.settle();
        QCOMPARE(router(harness)->decision(), Decision::guestCustomerShell);
        // The role in the login reply decides the shell: a driver here, so the guest shell must
        // give way to driverShell.
        harness.backend().on(u"POST"_s, "auth/login/",
                             Reply::json(QJsonObject { { u"access_token"_s, u"A"_s },
                                                       { u"refresh_token"_s, u"R"_s },
                                                       { u"user"_s, AppHarness::user(u"driver"_s) } }));
        testsupport::runSync(
            harness.read<AuthProvider>().login(u"Ali Hassan"_s, u"secret1"_s, u"+9647701234567"_s));
        harness.settle();
        QCOMPARE(router(harness)->decision(), Decision::driverShell);
    }

    // A message of the workspace (with its action) goes with the user who signs out: the
    // sign-in for the next user shows none.
    void signingOutTakesTheLastMessageAway()
    {
        AppHarness harness;
        harness.signInAs(AppHarness::user(u"customer"_s));
        harness.start();
        harness.backend().on(u"POST"_s, "auth/logout/", Reply::json(QJsonObject {}));
        MessageBar &bar = MessageBar::of(harness.window());
        bar.showMessage(u"Added to cart"_s,
                        { .actionText = u"See cart"_s, .action = [] {}, .durationMs = 0 });
        // Without this check the last one could pass on a bar that had never shown anything.
        QVERIFY(bar.isShowing());
        testsupport::runSync(harness.read<AuthProvider>().logout());
        // Signing out leads to welcome, not to the language selection of a fresh device, although
        // this test never calls markOnboardingSeen().
        QVERIFY(testsupport::waitUntil([&] { return router(harness)->decision() == Decision::welcome; }));
        harness.settle();
        QVERIFY(!bar.isShowing());
    }

    // A 401 that the refresh cannot cure signs the user out; the sign-in shows and the
    // expiry is told once.
    void sessionExpiredIsToldOnce()
    {
        AppHarness harness;
        harness.signInAs(AppHarness::user(u"merchant"_s));
        harness.start();
        QCOMPARE(router(harness)->decision(), Decision::merchantShell);
        // The chain under test: orders/ answers 401, the refresh answers 401 as well, and the
        // session ends. The logout reply is there for the sign-out that follows.
        harness.backend().on(u"GET"_s, "orders/", Reply::error(401, u"Token expired."_s));
        harness.backend().on(u"POST"_s, "auth/refresh/", Reply::error(401, u"Token is invalid."_s));
        harness.backend().on(u"POST"_s, "auth/logout/", Reply::json(QJsonObject {}));
        // The failed call still reaches its caller as an exception, besides signing the user out.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 testsupport::runSync(harness.read<ApiClient>().getList(u"orders/"_s)));
        QVERIFY(testsupport::waitUntil([&] { return router(harness)->decision() == Decision::welcome; }));

        MessageBar &bar = MessageBar::of(harness.window());
        QVERIFY(testsupport::waitUntil([&] { return bar.isShowing(); }));
        QCOMPARE(bar.text(), AppLocalizations(u"ar"_s).t(u"session_expired"_s));
        // The flag is lowered once the message is told, so later changes of the session find
        // nothing to tell.
        QVERIFY(!harness.read<AuthProvider>().sessionExpired());
        bar.hideMessage();
        // Entering and leaving guest mode makes the root decide again; a second message would show
        // up here.
        harness.read<AuthProvider>().enterGuestMode();
        harness.read<AuthProvider>().exitGuestMode();
        harness.settle(5);
        QVERIFY(!bar.isShowing());
    }

    // The guest's marketplace: its "Log in now" leads to the sign-in.
    void guestLogsInFromTheMarketplace()
    {
        AppHarness guest;
        guest.markOnboardingSeen();
        guest.start();
        guest.read<AuthProvider>().enterGuestMode();
        guest.settle();
        auto *signIn = testsupport::findChild<QWidget>(guest.rootContent(), u"customerShellLogin"_s);
        QVERIFY(signIn->isVisible());
        testsupport::click(signIn);
        guest.settle();
        QCOMPARE(router(guest)->decision(), Decision::welcome);
    }

    void splashFollowsTheTheme()
    {
        AppHarness harness(AppHarness::Options { .waitForRestore = false });
        harness.signInAs(AppHarness::user(u"merchant"_s));
        harness.backend().hold(u"GET"_s, "auth/me/");
        harness.start();
        // The held request keeps this splash on screen, so the same pointer can be read before and
        // after the theme changes.
        auto *splash = qobject_cast<SplashScreen *>(harness.rootContent());
        QVERIFY(splash);
        harness.settle();
        QCOMPARE(splash->gradientEnd(), QColor(0xE8, 0xC8, 0x70));
        auto *name = testsupport::findChild<QLabel>(splash, u"splashName"_s);
        QCOMPARE(name->text(), AppLocalizations(u"ar"_s).t(u"app_name"_s));
        testsupport::grabToPng(harness.window(), u"splash_ar_dark"_s);

        // The harness starts dark, so the first toggle leads to light and the gradient's end must
        // change on the splash already showing.
        harness.read<ThemeProvider>().toggle();
        harness.settle();
        QVERIFY(!darkModeActive);
        QCOMPARE(splash->gradientEnd(), QColor(0x8B, 0x63, 0x20));
        testsupport::grabToPng(harness.window(), u"splash_ar_light"_s);
        // darkModeActive is read without going through the harness, so the second toggle puts the
        // dark theme back before the test ends.
        harness.read<ThemeProvider>().toggle();
        harness.settle();
        harness.backend().stopHolding(u"GET"_s, "auth/me/");
    }
};

// A Q_OBJECT class defined in a .cpp needs its moc output included after it, or its meta object is
// missing at link time.
KESTOVA_TEST(RootRouterTest)
#include "root_router_test.moc"
