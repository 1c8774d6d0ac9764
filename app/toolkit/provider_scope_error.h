#pragma once

#include <QString>
#include <stdexcept>

// A mistake in the wiring of the provider scope: a type looked up that was never
// declared, declared twice, or looked up by an entry declared before it. These are
// programming errors; the message names the types involved.
class ProviderScopeError : public std::logic_error
{
public:
    explicit ProviderScopeError(const QString &message);
};
