#include "services/network/http_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cctype>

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
    // Read in place: a large answer is not copied once more to trim it.
    qsizetype first = 0;
    qsizetype end = body.size();
    while (first < end && std::isspace(static_cast<unsigned char>(body.at(first))))
        ++first;
    while (end > first && std::isspace(static_cast<unsigned char>(body.at(end - 1))))
        --end;
    if (first == end)
        return QJsonValue(QJsonValue::Null);
    // Objects and arrays are read whatever the content type says; a bare JSON text,
    // number or boolean only when the server calls the body JSON.
    const char opening = body.at(first);
    if (opening == '{' || opening == '[') {
        // The parser skips the blanks around the value itself.
        const QJsonDocument document = QJsonDocument::fromJson(body);
        if (document.isObject())
            return document.object();
        if (document.isArray())
            return document.array();
    } else if (contentType.toLower().contains("json")) {
        const QByteArrayView value(body.constData() + first, end - first);
        const QJsonDocument wrapped = QJsonDocument::fromJson('[' + value.toByteArray() + ']');
        if (wrapped.isArray() && wrapped.array().size() == 1)
            return wrapped.array().first();
    }
    return QString::fromUtf8(body);
}
