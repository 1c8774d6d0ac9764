#pragma once

#include "engine/method_channel.h"
#include "services/storage/secret_store.h"

#include <QVariantMap>

// The platform keyring, through the "secure_storage" method channel. Every failure is a
// SecretStoreError (secret_store_error.h) carrying the channel's code.
class ChannelSecretStore : public SecretStore
{
public:
    static inline const QString channelName = QStringLiteral("secure_storage");

    explicit ChannelSecretStore(engine::Messenger &messenger);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> writeAll(QList<std::pair<QString, QString>> entries) override;
    QCoro::Task<> remove(QString key) override;

private:
    QCoro::Task<QVariant> _call(QString method, QVariantMap arguments);

    engine::MethodChannel _channel;
};
