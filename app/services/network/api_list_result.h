#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One page of a paginated list: its entries, each read by the record reader, the
// address of the next page as the server gave it (none on the last page), and the rest of
// what the server said about the list (its "meta": counts and the like; empty when none).
template<typename T> struct ApiListResult
{
    QList<T> items;
    std::optional<QString> next;
    QJsonObject meta;
};
