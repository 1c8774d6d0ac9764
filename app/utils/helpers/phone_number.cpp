/*
 * Brings typed phone numbers into one form and checks that form. Digits are first mapped to ASCII,
 * the rest is dropped, and length and prefix then decide how the country code is added. The mobile
 * check expects the normalised form, so it runs on the result and not on the typed text.
 */
#include "utils/helpers/phone_number.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The ASCII digit of an Arabic-Indic (U+0660..U+0669) or Persian (U+06F0..U+06F9)
// digit; other characters stay as they are.
QChar asciiDigit(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= 0x0660 && code <= 0x0669)
        return QChar(u'0' + (code - 0x0660));
    if (code >= 0x06F0 && code <= 0x06F9)
        return QChar(u'0' + (code - 0x06F0));
    return character;
}

} // namespace

QString westernDigits(const QString &text)
{
    QString converted;
    converted.reserve(text.size());
    for (const QChar character : text)
        converted.append(asciiDigit(character));
    return converted;
}

std::optional<QString> normalizeIraqiPhoneNumber(const QString &text)
{
    const QString converted = westernDigits(text);

    QString digits;
    for (const QChar character : converted.trimmed()) {
        if (character >= u'0' && character <= u'9')
            digits.append(character);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // The plus sign is already gone, so "00964" and "+964" numbers continue with the same digits;
    // the lengths tested below count on this cut.
    if (digits.startsWith(u"00"))
        digits.remove(0, 2);

    if (digits.size() == 13 && digits.startsWith(u"9647"))
        return u'+' + digits;
    // mid(1) drops the leading zero: "07700000000" becomes "+9647700000000".
    if (digits.size() == 11 && digits.startsWith(u"07"))
        return u"+964"_s + digits.mid(1);
    if (digits.size() == 10 && digits.startsWith(u'7'))
        return u"+964"_s + digits;
    if (digits.size() == 13 && digits.startsWith(u"964"))
        return u'+' + digits;
    return std::nullopt;
}

bool isIraqiMobileNumber(const QString &number)
{
    // Anchored on the whole text: "$" alone would also accept a trailing newline.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"\\+9647[0-9]{9}"));
    return pattern.match(number).hasMatch();
}
