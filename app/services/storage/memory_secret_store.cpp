/*
 * Keeps secrets in a hash; the coroutines finish without suspending, and the inherited writeAll
 * reaches the hash through write.
 */
#include "services/storage/memory_secret_store.h"

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key)
{
    co_return value(key);
}

QCoro::Task<> MemorySecretStore::write(QString key, QString value)
{
    _values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecretStore::remove(QString key)
{
    _values.remove(key);
    co_return;
}

std::optional<QString> MemorySecretStore::value(const QString &key) const
{
    const auto it = _values.constFind(key);
    // Looking the key up by iterator keeps a stored empty text distinct from a missing key.
    if (it == _values.constEnd())
        return std::nullopt;
    return *it;
}
