#pragma once

#include "utils/helpers/json_read.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// Reads every element of a list answer (ApiClient::getList) by a record's reader, in
// the server's order. An element that is not an object, or a wrong kind inside one,
// fails the whole read with JsonReadError naming "[i]" (or "<keyPath>[i]").
//
//     co_return readEach<OrderModel>(co_await _client.getList(QStringLiteral("orders/")));
template<class T> QList<T> readEach(const QJsonArray &list, const QString &keyPath = {})
{
    QList<T> result;
    result.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString elementPath = QStringLiteral("%1[%2]").arg(keyPath).arg(i);
        if (!list.at(i).isObject())
            throw JsonReadError(elementPath, QStringLiteral("an object"));
        try {
            result.append(T::fromJson(list.at(i).toObject()));
        } catch (const JsonReadError &error) {
            throw error.nestedIn(elementPath);
        }
    }
    return result;
}

// readEach of a list whose elements sit at its top, as a plain function of the list.
template<class T> QList<T> readEachOf(const QJsonArray &list)
{
    return readEach<T>(list);
}
