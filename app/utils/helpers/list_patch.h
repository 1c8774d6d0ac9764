#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

// Patching a provider's list with a record the server answered, instead of reloading
// the list. Every function returns a new list (providers replace their lists whole) and
// matches records by their text id: the member `id`, or what RecordId<T> says for a
// record whose id lives elsewhere (specialise it next to that record's provider).
//
//   function                              result
//   ------------------------------------  ---------------------------------------------------
//   replaceById(list, id, record)         every entry with that id swapped for record, in its
//                                         place; no entry has it: the list unchanged
//   putFirst(list, record)                record, then every entry
//   replaceOrPutFirst(list, record)       replaceById with record's id; no entry has it:
//                                         putFirst
//   replaceOrPutFirst(list, id, record)   the same for entries with the given id
//   moveToFront(list, record)             record, then every entry whose id differs from
//                                         record's (an older copy leaves its place)
//   moveToFront(list, id, record)         record, then every entry whose id differs from id
//   moveToFront(list, records)            records in their order, then every entry whose id
//                                         is not among theirs
//   removeById(list, id)                  every entry with that id dropped
//   updateById(list, id, change)          every entry with that id swapped for change(entry)
//   updateWhere(list, predicate, change)  every entry for which predicate holds swapped for
//                                         change(entry)
//   containsId(list, id), findById(list, id)   the first entry with that id, or none
namespace listpatch {

template<class T> struct RecordId
{
    static QString of(const T &record) { return record.id; }
};

template<class T> QString idOf(const T &record)
{
    return RecordId<T>::of(record);
}

template<class T> bool containsId(const QList<T> &list, const QString &id)
{
    for (const T &entry : list) {
        if (idOf(entry) == id)
            return true;
    }
    return false;
}

template<class T> std::optional<T> findById(const QList<T> &list, const QString &id)
{
    for (const T &entry : list) {
        if (idOf(entry) == id)
            return entry;
    }
    return std::nullopt;
}

template<class T, class Predicate, class Change>
QList<T> updateWhere(const QList<T> &list, Predicate predicate, Change change)
{
    QList<T> result;
    result.reserve(list.size());
    for (const T &entry : list)
        result.append(predicate(entry) ? T(change(entry)) : entry);
    return result;
}

template<class T, class Change> QList<T> updateById(const QList<T> &list, const QString &id, Change change)
{
    return updateWhere(
        list, [&id](const T &entry) { return idOf(entry) == id; }, std::move(change));
}

template<class T> QList<T> replaceById(const QList<T> &list, const QString &id, const T &record)
{
    return updateById(list, id, [&record](const T &) { return record; });
}

template<class T> QList<T> putFirst(const QList<T> &list, const T &record)
{
    QList<T> result;
    result.reserve(list.size() + 1);
    result.append(record);
    result.append(list);
    return result;
}

template<class T> QList<T> replaceOrPutFirst(const QList<T> &list, const QString &id, const T &record)
{
    return containsId(list, id) ? replaceById(list, id, record) : putFirst(list, record);
}

template<class T> QList<T> replaceOrPutFirst(const QList<T> &list, const T &record)
{
    return replaceOrPutFirst(list, idOf(record), record);
}

template<class T> QList<T> removeById(const QList<T> &list, const QString &id)
{
    QList<T> result;
    result.reserve(list.size());
    for (const T &entry : list) {
        if (idOf(entry) != id)
            result.append(entry);
    }
    return result;
}

template<class T> QList<T> moveToFront(const QList<T> &list, const QString &id, const T &record)
{
    return putFirst(removeById(list, id), record);
}

template<class T> QList<T> moveToFront(const QList<T> &list, const T &record)
{
    return moveToFront(list, idOf(record), record);
}

template<class T> QList<T> moveToFront(const QList<T> &list, const QList<T> &records)
{
    QSet<QString> ids;
    for (const T &record : records)
        ids.insert(idOf(record));
    QList<T> result = records;
    for (const T &entry : list) {
        if (!ids.contains(idOf(entry)))
            result.append(entry);
    }
    return result;
}

} // namespace listpatch
