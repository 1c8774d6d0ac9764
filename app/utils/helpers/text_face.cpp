#include "utils/helpers/text_face.h"

#include <QHash>
#include <QRawFont>
#include <QStringList>
#include <algorithm>

namespace textface {

namespace {

bool isArabicScriptLetter(char32_t c)
{
    return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D5) || (c >= 0x06EE && c <= 0x06FF)
        || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF);
}

QStringList familiesOf(const QFont &font)
{
    const QStringList families = font.families();
    return families.isEmpty() ? QStringList { font.family() } : families;
}

// The family's own face, without Qt's fallback; an invalid face when the family is not
// installed (another font would stand in for it, which says nothing about this one).
const QRawFont &faceOf(const QString &family)
{
    // Kept for the whole run and never destroyed: a face must not outlive the
    // application's font database at exit.
    static auto *faces = new QHash<QString, QRawFont>;
    auto it = faces->find(family);
    if (it == faces->end()) {
        QFont single(family);
        single.setStyleStrategy(QFont::NoFontMerging);
        QRawFont face = QRawFont::fromFont(single);
        if (face.familyName().compare(family, Qt::CaseInsensitive) != 0)
            face = QRawFont();
        it = faces->insert(family, face);
    }
    return *it;
}

bool covers(const QString &family, char32_t letter)
{
    const QRawFont &face = faceOf(family);
    return face.isValid() && face.supportsCharacter(letter);
}

// The index in `families` of the face Qt draws `letter` with; -1 when none has it.
qsizetype drawingFamily(const QStringList &families, char32_t letter)
{
    for (qsizetype i = 0; i < families.size(); ++i) {
        if (covers(families.at(i), letter))
            return i;
    }
    return -1;
}

} // namespace

bool splitsWords(const QFont &font, const QString &text)
{
    const QStringList families = familiesOf(font);
    qsizetype wordFamily = -2;
    for (const char32_t c : text.toUcs4()) {
        if (!isArabicScriptLetter(c)) {
            // Harakat and tatweel stay inside a word; anything else ends it.
            if (!(c >= 0x064B && c <= 0x065F) && c != 0x0640)
                wordFamily = -2;
            continue;
        }
        const qsizetype family = drawingFamily(families, c);
        if (wordFamily != -2 && family != wordFamily)
            return true;
        wordFamily = family;
    }
    return false;
}

QFont forText(const QFont &font, const QString &text)
{
    const QStringList families = familiesOf(font);
    // Most texts have no Arabic-script letter, or one family for all of them.
    qsizetype first = -2;
    bool oneFamily = true;
    for (const char32_t c : text.toUcs4()) {
        if (!isArabicScriptLetter(c))
            continue;
        const qsizetype family = drawingFamily(families, c);
        if (first == -2)
            first = family;
        else if (family != first) {
            oneFamily = false;
            break;
        }
    }
    if (oneFamily)
        return font;
    const QList<uint> letters = text.toUcs4();
    for (qsizetype i = 0; i < families.size(); ++i) {
        const QString &family = families.at(i);
        const bool all = std::all_of(letters.begin(), letters.end(), [&family](uint c) {
            return !isArabicScriptLetter(c) || covers(family, c);
        });
        if (!all)
            continue;
        QStringList reordered = families;
        reordered.move(i, 0);
        QFont adjusted(font);
        adjusted.setFamilies(reordered);
        return adjusted;
    }
    return font;
}

} // namespace textface
