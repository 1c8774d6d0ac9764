#pragma once

#include "services/network/multipart_form.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <optional>

// Named flags a request carries besides its headers.
struct RequestFlags
{
    // The request step adds no "Authorization" header (sign-in, public content).
    bool skipAuth = false;
    // A 401 answer is never refreshed.
    bool skipRefresh = false;
    // Set on the repeat after a refresh: a 401 answer to it is never refreshed again.
    bool retriedWithRefresh = false;
    // A successful answer keeps its body undecoded (`data` stays undefined) for the caller
    // to read elsewhere: a long list is read off the UI thread. A failure is decoded as ever.
    bool bodyLeftUndecoded = false;
};

// One request on HttpClient: a method, a path relative to the API base address
// ("orders/", "auth/me/"), query parameters, extra headers, and a JSON body or a
// multipart form.
struct HttpRequest
{
    QByteArray method = "GET";
    QString path;
    // Each value is sent as text (booleans as "true"/"false"); a list repeats its key;
    // a null value is left out. Keys and values are percent-encoded.
    QVariantMap queryParameters;
    QList<QPair<QByteArray, QByteArray>> headers;
    // JSON bytes, sent with "Content-Type: application/json"; none sends no body.
    std::optional<QByteArray> body;
    // A multipart body, built afresh for every send; takes the place of `body`.
    std::optional<MultipartForm> multipart;
    RequestFlags flags;

    // Replaces every header of that name (compared without case).
    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);
    // Empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};
