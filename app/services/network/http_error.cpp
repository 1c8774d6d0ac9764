/*
 * Turns a failed exchange into an exception whose wording is settled at construction. The
 * constructor picks the reason, adds the method and the shortened address, and keeps the text both
 * as QString and as UTF-8. The kind and the optional answer later decide whether the failure
 * counts as one of connectivity.
 */
#include "services/network/http_error.h"

using namespace Qt::StringLiterals;

namespace {

QString describe(HttpError::Kind kind, const std::optional<int> &status)
{
    switch (kind) {
    case HttpError::Kind::connectionError:
        return u"Could not connect to the server"_s;
    case HttpError::Kind::connectionRefused:
        return u"The server refused or closed the connection"_s;
    case HttpError::Kind::connectionTimeout:
        return u"Connecting to the server timed out"_s;
    case HttpError::Kind::sendTimeout:
        return u"Sending the request timed out"_s;
    case HttpError::Kind::receiveTimeout:
        return u"Waiting for the answer timed out"_s;
    case HttpError::Kind::badResponse:
        return u"Request failed with HTTP %1"_s.arg(status.value_or(0));
    case HttpError::Kind::answerTooLarge:
        return u"The answer was too large"_s;
    case HttpError::Kind::cancelled:
        return u"The request was cancelled"_s;
    case HttpError::Kind::unknown:
        break;
    }
    return u"The request failed"_s;
}

} // namespace

HttpError::HttpError(Kind kind, QByteArray method, QUrl url, std::optional<HttpResponse> response,
                     const QString &reason)
    : _kind(kind)
    , _method(std::move(method))
    , _url(std::move(url))
    , _response(std::move(response))
{
    // The address without query, fragment or user information: the text may be shown
    // or logged.
    const QString address = _url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                .toString(QUrl::FullyEncoded);
    // The three-argument arg() fills the places in one pass, so a "%20" in the encoded address is
    // not taken for a placeholder. A badResponse with status 404 starts "Request failed with HTTP
    // 404 for GET".
    _text = u"%1 for %2 %3"_s.arg(reason.isEmpty() ? describe(_kind, statusCode()) : reason,
                                  QString::fromLatin1(_method), address);
    // what() returns a pointer into these bytes, so they must live as long as the error.
    _utf8 = _text.toUtf8();
}

std::optional<int> HttpError::statusCode() const
{
    if (!_response)
        return std::nullopt;
    return _response->statusCode;
}

bool HttpError::isConnectivityFailure() const
{
    switch (_kind) {
    case Kind::connectionError:
    case Kind::connectionRefused:
    case Kind::connectionTimeout:
    case Kind::sendTimeout:
    case Kind::receiveTimeout:
        return true;
    case Kind::answerTooLarge:
        return false;
    default:
        // Reached by badResponse, cancelled and unknown: a cancelled request without an answer
        // therefore counts as a connectivity failure.
        return !_response.has_value();
    }
}
