/*
 * Turns a resource path into bytes by the cheapest route: a view over uncompressed data where
 * there is some, otherwise a full read through QFile.
 */
#include "utils/helpers/bundled_resource.h"

#include <QFile>
#include <QResource>

QByteArray bundledResourceBytes(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression && resource.data() && resource.size() > 0)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
