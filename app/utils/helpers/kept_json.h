#pragma once

#include <QJsonObject>
#include <QJsonValue>

// JSON that a record keeps beyond its answer (an address as it was when an order was
// placed). A part of a parsed document shares the document's storage: kept as it is, each
// part holds its blocks, and thousands of kept parts of a long list pin the memory of an
// answer that was freed around them. These copy the part into storage of its own.

// The object under key, copied out of its document, objects and lists inside it included.
// Absent or null gives {}; any other kind throws JsonReadError naming the key (as
// JsonRead::object).
QJsonObject keptJsonObject(const QJsonObject &json, const char *key);

// The same copy of one value: objects and lists rebuilt member by member, anything else
// as it is (a text or number is written into the container it is put in).
QJsonValue ownJsonCopy(const QJsonValue &value);
