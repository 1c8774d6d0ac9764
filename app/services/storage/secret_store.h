#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The protected key-value store under SecureStorageService. ChannelSecretStore reaches
// the platform keyring through the "secure_storage" channel; MemorySecretStore keeps
// the values in memory for tests. Failures are thrown (engine::ChannelError from the
// channel).
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // None when nothing is stored under the key.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Writes the entries in turn and stops at the first that fails; the keyring's
    // channel gives them one deadline together.
    virtual QCoro::Task<> writeAll(QList<std::pair<QString, QString>> entries)
    {
        for (const auto &[key, value] : std::as_const(entries))
            co_await write(key, value);
    }
    // Deleting a missing key succeeds.
    virtual QCoro::Task<> remove(QString key) = 0;
};
