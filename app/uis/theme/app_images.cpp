#include "uis/theme/app_images.h"

#include <QGuiApplication>
#include <QImageReader>

// Outside any namespace, as Q_INIT_RESOURCE requires; the pictures live in a static library.
static void initImageResource()
{
    Q_INIT_RESOURCE(images);
}

namespace {

QPixmap load(const char *path)
{
    static const bool initialised = [] {
        initImageResource();
        return true;
    }();
    Q_UNUSED(initialised);
    // Read as the PNG it is: a reader left to find the format itself asks every image
    // plugin first, and loads them all (the SVG one with its library) at start.
    QImageReader reader(QString::fromLatin1(path), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

namespace appimages {

const QPixmap &appLogo()
{
    // Shipped at the size the splash draws it (120 points), and twice that for screens
    // of two or more device pixels a point: shown as it is, never scaled at start.
    static const QPixmap pixmap = [] {
        const bool dense = qApp && qApp->devicePixelRatio() > 1.0;
        QPixmap logo = load(dense ? ":/assets/app-logo@2x.png" : ":/assets/app-logo.png");
        logo.setDevicePixelRatio(dense ? 2.0 : 1.0);
        return logo;
    }();
    return pixmap;
}

const QPixmap &headerLogo()
{
    static const QPixmap pixmap = load(":/assets/tavo-logo.png");
    return pixmap;
}

} // namespace appimages
