#pragma once

#include "services/network/http_response.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <exception>
#include <optional>

// The failure of a request on HttpClient: no answer, a time-out, or an answer whose
// status is not 2xx. It carries the kind of failure, the request (method and address)
// and the answer when there was one. Its text form names the kind, the status, the
// method and the address without query; never a header, a token or a body.
class HttpError : public std::exception
{
public:
    enum class Kind {
        connectionError, // no route, host not found, TLS failure, a proxy's failure
        connectionRefused, // the server's host refused or closed the connection unanswered
        connectionTimeout, // no connection within the time-out
        sendTimeout, // the request was not sent within the time-out
        receiveTimeout, // no answer within the time-out after sending
        badResponse, // an answer with a status outside 2xx
        answerTooLarge, // an answer body over the transport's limit, left unread
        cancelled,
        unknown, // anything else, e.g. an upload file that cannot be read
    };

    // `reason` replaces the kind's own wording in the text form (for `unknown`).
    HttpError(Kind kind, QByteArray method, QUrl url, std::optional<HttpResponse> response = std::nullopt,
              const QString &reason = {});

    Kind kind() const { return _kind; }
    const QByteArray &method() const { return _method; }
    // The full address, query included.
    const QUrl &url() const { return _url; }
    const std::optional<HttpResponse> &response() const { return _response; }
    std::optional<int> statusCode() const;

    // A failure for want of a connection: a connection error, a refused connection or a
    // time-out, or any failure without an answer but an answer too large to read (the
    // server did answer).
    bool isConnectivityFailure() const;

    QString toString() const { return _text; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    Kind _kind;
    QByteArray _method;
    QUrl _url;
    std::optional<HttpResponse> _response;
    QString _text;
    QByteArray _utf8;
};
