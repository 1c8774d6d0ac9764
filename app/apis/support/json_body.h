#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class MultipartForm;

// A request body built key by key by the rule each key follows. The entries keep the
// order of the calls (a multipart form and a query are built in that order; a
// QJsonObject sorts its keys, which JSON servers ignore). A key given twice keeps its
// first place and takes the later value.
//
//   rule                                  the key is sent
//   ------------------------------------  ----------------------------------------------
//   always(key, value)                    always, with the value (text, number, flag, list,
//                                         object, or QJsonValue() for null)
//   whenNotEmpty(key, text)               only when the text is not empty (no trimming:
//                                         " " is sent); also for a list or an object
//   whenNotEmpty(key, optional text)      only when given and not empty
//   whenGiven(key, optional value)        whenever given, also an empty text
//   nullWhenEmpty(key, optional text)     always: the text, or JSON null when none or empty
//
//     const QJsonObject body = JsonBody()
//                                  .always("address_id", addressId)
//                                  .whenNotEmpty("coupon_code", couponCode)
//                                  .always("notes", notes)
//                                  .object();
class JsonBody
{
public:
    JsonBody &always(const char *key, const QJsonValue &value);
    JsonBody &whenNotEmpty(const char *key, const QString &text);
    JsonBody &whenNotEmpty(const char *key, const std::optional<QString> &text);
    JsonBody &whenNotEmpty(const char *key, const QJsonArray &list);
    JsonBody &whenNotEmpty(const char *key, const QJsonObject &object);
    template<class T> JsonBody &whenGiven(const char *key, const std::optional<T> &value)
    {
        if (value)
            always(key, QJsonValue(*value));
        return *this;
    }
    JsonBody &nullWhenEmpty(const char *key, const std::optional<QString> &text);

    bool isEmpty() const { return _entries.isEmpty(); }
    bool contains(const QString &key) const;
    // The keys in the order of the calls.
    QStringList keys() const;

    // The JSON object of a request operation (postMap, patchMap ...).
    QJsonObject object() const;
    // Query parameters for ApiClient's GET operations: each value as its QVariant
    // (numbers stay numbers, flags are sent as "true"/"false"); null entries are left out.
    QVariantMap queryParameters() const;
    // The entries as form fields of a multipart upload, in order, each value in its text
    // form (JsonRead::textForm: 12 gives "12", true gives "true"); null entries are left
    // out, since a form has no null.
    void addTo(MultipartForm &form) const;

private:
    QList<QPair<QString, QJsonValue>> _entries;
};
