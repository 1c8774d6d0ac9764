#include "utils/helpers/bundled_font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>

int addBundledFont(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data()
        && resource.size() > 0) {
        // The resource data lives as long as the program: the font database may keep
        // pointing at it.
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size()));
    }
    return QFontDatabase::addApplicationFont(resourcePath);
}
