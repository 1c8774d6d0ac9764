#pragma once

#include "plugins/common/channel_plugin.h"

#include <QDeadlineTimer>
#include <chrono>
#include <optional>

namespace engine {
class PluginRegistrar;
}

namespace QKeychain {
class Job;
}

namespace plugins {

// "secure_storage": texts kept in the system's protected store (the Secret
// Service on Linux, the credential store on Windows) under this program's service
// name. Never falls back to a plain file: without a protected store every call
// fails with "unavailable", and so does a call the store has not answered within the
// job time-out (60 s: enough for a person to unlock a keyring). "writeAll" writes its
// entries in turn within one such time-out, and stops at the first that fails. Without
// a session bus every call fails at once: none is started.
class SecureStoragePlugin : public ChannelPlugin
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultJobTimeout { 60000 };

    explicit SecureStoragePlugin(QString service, std::chrono::milliseconds jobTimeout = defaultJobTimeout);

    const QString &service() const { return _service; }

    QCoro::Task<QVariant> handle(QString method, QVariant arguments) override;

private:
    QCoro::Task<std::optional<QString>> _read(QString key);
    QCoro::Task<> _write(QString key, QString value, QDeadlineTimer deadline);
    QCoro::Task<> _delete(QString key);

    QString _service;
    std::chrono::milliseconds _jobTimeout;
};

} // namespace plugins

void registerSecureStoragePlugin(engine::PluginRegistrar &registrar);
