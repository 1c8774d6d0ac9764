#include "services/network/error_text.h"

#include "services/network/api_exception.h"
#include "services/network/http_error.h"
#include "services/storage/secret_store_error.h"
#include "utils/localization/app_localizations.h"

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

QString errorText(const std::exception &error, const AppLocalizations &l10n)
{
    if (const auto *keyring = dynamic_cast<const SecretStoreError *>(&error))
        return l10n.t(keyring->isRefusal() ? QStringLiteral("keyring_refused")
                                           : QStringLiteral("keyring_unavailable"));
    return errorText(error);
}
