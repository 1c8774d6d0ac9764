/*
 * Maps each preference to one key of the key-value store and checks what comes back. Text and
 * boolean reads go through _readText and _readBool, which give nullopt for a missing value and
 * throw StorageError for a wrong type; each getter then picks its own default. No method suspends,
 * so the store is accessed in the calling thread, and an error reaches the caller when it awaits
 * the task.
 */
#include "services/storage/local_storage_service.h"

#include "services/storage/storage_error.h"
#include "utils/constants/storage_keys.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Builds the error and leaves the throw to the caller. The expected text carries its own article,
// as in: The stored value of "selected_locale" is not a text. Both arguments are filled in by one
// arg call, so a "%2" inside a key would stay as it is.
StorageError wrongType(const QString &key, const char *expected)
{
    return StorageError(u"The stored value of \"%1\" is not %2"_s.arg(key, QLatin1String(expected)));
}

} // namespace

LocalStorageService::LocalStorageService(std::unique_ptr<KeyValueStore> store)
    : _store(std::move(store))
{ }

std::optional<QString> LocalStorageService::_readText(const QString &key)
{
    const QVariant value = _prefs().value(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Checked by exact type because toString() would quietly turn a number or boolean into text.
    if (value.typeId() != QMetaType::QString)
        throw wrongType(key, "a text");
    return value.toString();
}

std::optional<bool> LocalStorageService::_readBool(const QString &key)
{
    const QVariant value = _prefs().value(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The INI file gives a stored boolean back as its text.
    if (value.typeId() == QMetaType::QString) {
        // Only these two lower-case spellings count; "True" or "1" falls through to the throw.
        if (value.toString() == QLatin1String("true"))
            return true;
        if (value.toString() == QLatin1String("false"))
            return false;
    }
    throw wrongType(key, "a boolean");
}

QCoro::Task<std::optional<QString>> LocalStorageService::getLocale()
{
    const std::optional<QString> code = _readText(storagekeys::selectedLocale);
    if (!code || code->isEmpty())
        co_return std::nullopt;
    co_return code;
}

QCoro::Task<> LocalStorageService::persistLocale(QString languageCode)
{
    // A code of blanks only is stored as an empty text, which getLocale reads as none.
    _prefs().setValue(storagekeys::selectedLocale, languageCode.trimmed());
    co_return;
}

QCoro::Task<bool> LocalStorageService::getIsDarkMode()
{
    const std::optional<QString> mode = _readText(storagekeys::themeMode);
    // Missing becomes "dark", and so does any unknown text in effect: "Light" with a capital still
    // gives true.
    co_return mode.value_or(u"dark"_s) != QLatin1String("light");
}

QCoro::Task<> LocalStorageService::persistThemeMode(bool dark)
{
    _prefs().setValue(storagekeys::themeMode, dark ? u"dark"_s : u"light"_s);
    co_return;
}

QCoro::Task<bool> LocalStorageService::getHasSeenOnboarding()
{
    co_return _readBool(storagekeys::hasSeenOnboarding).value_or(false);
}

QCoro::Task<> LocalStorageService::persistHasSeenOnboarding()
{
    _prefs().setValue(storagekeys::hasSeenOnboarding, true);
    co_return;
}

QCoro::Task<std::optional<QString>> LocalStorageService::getDeviceId()
{
    const std::optional<QString> stored = _readText(storagekeys::deviceId);
    if (!stored)
        co_return std::nullopt;
    // Trimming happens here and not on writing, so " abc " is stored with its blanks but returned
    // as "abc".
    const QString trimmed = stored->trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    co_return trimmed;
}

QCoro::Task<> LocalStorageService::persistDeviceId(QString deviceId)
{
    _prefs().setValue(storagekeys::deviceId, deviceId);
    co_return;
}

QCoro::Task<QJsonObject> LocalStorageService::getCmsSettings()
{
    const std::optional<QString> text = _readText(storagekeys::cmsSettings);
    if (!text || text->isEmpty())
        co_return QJsonObject();
    // Only JSON maps are ever written; anything else (a list, broken text) reads as none.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    co_return document.isObject() ? document.object() : QJsonObject();
}

QCoro::Task<> LocalStorageService::persistCmsSettings(QJsonObject settings)
{
    // Stored as JSON text, not as an object, because getCmsSettings reads it through _readText,
    // which accepts only a QString.
    _prefs().setValue(storagekeys::cmsSettings,
                      QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)));
    co_return;
}

QCoro::Task<QStringList> LocalStorageService::getWishlist()
{
    const QVariant value = _prefs().value(storagekeys::wishlistProductSlugs);
    // The INI file gives an empty list back as invalid and a one-element list as its
    // element.
    if (!value.isValid() || value.isNull())
        co_return QStringList();
    if (value.typeId() == QMetaType::QStringList)
        co_return value.toStringList();
    // A lone text is taken as one slug: "shoe" gives a list holding just "shoe".
    if (value.typeId() == QMetaType::QString)
        co_return QStringList { value.toString() };
    throw wrongType(storagekeys::wishlistProductSlugs, "a list of texts");
}

QCoro::Task<> LocalStorageService::persistWishlist(QStringList slugs)
{
    _prefs().setValue(storagekeys::wishlistProductSlugs, slugs);
    co_return;
}

QCoro::Task<> LocalStorageService::clearSessionData()
{
    // The keys are overwritten, not removed; getWishlist gives an empty list whether the store
    // returns this one or an invalid value.
    _prefs().setValue(storagekeys::wishlistProductSlugs, QStringList());
    _prefs().setValue(storagekeys::driverIsOnline, false);
    co_return;
}
