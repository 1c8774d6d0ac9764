#include "services/storage/channel_secret_store.h"

#include "services/storage/secret_store_error.h"

#include <QVariantMap>

// The arguments are built before each co_await: see "Coroutines and g++ 12" in
// app/README.md.

ChannelSecretStore::ChannelSecretStore(engine::Messenger &messenger)
    : _channel(messenger, channelName)
{ }

QCoro::Task<QVariant> ChannelSecretStore::_call(QString method, QVariantMap arguments)
{
    std::optional<engine::ChannelError> failure;
    try {
        co_return co_await _channel.invokeMethod(method, arguments);
    } catch (const engine::ChannelError &error) {
        failure = error;
    }
    throw SecretStoreError(*failure);
}

QCoro::Task<std::optional<QString>> ChannelSecretStore::read(QString key)
{
    const QVariantMap arguments { { QStringLiteral("key"), key } };
    const QVariant result = co_await _call(QStringLiteral("read"), arguments);
    if (!result.isValid() || result.isNull())
        co_return std::nullopt;
    if (result.typeId() != QMetaType::QString)
        throw SecretStoreError(
            engine::ChannelError(engine::ChannelError::invalidArguments,
                                 QStringLiteral("The protected store gave a value that is not a text")));
    co_return result.toString();
}

QCoro::Task<> ChannelSecretStore::write(QString key, QString value)
{
    const QVariantMap arguments { { QStringLiteral("key"), key }, { QStringLiteral("value"), value } };
    co_await _call(QStringLiteral("write"), arguments);
}

QCoro::Task<> ChannelSecretStore::writeAll(QList<std::pair<QString, QString>> entries)
{
    QVariantList list;
    for (const auto &[key, value] : std::as_const(entries))
        list.append(QVariantMap { { QStringLiteral("key"), key }, { QStringLiteral("value"), value } });
    const QVariantMap arguments { { QStringLiteral("entries"), list } };
    co_await _call(QStringLiteral("writeAll"), arguments);
}

QCoro::Task<> ChannelSecretStore::remove(QString key)
{
    const QVariantMap arguments { { QStringLiteral("key"), key } };
    co_await _call(QStringLiteral("delete"), arguments);
}
