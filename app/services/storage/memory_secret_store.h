#pragma once

#include "services/storage/secret_store.h"

#include <QHash>

// The protected store in memory, for tests and previews.
class MemorySecretStore : public SecretStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // Synchronous access for test set-up and checks.
    std::optional<QString> value(const QString &key) const;
    void setValue(const QString &key, const QString &value) { _values.insert(key, value); }

private:
    QHash<QString, QString> _values;
};
