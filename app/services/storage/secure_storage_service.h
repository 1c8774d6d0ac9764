#pragma once

#include "services/storage/secret_store.h"

#include <memory>

// The two session tokens, kept only in the protected store. Stateless: every read
// goes to the store. The root view makes the one instance on the keyring channel;
// tests make theirs on a MemorySecretStore (or a ChannelSecretStore on a fake
// channel):
//
//     SecureStorageService tokens(std::make_unique<MemorySecretStore>());
//
// A failing store fails the operation (clearSession tries both deletions first).
class SecureStorageService
{
public:
    explicit SecureStorageService(std::unique_ptr<SecretStore> store);

    // As stored, not trimmed; none when absent.
    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();

    // Writes the access token, then the refresh token, within one deadline of the
    // keyring; stops at the first write that fails.
    QCoro::Task<> persistTokens(QString accessToken, QString refreshToken);
    // Deletes the access token, then the refresh token, each also when the other
    // deletion failed; the first failure is passed on afterwards.
    QCoro::Task<> clearSession();

private:
    std::unique_ptr<SecretStore> _store;
};
