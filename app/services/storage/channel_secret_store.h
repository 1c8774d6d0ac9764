#pragma once

#include "engine/method_channel.h"
#include "services/storage/secret_store.h"

// The platform keyring, through the "secure_storage" method channel.
class ChannelSecretStore : public SecretStore
{
public:
    static inline const QString channelName = QStringLiteral("secure_storage");

    explicit ChannelSecretStore(engine::Messenger &messenger);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    engine::MethodChannel _channel;
};
