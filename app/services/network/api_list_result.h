#pragma once

#include <QList>
#include <QString>
#include <optional>

// One page of a paginated list: its entries, each read by the record reader, and the
// address of the next page as the server gave it (none on the last page).
template<typename T> struct ApiListResult
{
    QList<T> items;
    std::optional<QString> next;
};
