#include "services/storage/settings_key_value_store.h"

#include "services/storage/storage_error.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

SettingsKeyValueStore::SettingsKeyValueStore()
    : _settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                QCoreApplication::applicationName())
{ }

SettingsKeyValueStore::SettingsKeyValueStore(const QString &filePath)
    : _settings(filePath, QSettings::IniFormat)
{ }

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
