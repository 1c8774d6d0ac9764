#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

// A picked file that is refused before it is used: larger than the caller allows.
class FilePickError : public std::runtime_error
{
public:
    FilePickError(QString path, qint64 size, qint64 limit);

    // The file as picked (or as re-encoded), its size and the limit it broke, in bytes.
    const QString &path() const { return _path; }
    qint64 size() const { return _size; }
    qint64 limit() const { return _limit; }

private:
    QString _path;
    qint64 _size;
    qint64 _limit;
};
