#include "uis/theme/app_images.h"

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
    return QPixmap(QString::fromLatin1(path));
}

} // namespace

namespace AppImages {

const QPixmap &appLogo()
{
    static const QPixmap pixmap = load(":/assets/app-logo.png");
    return pixmap;
}

const QPixmap &headerLogo()
{
    static const QPixmap pixmap = load(":/assets/tavo-logo.png");
    return pixmap;
}

} // namespace AppImages
