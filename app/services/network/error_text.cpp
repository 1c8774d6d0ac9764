/*
 * Chooses the text a user reads for a failure by testing the exception's dynamic type. Each type
 * has its own rule, and whatever matches none ends in the generic text. The overload for an
 * exception_ptr unwraps it first, and the one that takes localizations handles keyring failures
 * before passing the rest on.
 */
#include "services/network/error_text.h"

#include "engine/method_channel.h"
#include "services/network/api_exception.h"
#include "services/network/connection_state.h"
#include "services/network/http_error.h"
#include "services/storage/secret_store_error.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/current_language.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QString translated(const char *key)
{
    return currentLocalizations().t(QString::fromLatin1(key));
}

} // namespace

QString genericErrorText()
{
    return translated("something_went_wrong");
}

QString errorText(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&error)) {
        if (!api->textKey().isEmpty())
            return currentLocalizations().t(api->textKey());
        return api->message();
    }
    if (const auto *http = dynamic_cast<const HttpError *>(&error)) {
        // Asked before the kind, since the same kind can get different texts: a 503 reads as a
        // server not answering, a 500 as a failed request. A time-out gets past this test only
        // when it counts as offline, and then reads as unreachable.
        if (connectionStateAfter(*http, networkPresentFor(http->url()))
            == ConnectionState::serverNotAnswering)
            return translated("server_not_answering");
        switch (http->kind()) {
        case HttpError::Kind::connectionError:
        case HttpError::Kind::connectionRefused:
        case HttpError::Kind::connectionTimeout:
        case HttpError::Kind::sendTimeout:
        case HttpError::Kind::receiveTimeout:
            return translated("server_unreachable");
        case HttpError::Kind::badResponse:
        case HttpError::Kind::answerTooLarge:
            return translated("server_request_failed");
        case HttpError::Kind::cancelled:
        case HttpError::Kind::unknown:
            break;
        }
        return genericErrorText();
    }
    if (const auto *channel = dynamic_cast<const engine::ChannelError *>(&error)) {
        // The printing channel's reasons, each in the user's words; the platform's own
        // account stays in what() for the log.
        static const QHash<QString, const char *> printReasons {
            { u"print_no_printer"_s, "print_error_no_printer" },
            { u"print_cancelled"_s, "print_error_cancelled" },
            { u"print_file_not_writable"_s, "print_error_file_not_writable" },
            { u"print_unavailable"_s, "print_error_unavailable" },
            { u"print_failed"_s, "print_error_failed" },
        };
        // An unlisted code yields a null pointer and falls through to the generic text.
        if (const char *key = printReasons.value(channel->code()))
            return translated(key);
    }
    return genericErrorText();
}

QString errorText(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined behaviour.
    if (!error)
        return genericErrorText();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        // Caught by reference, so the exception keeps its dynamic type for the casts in the
        // overload called here.
        return errorText(caught);
    } catch (...) {
        return genericErrorText();
    }
}

QString errorText(const std::exception &error, const AppLocalizations &texts)
{
    // Only keyring failures use `texts`; the others are worded in the application's current
    // language.
    if (const auto *keyring = dynamic_cast<const SecretStoreError *>(&error))
        return texts.t(keyring->isRefusal() ? u"keyring_refused"_s : u"keyring_unavailable"_s);
    return errorText(error);
}
