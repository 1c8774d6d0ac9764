#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Reading a typed whole number (a quantity, an amount in minor units, basis points) from
// a form field. Arabic-Indic (U+0660..U+0669) and Eastern Arabic-Indic (U+06F0..U+06F9)
// digits count as their ASCII values, blanks around the text are ignored, and one
// leading "+" or "-" is taken. Anything else is refused, never read as 0: a decimal
// point ("12.5"), grouping ("5,000", "5 000"), letters, a second sign, other scripts'
// digits. A number outside the range is refused too, also one too long for any integer.
//
//   const WholeNumber stock = parseWholeNumber(_stock->text(), { .min = 0, .max = 100000 });
//   if (!stock) {
//       _stock->setError(t(u"enter_valid_number"_s));
//       return;
//   }
//   input.stock = *stock.value;
enum class WholeNumberError {
    none,
    empty, // nothing but blanks
    notWholeNumber, // any other character, a decimal point, grouping, a lone sign
    outOfRange, // a whole number below min or above max
};

struct WholeNumberRange
{
    qint64 min = 0;
    // The largest integer that every JSON reader keeps exactly (2^53 - 1).
    qint64 max = 9007199254740991;
};

struct WholeNumber
{
    std::optional<qint64> value;
    WholeNumberError error = WholeNumberError::none;

    explicit operator bool() const { return value.has_value(); }
};

WholeNumber parseWholeNumber(const QString &text, WholeNumberRange range = {});
