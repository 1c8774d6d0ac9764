#pragma once

#include "services/network/http_response.h"
#include "utils/helpers/json_read.h"

#include <QJsonObject>
#include <QString>
#include <optional>

class HttpClient;
class MultipartForm;

// Local files attached to uploads (support tickets, the shopping assistant's photo).
namespace uploadfile {

// The name a local file is sent under: the last segment of its path, after the last
// "/" or "\". A path written the Windows way ("C:\Users\me\receipt.pdf") gives
// "receipt.pdf" on every platform, so no local folder leaves the machine.
QString fileNameOf(const QString &localPath);

// Reads the file now and adds it to the form as the part `name`, under fileNameOf() of
// its path. Throws std::runtime_error naming the file (without its folders) when it
// cannot be read.
void addTo(MultipartForm &form, const QString &name, const QString &localPath);

// As addTo(), but a file that cannot be read fails as the transport itself fails for
// the request (an HttpError naming `method` and the address of `path`), so callers of an
// upload meet one kind of failure.
void addForTransport(MultipartForm &form, const QString &name, const QString &localPath,
                     const HttpClient &client, const char *method, const QString &path);

// The record an upload's answer carries under "data": none when "data" is absent or
// null; an answer that is no object, or a wrong kind under "data", fails the read.
template<class Record> std::optional<Record> dataRecord(const HttpResponse &answer)
{
    if (!answer.data.isObject())
        throw JsonReadError(QString(), QStringLiteral("an object"));
    const QJsonObject body = answer.data.toObject();
    const QJsonObject data = JsonRead::object(body, "data");
    if (!body.value(QLatin1String("data")).isObject())
        return std::nullopt;
    try {
        return Record::fromJson(data);
    } catch (const JsonReadError &error) {
        throw error.nestedIn(QStringLiteral("data"));
    }
}

} // namespace uploadfile
