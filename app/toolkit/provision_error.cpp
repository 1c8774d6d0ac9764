/*
 * Hands the message, converted to UTF-8, to the std::logic_error base.
 */
#include "provision_error.h"

ProvisionError::ProvisionError(const QString &message)
    : std::logic_error(message.toStdString())
{ }
