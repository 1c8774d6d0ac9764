#include "repositories/auth_repository.h"

#include "services/device/device_identity_service.h"
#include "services/network/api_exception.h"
#include "services/notifications/push_notification_service.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/secure_storage_service.h"

#include <exception>

AuthRepository::AuthRepository(AuthApi &api, SecureStorageService &secureStorage,
                               LocalStorageService &localStorage, DeviceIdentityService &deviceIdentity,
                               PushNotificationService &pushNotifications)
    : _api(api)
    , _secureStorage(secureStorage)
    , _localStorage(localStorage)
    , _deviceIdentity(deviceIdentity)
    , _pushNotifications(pushNotifications)
{ }

QCoro::Task<AuthSession> AuthRepository::login(QString fullName, QString password, QString phoneNumber)
{
    const DeviceIdentity identity = co_await _deviceIdentity.getIdentity();
    AuthSession session = co_await _api.login(identity.deviceId, identity.deviceName, std::move(fullName),
                                              std::move(password), std::move(phoneNumber));
    std::exception_ptr storeFailure;
    try {
        co_await _secureStorage.persistTokens(session.accessToken, session.refreshToken);
    } catch (...) {
        storeFailure = std::current_exception();
    }
    if (storeFailure) {
        co_await _abandonSession(session);
        std::rethrow_exception(storeFailure);
    }
    session.user.preferredLanguage = co_await _languageAfterSignIn(session.user);
    co_await _syncPushNotifications();
    co_return session;
}

QCoro::Task<QString> AuthRepository::_languageAfterSignIn(UserProfile user)
{
    // The language chosen on this device stays what the screens show; the account is
    // told of it rather than the other way round. Without a choice on this device the
    // account's language is left as it is, and so is the device's.
    std::optional<QString> chosen;
    try {
        chosen = co_await _localStorage.getLocale();
    } catch (...) {
        // An unreadable choice is no choice.
    }
    if (!chosen || chosen->trimmed().isEmpty() || chosen->trimmed() == user.preferredLanguage)
        co_return user.preferredLanguage;
    const QString language = chosen->trimmed();
    try {
        co_await _api.updateProfile(std::nullopt, user.email, user.fullName, language);
    } catch (...) {
        // The session stands; the account keeps its language until the next change.
    }
    co_return language;
}

QCoro::Task<std::optional<UserProfile>> AuthRepository::restoreSession()
{
    const std::optional<QString> accessToken = co_await _secureStorage.getAccessToken();
    if (!accessToken || accessToken->isEmpty())
        co_return std::nullopt;

    bool clearTokens = false;
    try {
        UserProfile user = co_await _api.me();
        co_await _syncPushNotifications();
        co_return user;
    } catch (const ApiException &error) {
        if (!error.isUnauthorized())
            throw;
        clearTokens = true;
    } catch (...) {
        clearTokens = true;
    }
    if (clearTokens)
        co_await _secureStorage.clearSession();
    co_return std::nullopt;
}

QCoro::Task<> AuthRepository::logout(bool skipRemoteLogout)
{
    std::exception_ptr firstFailure;

    if (!skipRemoteLogout) {
        try {
            co_await _pushNotifications.unregisterCurrentToken();
        } catch (...) {
            // A push token left behind keeps nobody signed in.
        }
        // Told while the tokens are still stored, so that the call carries the bearer token.
        try {
            const std::optional<QString> refreshToken = co_await _secureStorage.getRefreshToken();
            if (refreshToken && !refreshToken->isEmpty())
                co_await _api.logout(*refreshToken);
        } catch (...) {
            // The server's part of a sign-out never keeps the user signed in here.
        }
    }

    // Each of these on its own: one that fails must not leave the others behind.
    try {
        co_await _localStorage.clearSessionData();
    } catch (...) {
        if (!firstFailure)
            firstFailure = std::current_exception();
    }
    try {
        co_await _secureStorage.clearSession();
    } catch (...) {
        if (!firstFailure)
            firstFailure = std::current_exception();
    }

    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

QCoro::Task<UserProfile> AuthRepository::updateProfile(std::optional<QString> avatarPath, QString email,
                                                       QString fullName, QString preferredLanguage)
{
    UserProfile profile = co_await _api.updateProfile(std::move(avatarPath), std::move(email),
                                                      std::move(fullName), std::move(preferredLanguage));
    co_await _localStorage.persistLocale(profile.preferredLanguage);
    co_return profile;
}

QCoro::Task<QList<AddressModel>> AuthRepository::getAddresses()
{
    co_return co_await _api.getAddresses();
}

QCoro::Task<AddressModel> AuthRepository::saveAddress(AddressModel address)
{
    if (address.id.isEmpty())
        co_return co_await _api.createAddress(std::move(address));
    co_return co_await _api.updateAddress(std::move(address));
}

QCoro::Task<> AuthRepository::deleteAddress(QString addressId)
{
    co_await _api.deleteAddress(std::move(addressId));
}

QCoro::Task<> AuthRepository::changePassword(QString currentPassword, QString newPassword)
{
    co_await _api.changePassword(std::move(currentPassword), std::move(newPassword));
}

QCoro::Task<std::optional<DriverApplicationSummary>> AuthRepository::getMyDriverApplication()
{
    co_return co_await _api.getMyDriverApplication();
}

QCoro::Task<DriverApplicationSummary> AuthRepository::submitDriverApplication(DriverApplicationForm form)
{
    co_return co_await _api.submitDriverApplication(std::move(form));
}

QCoro::Task<> AuthRepository::markOnboardingSeen()
{
    co_await _localStorage.persistHasSeenOnboarding();
}

QCoro::Task<bool> AuthRepository::getHasSeenOnboarding()
{
    co_return co_await _localStorage.getHasSeenOnboarding();
}

QCoro::Task<> AuthRepository::_abandonSession(AuthSession session)
{
    // The server has issued tokens that this device cannot keep: without a sign-out they
    // would stay valid with nobody to end them, and half of them may sit in the store.
    try {
        co_await _api.logout(session.refreshToken, session.accessToken);
    } catch (...) {
        // The tokens die with their lifetime; the sign-in has failed either way.
    }
    // Nothing is deleted from the store that could not write: it would only fail again,
    // or keep the user waiting for another time-out. A token it did keep was ended on
    // the server just now, and the next start's restore clears it.
}

QCoro::Task<> AuthRepository::_syncPushNotifications()
{
    try {
        co_await _pushNotifications.registerToken();
    } catch (...) {
        // Without push the session works all the same.
    }
}
