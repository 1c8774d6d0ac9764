/*
 * Turns each store operation into one call on the secure storage channel, with its arguments
 * packed in a map. All of them go through _call, which replaces a channel error with a
 * SecretStoreError. Only read looks at the reply; the writes and the removal just wait for it.
 */
#include "services/storage/channel_secret_store.h"

#include "services/storage/secret_store_error.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

// The arguments are built before each co_await: see "Coroutines and g++ 12" in
// app/README.md.

ChannelSecretStore::ChannelSecretStore(engine::Messenger &messenger)
    : _channel(messenger, channelName)
{ }

// Success returns from inside the try, so the throw at the end is reached only with failure set.
// Exceptions other than ChannelError pass through unchanged.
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
    const QVariantMap arguments { { u"key"_s, key } };
    const QVariant result = co_await _call(u"read"_s, arguments);
    if (!result.isValid() || result.isNull())
        co_return std::nullopt;
    // The type must match exactly: a number is refused with the invalidArguments code, not
    // converted to text.
    if (result.typeId() != QMetaType::QString)
        throw SecretStoreError(
            engine::ChannelError(engine::ChannelError::invalidArguments,
                                 u"The protected store gave a value that is not a text"_s));
    co_return result.toString();
}

QCoro::Task<> ChannelSecretStore::write(QString key, QString value)
{
    const QVariantMap arguments { { u"key"_s, key }, { u"value"_s, value } };
    co_await _call(u"write"_s, arguments);
}

// Replaces the inherited entry-by-entry loop with a single call; the list keeps the caller's
// order.
QCoro::Task<> ChannelSecretStore::writeAll(QList<std::pair<QString, QString>> entries)
{
    QVariantList list;
    for (const auto &[key, value] : std::as_const(entries))
        list.append(QVariantMap { { u"key"_s, key }, { u"value"_s, value } });
    const QVariantMap arguments { { u"entries"_s, list } };
    co_await _call(u"writeAll"_s, arguments);
}

QCoro::Task<> ChannelSecretStore::remove(QString key)
{
    const QVariantMap arguments { { u"key"_s, key } };
    co_await _call(u"delete"_s, arguments);
}
