#pragma once

#include "services/network/field_errors.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// The failure of a request made through ApiClient's request operations: what the
// server or the network said. Screens show message(); callers tell failures apart by
// statusCode() (404, 405, 429, 501 ...), isUnauthorized() and isNetworkError().
class ApiException : public std::exception
{
public:
    // statusCode: none when no answer came. isUnauthorized() follows from a status of 401.
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt,
                          bool isNetworkError = false, FieldErrors fieldErrors = {});

    const QString &message() const { return _message; }
    std::optional<int> statusCode() const { return _statusCode; }
    bool isNetworkError() const { return _isNetworkError; }
    bool isUnauthorized() const { return _statusCode == 401; }
    const FieldErrors &fieldErrors() const { return _fieldErrors; }

    // The text form is the message, with nothing added.
    QString toString() const { return _message; }

    // The translation key of the text a user is shown in place of a message that is
    // technical (an address, a format) or written for developers; empty when the
    // message itself is for the user (the server's own words).
    const QString &textKey() const { return _textKey; }
    ApiException withTextKey(QString key) const
    {
        ApiException copy(*this);
        copy._textKey = std::move(key);
        return copy;
    }
    const char *what() const noexcept override { return _utf8.constData(); }

    // Fixed failures of answers of the wrong shape.
    static ApiException unexpectedList();
    static ApiException unexpectedMap();
    static ApiException unexpectedPaginated();
    static ApiException unexpectedEnvelope();

private:
    QString _message;
    std::optional<int> _statusCode;
    bool _isNetworkError = false;
    FieldErrors _fieldErrors;
    QString _textKey;
    QByteArray _utf8;
};
