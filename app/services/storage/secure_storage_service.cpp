#include "services/storage/secure_storage_service.h"

#include "utils/constants/storage_keys.h"

#include <exception>

SecureStorageService::SecureStorageService(std::unique_ptr<SecretStore> store)
    : _store(std::move(store))
{ }

QCoro::Task<std::optional<QString>> SecureStorageService::getAccessToken()
{
    co_return co_await _store->read(storagekeys::accessToken);
}

QCoro::Task<std::optional<QString>> SecureStorageService::getRefreshToken()
{
    co_return co_await _store->read(storagekeys::refreshToken);
}

QCoro::Task<> SecureStorageService::persistTokens(QString accessToken, QString refreshToken)
{
    // One call: the keyring gets one deadline for both, not one each. (The list is built
    // first: see "Coroutines and g++ 12" in app/README.md.)
    QList<std::pair<QString, QString>> entries;
    entries.append({ storagekeys::accessToken, accessToken });
    entries.append({ storagekeys::refreshToken, refreshToken });
    co_await _store->writeAll(std::move(entries));
}

QCoro::Task<> SecureStorageService::clearSession()
{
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
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}
