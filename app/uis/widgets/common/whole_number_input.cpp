#include "uis/widgets/common/whole_number_input.h"

#include "uis/widgets/common/app_text_field.h"
#include "utils/localization/app_localizations.h"

using namespace Qt::StringLiterals;

WholeNumberInput readWholeNumber(AppTextField *field, WholeNumberRange range, bool required,
                                 const AppLocalizations &texts)
{
    const WholeNumber number = parseWholeNumber(field->text(), range);
    if (number.error == WholeNumberError::empty && !required) {
        field->setError({});
        return {};
    }
    if (!number) {
        // The least accepted number tells the merchant what is asked: above 0 for a
        // price, 0 or more for a stock.
        field->setError(
            texts.t(u"enter_whole_number_from"_s).replace(u"@count"_s, QString::number(range.min)));
        return { .valid = false };
    }
    field->setError({});
    return { .valid = true, .value = number.value };
}
