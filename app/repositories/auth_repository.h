#pragma once

#include "apis/auth_api.h"

#include <QCoroTask>
#include <optional>

class DeviceIdentityService;
class LocalStorageService;
class PushNotificationService;
class SecureStorageService;

// The session's storage around AuthApi: stores the tokens after a sign-in (the
// language chosen on this device stays, and the account is told of it), restores a stored session at start
// and cleans up at sign-out. Everything else is forwarded.
class AuthRepository
{
public:
    AuthRepository(AuthApi &api, SecureStorageService &secureStorage, LocalStorageService &localStorage,
                   DeviceIdentityService &deviceIdentity, PushNotificationService &pushNotifications);

    AuthApi &api() { return _api; }

    // Signs in (or registers) with this device's identity, stores both tokens, tells the
    // account of the language chosen on this device when it has another, then registers the push token (whose
    // failure is ignored). A failure before the tokens are stored stores nothing. When the tokens cannot be
    // stored (a keyring that fails), the new session is signed out on the server, what
    // was written of it is deleted, and the store's failure is passed on.
    QCoro::Task<AuthSession> login(QString fullName, QString password, QString phoneNumber);

    // The stored session's user, or none without a stored access token (no request).
    // A failure that leaves the session possibly valid (no connection, a server error,
    // an answer of the wrong shape) is passed on and the tokens stay; a 401 that the
    // refresh could not cure, or any other failure, deletes both tokens and gives none.
    QCoro::Task<std::optional<UserProfile>> restoreSession();

    // Signs out. Without skipRemoteLogout it first forgets the push token and tells the
    // server (whose failure is ignored); then it always resets the session's preferences
    // and deletes both tokens, each step whatever the others did. A failing store fails
    // the operation, after every step has been tried.
    QCoro::Task<> logout(bool skipRemoteLogout = false);

    // Stores the returned profile's language as the locale.
    QCoro::Task<UserProfile> updateProfile(std::optional<QString> avatarPath, QString email, QString fullName,
                                           QString preferredLanguage);
    QCoro::Task<QList<AddressModel>> getAddresses();
    // Creates an address with an empty id, changes the one with that id otherwise.
    QCoro::Task<AddressModel> saveAddress(AddressModel address);
    QCoro::Task<> deleteAddress(QString addressId);
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<std::optional<DriverApplicationSummary>> getMyDriverApplication();
    QCoro::Task<DriverApplicationSummary> submitDriverApplication(DriverApplicationForm form);
    QCoro::Task<> markOnboardingSeen();
    QCoro::Task<bool> getHasSeenOnboarding();

private:
    QCoro::Task<> _abandonSession(AuthSession session);
    // The language of the signed-in session: the one chosen on this device, which the
    // account is told of when it differs; else the account's.
    QCoro::Task<QString> _languageAfterSignIn(UserProfile user);
    QCoro::Task<> _syncPushNotifications();

    AuthApi &_api;
    SecureStorageService &_secureStorage;
    LocalStorageService &_localStorage;
    DeviceIdentityService &_deviceIdentity;
    PushNotificationService &_pushNotifications;
};
