#pragma once

#include "services/storage/secret_store.h"

#include <memory>

// The two session tokens. The protected store keeps them across runs: a token issued is
// written at once, the store is read once (at the session's restore) and emptied at
// sign-out. In between the tokens are held in memory, so a request costs no round trip
// to the keyring. The root view makes the one instance on the keyring channel;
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

    // As stored, not trimmed; none when absent. The store is asked only while the
    // token is not known yet (or after a write or deletion failed).
    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();

    // Writes the access token, then the refresh token, within one deadline of the
    // keyring; stops at the first write that fails (the tokens are then read from the
    // store again, as it holds them).
    QCoro::Task<> persistTokens(QString accessToken, QString refreshToken);
    // Deletes the access token, then the refresh token, each also when the other
    // deletion failed; the first failure is passed on afterwards.
    QCoro::Task<> clearSession();

private:
    // A token as last known: unset while unknown, an empty optional when known absent.
    using HeldToken = std::optional<std::optional<QString>>;

    QCoro::Task<std::optional<QString>> _read(QString key, bool access);
    HeldToken &_held(bool access) { return access ? _access : _refresh; }
    void _forget();

    std::unique_ptr<SecretStore> _store;
    HeldToken _access;
    HeldToken _refresh;
    // Counts the writes and deletions: a read that a write overtook keeps nothing.
    quint64 _changes = 0;
};
