#pragma once

#include "services/storage/key_value_store.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QStringList>
#include <memory>
#include <optional>

// The user's preferences and two small caches, kept in the plain preferences store
// between runs. Stateless: every operation goes to the store, so a value written
// through one provider is seen at once by every other reader. The root view makes the
// one instance on the INI file; tests make theirs on a MemoryKeyValueStore:
//
//     LocalStorageService storage(std::make_unique<MemoryKeyValueStore>());
//
// Nothing is caught: a value of another type than its key holds (a number under
// "selected_locale" in a typed store) fails the read with StorageError.
class LocalStorageService
{
public:
    explicit LocalStorageService(std::unique_ptr<KeyValueStore> store);

    // The stored language code ("ar", "ckb", "en"); none when missing or empty.
    QCoro::Task<std::optional<QString>> getLocale();
    QCoro::Task<> persistLocale(QString languageCode);

    // True unless "light" is stored exactly; dark when nothing is stored.
    QCoro::Task<bool> getIsDarkMode();
    QCoro::Task<> persistThemeMode(bool dark);

    // False until persistHasSeenOnboarding(); nothing writes false.
    QCoro::Task<bool> getHasSeenOnboarding();
    QCoro::Task<> persistHasSeenOnboarding();

    // The stored device identifier, trimmed; none when missing or blank.
    QCoro::Task<std::optional<QString>> getDeviceId();
    QCoro::Task<> persistDeviceId(QString deviceId);

    // The last content settings; an empty object when missing, not JSON or not an object.
    QCoro::Task<QJsonObject> getCmsSettings();
    QCoro::Task<> persistCmsSettings(QJsonObject settings);

    // The saved product slugs; empty when missing. Callers sort before persisting.
    QCoro::Task<QStringList> getWishlist();
    QCoro::Task<> persistWishlist(QStringList slugs);

    // At sign-out: an empty wishlist and "driver_is_online" false. The language, theme,
    // onboarding flag, device identity and content settings belong to the device and stay.
    QCoro::Task<> clearSessionData();

private:
    KeyValueStore &_prefs() { return *_store; }
    std::optional<QString> _readText(const QString &key);
    std::optional<bool> _readBool(const QString &key);

    std::unique_ptr<KeyValueStore> _store;
};
