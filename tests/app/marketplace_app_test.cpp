#include "build_config.h"
#include "providers/ai_provider.h"
#include "providers/auth_provider.h"
#include "providers/cart_provider.h"
#include "providers/catalog_provider.h"
#include "providers/locale_provider.h"
#include "providers/network_status_provider.h"
#include "providers/theme_provider.h"
#include "services/network/api_client.h"
#include "services/network/web_socket_service.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "toolkit/network_image.h"
#include "toolkit/network_image_loader.h"
#include "uis/theme/text_warmup.h"
#include "uis/widgets/common/offline_banner.h"
#include "utils/constants/dark_mode.h"
#include "utils/constants/storage_keys.h"
#include "utils/localization/app_localizations.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::AppHarness;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

QCoro::Task<> noReload()
{
    co_return;
}

} // namespace

class MarketplaceAppTest : public QObject
{
    Q_OBJECT

private slots:
    // The first frame makes the language and theme providers, the push service (with its
    // endpoint wrapper), the connectivity provider and the session's three objects; every
    // other entry waits for a screen that looks it up.
    void firstFrameMakesOnlyWhatItShows()
    {
        AppHarness harness(AppHarness::Options { .waitForRestore = false });
        harness.start();
        const QStringList created = harness.provision().createdTypeNames();
        const QStringList expected {
            u"SecureStorageService"_s,  u"LocalStorageService"_s,
            u"DeviceIdentityService"_s, u"ApiClient"_s,
            u"UrlLauncher"_s,           u"FilePicker"_s,
            u"InvoicePrintService"_s,   u"AuthApi"_s,
            u"NotificationsApi"_s,      u"PushNotificationService"_s,
            u"AuthRepository"_s,        u"LocaleProvider"_s,
            u"ThemeProvider"_s,         u"NetworkStatusProvider"_s,
            u"AuthProvider"_s,
        };
        QCOMPARE(created, expected);
        // With the URL launcher, the file picker and the invoice printer, and the map
        // picker's geolocation, reverse geocoder and tile loader (made on first use).
        QCOMPARE(harness.provision().declaredTypeNames().size(), 53 + 3 + 3);
        QVERIFY(!harness.provision().isCreated<CartProvider>());
    }

    // The stored session is read once the splash is on screen (the first read loads the
    // keyring library), and the splash still holds for its whole time from the start;
    // a window that paints nothing starts the restore at the end of the hold. The theme's
    // fonts are made ready once, while the splash holds on screen: never before its first
    // frame, and not at the end of the hold (the next screen would wait for them).
    void theSessionIsReadOnceTheSplashIsOnScreen_data()
    {
        QTest::addColumn<bool>("shownLater");
        QTest::newRow("shown after a while") << true;
        QTest::newRow("never shown") << false;
    }

    void theSessionIsReadOnceTheSplashIsOnScreen()
    {
        QFETCH(bool, shownLater);
        // Shown later, the restore must start long before the hold ends: a hold far longer
        // than building the application takes on a busy machine keeps the two apart.
        const auto hold = shownLater ? 6000ms : 1500ms;
        AppHarness harness(
            AppHarness::Options { .waitForRestore = false, .splashHold = hold, .show = false });
        harness.signInAs(AppHarness::user());
        const quint64 warmupsBefore = themeTextWarmups();
        QElapsedTimer sinceStart;
        sinceStart.start();
        harness.start();
        auto &auth = harness.provision().read<AuthProvider>();
        const auto restoreAsked = [&] { return harness.backend().requestCount(u"GET"_s, u"auth/me/"_s) > 0; };
        QTest::qWait(150);
        QVERIFY(!restoreAsked()); // nothing painted yet
        QCOMPARE(themeTextWarmups(), warmupsBefore);
        if (shownLater) {
            harness.app().show();
            QVERIFY(waitUntil(restoreAsked));
            QVERIFY(waitUntil([&] { return themeTextWarmups() > warmupsBefore; }));
            QVERIFY(sinceStart.elapsed() < hold.count());
        } else {
            QVERIFY(waitUntil(restoreAsked));
            QVERIFY(sinceStart.elapsed() >= hold.count());
        }
        QVERIFY(waitUntil([&] { return !auth.isInitializing(); }, hold + 5s));
        QVERIFY(sinceStart.elapsed() >= hold.count());
        QVERIFY(auth.user().has_value());
        harness.settle();
        QCOMPARE(themeTextWarmups(), warmupsBefore + (shownLater ? 1 : 0));
    }

    void lookupsGiveOneInstance()
    {
        AppHarness harness;
        harness.start();
        CartProvider &first = harness.read<CartProvider>();
        QVERIFY(harness.provision().isCreated<CartProvider>());
        QCOMPARE(&harness.read<CartProvider>(), &first);
        QCOMPARE(&ProviderScope::of(harness.navigator().currentPage()).read<CartProvider>(), &first);
    }

    void languageAndThemeFromTheStore_data()
    {
        QTest::addColumn<QVariant>("storedLocale");
        QTest::addColumn<QVariant>("storedTheme");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing stored") << QVariant() << QVariant() << Qt::RightToLeft << true
                                        << AppLocalizations(u"ar"_s).t(u"app_name"_s);
        QTest::newRow("english, light")
            << QVariant(u"en"_s) << QVariant(u"light"_s) << Qt::LeftToRight << false << u"Kestova"_s;
        QTest::newRow("kurdish") << QVariant(u"ckb"_s) << QVariant(u"dark"_s) << Qt::RightToLeft << true
                                 << AppLocalizations(u"ckb"_s).t(u"app_name"_s);
    }

    void languageAndThemeFromTheStore()
    {
        QFETCH(QVariant, storedLocale);
        QFETCH(QVariant, storedTheme);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, dark);
        QFETCH(QString, title);
        AppHarness harness(AppHarness::Options { .waitForRestore = false });
        if (storedLocale.isValid())
            harness.preferences().setValue(storagekeys::selectedLocale, storedLocale);
        if (storedTheme.isValid())
            harness.preferences().setValue(storagekeys::themeMode, storedTheme);
        harness.start();

        QVERIFY(testsupport::waitUntil([&] { return !harness.read<AuthProvider>().isInitializing(); }));
        harness.settle();
        QCOMPARE(harness.app().layoutDirection(), direction);
        QCOMPARE(harness.navigator().currentPage()->layoutDirection(), direction);
        QCOMPARE(darkModeActive, dark);
        QCOMPARE(harness.read<ThemeProvider>().isDark(), dark);
        QCOMPARE(harness.app().windowTitle(), title);
        QCOMPARE(AppLocalizations::of(harness.navigator().currentPage()).locale(),
                 storedLocale.isValid() ? storedLocale.toString() : u"ar"_s);
    }

    // Inside the host's window, the window takes the product's name.
    void hostWindowTakesTheTitle()
    {
        AppHarness harness;
        harness.preferences().setValue(storagekeys::selectedLocale, u"en"_s);
        harness.start();
        QWidget host;
        host.setWindowTitle(u"kestova"_s);
        harness.app().setParent(&host);
        host.show();
        harness.app().show();
        harness.settle();
        QCOMPARE(host.windowTitle(), u"Kestova"_s);
        harness.app().setParent(nullptr);
    }

    // The backend address of the setup is the one every part uses: the REST client, the
    // media addresses of the records it reads, and a socket opened without an address.
    void oneBackendAddressForEveryPart()
    {
        AppHarness harness;
        harness.backend().on(
            u"GET"_s, "products/",
            Reply::json(QJsonArray {
                QJsonObject { { "id", "p-1" }, { "slug", "silk" }, { "cover_image", "/media/silk.jpg" } } }));
        harness.start();
        QVERIFY(harness.backend().baseUrl() != QUrl(QString::fromUtf8(buildconfig::apiBaseUrl)));

        const QList<ProductSummary> products
            = runSync(harness.read<CatalogProvider>().productsForMerchant(u"silk-house"_s, 1)).items;
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.first().coverImage, harness.backend().url(u"/media/silk.jpg"_s).toString());

        WebSocketService socket([](const QJsonObject &) {});
        runSync(socket.connect(&noReload, u"tok"_s, u"ws/users/me/"_s));
        QVERIFY(harness.backend().waitForWebSockets(1));
        QCOMPARE(harness.backend().webSockets().first().request.path, u"/ws/users/me/"_s);
        socket.dispose();
    }

    // A language change turns every open page at once, also pages above the first.
    void languageChangeTurnsOpenPages()
    {
        AppHarness harness;
        harness.start();
        auto *page = new QWidget;
        harness.navigator().push(page);
        harness.settle();
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        testsupport::runSync(harness.read<LocaleProvider>().setLocale(u"en"_s));
        harness.settle();
        QCOMPARE(page->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(AppLocalizations::of(page).locale(), u"en"_s);
        QCOMPARE(harness.navigator().pageAt(0)->layoutDirection(), Qt::LeftToRight);
    }

    // The banner stands above the navigator while offline; its retry only clears the
    // flag, and the next failed connection brings it back. A server that does not answer
    // while the network is there raises no banner, and the next answer ends its silence.
    void offlineBanner()
    {
        AppHarness harness;
        harness.markOnboardingSeen();
        harness.start();
        QVERIFY(!testsupport::hasChild<OfflineBanner>(&harness.app(), u"offlineBanner"_s));

        harness.backend().on(u"GET"_s, "cart/", Reply::drop());
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 testsupport::runSync(harness.read<ApiClient>().getMap(u"cart/"_s)));
        QVERIFY(testsupport::waitUntil(
            [&] { return harness.read<NetworkStatusProvider>().isServerNotAnswering(); }));
        harness.settle();
        QVERIFY(!testsupport::hasChild<OfflineBanner>(&harness.app(), u"offlineBanner"_s));
        harness.backend().on(u"GET"_s, "categories/", Reply::json(QJsonArray {}));
        testsupport::runSync(harness.read<ApiClient>().getList(u"categories/"_s));
        QVERIFY(testsupport::waitUntil(
            [&] { return harness.read<NetworkStatusProvider>().state() == ConnectionState::connected; }));

        harness.setNetworkPresent(false);
        const int requestsBefore = harness.backend().requests().size();
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 testsupport::runSync(harness.read<ApiClient>().getMap(u"cart/"_s)));
        QVERIFY(testsupport::waitUntil([&] { return harness.read<NetworkStatusProvider>().isOffline(); }));
        harness.settle();
        auto *banner = testsupport::findChild<OfflineBanner>(&harness.app(), u"offlineBanner"_s);
        QVERIFY(banner->isVisible());
        QVERIFY(banner->geometry().bottom() <= harness.navigator().geometry().top());
        QVERIFY(!harness.navigator().isAncestorOf(banner));

        const int requestsAtRetry = harness.backend().requests().size();
        testsupport::click(banner->retryButton());
        harness.settle();
        QVERIFY(!harness.read<NetworkStatusProvider>().isOffline());
        QVERIFY(!testsupport::hasChild<OfflineBanner>(&harness.app(), u"offlineBanner"_s));
        QCOMPARE(harness.backend().requests().size(), requestsAtRetry); // nothing repeated
        QVERIFY(requestsAtRetry > requestsBefore);

        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 testsupport::runSync(harness.read<ApiClient>().getMap(u"cart/"_s)));
        QVERIFY(testsupport::waitUntil([&] { return harness.read<NetworkStatusProvider>().isOffline(); }));
        harness.settle();
        QVERIFY(testsupport::hasChild<OfflineBanner>(&harness.app(), u"offlineBanner"_s));
    }

    // A session that could not be restored for want of a connection stays stored: the
    // sign-in page says so, and the banner's retry or the next request that goes through
    // restores it.
    void keptSessionComesBackWithTheConnection_data()
    {
        QTest::addColumn<bool>("byBanner");
        QTest::newRow("the banner's retry") << true;
        QTest::newRow("a request that goes through") << false;
    }

    void keptSessionComesBackWithTheConnection()
    {
        QFETCH(bool, byBanner);
        AppHarness harness;
        const QJsonObject user = AppHarness::user(u"customer"_s, true, u"u-5"_s);
        harness.signInAs(user);
        // The server is out of reach until the test says otherwise: a guest page's own
        // request may otherwise come back first and restore the session on its way.
        harness.setNetworkPresent(false);
        bool reachable = false;
        harness.backend().on(u"GET"_s, "auth/me/", [&](const testsupport::RecordedRequest &) {
            return reachable ? Reply::json(QJsonObject { { u"data"_s, user } }) : Reply::drop();
        });
        harness.start();
        auto &auth = harness.read<AuthProvider>();
        QVERIFY(!auth.user());
        QVERIFY(auth.isSessionKept());
        QVERIFY(waitUntil([&] { return harness.read<NetworkStatusProvider>().isOffline(); }));
        harness.settle();
        auto *kept = testsupport::findChild<QLabel>(&harness.app(), u"welcomeKeptSession"_s);
        QVERIFY(kept->isVisible());
        QCOMPARE(kept->text(),
                 AppLocalizations(harness.read<LocaleProvider>().locale()).t(u"session_kept_offline"_s));

        reachable = true;
        const int asksBefore = harness.backend().requestCount(u"GET"_s, u"auth/me/"_s);
        if (byBanner) {
            auto *banner = testsupport::findChild<OfflineBanner>(&harness.app(), u"offlineBanner"_s);
            testsupport::click(banner->retryButton());
        } else {
            harness.backend().on(u"GET"_s, "categories/", Reply::json(QJsonArray {}));
            testsupport::runSync(harness.read<ApiClient>().getList(u"categories/"_s));
        }
        QVERIFY(waitUntil([&] { return auth.user().has_value(); }));
        QCOMPARE(auth.user()->id, u"u-5"_s);
        QVERIFY(!auth.isSessionKept());
        QCOMPARE(harness.backend().requestCount(u"GET"_s, u"auth/me/"_s), asksBefore + 1);
    }

    // The assistant follows the signed-in user: a sign-out clears its conversation, a
    // notification that keeps the user does not.
    void assistantFollowsTheSession()
    {
        AppHarness harness;
        harness.signInAs(AppHarness::user(u"customer"_s, true, u"u-7"_s));
        harness.backend().on(u"POST"_s, "auth/logout/", Reply::json(QJsonObject {}));
        harness.start();
        AIProvider &assistant = harness.read<AIProvider>();
        QCOMPARE(assistant.userId(), std::optional<QString>(u"u-7"_s));

        harness.read<AuthProvider>().exitGuestMode(); // a notification, same user
        harness.settle();
        QCOMPARE(assistant.userId(), std::optional<QString>(u"u-7"_s));

        testsupport::runSync(harness.read<AuthProvider>().logout());
        harness.settle();
        QCOMPARE(assistant.userId(), std::optional<QString>());
    }

    // One account never sees the data of the account before it on the same desktop.
    void perUserHoldersAreEmptiedWhenTheUserChanges()
    {
        AppHarness harness;
        harness.signInAs(AppHarness::user(u"customer"_s, true, u"u-1"_s));
        harness.backend().on(u"POST"_s, "auth/logout/", Reply::json(QJsonObject {}));
        harness.backend().on(
            u"GET"_s, "cart/",
            Reply::json(QJsonObject {
                { u"items"_s, QJsonArray { QJsonObject { { u"id"_s, u"l1"_s }, { u"quantity"_s, 2 } } } },
                { u"total_minor"_s, 5000 } }));
        harness.start();
        CartProvider &cart = harness.read<CartProvider>();
        testsupport::runSync(cart.loadCart());
        QCOMPARE(cart.cart().items.size(), 1);

        testsupport::runSync(harness.read<AuthProvider>().logout());
        harness.settle();
        QVERIFY(cart.cart().items.isEmpty());
        QCOMPARE(cart.cart().totalMinor, 0);
    }

    // An identity document seen by one account is neither in memory nor on disk once
    // that account has signed out.
    void picturesGoWithTheirAccount()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        NetworkImageLoader &loader = NetworkImageLoader::instance();
        loader.setDiskCacheDirectory(folder.path());

        AppHarness harness;
        harness.signInAs(AppHarness::user(u"merchant"_s, true, u"u-5"_s));
        harness.backend().on(u"POST"_s, "auth/logout/", Reply::json(QJsonObject {}));
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        harness.backend().on(u"GET"_s, "/media/kyc/front.png",
                             Reply::bytes(png, "image/png").withHeader("Cache-Control", "max-age=3600"));
        harness.start();

        const QUrl url = harness.backend().url(u"/media/kyc/front.png"_s);
        QSize shown;
        {
            // Pictures are asked for at the size they are shown at, once shown.
            NetworkImage image;
            image.resize(48, 32);
            image.setUrl(url.toString());
            image.show();
            QVERIFY(testsupport::waitUntil([&] { return image.state() == NetworkImage::State::loaded; }));
            shown = (QSizeF(image.size()) * image.devicePixelRatioF()).toSize();
        }
        QVERIFY(!loader.cached(url, shown, NetworkImageLoader::Scaling::cover).isNull());
        QVERIFY(loader.isOnDisk(url));

        testsupport::runSync(harness.read<AuthProvider>().logout());
        harness.settle();
        QVERIFY(loader.cached(url, shown, NetworkImageLoader::Scaling::cover).isNull());
        QCOMPARE(loader.memoryBytes(), 0);
        QVERIFY(!loader.isOnDisk(url));

        loader.setDiskCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                     + u"/images"_s);
    }
};

KESTOVA_TEST(MarketplaceAppTest)
#include "marketplace_app_test.moc"
