#pragma once

#include <QString>
#include <exception>

class AppLocalizations;

// The text a screen shows for a failure, in the application's current language: the
// server's own message of an ApiException, or the translated text that stands for a
// technical one (an unreachable server, an answer of the wrong shape or too large); for
// a transport failure that the server could not be reached or could not answer;
// otherwise a generic text (other failures may carry details that mean nothing to the
// user). The technical account stays in the exception's what() for the log.
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);
// The same, but in the user's language for the failures the program words itself: a
// system keyring that is not available or refused access, with what to do. The
// server's own messages stay as it sent them.
QString errorText(const std::exception &error, const AppLocalizations &texts);

// The generic text.
QString genericErrorText();
