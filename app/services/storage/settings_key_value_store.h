#pragma once

#include "services/storage/key_value_store.h"

#include <QSettings>

// The preferences store on QSettings: an INI file in the user's config folder.
// INI keeps text only, so a value read back in a later run may be the text form of
// what was written ("true", a one-element list as its element); LocalStorageService
// reads both forms.
class SettingsKeyValueStore : public KeyValueStore
{
public:
    // The program's INI file in the user's config folder.
    SettingsKeyValueStore();
    // A given INI file (tests).
    explicit SettingsKeyValueStore(const QString &filePath);

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    void _sync();

    QSettings _settings;
};
