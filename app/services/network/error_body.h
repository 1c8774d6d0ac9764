#pragma once

#include "services/network/field_errors.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What a failed request's JSON error body says: the message to show and the messages
// per field. QJsonObject sorts its keys, but the first field error in the server's
// order becomes the message, so the body is read here, once, with
// nlohmann::ordered_json.
struct ErrorBody
{
    QString message;
    FieldErrors fieldErrors;

    // None when the bytes are not a JSON object.
    static std::optional<ErrorBody> parse(const QByteArray &body);
};
