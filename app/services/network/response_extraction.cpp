#include "services/network/response_extraction.h"

#include "services/network/api_exception.h"
#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

namespace responseextraction {

QJsonArray extractList(const QJsonValue &body)
{
    if (body.isArray())
        return body.toArray();
    if (body.isObject()) {
        const QJsonValue data = body.toObject().value(QLatin1String("data"));
        if (data.isArray())
            return data.toArray();
        if (data.isObject()) {
            const QJsonValue results = data.toObject().value(QLatin1String("results"));
            if (results.isArray())
                return results.toArray();
        }
    }
    throw ApiException::unexpectedList();
}

QJsonObject extractMap(const QJsonValue &body)
{
    if (!body.isObject())
        throw ApiException::unexpectedMap();
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QLatin1String("data"));
    return data.isObject() ? data.toObject() : object;
}

QJsonObject extractEnvelopeMap(const QJsonValue &body)
{
    if (!body.isObject())
        throw ApiException::unexpectedEnvelope();
    return body.toObject();
}

namespace {

QList<QJsonObject> entriesOf(const QJsonArray &array, const QString &keyPath)
{
    QList<QJsonObject> entries;
    entries.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue entry = array.at(i);
        if (!entry.isObject())
            throw JsonReadError(u"%1[%2]"_s.arg(keyPath).arg(i), u"an object"_s);
        entries.append(entry.toObject());
    }
    return entries;
}

} // namespace

ApiListResult<QJsonObject> extractPage(const QJsonValue &body)
{
    if (body.isArray())
        return { entriesOf(body.toArray(), u"[]"_s), std::nullopt };
    if (!body.isObject())
        throw ApiException::unexpectedPaginated();

    const QJsonObject object = body.toObject();
    const QJsonValue meta = object.value(QLatin1String("meta"));
    if (!meta.isUndefined() && !meta.isNull() && !meta.isObject())
        throw JsonReadError(u"meta"_s, u"an object"_s);

    ApiListResult<QJsonObject> page;
    const QJsonValue data = object.value(QLatin1String("data"));
    if (data.isObject()) {
        const QJsonValue results = data.toObject().value(QLatin1String("results"));
        if (results.isArray())
            page.items = entriesOf(results.toArray(), u"data.results"_s);
        else if (!results.isUndefined() && !results.isNull())
            throw JsonReadError(u"data.results"_s, u"a list"_s);
    } else if (data.isArray()) {
        page.items = entriesOf(data.toArray(), u"data"_s);
    }

    const QJsonValue next = meta.toObject().value(QLatin1String("next"));
    if (!next.isUndefined() && !next.isNull())
        page.next = JsonRead::textForm(next);
    page.meta = meta.toObject();
    return page;
}

} // namespace responseextraction
