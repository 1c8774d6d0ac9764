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
    // fallbacks for names and addresses in another script. Qt falls back letter by
    // letter, so the first family after the language's own that has Arabic letters
    // is Vazirmatn, which has every letter of Arabic and Kurdish: an Arabic-script
    // word is then drawn by one font and its letters join.
    static QStringList families(const QString &locale);

    // `font` for drawing `text`: unchanged, unless its first family lacks an
    // Arabic-script letter of the text (Cairo has no ڕ ڵ ۆ ێ ە); then the same font
    // with Vazirmatn first, so that a Kurdish name in the Arabic interface is drawn
    // by one font rather than two within a word.
    static QFont forText(const QFont &font, const QString &text);
};
