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
    _done = true;
    if (!_flag.set(false) && _changed)
        _flag.holder().notifyListeners();
}

void ProviderFrame::fail(OnFailure rule)
{
    if ((rule == OnFailure::record || rule == OnFailure::recordAndPass) && _errorMessage) {
        fail(rule, errorText(std::current_exception()));
        return;
    }
    if (rule == OnFailure::pass || rule == OnFailure::recordAndPass)
        throw;
}

void ProviderFrame::fail(OnFailure rule, const QString &text)
{
    if ((rule == OnFailure::record || rule == OnFailure::recordAndPass) && _errorMessage)
        *_errorMessage = text;
    if (rule == OnFailure::pass || rule == OnFailure::recordAndPass)
        throw;
}
