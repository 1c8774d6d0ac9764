#include "uis/theme/app_fonts.h"

#include "utils/helpers/bundled_font.h"
#include "utils/localization/app_localizations.h"

#include <QHash>
#include <QtDebug>

using namespace Qt::StringLiterals;

// Outside any namespace, as Q_INIT_RESOURCE requires; the fonts live in a static library.
static void initFontResource()
{
    Q_INIT_RESOURCE(fonts);
}

namespace {

// Registers the four weights of one bundled family once; false when a file failed.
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
    // ExtraBold: the 800 titles get a face drawn for that weight, not a thickened bold.
    for (const char *weight : { "Regular", "SemiBold", "Bold", "ExtraBold" }) {
        const QString path = u":/fonts/%1-%2.ttf"_s.arg(family, QLatin1String(weight));
        if (addBundledFont(path) < 0) {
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
        return { u"Vazirmatn"_s, u"Cairo"_s };
    if (code == QLatin1String("en"))
        return { u"Inter"_s, u"Vazirmatn"_s, u"Cairo"_s };
    return { u"Cairo"_s, u"Vazirmatn"_s };
}
