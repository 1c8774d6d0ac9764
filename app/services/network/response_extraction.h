#pragma once

#include "services/network/api_list_result.h"

#include <QByteArray>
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

// An answer's bytes with the records of its list past the first `most` left out before
// anything is decoded, so that an answer of millions of tiny records costs no more than
// the records read from it. The list is where extractList and extractPage look (the body,
// "data", "data"."results"); the rest of the answer ("meta") stays as it was.
struct BoundedAnswer
{
    QByteArray body;
    // How many records the list held; -1 when the body came back as it was given.
    qsizetype listed = -1;
};
// The body comes back whole (listed -1) when it is not well-formed JSON, so that the
// decoder reads it and says what is wrong as before, and when its list cannot be told
// apart without decoding (a key written with escapes, or given twice).
BoundedAnswer boundList(QByteArray body, qsizetype most);

} // namespace responseextraction
