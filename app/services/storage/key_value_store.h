#pragma once

#include <QString>
#include <QVariant>

// The plain preferences store under LocalStorageService: a typed key-value map.
// SettingsKeyValueStore keeps it in the user's INI file; MemoryKeyValueStore keeps it
// in memory for tests and previews.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    // An invalid QVariant when nothing is stored under the key.
    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
};
