#pragma once

#include "services/network/api_exception.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <exception>
#include <optional>

class ApiClient;
class HttpError;

// The shopping assistant on the server: a question, typed or with a photo, answered with
// a text and suggested products. Sent straight on the authenticated transport; every
// failure is turned into an ApiException whose status tells the daily limit (429) and a
// lost session (401) from failures worth a retry.
class AiApi
{
public:
    // The largest photo sent (5 MB); one of exactly this size is accepted.
    static constexpr qint64 maxImageBytes = 5242880;

    explicit AiApi(ApiClient &client);

    // POST "ai/chat/": the trimmed message as JSON without a photo; with one, a multipart
    // form with "message" (only when not empty) and the file as "image". Refused before
    // sending: an empty message without a photo, a photo above maxImageBytes. A photo
    // whose size cannot be read fails with the file system's own error. The answer body,
    // which must be a JSON object, whole.
    QCoro::Task<QJsonObject> sendMessage(std::optional<QString> imagePath, QString message);

    // The ApiException a failure of the request becomes.
    static ApiException convertFailure(const std::exception_ptr &failure);

private:
    static ApiException _fromTransport(const HttpError &error);

    ApiClient &_client;
};
