#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The three font families bundled with the program: Cairo (Arabic and every language
// without its own), Vazirmatn (Kurdish) and Inter (English).
class AppFonts
{
public:
    AppFonts() = delete;

    // Registers every bundled font file with Qt once; needs a QGuiApplication. False when
    // a file could not be registered.
    static bool ensureRegistered();
    // Registers the files of one language's families (see families()) once, when the
    // language is first used: a start reads no font it does not show.
    static bool ensureRegistered(const QString &locale);

    // The text families of a language, the language's own first; the others follow as
    // fallbacks for names and addresses in another script. Vazirmatn has every letter of
    // Arabic and Kurdish; Cairo lacks ڕ ڵ ۆ ێ ە, so in the Arabic interface a text that
    // holds one of them is drawn in Vazirmatn whole (textface::forText, which every
    // label, button, field and painted text goes through), and Arabic keeps Cairo.
    static QStringList families(const QString &locale);
};
