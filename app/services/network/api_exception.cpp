/*
 * Builds the failures of requests, including four fixed ones for answers of the wrong shape; these
 * keep a technical message for what() and share one translation key for the user.
 */
#include "services/network/api_exception.h"

using namespace Qt::StringLiterals;

// _utf8 is converted from the member, not from the moved-from parameter, so _message must stay
// declared before it.
ApiException::ApiException(QString message, std::optional<int> statusCode, bool isNetworkError,
                           FieldErrors fieldErrors)
    : _message(std::move(message))
    , _statusCode(statusCode)
    , _isNetworkError(isNetworkError)
    , _fieldErrors(std::move(fieldErrors))
    , _utf8(_message.toUtf8())
{ }

ApiException ApiException::unexpectedList()
{
    return ApiException(u"Unexpected list response format"_s).withTextKey(u"something_went_wrong"_s);
}

ApiException ApiException::unexpectedMap()
{
    return ApiException(u"Unexpected map response format"_s).withTextKey(u"something_went_wrong"_s);
}

ApiException ApiException::unexpectedPaginated()
{
    return ApiException(u"Unexpected paginated response format"_s).withTextKey(u"something_went_wrong"_s);
}

ApiException ApiException::unexpectedEnvelope()
{
    return ApiException(u"Unexpected response envelope format"_s).withTextKey(u"something_went_wrong"_s);
}
