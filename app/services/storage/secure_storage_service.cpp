#include "services/storage/secure_storage_service.h"

#include "utils/constants/storage_keys.h"

#include <exception>

SecureStorageService::SecureStorageService(std::unique_ptr<SecretStore> store)
    : _store(std::move(store))
{ }

QCoro::Task<std::optional<QString>> SecureStorageService::getAccessToken()
{
    co_return co_await _read(storagekeys::accessToken, true);
}

QCoro::Task<std::optional<QString>> SecureStorageService::getRefreshToken()
{
    co_return co_await _read(storagekeys::refreshToken, false);
}

QCoro::Task<std::optional<QString>> SecureStorageService::_read(QString key, bool access)
{
    if (const HeldToken &held = _held(access))
        co_return *held;
    const quint64 changes = _changes;
    const std::optional<QString> stored = co_await _store->read(key);
    // The service lives as long as the application; a write or deletion that ended
    // meanwhile knows better than what was read before it.
    HeldToken &held = _held(access);
    if (changes == _changes)
        held = stored;
    else if (held)
        co_return *held;
    co_return stored;
}

void SecureStorageService::_forget()
{
    _access.reset();
    _refresh.reset();
}

QCoro::Task<> SecureStorageService::persistTokens(QString accessToken, QString refreshToken)
{
    // Held at once, so the requests that follow carry the new token while the keyring writes.
    ++_changes;
    _access = std::optional<QString>(accessToken);
    _refresh = std::optional<QString>(refreshToken);
    // One call: the keyring gets one deadline for both, not one each. (The list is built
    // first: see "Coroutines and g++ 12" in app/README.md.)
    QList<std::pair<QString, QString>> entries;
    entries.append({ storagekeys::accessToken, accessToken });
    entries.append({ storagekeys::refreshToken, refreshToken });
    try {
        co_await _store->writeAll(std::move(entries));
    } catch (...) {
        // What the store holds now is unknown: the next read asks it.
        ++_changes;
        _forget();
        throw;
    }
}

QCoro::Task<> SecureStorageService::clearSession()
{
    // Gone from memory before the keyring is asked, so no request sends them meanwhile.
    ++_changes;
    _access = std::optional<QString>();
    _refresh = std::optional<QString>();
    // Each deletion on its own: a failing one must not leave the other token behind.
    std::exception_ptr firstFailure;
    try {
        co_await _store->remove(storagekeys::accessToken);
    } catch (...) {
        firstFailure = std::current_exception();
    }
    try {
        co_await _store->remove(storagekeys::refreshToken);
    } catch (...) {
        if (!firstFailure)
            firstFailure = std::current_exception();
    }
    if (firstFailure) {
        // A token may still be in the store: the next read asks it.
        ++_changes;
        _forget();
        std::rethrow_exception(firstFailure);
    }
}
