#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace demo {

// The demo backend's whole state: named collections of JSON records, each an ordered
// list of objects told apart by their text "id". Every domain keeps its records here
// under collection names of its own, so domains never share code to share data.
class DemoStore
{
public:
    using Predicate = std::function<bool(const QJsonObject &)>;

    // The records of a collection in order (empty when it does not exist).
    QList<QJsonObject> all(const QString &collection) const;
    QList<QJsonObject> where(const QString &collection, const Predicate &predicate) const;
    std::optional<QJsonObject> find(const QString &collection, const QString &id) const;
    std::optional<QJsonObject> findFirst(const QString &collection, const Predicate &predicate) const;
    // The first record whose text `field` equals `value` (none for an empty value), through
    // an index of that field kept for the collection: a lookup by id or slug costs the
    // same with 50,000 records as with fifty.
    std::optional<QJsonObject> findBy(const QString &collection, const QString &field,
                                      const QString &value) const;
    bool contains(const QString &collection, const QString &id) const
    {
        return find(collection, id).has_value();
    }
    int count(const QString &collection) const;

    // Appends a record; gives it a new "id" when it has none. Returns the stored record.
    QJsonObject insert(const QString &collection, QJsonObject record);
    // Puts a record first (newest-first lists); gives it a new "id" when it has none.
    QJsonObject prepend(const QString &collection, QJsonObject record);
    // Merges `changes` into the record with that id; returns the result, or nullopt when absent.
    std::optional<QJsonObject> update(const QString &collection, const QString &id,
                                      const QJsonObject &changes);
    // Replaces the record with the same "id"; returns false when absent.
    bool replace(const QString &collection, const QJsonObject &record);
    bool remove(const QString &collection, const QString &id);
    int removeWhere(const QString &collection, const Predicate &predicate);

    // A fresh id, unique over the whole store (numeric text).
    QString newId();

    // Loads one seed document {"version": 1, "<collection>": [records...], ...}: every
    // array member is appended to the collection of its name, every object member is
    // stored as a one-record "settings" collection under its name. Throws
    // std::runtime_error on an unknown version.
    void loadSeed(const QJsonObject &document, const QString &sourceName);

    QStringList collectionNames() const { return _collections.keys(); }

private:
    // Where each value of one field first appears in one collection. Built at the first
    // lookup; an append extends it, a change of that field in place drops it, and so does
    // anything that moves records (a prepend, a removal).
    struct Index
    {
        QString collection;
        QString field;
        QHash<QString, qsizetype> first;
    };

    void _noteId(const QString &id);
    // The position of the first record whose `field` is `value`, or -1.
    qsizetype _position(const QString &collection, const QString &field, const QString &value) const;
    void _appended(const QString &collection);
    void _changedInPlace(const QString &collection, const QJsonObject &before, const QJsonObject &after);
    void _moved(const QString &collection);

    QHash<QString, QList<QJsonObject>> _collections;
    mutable QList<Index> _indexes;
    qint64 _lastId = 100000;
};

} // namespace demo
