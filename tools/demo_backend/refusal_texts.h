#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// The backend's refusals in the language a request asks for ("ar", "ckb"; its
// Accept-Language header, as the app sends it): a real Iraqi backend answers a user in
// the user's language. A text without a translation stays English.
QString refusalIn(const QString &english, const QString &language);

// A JSON error body ("message", "detail", each "errors" entry's "message") with its
// texts in `language`; any other body comes back as it is.
QByteArray refusalBodyIn(const QByteArray &body, const QString &language);

} // namespace demo
