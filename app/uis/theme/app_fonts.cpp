#include "uis/theme/app_fonts.h"

#include "utils/helpers/bundled_font.h"
#include "utils/localization/app_localizations.h"

#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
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

namespace {

bool isArabicScriptLetter(char32_t c)
{
    return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D5) || (c >= 0x06FA && c <= 0x06FF)
        || (c >= 0x0750 && c <= 0x077F);
}

// Whether the family's own face (no fallback) has every Arabic-script letter of the text.
bool familyCovers(const QFont &font, const QString &text)
{
    // Kept for the whole run and never destroyed: a face must not outlive the
    // application's font database at exit.
    static auto *faces = new QHash<QString, QRawFont>;
    const QString family = font.families().value(0, font.family());
    auto it = faces->find(family);
    if (it == faces->end()) {
        QFont single(font);
        single.setFamilies({ family });
        single.setStyleStrategy(QFont::NoFontMerging);
        it = faces->insert(family, QRawFont::fromFont(single));
    }
    for (const char32_t c : text.toUcs4()) {
        if (isArabicScriptLetter(c) && !it->supportsCharacter(c))
            return false;
    }
    return true;
}

} // namespace

QFont AppFonts::forText(const QFont &font, const QString &text)
{
    const QString vazirmatn = u"Vazirmatn"_s;
    QStringList families = font.families();
    if (families.isEmpty() || families.first() == vazirmatn || familyCovers(font, text))
        return font;
    families.removeAll(vazirmatn);
    families.prepend(vazirmatn);
    QFont adjusted(font);
    adjusted.setFamilies(families);
    return adjusted;
}
