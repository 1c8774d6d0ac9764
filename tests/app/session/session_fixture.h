/*
 * Builds the session stack for tests, with real services and repository on top of a fake backend
 * and in-memory stores. SessionFixture wires the parts together: the stores feed the storage
 * services, these feed the ApiClient, and the repository and AuthProvider sit on top. The small
 * subclasses before it add switches that make a push registration, a deletion or a preference
 * write fail. A test sets the backend's answers, calls makeProvider, and then acts through the
 * provider or signIn. The stores and the push service stay reachable, so a test can check what a
 * session left behind.
 */
#pragma once

#include "apis/auth_api.h"
#include "providers/auth_provider.h"
#include "repositories/auth_repository.h"
#include "services/device/device_identity_service.h"
#include "services/network/api_client.h"
#include "services/network/api_exception.h"
#include "services/notifications/push_notification_service.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/memory_key_value_store.h"
#include "services/storage/memory_secret_store.h"
#include "services/storage/secure_storage_service.h"
#include "services/storage/storage_error.h"
#include "session_metatypes.h"
#include "support/fake_backend.h"
#include "support/run_sync.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <memory>
#include <optional>

using namespace testsupport;
using namespace std::chrono_literals;

// Lets replies and optional strings be carried in a QVariant, as the columns of data-driven tests
// require.
Q_DECLARE_METATYPE(testsupport::Reply)
Q_DECLARE_METATYPE(std::optional<QString>)

// A push service that counts what the session asks of it, holds a token the test
// gives it, and can be made to fail its registration.
class RecordingPushService : public PushNotificationService
{
public:
    // Does not call the base class, so registering gives no token; a test supplies one with
    // giveToken. The count goes up before the failure, so failed attempts are counted too.
    QCoro::Task<> registerToken() override
    {
        ++registrations;
        if (failRegistration)
            throw std::runtime_error("push registration failed");
        co_return;
    }

    // Counts the call, then runs the real unregistration, so the base class's own effects still
    // take place.
    QCoro::Task<> unregisterCurrentToken() override
    {
        ++unregistrations;
        co_await PushNotificationService::unregisterCurrentToken();
    }

    void giveToken(const QString &token) { setCurrentToken(token); }

    int registrations = 0;
    int unregistrations = 0;
    bool failRegistration = false;
};

// The protected store in memory, whose deletions fail for the keys named.
class FlakySecretStore : public MemorySecretStore
{
public:
    QCoro::Task<> remove(QString key) override
    {
        // Thrown before the base class is reached, so the secret stays stored. Other keys are
        // still deleted, which lets a test fail one token's deletion and not the other's.
        if (failingRemovals.contains(key))
            throw StorageError(QStringLiteral("keyring refused to delete ") + key);
        co_await MemorySecretStore::remove(key);
    }

    QSet<QString> failingRemovals;
};

// The preferences store in memory, whose writes can be made to fail.
class FlakyKeyValueStore : public MemoryKeyValueStore
{
public:
    void setValue(const QString &key, const QVariant &value) override
    {
        // Refuses before anything changes: the earlier value stays readable. Unlike the secret
        // store's removal, this is no coroutine, so the error is thrown straight out of the call.
        if (failWrites)
            throw StorageError(QStringLiteral("preferences refused ") + key);
        MemoryKeyValueStore::setValue(key, value);
    }

    bool failWrites = false;
};

// The whole session stack on a fake backend: stores, device identity, client, push
// service, endpoint wrapper, repository and (made on demand) the session holder.
struct SessionFixture
{
    // The members are built in the order they stand and destroyed in reverse. Later ones are
    // constructed from earlier ones, so moving a line can hand a constructor something that is not
    // built yet.
    FakeBackend backend;
    // The storage service on the next line owns this object; the raw pointer stays for tests to
    // inspect it and to set failWrites. The secrets pointer below works the same way.
    FlakyKeyValueStore *preferences = new FlakyKeyValueStore;
    LocalStorageService localStorage { std::unique_ptr<KeyValueStore>(preferences) };
    FlakySecretStore *secrets = new FlakySecretStore;
    SecureStorageService secureStorage { std::unique_ptr<SecretStore>(secrets) };
    DeviceIdentityService deviceIdentity { localStorage };
    ApiClient client { backend.baseUrl(), deviceIdentity, localStorage, secureStorage };
    RecordingPushService push;
    AuthApi api { client };
    AuthRepository repository { api, secureStorage, localStorage, deviceIdentity, push };
    // Empty until makeProvider is called, and declared last so that it goes before the repository
    // it uses.
    std::unique_ptr<AuthProvider> provider;

    // Calling it again replaces the holder and makes references to the former one invalid. The
    // stores stay as they are, so a second call can stand for a restart of the app.
    AuthProvider &makeProvider(std::chrono::milliseconds minimum = 0ms)
    {
        provider = std::make_unique<AuthProvider>(repository, minimum);
        return *provider;
    }

    // Writes to the store itself, past secureStorage. That service holds tokens it has already
    // read, so call this before the first read.
    void storeTokens(const QString &access, const QString &refresh)
    {
        secrets->setValue(QStringLiteral("access_token"), access);
        secrets->setValue(QStringLiteral("refresh_token"), refresh);
    }
    // Read from the store, not from the service, so they show what is really kept and not what the
    // service holds.
    std::optional<QString> accessToken() const { return secrets->value(QStringLiteral("access_token")); }
    std::optional<QString> refreshToken() const { return secrets->value(QStringLiteral("refresh_token")); }
    QVariant preference(const QString &key) const { return preferences->value(key); }

    // Answers for a signed-in user: the profile, an empty address book, no driver
    // application.
    void serveSignedInUser(const QJsonObject &user)
    {
        // The profile comes wrapped in "data", while the address book is a bare array.
        backend.on("GET", "auth/me/", Reply::json(QJsonObject { { "data", user } }));
        backend.on("GET", "addresses/", Reply::json(QJsonArray {}));
        backend.on("GET", "driver/applications/me/",
                   Reply::json(QJsonObject { { "application_exists", false } }));
    }

    // Answers the login with tokens and user together, and also the address and driver application
    // requests. It sets no answer for "auth/me/"; serveSignedInUser does that.
    void serveLogin(const QJsonObject &user, const QString &access = QStringLiteral("access-1"),
                    const QString &refresh = QStringLiteral("refresh-1"))
    {
        backend.on("POST", "auth/login/",
                   Reply::json(QJsonObject {
                       { "success", true },
                       { "data",
                         QJsonObject {
                             { "access_token", access }, { "refresh_token", refresh }, { "user", user } } },
                   }));
        backend.on("GET", "addresses/", Reply::json(QJsonArray {}));
        backend.on("GET", "driver/applications/me/",
                   Reply::json(QJsonObject { { "application_exists", false } }));
    }

    // Signs in through the holder with the login answers above.
    void signIn(const QJsonObject &user)
    {
        // Needs makeProvider first, since provider is null until then. The login answers are set
        // with the default tokens "access-1" and "refresh-1", replacing none that a test passes to
        // serveLogin afterwards.
        serveLogin(user);
        runSync(provider->login(QStringLiteral("Ali"), QStringLiteral("secret"),
                                QStringLiteral("+9647700000000")),
                10s);
        // By default a failed check here marks the test as failed but returns from this helper
        // only, so the calling test goes on.
        QVERIFY(provider->user().has_value());
    }
};

inline QJsonObject userJson(const QString &id, const QString &role = QStringLiteral("customer"))
{
    return QJsonObject {
        { "id", id },     { "full_name", "Ali Hassan" },  { "phone_number", "+9647700000000" },
        { "role", role }, { "preferred_language", "en" }, { "is_profile_completed", true },
    };
}

inline Reply unauthorizedReply()
{
    return Reply::error(401, QStringLiteral("Given token not valid for any token type"));
}

// The failure a task ends with (none when it succeeds); a deadlock fails the test.
template<typename Error, typename T> std::optional<Error> failureOf(QCoro::Task<T> task)
{
    // Just the asked-for Error becomes the result. A timeout fails the test and then gives
    // nullopt, as success does; an exception of another type passes through to the caller.
    try {
        runSync(std::move(task), 10s);
    } catch (const Error &error) {
        return error;
    } catch (const RunSyncTimeout &timeout) {
        QTest::qFail(timeout.what(), __FILE__, __LINE__);
    }
    return std::nullopt;
}
