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
    QByteArray _utf8;
};
