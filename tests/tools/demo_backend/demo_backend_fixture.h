#pragma once

// End-to-end fixture: the real demo_backend executable on a free port, and per signed-in
// account the app's own stack against it (stores in memory, device identity, ApiClient,
// the session provider, and the domain endpoint wrappers, repositories and providers made on
// first use).
//
//     DemoBackendProcess backend;                  // QVERIFY2(backend.isRunning(), ...)
//     DemoAccount merchant(backend.baseUrl());
//     QVERIFY(merchant.signIn(demoaccounts::merchant));
//     runSync(merchant.merchant().updateMerchantOrderStatus(id, "confirmed", ""));
//     OrderEvents events(customer, "ws/orders/" + id + "/");   // live socket
//     QVERIFY(events.waitFor([&](const QJsonObject &e) { return e["status"] == "confirmed"; }));

#include "apis/admin_api.h"
#include "apis/auth_api.h"
#include "apis/cart_api.h"
#include "apis/catalog_api.h"
#include "apis/logistics_api.h"
#include "apis/merchant_api.h"
#include "apis/notifications_api.h"
#include "apis/orders_api.h"
#include "classes/enums/app_role.h"
#include "providers/admin_provider.h"
#include "providers/auth_provider.h"
#include "providers/base/per_user_providers.h"
#include "providers/cart_provider.h"
#include "providers/catalog_provider.h"
#include "providers/logistics_provider.h"
#include "providers/merchant_provider.h"
#include "providers/orders_provider.h"
#include "repositories/admin_repository.h"
#include "repositories/auth_repository.h"
#include "repositories/cart_repository.h"
#include "repositories/catalog_repository.h"
#include "repositories/logistics_repository.h"
#include "repositories/merchant_repository.h"
#include "repositories/orders_repository.h"
#include "services/device/device_identity_service.h"
#include "services/network/api_client.h"
#include "services/network/web_socket_service.h"
#include "services/notifications/push_notification_service.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/memory_key_value_store.h"
#include "services/storage/memory_secret_store.h"
#include "services/storage/secure_storage_service.h"
#include "support/run_sync.h"
#include "support/wait_until.h"
#include "tools/demo_backend/demo_backend_process.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

// The demo accounts of the seed (tools/demo_backend/seed/make_seed.py).
// One user of the app against the backend, with its own stores and session.
class DemoAccount
{
    QUrl _baseUrl; // first: the client below is made from it

public:
    explicit DemoAccount(const QUrl &baseUrl)
        : _baseUrl(baseUrl)
    { }

    // Signs in through the session provider; true when a user with the expected role is
    // signed in afterwards.
    bool signIn(const demoaccounts::Account &account, QString *why = nullptr)
    {
        try {
            testsupport::runSync(auth().login(QString(), QString::fromUtf8(account.password),
                                              QString::fromUtf8(account.phone)),
                                 std::chrono::seconds(20));
        } catch (const std::exception &error) {
            if (why)
                *why = QString::fromUtf8(error.what());
            return false;
        }
        // The backend answers in the language the client asks for, the one stored on the
        // device, which signing in sets to the account's own (Arabic): the tests read its
        // refusals in English from here on. Before signing in the device asks in Arabic.
        testsupport::runSync(localStorage.persistLocale(QStringLiteral("en")));
        const bool signedIn
            = auth().user() && auth().user()->role == appRoleFromApi(QString::fromUtf8(account.role));
        if (!signedIn && why)
            *why = QStringLiteral("signed in without the expected role");
        return signedIn;
    }

    QString accessToken() const { return secrets->value(QStringLiteral("access_token")).value_or(QString()); }
    QString refreshToken() const
    {
        return secrets->value(QStringLiteral("refresh_token")).value_or(QString());
    }
    const QUrl &baseUrl() const { return _baseUrl; }

    LocalStorageService localStorage { std::make_unique<MemoryKeyValueStore>() };
    MemorySecretStore *secrets = new MemorySecretStore;
    SecureStorageService secureStorage { std::unique_ptr<SecretStore>(secrets) };
    DeviceIdentityService deviceIdentity { localStorage };
    ApiClient client { _baseUrl, deviceIdentity, localStorage, secureStorage };
    PushNotificationService push;
    PerUserProviders perUser;
    AuthApi authApi { client };
    AuthRepository authRepository { authApi, secureStorage, localStorage, deviceIdentity, push };

    AuthProvider &auth()
    {
        if (!_auth)
            _auth = std::make_unique<AuthProvider>(authRepository, std::chrono::milliseconds(0));
        return *_auth;
    }

    CatalogApi &catalogApi() { return stack<CatalogApi, CatalogRepository, CatalogProvider>(_catalog).api; }
    CatalogProvider &catalog()
    {
        return *stack<CatalogApi, CatalogRepository, CatalogProvider>(_catalog).holder;
    }
    CartProvider &cart() { return *stack<CartApi, CartRepository, CartProvider>(_cart).holder; }
    OrdersApi &ordersApi() { return stack<OrdersApi, OrdersRepository, OrdersProvider>(_orders).api; }
    OrdersProvider &orders() { return *stack<OrdersApi, OrdersRepository, OrdersProvider>(_orders).holder; }
    MerchantProvider &merchant()
    {
        return *stack<MerchantApi, MerchantRepository, MerchantProvider>(_merchant).holder;
    }
    LogisticsProvider &logistics()
    {
        return *stack<LogisticsApi, LogisticsRepository, LogisticsProvider>(_logistics).holder;
    }
    AdminProvider &admin() { return *stack<AdminApi, AdminRepository, AdminProvider>(_admin).holder; }

private:
    template<typename Api, typename Repository, typename Holder> struct Stack
    {
        Stack(ApiClient &client, PerUserProviders &perUser)
            : api(client)
            , repository(api)
            , holder(std::make_unique<Holder>(repository, perUser))
        { }
        Api api;
        Repository repository;
        std::unique_ptr<Holder> holder;
    };

    template<typename Api, typename Repository, typename Holder>
    Stack<Api, Repository, Holder> &stack(std::unique_ptr<Stack<Api, Repository, Holder>> &slot)
    {
        if (!slot)
            slot = std::make_unique<Stack<Api, Repository, Holder>>(client, perUser);
        return *slot;
    }

    std::unique_ptr<AuthProvider> _auth;
    std::unique_ptr<Stack<CatalogApi, CatalogRepository, CatalogProvider>> _catalog;
    std::unique_ptr<Stack<CartApi, CartRepository, CartProvider>> _cart;
    std::unique_ptr<Stack<OrdersApi, OrdersRepository, OrdersProvider>> _orders;
    std::unique_ptr<Stack<MerchantApi, MerchantRepository, MerchantProvider>> _merchant;
    std::unique_ptr<Stack<LogisticsApi, LogisticsRepository, LogisticsProvider>> _logistics;
    std::unique_ptr<Stack<AdminApi, AdminRepository, AdminProvider>> _admin;
};

// A live socket of an account ("ws/users/me/" or "ws/orders/<id>/") through the app's
// WebSocketService, keeping every object pushed.
class OrderEvents
{
public:
    OrderEvents(DemoAccount &account, const QString &path)
        : _service([this](const QJsonObject &event) { _events.append(event); },
                   WebSocketService::Options { .apiBaseUrl = account.baseUrl().toString() })
    {
        testsupport::runSync(
            _service.connect([]() -> QCoro::Task<> { co_return; }, account.accessToken(), path),
            std::chrono::seconds(15));
    }
    ~OrderEvents() { _service.dispose(); }

    const QList<QJsonObject> &events() const { return _events; }
    // Turns the event loop until an event that `wanted` accepts has arrived.
    bool waitFor(const std::function<bool(const QJsonObject &)> &wanted,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return testsupport::waitUntil(
            [&] {
                for (const QJsonObject &event : std::as_const(_events))
                    if (wanted(event))
                        return true;
                return false;
            },
            timeout);
    }

private:
    QList<QJsonObject> _events;
    WebSocketService _service;
};
