#pragma once

// The value types that test files of several executables take as test data (QFETCH) or
// signal arguments: each is declared once here, since a type declared in two test files
// is declared twice where both files are compiled in one unity batch.

#include <QMetaType>
#include <QString>
#include <optional>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)
