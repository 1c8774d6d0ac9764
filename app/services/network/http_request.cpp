/*
 * Edits and searches a request's header list, comparing names without case.
 */
#include "services/network/http_request.h"

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Removing first leaves a single entry: setting "accept" over "Accept" keeps only the new one,
    // at the end.
    removeHeader(name);
    headers.append({ name, value });
}

void HttpRequest::removeHeader(const QByteArray &name)
{
    headers.removeIf([&name](const QPair<QByteArray, QByteArray> &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        // The first match wins; an empty value looks like an absent header, which hasHeader()
        // tells apart.
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

bool HttpRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
