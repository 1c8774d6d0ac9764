#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QUrl>

// An answer of the server: its status, its headers, its body as sent and the body
// decoded: a JSON object, array, text, number or boolean when it is JSON, otherwise
// the body as text; null when the body is empty.
struct HttpResponse
{
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QJsonValue data;
    QUrl url;

    // Empty when absent; names compared without case.
    QByteArray header(const QByteArray &name) const;

    // The decoding rule above, for a body and its Content-Type.
    static QJsonValue decode(const QByteArray &body, const QByteArray &contentType);
};
