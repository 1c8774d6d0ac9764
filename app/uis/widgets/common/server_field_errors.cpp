/*
 * Looks up each bound name among an ApiException's field errors and sets what it finds on the
 * paired field; null fields are skipped, and any other exception gives false with no field
 * touched.
 */
#include "uis/widgets/common/server_field_errors.h"

#include "services/network/api_exception.h"
#include "uis/widgets/common/app_text_field.h"

bool showServerFieldErrors(const std::exception &error, std::initializer_list<ServerFieldBinding> fields)
{
    const auto *refusal = dynamic_cast<const ApiException *>(&error);
    if (!refusal)
        return false;
    bool shown = false;
    for (const auto &[name, field] : fields) {
        const QStringList messages = refusal->fieldErrors().value(name);
        if (messages.isEmpty() || !field)
            continue;
        field->setError(messages.join(QLatin1Char(' ')));
        shown = true;
    }
    return shown;
}
