#include "services/network/http_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QJsonValue HttpResponse::decode(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return QJsonValue(QJsonValue::Null);
    // Objects and arrays are read whatever the content type says; a bare JSON text,
    // number or boolean only when the server calls the body JSON.
    if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
        const QJsonDocument document = QJsonDocument::fromJson(trimmed);
        if (document.isObject())
            return document.object();
        if (document.isArray())
            return document.array();
    } else if (contentType.toLower().contains("json")) {
        const QJsonDocument wrapped = QJsonDocument::fromJson('[' + trimmed + ']');
        if (wrapped.isArray() && wrapped.array().size() == 1)
            return wrapped.array().first();
    }
    return QString::fromUtf8(body);
}
