#pragma once

#include "utils/helpers/whole_number.h"

#include <optional>

class AppLocalizations;
class AppTextField;

// A typed whole number read from a form field (a price, a stock, a length) through
// parseWholeNumber: a text that is not a whole number within the range puts its error
// under the field and makes the reading invalid, so nothing is sent; an empty field is
// an error when the number is required, else it gives no value. A valid reading clears
// the field's error.
//
//   const WholeNumberInput price = readWholeNumber(_price, { .min = 1 }, true, texts);
//   const WholeNumberInput stock = readWholeNumber(_stock, { .min = 0 }, false, texts);
//   if (!price.valid || !stock.valid)
//       return;                                 // the errors are on their fields
//   send(*price.value, stock.value.value_or(0));
struct WholeNumberInput
{
    bool valid = true;
    std::optional<qint64> value;
};

WholeNumberInput readWholeNumber(AppTextField *field, WholeNumberRange range, bool required,
                                 const AppLocalizations &texts);
