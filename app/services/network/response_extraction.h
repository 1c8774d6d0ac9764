#pragma once

#include "services/network/api_list_result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// How ApiClient turns a decoded answer into the shape a request operation promises.
// An answer of the wrong shape raises the operation's fixed ApiException.
namespace responseextraction {

// An array; "data" when it is an array; "data"."results" when that is an array.
QJsonArray extractList(const QJsonValue &body);
// The object's "data" when that is an object, else the whole object.
QJsonObject extractMap(const QJsonValue &body);
// The whole object.
QJsonObject extractEnvelopeMap(const QJsonValue &body);
// A page: an array (no next page), or an object whose "data" holds the entries
// (directly as an array, or in "results") and whose "meta"."next" links the next page.
// A "meta" or "results" of another kind, or an entry that is not an object, throws
// JsonReadError; any other body raises the paginated ApiException.
ApiListResult<QJsonObject> extractPage(const QJsonValue &body);

} // namespace responseextraction
