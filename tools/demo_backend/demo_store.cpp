#include "demo_store.h"

#include <stdexcept>

namespace demo {

QList<QJsonObject> DemoStore::all(const QString &collection) const
{
    return _collections.value(collection);
}

QList<QJsonObject> DemoStore::where(const QString &collection, const Predicate &predicate) const
{
    QList<QJsonObject> found;
    for (const QJsonObject &record : _collections.value(collection))
        if (predicate(record))
            found.append(record);
    return found;
}

std::optional<QJsonObject> DemoStore::find(const QString &collection, const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    const auto it = _collections.constFind(collection);
    if (it == _collections.cend())
        return std::nullopt;
    for (const QJsonObject &record : *it)
        if (record.value(QStringLiteral("id")).toString() == id)
            return record;
    return std::nullopt;
}

std::optional<QJsonObject> DemoStore::findFirst(const QString &collection, const Predicate &predicate) const
{
    const auto it = _collections.constFind(collection);
    if (it == _collections.cend())
        return std::nullopt;
    for (const QJsonObject &record : *it)
        if (predicate(record))
            return record;
    return std::nullopt;
}

int DemoStore::count(const QString &collection) const
{
    return int(_collections.value(collection).size());
}

QJsonObject DemoStore::insert(const QString &collection, QJsonObject record)
{
    QString id = record.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        record.insert(QStringLiteral("id"), newId());
    else
        _noteId(id);
    _collections[collection].append(record);
    return record;
}

QJsonObject DemoStore::prepend(const QString &collection, QJsonObject record)
{
    QString id = record.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        record.insert(QStringLiteral("id"), newId());
    else
        _noteId(id);
    _collections[collection].prepend(record);
    return record;
}

std::optional<QJsonObject> DemoStore::update(const QString &collection, const QString &id,
                                             const QJsonObject &changes)
{
    auto it = _collections.find(collection);
    if (it == _collections.end() || id.isEmpty())
        return std::nullopt;
    for (QJsonObject &record : *it) {
        if (record.value(QStringLiteral("id")).toString() != id)
            continue;
        for (auto change = changes.begin(); change != changes.end(); ++change)
            if (change.key() != QStringLiteral("id"))
                record.insert(change.key(), change.value());
        return record;
    }
    return std::nullopt;
}

bool DemoStore::replace(const QString &collection, const QJsonObject &record)
{
    const QString id = record.value(QStringLiteral("id")).toString();
    auto it = _collections.find(collection);
    if (it == _collections.end() || id.isEmpty())
        return false;
    for (QJsonObject &stored : *it) {
        if (stored.value(QStringLiteral("id")).toString() == id) {
            stored = record;
            return true;
        }
    }
    return false;
}

bool DemoStore::remove(const QString &collection, const QString &id)
{
    return removeWhere(
               collection,
               [&](const QJsonObject &record) { return record.value(QStringLiteral("id")).toString() == id; })
        > 0;
}

int DemoStore::removeWhere(const QString &collection, const Predicate &predicate)
{
    auto it = _collections.find(collection);
    if (it == _collections.end())
        return 0;
    return int(it->removeIf(predicate));
}

QString DemoStore::newId()
{
    return QString::number(++_lastId);
}

void DemoStore::_noteId(const QString &id)
{
    bool numeric = false;
    const qint64 value = id.toLongLong(&numeric);
    if (numeric && value > _lastId)
        _lastId = value;
}

void DemoStore::loadSeed(const QJsonObject &document, const QString &sourceName)
{
    if (document.value(QStringLiteral("version")).toInt() != 1)
        throw std::runtime_error("seed " + sourceName.toStdString() + ": unknown version");
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() == QStringLiteral("version") || it.key().startsWith(u'_'))
            continue;
        if (it.value().isArray()) {
            for (const QJsonValue &value : it.value().toArray())
                if (value.isObject())
                    insert(it.key(), value.toObject());
        } else if (it.value().isObject()) {
            QJsonObject settings = it.value().toObject();
            settings.insert(QStringLiteral("id"), it.key());
            _collections[it.key()] = { settings };
        }
    }
}

} // namespace demo
