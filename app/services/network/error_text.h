#pragma once

#include <QString>
#include <exception>

class AppLocalizations;

// The text a screen shows for a failure: an ApiException's message, an HttpError's
// text form, otherwise a generic text (other failures may carry details that mean
// nothing to the user).
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);
// The same, but in the user's language for the failures the program words itself: a
// system keyring that is not available or refused access, with what to do. The
// server's own messages stay as it sent them.
QString errorText(const std::exception &error, const AppLocalizations &l10n);

// The generic text.
QString genericErrorText();
