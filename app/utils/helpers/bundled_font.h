#pragma once

#include <QString>

// Registers a font bundled in the program's resources and returns its id (-1 when it
// could not be registered), like QFontDatabase::addApplicationFont(). The fonts are
// stored uncompressed, so the font is read in place from the program's read-only data
// instead of being copied into memory first.
int addBundledFont(const QString &resourcePath);
