/*
 * Collects key and value pairs in a list and renders them as a JSON object, query parameters or
 * form fields. The conditional setters all store through always, so its replacement rule keeps
 * keys unique in every output.
 */
#include "apis/support/json_body.h"

#include "services/network/multipart_form.h"
#include "utils/helpers/json_read.h"

JsonBody &JsonBody::always(const char *key, const QJsonValue &value)
{
    const QString name = QString::fromUtf8(key);
    // Setting a to 1, b to 2 and then a to 3 leaves a = 3 followed by b = 2.
    for (auto &entry : _entries) {
        if (entry.first == name) {
            entry.second = value;
            return *this;
        }
    }
    _entries.append({ name, value });
    return *this;
}

// An empty text is skipped, not erased: after always("notes", "x"), an empty text for "notes"
// leaves "x" in place.
JsonBody &JsonBody::whenNotEmpty(const char *key, const QString &text)
{
    if (!text.isEmpty())
        always(key, text);
    return *this;
}

JsonBody &JsonBody::whenNotEmpty(const char *key, const std::optional<QString> &text)
{
    if (text)
        whenNotEmpty(key, *text);
    return *this;
}

JsonBody &JsonBody::whenNotEmpty(const char *key, const QJsonArray &list)
{
    if (!list.isEmpty())
        always(key, list);
    return *this;
}

JsonBody &JsonBody::whenNotEmpty(const char *key, const QJsonObject &object)
{
    if (!object.isEmpty())
        always(key, object);
    return *this;
}

// Unlike whenNotEmpty, an empty text here overwrites an earlier value of the same key with null.
JsonBody &JsonBody::nullWhenEmpty(const char *key, const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return always(key, *text);
    return always(key, QJsonValue(QJsonValue::Null));
}

// An entry holding null counts as present, although queryParameters and addTo leave it out.
bool JsonBody::contains(const QString &key) const
{
    for (const auto &entry : _entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

QStringList JsonBody::keys() const
{
    QStringList result;
    for (const auto &entry : _entries)
        result.append(entry.first);
    return result;
}

QJsonObject JsonBody::object() const
{
    QJsonObject result;
    // Null entries are kept here, which lets a request send an explicit null.
    for (const auto &entry : _entries)
        result.insert(entry.first, entry.second);
    return result;
}

QVariantMap JsonBody::queryParameters() const
{
    QVariantMap result;
    for (const auto &entry : _entries) {
        if (!entry.second.isNull() && !entry.second.isUndefined())
            result.insert(entry.first, entry.second.toVariant());
    }
    return result;
}

void JsonBody::addTo(MultipartForm &form) const
{
    for (const auto &entry : _entries) {
        if (!entry.second.isNull() && !entry.second.isUndefined())
            form.addField(entry.first, JsonRead::textForm(entry.second));
    }
}
