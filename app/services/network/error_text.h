#pragma once

#include <QString>
#include <exception>

// The text a screen shows for a failure, in the application's current language: the
// server's own message of an ApiException, or the translated text that stands for a
// technical one (an unreachable server, an answer of the wrong shape); for a transport
// failure that the server could not be reached or could not answer; otherwise a
// generic text (other failures may carry details that mean nothing to the user). The
// technical account stays in the exception's what() for the log.
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

// The generic text.
QString genericErrorText();
