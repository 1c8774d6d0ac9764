#pragma once

#include "services/network/http_client.h"
#include "services/storage/key_value_store.h"
#include "services/storage/secret_store.h"
#include "utils/config/app_config.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <memory>

class ApiClient;
class AuthProvider;
class DeviceIdentityService;
class FilePicker;
class InvoicePrintService;
class LocalStorageService;
class Navigator;
class PerUserProviders;
class ProviderScope;
class SecureStorageService;
class ToolkitTranslations;
class UrlLauncher;
class QVBoxLayout;

namespace engine {
class Messenger;
}

// What the root view is made from: the two stores' back ends, the backend address and
// the platform channels. The application's entry fills it from the engine; tests fill
// it with in-memory stores, a fake backend and channel fakes.
struct MarketplaceAppSetup
{
    engine::Messenger *messenger = nullptr; // required: the platform channels
    std::unique_ptr<SecretStore> secrets; // the protected store's back end
    std::unique_ptr<KeyValueStore> preferences; // the plain store's back end
    // The backend of the run for every part that talks to it or names its addresses;
    // empty: the address the program was built with.
    QUrl apiBaseUrl;
    // How long the session restore shows the splash at least.
    std::chrono::milliseconds minimumSplashDuration { 1200 };
    // What a request may cost (time-outs, deadlines, the largest answer).
    HttpLimits requestLimits;
};

// The root view: makes the four services of the run (protected store, plain store,
// device identity, REST client), declares every endpoint wrapper, repository and
// provider in one fixed order (each made at its first lookup), and places the
// application frame below them: the navigator with the root router as its first page,
// the language's direction over every page, and the offline banner above them.
class MarketplaceApp : public QWidget
{
    Q_OBJECT

public:
    explicit MarketplaceApp(MarketplaceAppSetup setup, QWidget *parent = nullptr);
    ~MarketplaceApp() override;

    ProviderScope &provision() const { return *_provision; }
    Navigator &navigator() const { return *_navigator; }

    // The setup of a real run: the user's settings file, the system keyring through
    // the platform channel, the built-in backend address.
    static MarketplaceAppSetup defaultSetup(engine::Messenger &messenger);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _declareEntries();
    void _applyFrame();
    void _updateOfflineBanner();
    // Tells that a list shows only the first `shown` records of its answer.
    void _tellListCut(qsizetype shown);
    void _onSessionChanged();
    // Starts the session restore once the first frame is on screen.
    void _restoreOnceOnScreen(AuthProvider *auth);

    // First made, last gone: the backend address stays in place while anything of the
    // root view may still read it.
    AppConfig::Scope _backendAddress;
    std::unique_ptr<SecureStorageService> _secureStorage;
    std::unique_ptr<LocalStorageService> _localStorage;
    std::unique_ptr<DeviceIdentityService> _deviceIdentity;
    std::unique_ptr<ApiClient> _apiClient;
    std::unique_ptr<UrlLauncher> _urlLauncher;
    // The providers of the signed-in user's data, emptied when the user changes.
    std::unique_ptr<PerUserProviders> _perUserProviders;
    std::unique_ptr<FilePicker> _filePicker;
    std::unique_ptr<InvoicePrintService> _invoicePrinter;
    std::unique_ptr<ToolkitTranslations> _toolkitTexts;
    std::chrono::milliseconds _minimumSplashDuration;
    ProviderScope *_provision = nullptr;
    Navigator *_navigator = nullptr;
    QVBoxLayout *_column = nullptr;
    QPointer<QWidget> _offlineBanner;
    QString _appliedLanguage;
    int _appliedDark = -1;
    QString _lastUserId;
};
