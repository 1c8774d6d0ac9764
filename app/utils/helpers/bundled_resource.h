#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a file bundled in the program's resources; empty when there is none.
// A file stored uncompressed is read in place: the bytes stay in the program's read-only
// data (which lives as long as the program) and nothing is copied. A compressed one is
// unpacked into memory.
QByteArray bundledResourceBytes(const QString &resourcePath);
