#pragma once

#include <QImage>
#include <QString>

namespace testsupport {

// Writes `image` to `path` as a PNG, as fast as a screenshot should be written: rows
// unfiltered and zlib at its fastest level. Qt's writer has libpng try all five row
// filters on every row and keep the best, which triples the work; on a screen's flat
// areas of one colour the unfiltered file is no bigger. Opaque images are written as RGB,
// others as RGBA. False when the file cannot be written.
bool writeScreenshotPng(const QImage &image, const QString &path);

} // namespace testsupport
