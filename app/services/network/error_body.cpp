#include "services/network/error_body.h"

#include <QJsonDocument>
#include <QLocale>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The text form of a value: a text unchanged, an integer without ".0", any other
// number in its shortest round-trip form, true/false, null as "null", an object or
// array as compact JSON.
QString textForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return fromUtf8(value.get_ref<const std::string &>());
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case Json::value_t::boolean:
        return value.get<bool>() ? u"true"_s : u"false"_s;
    case Json::value_t::null:
        return u"null"_s;
    default:
        return fromUtf8(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

// A member read "as text": none when absent or null.
std::optional<QString> textMember(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return textForm(*it);
}

FieldErrors extractFieldErrors(const Json &body)
{
    FieldErrors errors;

    // A list of {"field", "message"} objects.
    const auto list = body.find("errors");
    if (list != body.end() && list->is_array()) {
        for (const Json &element : *list) {
            if (element.is_object()) {
                const std::optional<QString> message = textMember(element, "message");
                if (!message || message->isEmpty())
                    continue;
                const std::optional<QString> field = textMember(element, "field");
                errors.append(field.value_or(u"detail"_s), *message);
            } else if (!element.is_null()) {
                errors.append(u"detail"_s, textForm(element));
            }
        }
    }
    if (!errors.isEmpty())
        return errors;

    // Otherwise the body's own entries ({"email": ["..."], "detail": "..."}).
    for (const auto &[key, value] : body.items()) {
        if (key == "message" || key == "meta" || key == "success" || key == "data")
            continue;
        if (value.is_array() && !value.empty()) {
            QStringList messages;
            for (const Json &element : value)
                messages.append(textForm(element));
            errors.set(fromUtf8(key), messages);
        } else if (value.is_string() && !value.get_ref<const std::string &>().empty()) {
            errors.set(fromUtf8(key), QStringList { textForm(value) });
        }
    }

    // Then the entries of a "data" object.
    const auto data = body.find("data");
    if (data != body.end() && data->is_object()) {
        for (const auto &[key, value] : data->items()) {
            if (value.is_array() && !value.empty()) {
                for (const Json &element : value)
                    errors.append(fromUtf8(key), textForm(element));
            } else if (value.is_string() && !value.get_ref<const std::string &>().empty()) {
                errors.append(fromUtf8(key), textForm(value));
            }
        }
    }
    return errors;
}

QString extractErrorMessage(const Json &body, const FieldErrors &fieldErrors)
{
    const std::optional<QString> message = textMember(body, "message");
    if (message && !message->isEmpty() && *message != QLatin1String("Request failed"))
        return *message;
    return fieldErrors.firstMessage().value_or(u"Request failed"_s);
}

} // namespace

std::optional<ErrorBody> ErrorBody::parse(const QByteArray &body)
{
    // Qt's parser goes first: it refuses nesting deep enough to exhaust the stack when
    // the parsed value is later printed, and most bodies that are not objects stop here.
    if (!QJsonDocument::fromJson(body).isObject())
        return std::nullopt;
    const Json json = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    ErrorBody result;
    result.fieldErrors = extractFieldErrors(json);
    result.message = extractErrorMessage(json, result.fieldErrors);
    return result;
}
