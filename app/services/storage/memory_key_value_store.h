#pragma once

#include "services/storage/key_value_store.h"

#include <QHash>

// The preferences store in memory, for tests and for providers that must not touch the
// user's settings. Values keep their exact type.
class MemoryKeyValueStore : public KeyValueStore
{
public:
    QVariant value(const QString &key) const override { return _values.value(key); }
    void setValue(const QString &key, const QVariant &value) override { _values.insert(key, value); }
    void remove(const QString &key) override { _values.remove(key); }

    bool contains(const QString &key) const { return _values.contains(key); }

private:
    QHash<QString, QVariant> _values;
};
