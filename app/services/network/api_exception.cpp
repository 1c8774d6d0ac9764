#include "services/network/api_exception.h"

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
    return ApiException(QStringLiteral("Unexpected list response format"))
        .withTextKey(QStringLiteral("something_went_wrong"));
}

ApiException ApiException::unexpectedMap()
{
    return ApiException(QStringLiteral("Unexpected map response format"))
        .withTextKey(QStringLiteral("something_went_wrong"));
}

ApiException ApiException::unexpectedPaginated()
{
    return ApiException(QStringLiteral("Unexpected paginated response format"))
        .withTextKey(QStringLiteral("something_went_wrong"));
}

ApiException ApiException::unexpectedEnvelope()
{
    return ApiException(QStringLiteral("Unexpected response envelope format"))
        .withTextKey(QStringLiteral("something_went_wrong"));
}
