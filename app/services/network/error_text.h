#pragma once

#include <QString>
#include <exception>

// The text a screen shows for a failure: an ApiException's message, an HttpError's
// text form, otherwise a generic text (other failures may carry details that mean
// nothing to the user).
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

// The generic text.
QString genericErrorText();
