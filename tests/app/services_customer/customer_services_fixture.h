#pragma once

#include "services/device/device_identity_service.h"
#include "services/network/api_client.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/memory_key_value_store.h"
#include "services/storage/memory_secret_store.h"
#include "services/storage/secure_storage_service.h"
#include "support/fake_backend.h"
#include "support/run_sync.h"
#include "support/signal_counter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

Q_DECLARE_METATYPE(testsupport::Reply)

// A signed-in ApiClient on a fake backend, for the customer services' tests.
struct ServiceBackend
{
    testsupport::FakeBackend backend;
    LocalStorageService localStorage { std::make_unique<MemoryKeyValueStore>() };
    MemorySecretStore *secrets = new MemorySecretStore;
    SecureStorageService secureStorage { std::unique_ptr<SecretStore>(secrets) };
    DeviceIdentityService deviceIdentity { localStorage };
    ApiClient client { backend.baseUrl(), deviceIdentity, localStorage, secureStorage };

    ServiceBackend() { secrets->setValue(QStringLiteral("access_token"), QStringLiteral("access-1")); }
};

// What each notification of a holder showed, by a probe the test gives:
//     NotificationLog log(&provider, [&] { return provider.isBusy() ? "busy" : "idle"; });
class NotificationLog
{
public:
    template<typename Holder> NotificationLog(const Holder *holder, std::function<QString()> probe)
    {
        QObject::connect(holder, &Holder::changed, &_receiver, [this, probe] { _seen.append(probe()); });
    }
    const QStringList &seen() const { return _seen; }
    qsizetype count() const { return _seen.size(); }
    void clear() { _seen.clear(); }

private:
    QObject _receiver;
    QStringList _seen;
};

// Runs a task to its end and gives the failure it raised, or none.
template<typename T> std::exception_ptr failureOf(QCoro::Task<T> task)
{
    try {
        runSync(std::move(task), std::chrono::seconds(10));
    } catch (const testsupport::RunSyncTimeout &timeout) {
        QTest::qFail(timeout.what(), __FILE__, __LINE__);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The ids of records, joined by spaces: "o2 o1".
template<typename List> QString idsOf(const List &records)
{
    QStringList ids;
    for (const auto &record : records)
        ids.append(record.id);
    return ids.join(u' ');
}

// {"id": id} plus the given members.
inline QJsonObject withId(const QString &id, QJsonObject members = {})
{
    members.insert(QStringLiteral("id"), id);
    return members;
}
