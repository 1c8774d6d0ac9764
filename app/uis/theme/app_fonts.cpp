#include "uis/theme/app_fonts.h"

#include "utils/localization/app_localizations.h"

#include <QFontDatabase>
#include <QtDebug>

// Outside any namespace, as Q_INIT_RESOURCE requires; the fonts live in a static library.
static void initFontResource()
{
    Q_INIT_RESOURCE(fonts);
}

bool AppFonts::ensureRegistered()
{
    static const bool registered = [] {
        initFontResource();
        bool all = true;
        for (const char *family : { "Cairo", "Inter", "Vazirmatn" }) {
            for (const char *weight : { "Regular", "SemiBold", "Bold" }) {
                const QString path
                    = QStringLiteral(":/fonts/%1-%2.ttf").arg(QLatin1String(family), QLatin1String(weight));
                if (QFontDatabase::addApplicationFont(path) < 0) {
                    qWarning() << "font not registered:" << path;
                    all = false;
                }
            }
        }
        return all;
    }();
    return registered;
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
