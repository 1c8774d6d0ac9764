#include "services/network/error_text.h"

#include "services/network/api_exception.h"
#include "services/network/http_error.h"

QString genericErrorText()
{
    return QStringLiteral("Something went wrong. Please try again.");
}

QString errorText(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&error))
        return api->message();
    if (const auto *http = dynamic_cast<const HttpError *>(&error))
        return http->toString();
    return genericErrorText();
}

QString errorText(const std::exception_ptr &error)
{
    if (!error)
        return genericErrorText();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return errorText(caught);
    } catch (...) {
        return genericErrorText();
    }
}
