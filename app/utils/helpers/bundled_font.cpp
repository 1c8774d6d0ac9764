#include "utils/helpers/bundled_font.h"

#include "utils/helpers/bundled_resource.h"

#include <QByteArray>
#include <QFontDatabase>

int addBundledFont(const QString &resourcePath)
{
    // Read in place: the font database may keep pointing at the bytes, which live as
    // long as the program.
    const QByteArray bytes = bundledResourceBytes(resourcePath);
    if (bytes.isEmpty())
        return -1;
    return QFontDatabase::addApplicationFontFromData(bytes);
}
