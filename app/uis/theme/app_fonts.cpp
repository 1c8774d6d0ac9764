#include "uis/theme/app_fonts.h"

#include "utils/localization/app_localizations.h"

#include <QFontDatabase>
#include <QHash>
#include <QtDebug>

// Outside any namespace, as Q_INIT_RESOURCE requires; the fonts live in a static library.
static void initFontResource()
{
    Q_INIT_RESOURCE(fonts);
}

namespace {

// Registers the three weights of one bundled family once; false when a file failed.
bool registerFamily(const QString &family)
{
    static QHash<QString, bool> registered;
    const auto found = registered.constFind(family);
    if (found != registered.constEnd())
        return *found;
    static const bool resources = [] {
        initFontResource();
        return true;
    }();
    Q_UNUSED(resources);
    bool all = true;
    for (const char *weight : { "Regular", "SemiBold", "Bold" }) {
        const QString path = QStringLiteral(":/fonts/%1-%2.ttf").arg(family, QLatin1String(weight));
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qWarning() << "font not registered:" << path;
            all = false;
        }
    }
    registered.insert(family, all);
    return all;
}

} // namespace

bool AppFonts::ensureRegistered()
{
    bool all = true;
    for (const char *family : { "Cairo", "Inter", "Vazirmatn" })
        all = registerFamily(QLatin1String(family)) && all;
    return all;
}

bool AppFonts::ensureRegistered(const QString &locale)
{
    bool all = true;
    for (const QString &family : families(locale))
        all = registerFamily(family) && all;
    return all;
}

QStringList AppFonts::families(const QString &locale)
{
    const QString code = AppLocalizations(locale).locale();
    if (code == QLatin1String("ckb"))
        return { QStringLiteral("Vazirmatn"), QStringLiteral("Cairo") };
    if (code == QLatin1String("en"))
        return { QStringLiteral("Inter"), QStringLiteral("Cairo"), QStringLiteral("Vazirmatn") };
    return { QStringLiteral("Cairo"), QStringLiteral("Vazirmatn") };
}
