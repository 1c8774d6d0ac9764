/*
 * An in-memory key-value store that a test seeds through `values`, breaks through the fail flags
 * and reads back through `writes`, where each accepted write is one "key=value" entry, such as
 * "theme_mode=light".
 */
#pragma once

#include "services/storage/key_value_store.h"
#include "services/storage/storage_error.h"

#include <QHash>
#include <QStringList>
#include <functional>

// A preferences store that records every write and fails reads or writes on demand.
class RecordingStore : public KeyValueStore
{
public:
    QVariant value(const QString &key) const override
    {
        if (failReads)
            throw StorageError(QStringLiteral("read failed: ") + key);
        return values.value(key);
    }

    void setValue(const QString &key, const QVariant &value) override
    {
        // Runs ahead of the failure check, so the hook also fires for a write that then throws.
        if (beforeWrite)
            beforeWrite();
        if (failWrites)
            throw StorageError(QStringLiteral("write failed: ") + key);
        // Reached after the failure check, so a refused write leaves both the list and the map as
        // they were.
        writes.append(key + QLatin1Char('=') + value.toString());
        values.insert(key, value);
    }

    void remove(const QString &key) override { values.remove(key); }

    QHash<QString, QVariant> values;
    QStringList writes;
    bool failReads = false;
    bool failWrites = false;
    std::function<void()> beforeWrite;
};
