/*
 * Keeps each collection as an ordered list and answers lookups by text field from hash indexes
 * that hold list positions. A lookup builds its index on first use, so even the const find methods
 * write to shared state and need outside locking across threads. Code that alters a list must then
 * call the matching upkeep helper: one for an append, one for a change in place, one for records
 * that shift. Without that call a lookup could return the wrong record or read past the end.
 */
#include "demo_store.h"

#include <algorithm>
#include <iterator>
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
    return findBy(collection, QStringLiteral("id"), id);
}

std::optional<QJsonObject> DemoStore::findBy(const QString &collection, const QString &field,
                                             const QString &value) const
{
    const qsizetype position = _position(collection, field, value);
    if (position < 0)
        return std::nullopt;
    return _collections.value(collection).at(position);
}

// Only text values are indexed: a number or a missing field reads as empty text and is left out,
// so it cannot be found here. An empty value or an unknown collection returns before any index is
// made.
qsizetype DemoStore::_position(const QString &collection, const QString &field, const QString &value) const
{
    if (value.isEmpty())
        return -1;
    const auto records = _collections.constFind(collection);
    if (records == _collections.cend())
        return -1;
    auto index = std::find_if(_indexes.begin(), _indexes.end(), [&](const Index &each) {
        return each.collection == collection && each.field == field;
    });
    if (index == _indexes.end()) {
        // The first holder of a value wins. Slugs a, b, a give a=0 and b=1, and the third record
        // is left out.
        Index made { collection, field, {} };
        made.first.reserve(records->size());
        for (qsizetype i = 0; i < records->size(); ++i) {
            const QString key = records->at(i).value(field).toString();
            if (!key.isEmpty() && !made.first.contains(key))
                made.first.insert(key, i);
        }
        _indexes.append(std::move(made));
        // Appending may reallocate the list, so the iterator is taken again instead of reusing the
        // old one.
        index = std::prev(_indexes.end());
    }
    return index->first.value(value, -1);
}

// Must run after the append, because it reads the last record as the new one. A value already
// indexed keeps its earlier position.
void DemoStore::_appended(const QString &collection)
{
    const QList<QJsonObject> &records = _collections[collection];
    const qsizetype position = records.size() - 1;
    for (Index &index : _indexes) {
        if (index.collection != collection)
            continue;
        const QString key = records.at(position).value(index.field).toString();
        if (!key.isEmpty() && !index.first.contains(key))
            index.first.insert(key, position);
    }
}

// Positions stay valid here, so only indexes on fields whose value differs are dropped. Patching
// them would not be enough: when the first holder of a value changes, a later duplicate becomes
// the first, and finding it takes a scan.
void DemoStore::_changedInPlace(const QString &collection, const QJsonObject &before,
                                const QJsonObject &after)
{
    _indexes.removeIf([&](const Index &index) {
        return index.collection == collection && before.value(index.field) != after.value(index.field);
    });
}

void DemoStore::_moved(const QString &collection)
{
    _indexes.removeIf([&](const Index &index) { return index.collection == collection; });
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

// An "id" that is not text counts as missing and is overwritten with a new one. Duplicates are not
// checked; find() keeps returning the earlier record.
QJsonObject DemoStore::insert(const QString &collection, QJsonObject record)
{
    QString id = record.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        record.insert(QStringLiteral("id"), newId());
    else
        _noteId(id);
    _collections[collection].append(record);
    _appended(collection);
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
    _moved(collection);
    return record;
}

std::optional<QJsonObject> DemoStore::update(const QString &collection, const QString &id,
                                             const QJsonObject &changes)
{
    const qsizetype position = _position(collection, QStringLiteral("id"), id);
    if (position < 0)
        return std::nullopt;
    QJsonObject &record = _collections[collection][position];
    // The copy must be taken before the loop, since the record is edited through a reference and
    // the old values decide which indexes go.
    const QJsonObject before = record;
    for (auto change = changes.begin(); change != changes.end(); ++change)
        if (change.key() != QStringLiteral("id"))
            record.insert(change.key(), change.value());
    const QJsonObject after = record;
    _changedInPlace(collection, before, after);
    return after;
}

// The stored object is swapped whole, so fields absent from the new record disappear. A record
// without a text "id" matches nothing and gives false.
bool DemoStore::replace(const QString &collection, const QJsonObject &record)
{
    const qsizetype position
        = _position(collection, QStringLiteral("id"), record.value(QStringLiteral("id")).toString());
    if (position < 0)
        return false;
    QJsonObject &stored = _collections[collection][position];
    const QJsonObject before = stored;
    stored = record;
    _changedInPlace(collection, before, record);
    return true;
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
    const int removed = int(it->removeIf(predicate));
    if (removed > 0)
        _moved(collection);
    return removed;
}

QString DemoStore::newId()
{
    return QString::number(++_lastId);
}

// Keeps newId() above every numeric id noted so far: after "100250" the next is "100251". Ids that
// are not numbers, or are below the counter, change nothing.
void DemoStore::_noteId(const QString &id)
{
    bool numeric = false;
    const qint64 value = id.toLongLong(&numeric);
    if (numeric && value > _lastId)
        _lastId = value;
}

// A missing version reads as 0 and throws before anything is stored. Loading a second document
// appends to its arrays' collections but replaces its settings objects.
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
            // The assignment discards any earlier list of that name, so its indexes must be
            // dropped too.
            _collections[it.key()] = { settings };
            _moved(it.key());
        }
    }
}

} // namespace demo
