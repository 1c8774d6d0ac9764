/*
 * Brackets one provider operation: the constructors raise the caller's flag, finish() lowers it
 * once, and fail() stores a failure's text, rethrows it, or does both or neither, by the given
 * rule.
 */
#include "providers/base/provider_frame.h"

#include "services/network/error_text.h"
#include "utils/helpers/change_notifier.h"

#include <exception>

ProviderFrame::ProviderFrame(BusyFlag &flag)
    : _flag(flag)
{
    _flag.set(true);
}

ProviderFrame::ProviderFrame(BusyFlag &flag, std::optional<QString> &errorMessage, ErrorClearing clearing)
    : _flag(flag)
    , _errorMessage(&errorMessage)
{
    if (clearing == ErrorClearing::withStart)
        errorMessage.reset();
    _flag.set(true);
    if (clearing == ErrorClearing::afterStart)
        errorMessage.reset();
}

ProviderFrame::~ProviderFrame()
{
    finish();
}

void ProviderFrame::finish()
{
    if (_done)
        return;
    // Set before the flag is lowered, so a listener that reaches finish() again during the
    // notification returns at once.
    _done = true;
    // When set() returns false, a marked change is announced directly, so state written by an
    // overlapping operation still reaches the listeners.
    if (!_flag.set(false) && _changed)
        _flag.holder().notifyListeners();
}

bool ProviderFrame::records(OnFailure rule) const
{
    return _errorMessage && (rule == OnFailure::record || rule == OnFailure::recordAndPass);
}

void ProviderFrame::fail(OnFailure rule)
{
    const std::exception_ptr failure = std::current_exception();
    fail(rule, failure, records(rule) ? errorText(failure) : QString());
}

void ProviderFrame::fail(OnFailure rule, const std::exception_ptr &failure, const QString &text)
{
    if (records(rule))
        *_errorMessage = text;
    if (rule == OnFailure::pass || rule == OnFailure::recordAndPass)
        std::rethrow_exception(failure);
}
