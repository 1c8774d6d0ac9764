#include "./app.h"

#include "apis/admin_api.h"
#include "apis/ai_api.h"
#include "apis/auth_api.h"
#include "apis/cart_api.h"
#include "apis/catalog_api.h"
#include "apis/chat_api.h"
#include "apis/cms_api.h"
#include "apis/logistics_api.h"
#include "apis/merchant_api.h"
#include "apis/notifications_api.h"
#include "apis/order_request_api.h"
#include "apis/orders_api.h"
#include "apis/payments_api.h"
#include "apis/reviews_api.h"
#include "apis/support_api.h"
#include "engine/method_channel.h"
#include "providers/admin_provider.h"
#include "providers/ai_provider.h"
#include "providers/auth_provider.h"
#include "providers/base/per_user_providers.h"
#include "providers/cart_provider.h"
#include "providers/catalog_provider.h"
#include "providers/chat_provider.h"
#include "providers/cms_provider.h"
#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/merchant_provider.h"
#include "providers/network_status_provider.h"
#include "providers/notifications_provider.h"
#include "providers/order_request_provider.h"
#include "providers/orders_provider.h"
#include "providers/payments_provider.h"
#include "providers/reviews_provider.h"
#include "providers/support_provider.h"
#include "providers/theme_provider.h"
#include "providers/wishlist_provider.h"
#include "repositories/admin_repository.h"
#include "repositories/auth_repository.h"
#include "repositories/cart_repository.h"
#include "repositories/catalog_repository.h"
#include "repositories/chat_repository.h"
#include "repositories/cms_repository.h"
#include "repositories/logistics_repository.h"
#include "repositories/merchant_repository.h"
#include "repositories/notifications_repository.h"
#include "repositories/order_request_repository.h"
#include "repositories/orders_repository.h"
#include "repositories/payments_repository.h"
#include "repositories/reviews_repository.h"
#include "repositories/support_repository.h"
#include "services/device/device_identity_service.h"
#include "services/location/geolocation_service.h"
#include "services/location/map_tile_loader.h"
#include "services/location/reverse_geocoder.h"
#include "services/network/api_client.h"
#include "services/notifications/push_notification_service.h"
#include "services/platform/file_picker.h"
#include "services/platform/url_launcher.h"
#include "services/printing/invoice_print_service.h"
#include "services/storage/channel_secret_store.h"
#include "services/storage/key_value_store.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/secret_store.h"
#include "services/storage/secure_storage_service.h"
#include "services/storage/settings_key_value_store.h"
#include "toolkit/first_paint_watch.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image_loader.h"
#include "toolkit/provider_scope.h"
#include "toolkit/screen.h"
#include "toolkit/tap_widget.h"
#include "toolkit/toolkit_texts.h"
#include "uis/routing/app_router.h"
#include "uis/routing/root_router_screen.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/text_warmup.h"
#include "uis/widgets/common/offline_banner.h"
#include "utils/constants/dark_mode.h"
#include "utils/helpers/detach.h"
#include "utils/localization/current_language.h"
#include "utils/localization/toolkit_translations.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

template<class Api> void declareApi(ProviderScope &scope, ApiClient &client)
{
    scope.declare<Api>([&client](ProviderScope &) { return std::make_unique<Api>(client); });
}

template<class Repository, class Api> void declareRepository(ProviderScope &scope)
{
    scope.declare<Repository>([](ProviderScope &p) { return std::make_unique<Repository>(p.read<Api>()); });
}

template<class Holder, class Repository> void declareProvider(ProviderScope &scope)
{
    scope.declare<Holder>([](ProviderScope &p) { return std::make_unique<Holder>(p.read<Repository>()); });
}

// A provider of the signed-in user's data is made with the run's list of them, to which
// it adds itself.
template<class Holder, class Repository> void declareProvider(ProviderScope &scope, PerUserProviders &perUser)
{
    scope.declare<Holder>(
        [&perUser](ProviderScope &p) { return std::make_unique<Holder>(p.read<Repository>(), perUser); });
}

} // namespace

MarketplaceApp::MarketplaceApp(MarketplaceAppSetup setup, QWidget *parent)
    : QWidget(parent)
    , _backendAddress(setup.apiBaseUrl)
    , _minimumSplashDuration(setup.minimumSplashDuration)
{
    Q_ASSERT(setup.messenger);
    setObjectName(u"marketplaceApp"_s);
    // Every button and tap widget gets its accessible role, name and press action.
    accessibility::install();

    // The four services of the run.
    _secureStorage = std::make_unique<SecureStorageService>(std::move(setup.secrets));
    _localStorage = std::make_unique<LocalStorageService>(std::move(setup.preferences));
    _deviceIdentity = std::make_unique<DeviceIdentityService>(*_localStorage);
    _apiClient = std::make_unique<ApiClient>(AppConfig::apiBaseUri(), *_deviceIdentity, *_localStorage,
                                             *_secureStorage);
    _apiClient->setLimits(setup.requestLimits);
    // Private pictures (proof photos, attachments, identity documents) go with the
    // session's token to the API, and through its one refresh.
    NetworkImageLoader::instance().setSession(NetworkImageLoader::Session {
        AppConfig::apiBaseUri(), [client = _apiClient.get()] { return client->accessToken(); },
        [client = _apiClient.get()] { return client->refreshAfterUnauthorized(); } });
    _urlLauncher = std::make_unique<UrlLauncher>(*setup.messenger);
    _perUserProviders = std::make_unique<PerUserProviders>();
    _filePicker = std::make_unique<FilePicker>(*setup.messenger);
    _invoicePrinter = std::make_unique<InvoicePrintService>(*setup.messenger);

    _provision = new ProviderScope(this);
    _declareEntries();
    // The device's position for the map picker, through the platform's channel.
    _provision->declare<GeolocationService>([messenger = setup.messenger](ProviderScope &) {
        return std::make_unique<GeolocationService>(*messenger);
    });
    _provision->attach(this);

    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _navigator = new Navigator(this);
    _navigator->setObjectName(u"appNavigator"_s);
    AppRouter::install(_navigator->routes());
    _column->addWidget(_navigator, 1);

    // The first frame: the language and theme providers, the push service's navigator key,
    // the connectivity provider, then the root router (which makes the session provider).
    auto &locale = _provision->read<LocaleProvider>();
    auto &theme = _provision->read<ThemeProvider>();
    connect(&locale, &ChangeNotifier::changed, this, &MarketplaceApp::_applyFrame);
    connect(&theme, &ChangeNotifier::changed, this, &MarketplaceApp::_applyFrame);
    _applyFrame();
    _provision->read<PushNotificationService>().navigatorKey().attach(_navigator);
    auto &network = _provision->read<NetworkStatusProvider>();
    connect(&network, &ChangeNotifier::changed, this, &MarketplaceApp::_updateOfflineBanner);
    _updateOfflineBanner();
    // A list the server sent longer than a list reads is shown cut, and says so.
    connect(_apiClient.get(), &ApiClient::listCut, this, &MarketplaceApp::_tellListCut);
    _navigator->setFirstPage(new RootRouterScreen);
}

MarketplaceApp::~MarketplaceApp()
{
    NetworkImageLoader::instance().setSession(std::nullopt);
    // Providers first (in reverse order of declaration), while the services they use
    // still exist; the push service closes its message stream on the way out.
    if (_provision->isCreated<NotificationsProvider>())
        _provision->read<NotificationsProvider>().dispose();
    if (_provision->isCreated<PaymentsProvider>())
        _provision->read<PaymentsProvider>().dispose();
    if (_provision->isCreated<PushNotificationService>())
        _provision->read<PushNotificationService>().dispose();
    delete _navigator;
    _navigator = nullptr;
    delete _provision;
    _provision = nullptr;
}

MarketplaceAppSetup MarketplaceApp::defaultSetup(engine::Messenger &messenger)
{
    MarketplaceAppSetup setup;
    setup.messenger = &messenger;
    setup.secrets = std::make_unique<ChannelSecretStore>(messenger);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + u"/.config/kestova"_s;
    QDir().mkpath(folder);
    setup.preferences = std::make_unique<SettingsKeyValueStore>(folder + u"/preferences.ini"_s);
    return setup;
}

void MarketplaceApp::_declareEntries()
{
    ProviderScope &scope = *_provision;
    ApiClient &client = *_apiClient;
    PerUserProviders &perUser = *_perUserProviders;

    scope.provide(*_secureStorage);
    scope.provide(*_localStorage);
    scope.provide(*_deviceIdentity);
    scope.provide(client);
    // The platform's URL launcher and file picker: values like the four above, used by
    // the pages that open addresses outside the application or attach files.
    scope.provide(*_urlLauncher);
    scope.provide(*_filePicker);
    // The invoice printer: the order pages hand their order to the print dialog through it.
    scope.provide(*_invoicePrinter);
    // The map picker's services: the reverse geocoder (one for the run, so its requests
    // keep the service's spacing) and the map tiles with their caches (kept warm
    // between visits).
    scope.declare<ReverseGeocoder>([](ProviderScope &) { return std::make_unique<ReverseGeocoder>(); });
    scope.declare<MapTileLoader>([](ProviderScope &) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        return std::make_unique<MapTileLoader>(folder.isEmpty() ? QString() : folder + u"/map-tiles"_s);
    });

    declareApi<AdminApi>(scope, client);
    scope.declare<AuthApi>([&client](ProviderScope &) { return std::make_unique<AuthApi>(client); });
    declareApi<CatalogApi>(scope, client);
    declareApi<CartApi>(scope, client);
    declareApi<ChatApi>(scope, client);
    declareApi<OrdersApi>(scope, client);
    declareApi<OrderRequestApi>(scope, client);
    declareApi<CmsApi>(scope, client);
    declareApi<LogisticsApi>(scope, client);
    declareApi<MerchantApi>(scope, client);
    declareApi<NotificationsApi>(scope, client);
    declareApi<AiApi>(scope, client);
    scope.declare<PushNotificationService>([](ProviderScope &p) {
        // Looked up so that they exist from now on; the service keeps none of them.
        p.read<NotificationsApi>();
        p.read<DeviceIdentityService>();
        p.read<LocalStorageService>();
        return std::make_unique<PushNotificationService>();
    });
    declareApi<ReviewsApi>(scope, client);
    declareApi<SupportApi>(scope, client);
    declareApi<PaymentsApi>(scope, client);

    declareRepository<AdminRepository, AdminApi>(scope);
    scope.declare<AuthRepository>([](ProviderScope &p) {
        return std::make_unique<AuthRepository>(
            p.read<AuthApi>(), p.read<SecureStorageService>(), p.read<LocalStorageService>(),
            p.read<DeviceIdentityService>(), p.read<PushNotificationService>());
    });
    declareRepository<CatalogRepository, CatalogApi>(scope);
    declareRepository<CartRepository, CartApi>(scope);
    declareRepository<CmsRepository, CmsApi>(scope);
    declareRepository<ChatRepository, ChatApi>(scope);
    declareRepository<OrdersRepository, OrdersApi>(scope);
    declareRepository<OrderRequestRepository, OrderRequestApi>(scope);
    declareRepository<LogisticsRepository, LogisticsApi>(scope);
    declareRepository<MerchantRepository, MerchantApi>(scope);
    declareRepository<NotificationsRepository, NotificationsApi>(scope);
    declareRepository<ReviewsRepository, ReviewsApi>(scope);
    declareRepository<SupportRepository, SupportApi>(scope);
    declareRepository<PaymentsRepository, PaymentsApi>(scope);

    declareProvider<AdminProvider, AdminRepository>(scope, perUser);
    scope.declare<LocaleProvider>([](ProviderScope &p) {
        auto holder = std::make_unique<LocaleProvider>(p.read<LocalStorageService>());
        detach(holder->initialize());
        return holder;
    });
    scope.declare<ThemeProvider>([](ProviderScope &p) {
        auto holder = std::make_unique<ThemeProvider>(p.read<LocalStorageService>());
        detach(holder->initialize());
        return holder;
    });
    scope.declare<CmsProvider>([](ProviderScope &p) {
        auto holder = std::make_unique<CmsProvider>(p.read<LocalStorageService>(), p.read<CmsRepository>());
        detach(holder->initialize());
        return holder;
    });
    scope.declare<NetworkStatusProvider>([](ProviderScope &p) {
        auto holder = std::make_unique<NetworkStatusProvider>(p.read<ApiClient>());
        holder->initialize();
        return holder;
    });
    scope.declare<AuthProvider>([this](ProviderScope &p) {
        auto holder = std::make_unique<AuthProvider>(p.read<AuthRepository>(), _minimumSplashDuration);
        connect(holder.get(), &ChangeNotifier::changed, this, &MarketplaceApp::_onSessionChanged);
        _restoreOnceOnScreen(holder.get());
        return holder;
    });
    scope.declare<WishlistProvider>([](ProviderScope &p) {
        auto &auth = p.read<AuthProvider>();
        auto holder
            = std::make_unique<WishlistProvider>(p.read<LocalStorageService>(), auth.user().has_value());
        detach(holder->initialize());
        return holder;
    });
    declareProvider<CatalogProvider, CatalogRepository>(scope, perUser);
    declareProvider<CartProvider, CartRepository>(scope, perUser);
    declareProvider<ChatProvider, ChatRepository>(scope, perUser);
    scope.declare<AIProvider>([](ProviderScope &p) {
        auto &auth = p.read<AuthProvider>();
        std::optional<QString> userId;
        if (auth.user())
            userId = auth.user()->id;
        return std::make_unique<AIProvider>(p.read<AiApi>(), userId);
    });
    declareProvider<OrdersProvider, OrdersRepository>(scope, perUser);
    declareProvider<OrderRequestProvider, OrderRequestRepository>(scope, perUser);
    declareProvider<LogisticsProvider, LogisticsRepository>(scope, perUser);
    declareProvider<MerchantProvider, MerchantRepository>(scope, perUser);
    scope.declare<NotificationsProvider>([&perUser](ProviderScope &p) {
        return std::make_unique<NotificationsProvider>(p.read<PushNotificationService>(),
                                                       p.read<NotificationsRepository>(), perUser);
    });
    declareProvider<ReviewsProvider, ReviewsRepository>(scope);
    declareProvider<SupportProvider, SupportRepository>(scope, perUser);
    declareProvider<PaymentsProvider, PaymentsRepository>(scope);
}

void MarketplaceApp::_restoreOnceOnScreen(AuthProvider *auth)
{
    if (_minimumSplashDuration <= std::chrono::milliseconds(0)) {
        detach(auth->initialize());
        return;
    }
    // The first read of the protected store loads the system's keyring library: done
    // once the splash is on screen, within the time the splash is held anyway, or at
    // the end of that time when nothing of this window has been painted.
    // Then, while the splash holds on screen, the fonts of the next screen are made
    // ready (not at the end of the hold: the next screen would wait for them).
    QPointer<MarketplaceApp> self(this);
    auto *watch = new FirstPaintWatch(
        this,
        [auth, self](bool painted) {
            detach(auth->initialize());
            if (painted && self)
                warmThemeTextSoon(self->_appliedLanguage, self);
        },
        auth);
    QTimer::singleShot(_minimumSplashDuration, watch, &FirstPaintWatch::fire);
}

void MarketplaceApp::_applyFrame()
{
    const QString locale = _provision->read<LocaleProvider>().locale();
    const int dark = _provision->read<ThemeProvider>().isDark() ? 1 : 0;
    if (locale == _appliedLanguage && dark == _appliedDark)
        return;
    const bool languageChanged = locale != _appliedLanguage;
    _appliedLanguage = locale;
    _appliedDark = dark;

    AppLocalizations::provide(this, locale);
    setCurrentLanguage(locale);
    if (languageChanged) {
        if (!_toolkitTexts)
            _toolkitTexts = std::make_unique<ToolkitTranslations>();
        _toolkitTexts->setLanguage(locale);
    }
    AppTheme::apply(locale);
    if (languageChanged) {
        const AppLocalizations texts(locale);
        ToolkitTexts::install(
            { .back = texts.t(u"back"_s), .close = texts.t(u"close"_s), .refresh = texts.t(u"refresh"_s) });
        // Widgets that hold texts by translation key read them again now; Qt's own
        // notice comes only when its translator changes, and later.
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window(), &changed);
    }
    const Qt::LayoutDirection direction = AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight;
    setLayoutDirection(direction);
    const QString title = AppLocalizations(locale).t(u"app_name"_s);
    setWindowTitle(title);
    if (window() != this)
        window()->setWindowTitle(title);

    // Every open page, sheet and dialog reads its texts and colours again.
    for (Screen *screen : findChildren<Screen *>())
        screen->markNeedsRebuild();
}

void MarketplaceApp::showEvent(QShowEvent *event)
{
    // The engine places the root view inside the host's window: the window takes the
    // product's name in the frame's language.
    if (window() != this)
        window()->setWindowTitle(windowTitle());
    QWidget::showEvent(event);
}

void MarketplaceApp::_tellListCut(qsizetype shown)
{
    MessageBar::of(this).showMessage(
        AppLocalizations::of(this).t(u"list_cut"_s).replace(u"@count"_s, QString::number(shown)));
}

void MarketplaceApp::_updateOfflineBanner()
{
    const NetworkStatusProvider &network = _provision->read<NetworkStatusProvider>();
    // Only a missing network raises the banner: a server that does not answer is told
    // on the pages it fails, which try again by themselves.
    const bool offline = network.isOffline();
    if (offline && !_offlineBanner) {
        QPointer<ProviderScope> scope = _provision;
        auto *banner = new OfflineBanner([scope] {
            if (scope)
                scope->read<NetworkStatusProvider>().markOnline();
        });
        _offlineBanner = banner;
        _column->insertWidget(0, banner);
    } else if (!offline && _offlineBanner) {
        delete _offlineBanner.data();
    }
    // The connection is back (a request went through, or the banner's retry): a session
    // kept from the start for want of it is restored now.
    if (network.state() == ConnectionState::connected && _provision->isCreated<AuthProvider>())
        detach(_provision->read<AuthProvider>().retryRestore(), "restoring the kept session");
}

void MarketplaceApp::_onSessionChanged()
{
    auto &auth = _provision->read<AuthProvider>();
    std::optional<QString> userId;
    if (auth.user())
        userId = auth.user()->id;

    // The assistant and the wishlist follow the session itself (the user's id, a
    // sign-out), not only a change of user.
    if (_provision->isCreated<AIProvider>())
        _provision->read<AIProvider>().updateUser(userId);
    if (_provision->isCreated<WishlistProvider>())
        _provision->read<WishlistProvider>().updateSignedIn(userId.has_value());

    const QString current = userId.value_or(QString());
    // Pictures of one account (avatars, documents, attachments) go with it; the loader
    // also remembers whose pictures its disk holds from the last run.
    if (!auth.isInitializing())
        NetworkImageLoader::instance().setUser(current);
    if (current == _lastUserId)
        return;
    // Signed out (or the session ended): the pages the account opened above its workspace
    // go with it (their awaited answers then touch nothing), and so do the sheets and
    // dialogs open over the workspace itself, which would otherwise stay over the sign-in
    // with the account's entries; the first page shows the sign-in.
    if (!_lastUserId.isEmpty() && !auth.user()) {
        if (_navigator)
            _navigator->popUntilFirst();
        for (ModalOverlay *overlay : findChildren<ModalOverlay *>()) {
            if (!overlay->isFinished())
                overlay->dismiss();
        }
    }
    _lastUserId = current;
    if (_provision->isCreated<PaymentsProvider>())
        _provision->read<PaymentsProvider>().onUserChanged();
    // One account never sees another's orders, cart, chats or console.
    _perUserProviders->resetAll();
}
