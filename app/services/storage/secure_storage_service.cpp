#include "services/storage/secure_storage_service.h"

#include "utils/constants/storage_keys.h"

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
    co_await _store->write(storagekeys::accessToken, accessToken);
    co_await _store->write(storagekeys::refreshToken, refreshToken);
}

QCoro::Task<> SecureStorageService::clearSession()
{
    co_await _store->remove(storagekeys::accessToken);
    co_await _store->remove(storagekeys::refreshToken);
}
