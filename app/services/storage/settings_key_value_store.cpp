#include "services/storage/settings_key_value_store.h"

#include "services/storage/storage_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// What the file's mode gives its owner, its group and everybody (the "user" flags only
// repeat one of them for the running user).
constexpr QFileDevice::Permissions kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The preferences (the device id, the wishlist, the cached content settings) are the
// user's alone: the file is made readable and writable by its owner only before anything
// is written to it, and kept so (each write replaces the file with one of the same
// permissions).
void keepPrivate(const QString &path)
{
    QFile file(path);
    if (file.exists()) {
        if ((file.permissions() & kModeBits) != kOwnerOnly)
            file.setPermissions(kOwnerOnly);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        file.close();
}

} // namespace

SettingsKeyValueStore::SettingsKeyValueStore()
    : _settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                QCoreApplication::applicationName())
{
    keepPrivate(_settings.fileName());
}

SettingsKeyValueStore::SettingsKeyValueStore(const QString &filePath)
    : _settings(filePath, QSettings::IniFormat)
{
    keepPrivate(_settings.fileName());
}

QVariant SettingsKeyValueStore::value(const QString &key) const
{
    return _settings.value(key);
}

void SettingsKeyValueStore::setValue(const QString &key, const QVariant &value)
{
    _settings.setValue(key, value);
    _sync();
}

void SettingsKeyValueStore::remove(const QString &key)
{
    _settings.remove(key);
    _sync();
}

void SettingsKeyValueStore::_sync()
{
    _settings.sync();
    if (_settings.status() != QSettings::NoError)
        throw StorageError(u"The preferences file could not be written"_s);
}
