#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

// Messages per field name of a failed request, in the order the server gave them;
// "detail" holds those that name no field.
class FieldErrors
{
public:
    using Entry = QPair<QString, QStringList>;

    FieldErrors() = default;
    FieldErrors(std::initializer_list<Entry> entries);

    // Appends one message to the key's list, adding the key at the end when new.
    void append(const QString &key, const QString &message);
    // Sets the key's whole list, adding the key at the end when new.
    void set(const QString &key, const QStringList &messages);

    bool isEmpty() const { return _entries.isEmpty(); }
    qsizetype size() const { return _entries.size(); }
    bool contains(const QString &key) const;
    QStringList value(const QString &key) const; // empty when absent
    QStringList keys() const; // in insertion order
    const QList<Entry> &entries() const { return _entries; }
    // The first message of the first non-empty list, or none.
    std::optional<QString> firstMessage() const;

    bool operator==(const FieldErrors &other) const { return _entries == other._entries; }

private:
    QList<Entry> _entries;
};
