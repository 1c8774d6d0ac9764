/*
 * Holds the messages in a list of pairs, searched from the front, so that the order of insertion
 * survives. append() and set() look for the key before adding it, which keeps each key unique.
 * Keys are compared with case.
 */
#include "services/network/field_errors.h"

FieldErrors::FieldErrors(std::initializer_list<Entry> entries)
{
    // Through set(), so a repeated key keeps its first place but takes its last list.
    for (const Entry &entry : entries)
        set(entry.first, entry.second);
}

void FieldErrors::append(const QString &key, const QString &message)
{
    for (Entry &entry : _entries) {
        if (entry.first == key) {
            entry.second.append(message);
            return;
        }
    }
    _entries.append(Entry(key, QStringList { message }));
}

void FieldErrors::set(const QString &key, const QStringList &messages)
{
    for (Entry &entry : _entries) {
        if (entry.first == key) {
            entry.second = messages;
            return;
        }
    }
    _entries.append(Entry(key, messages));
}

bool FieldErrors::contains(const QString &key) const
{
    for (const Entry &entry : _entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

QStringList FieldErrors::value(const QString &key) const
{
    for (const Entry &entry : _entries) {
        if (entry.first == key)
            return entry.second;
    }
    return {};
}

QStringList FieldErrors::keys() const
{
    QStringList keys;
    keys.reserve(_entries.size());
    for (const Entry &entry : _entries)
        keys.append(entry.first);
    return keys;
}

std::optional<QString> FieldErrors::firstMessage() const
{
    for (const Entry &entry : _entries) {
        // set() can store an empty list, which is skipped here; an empty text inside a list still
        // counts as a message.
        if (!entry.second.isEmpty())
            return entry.second.first();
    }
    return std::nullopt;
}
