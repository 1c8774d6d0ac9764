#pragma once

#include <QString>
#include <stdexcept>

// A preferences value that cannot be read as the type its key holds, or a store that
// cannot be written.
class StorageError : public std::runtime_error
{
public:
    explicit StorageError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
};
