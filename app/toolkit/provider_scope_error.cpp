/*
 * Passes the message to std::logic_error as UTF-8, for what() to return.
 */
#include "toolkit/provider_scope_error.h"

ProviderScopeError::ProviderScopeError(const QString &message)
    : std::logic_error(message.toStdString())
{ }
