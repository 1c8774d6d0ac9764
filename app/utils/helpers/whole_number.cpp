#include "utils/helpers/whole_number.h"

#include <limits>

namespace {

// The value of an ASCII, Arabic-Indic or Eastern Arabic-Indic digit, else -1.
int wholeNumberDigit(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= 0x0660 && code <= 0x0669)
        return code - 0x0660;
    if (code >= 0x06F0 && code <= 0x06F9)
        return code - 0x06F0;
    return -1;
}

WholeNumber refusedNumber(WholeNumberError error)
{
    return { std::nullopt, error };
}

} // namespace

WholeNumber parseWholeNumber(const QString &text, WholeNumberRange range)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refusedNumber(WholeNumberError::empty);

    qsizetype at = 0;
    bool negative = false;
    if (trimmed.at(0) == u'+' || trimmed.at(0) == u'-') {
        negative = trimmed.at(0) == u'-';
        at = 1;
    }
    if (at == trimmed.size())
        return refusedNumber(WholeNumberError::notWholeNumber);

    // The magnitude, unsigned, so that the smallest qint64 is read too; digits past
    // what fits still have to be digits for the text to count as a number.
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    quint64 magnitude = 0;
    bool tooLong = false;
    for (; at < trimmed.size(); ++at) {
        const int digit = wholeNumberDigit(trimmed.at(at));
        if (digit < 0)
            return refusedNumber(WholeNumberError::notWholeNumber);
        if (tooLong)
            continue;
        if (magnitude > (limit - quint64(digit)) / 10)
            tooLong = true;
        else
            magnitude = magnitude * 10 + quint64(digit);
    }
    if (tooLong || (!negative && magnitude == limit))
        return refusedNumber(WholeNumberError::outOfRange);

    const qint64 value = negative ? qint64(quint64(0) - magnitude) : qint64(magnitude);
    if (value < range.min || value > range.max)
        return refusedNumber(WholeNumberError::outOfRange);
    return { value, WholeNumberError::none };
}
