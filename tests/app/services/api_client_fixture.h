/*
 * Sets up an ApiClient on a fake backend and in-memory stores, and turns the outcome of a
 * coroutine into a value that a test can compare. Tests seed tokens directly in the store, run a
 * task through one of the helpers, then read the tokens and the recorded signals. The helpers wait
 * at most ten seconds for a task.
 */
#pragma once

#include "services/device/device_identity_service.h"
#include "services/network/api_client.h"
#include "services/network/api_exception.h"
#include "services/network/http_error.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/memory_key_value_store.h"
#include "services/storage/memory_secret_store.h"
#include "services/storage/secure_storage_service.h"
#include "support/fake_backend.h"
#include "support/run_sync.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <optional>

using namespace testsupport;
using namespace std::chrono_literals;

// An ApiClient on a fake backend, with in-memory stores the test can reach.
struct ApiClientFixture
{
    // Members are built in this order and destroyed in reverse. The client needs the backend's
    // address and the three services, so it must stay below them.
    FakeBackend backend;
    // Owned by localStorage, declared next, which takes the pointer into a unique_ptr. Tests may
    // use it but must not delete it; secrets works the same way.
    MemoryKeyValueStore *preferences = new MemoryKeyValueStore;
    LocalStorageService localStorage { std::unique_ptr<KeyValueStore>(preferences) };
    MemorySecretStore *secrets = new MemorySecretStore;
    SecureStorageService secureStorage { std::unique_ptr<SecretStore>(secrets) };
    DeviceIdentityService deviceIdentity { localStorage };
    ApiClient client { backend.baseUrl(), deviceIdentity, localStorage, secureStorage };
    // The spies connect to the client, so they must come after it.
    QSignalSpy unauthorized { &client, &ApiClient::onUnauthorized };
    QSignalSpy connectivity { &client, &ApiClient::onConnectivityChanged };

    void storeTokens(const QString &access, const QString &refresh)
    {
        // Bypasses SecureStorageService, so these keys must match the ones used there.
        secrets->setValue(QStringLiteral("access_token"), access);
        secrets->setValue(QStringLiteral("refresh_token"), refresh);
    }
    QString accessToken() const
    {
        // The marker separates a missing token from a stored empty one, which comes back as "".
        return secrets->value(QStringLiteral("access_token")).value_or(QStringLiteral("<none>"));
    }
    QString refreshToken() const
    {
        return secrets->value(QStringLiteral("refresh_token")).value_or(QStringLiteral("<none>"));
    }

    // Delivers the events the client has queued so far.
    void deliverEvents() { QCoreApplication::sendPostedEvents(&client); }

    // Lists the states signalled since the fixture was built, oldest first; reading does not clear
    // them.
    QList<bool> connectivityEvents()
    {
        deliverEvents();
        QList<bool> events;
        for (const QList<QVariant> &arguments : std::as_const(connectivity))
            events.append(arguments.at(0).toBool());
        return events;
    }

    int unauthorizedCount()
    {
        // Without this, a signal still waiting in the queue would be missed.
        deliverEvents();
        return int(unauthorized.size());
    }
};

// The ApiException a task fails with, or none when it succeeds. A deadlock fails the
// test through RunSyncTimeout instead of hanging the run.
template<typename T> std::optional<ApiException> apiFailure(QCoro::Task<T> task)
{
    try {
        runSync(std::move(task), 10s);
    } catch (const ApiException &error) {
        return error;
    } catch (const RunSyncTimeout &timeout) {
        // qFail only records the failure. The function goes on to return nullopt, so the caller
        // must not read that as success.
        QTest::qFail(timeout.what(), __FILE__, __LINE__);
    }
    return std::nullopt;
}

// As apiFailure, but for HttpError.
template<typename T> std::optional<HttpError> httpFailure(QCoro::Task<T> task)
{
    try {
        runSync(std::move(task), 10s);
    } catch (const HttpError &error) {
        return error;
    } catch (const RunSyncTimeout &timeout) {
        QTest::qFail(timeout.what(), __FILE__, __LINE__);
    }
    return std::nullopt;
}

// An error body with a WWW-Authenticate header, as a token-auth backend sends its 401.
inline Reply unauthorizedReply()
{
    return Reply::error(401, QStringLiteral("Given token not valid for any token type"))
        .withHeader("WWW-Authenticate", "Bearer realm=\"api\"");
}

inline Reply tokensReply(const QString &access, const QString &refresh = {})
{
    QJsonObject data { { QStringLiteral("access_token"), access } };
    // Without a refresh token the member is left out, not sent empty: tokensReply("B") carries
    // only access_token in its data.
    if (!refresh.isEmpty())
        data.insert(QStringLiteral("refresh_token"), refresh);
    return Reply::json(QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } });
}

// The task's result; a failure is recorded as a test failure and gives none.
template<typename T> std::optional<T> succeeded(QCoro::Task<T> task)
{
    try {
        return runSync(std::move(task), 10s);
    } catch (const std::exception &error) {
        QTest::qFail(error.what(), __FILE__, __LINE__);
    }
    return std::nullopt;
}

// A task without a result has no value to return, so success is reported as a bool.
inline bool succeeded(QCoro::Task<> task)
{
    try {
        runSync(std::move(task), 10s);
        return true;
    } catch (const std::exception &error) {
        QTest::qFail(error.what(), __FILE__, __LINE__);
    }
    return false;
}
