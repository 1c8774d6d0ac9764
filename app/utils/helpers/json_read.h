#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

// A value of the wrong kind where a record, a list or a list element is required.
// keyPath() names where it was found, from the outermost record read down:
// "merchant", "items[2]", "items[2].fabric_details". The read of every record on
// that path fails; callers never get a half-read record.
class JsonReadError : public std::runtime_error
{
public:
    JsonReadError(const QString &keyPath, const QString &expected);

    const QString &keyPath() const { return _keyPath; }
    const QString &expected() const { return _expected; }

    // The same failure seen from the record that holds `parentKey` ("items[2]" or
    // "merchant"): the parent's key goes in front of the path.
    JsonReadError nestedIn(const QString &parentKey) const;

private:
    QString _keyPath;
    QString _expected;
};

// The reading forms of every server record, in one place. A record's fromJson reads
// each field with one of these, by key. Shared rules:
//  - keys are matched exactly; "absent" below means the key is missing, and every form
//    treats a JSON null like an absent key;
//  - only record, list, money and the strict optional integer forms ever throw
//    (JsonReadError, naming the key path); every other form answers a value for any input.
//
// Quick reference (json is the record's object, key a C string literal):
//
//   form                        call                                       absent / null
//   --------------------------  -----------------------------------------  -------------------
//   text with a default         text(json, "currency", u"IQD"_s)             default ("" if none)
//   text or none                textOrNone(json, "coupon_code")            nullopt
//   integer                     integer(json, "quantity")                  0
//   money                       money(json, "price_minor")                 0
//   money that may be negative  signedMoney(json, "available_balance_minor")  0
//   optional money              optionalMoney(json, "fee_per_distance_minor") nullopt
//   integer, not 0              integerNotZero(json, "unit_count", 1)      default (also for 0)
//   optional integer            optionalInteger(json, "rating_count")      nullopt
//   strict optional integer     strictOptionalInteger(json, "count")       nullopt
//   whole number or none        wholeNumber(json, "review_rating")         nullopt
//   real                        real(json, "rating_avg")                   0.0
//   number (real or none)       number(json, "rating_avg")                 nullopt
//   flag                        flag(json, "is_featured")                  false
//   flag unless false           flagUnlessFalse(json, "can_add_product")   true
//   media                       media(json, "cover_image")                 ""
//   record or none              recordOrNone<T>(json, "category")          nullopt
//   record                      record<T>(json, "merchant")                T::fromJson({})
//   record, shared (repeated)   sharedRecord<T>(json, "merchant")          T::fromJson({})
//   object                      object(json, "payload")                    {}
//   list                        list<T>(json, "items")                     {}
//   list or empty               listOrEmpty<T>(json, "currency_totals")    {}
//   date                        date(json, "placed_at")                    nullopt
//   date or now                 dateOrNow(json, "created_at")              current local time
//   date or epoch               dateOrEpoch(json, "created_at")            1970-01-01T00:00Z, local
//   else-key                    text(json, elseKey(json, "a", "b"))        -
//   member path                 textOrNone(object(json, "p"), "member")    (see object)
//   envelope                    envelopeData(answer)                       {}
//
// T is any record type with `static T fromJson(const QJsonObject &)`.
class JsonRead
{
public:
    JsonRead() = delete;

    // Text form of any JSON value: a text unchanged; true/false as "true"/"false";
    // an integer without ".0" (12.0 gives "12"); any other number in its shortest
    // round-trip form (2.5, 1e+300); an object or array as compact JSON; null and
    // absent give "".
    static QString textForm(const QJsonValue &value);

    // Text: the text form of a present, non-null value of any kind (42 gives "42",
    // true gives "true"); absent or null gives `defaultValue`.
    static QString text(const QJsonObject &json, const char *key, const QString &defaultValue = {});

    // Text or none: as text, but absent or null gives nullopt.
    static std::optional<QString> textOrNone(const QJsonObject &json, const char *key);

    // Integer: tolerant reading as JsonHelpers::toInt does it. A number is truncated toward
    // zero, a text holding an integer or a decimal number is parsed (and truncated);
    // anything else (letters, flags, lists, objects), absent and null give 0, and so do
    // values beyond the 64-bit range.
    static qint64 integer(const QJsonObject &json, const char *key);

    // Money: a whole number of minor units, as a JSON number or a text holding one
    // ("1500", "1500.0"); absent or null gives 0. Anything else is a broken answer, never
    // an amount of 0: a fraction, NaN or an infinity, a text of anything but a number, a
    // flag, a list, an object, an amount past kLargestAmount, or one below zero throws
    // JsonReadError naming the key, and the record is refused.
    static qint64 money(const QJsonObject &json, const char *key);
    // Money that may be below zero: a balance that a charge-back or a correction took under
    // nothing. As money otherwise.
    static qint64 signedMoney(const QJsonObject &json, const char *key);
    // Money or none: absent or null gives nullopt; otherwise as money.
    static std::optional<qint64> optionalMoney(const QJsonObject &json, const char *key);
    // The largest amount taken either side of zero: a thousand trillion minor units, past
    // any marketplace's figures, so that sums of thousands of amounts stay exact in 64 bits
    // and every amount is exact in a JSON number.
    static constexpr qint64 kLargestAmount = 1'000'000'000'000'000;

    // Integer, not 0: as integer, but a result of 0 (also from absent or unreadable)
    // becomes `defaultValue`. Negative results stand.
    static qint64 integerNotZero(const QJsonObject &json, const char *key, qint64 defaultValue);

    // Optional integer: nullopt when absent or null; otherwise read as integer (so an
    // unreadable value gives 0, never nullopt).
    static std::optional<qint64> optionalInteger(const QJsonObject &json, const char *key);

    // Strict optional integer: nullopt when absent or null; a JSON number truncated
    // toward zero; any other kind (a text, even of digits; a flag; a list; an object)
    // throws JsonReadError naming the key.
    static std::optional<qint64> strictOptionalInteger(const QJsonObject &json, const char *key);

    // Whole number or none: a number, or a text holding one, truncated toward zero;
    // absent, null and unreadable give nullopt (4.7 gives 4, "5" gives 5).
    static std::optional<qint64> wholeNumber(const QJsonObject &json, const char *key);

    // Real: tolerant reading as JsonHelpers::toDouble does it (a number, or a text
    // holding a number); anything else, absent and null give 0.0.
    static double real(const QJsonObject &json, const char *key);

    // Number: as real, but absent, null and unreadable give nullopt.
    static std::optional<double> number(const QJsonObject &json, const char *key);

    // Flag: true only for the JSON literal true. The text "true" and the number 1 are false.
    static bool flag(const QJsonObject &json, const char *key);

    // Flag unless false: false only for the JSON literal false. Absent, null, the text
    // "false" and 0 are true.
    static bool flagUnlessFalse(const QJsonObject &json, const char *key);

    // Media: read as text (default ""), then resolved to an absolute address on the
    // backend's origin of the run (AppConfig::resolveMediaUrl): "" stays "", an address
    // with a scheme stands, a path (with or without its leading "/") is put on the
    // origin. Surrounding blanks are trimmed.
    static QString media(const QJsonObject &json, const char *key);
    static QString resolveMedia(const QString &text);

    // Object: a JSON object is returned as it stands (members unread); absent or null
    // gives {}; any other kind throws JsonReadError naming the key.
    static QJsonObject object(const QJsonObject &json, const char *key);

    // Record or none: a JSON object is read by T::fromJson; any other value (absent,
    // null, text, number, list) gives nullopt and never fails. A failure inside the
    // nested object (a wrong kind deeper down) still fails, its path prefixed by key.
    template<class T> static std::optional<T> recordOrNone(const QJsonObject &json, const char *key);

    // Record: a JSON object is read by T::fromJson; absent or null reads T from {}, so
    // every field takes its default; any other kind throws JsonReadError naming the key.
    template<class T> static T record(const QJsonObject &json, const char *key);

    // Shared record: as record, for a nested record that the objects of one answer repeat
    // (the store of every product of a page). A JSON object equal to one read recently
    // (same "id", same members) gives a copy of that record, whose texts share their
    // storage, instead of reading it again. Only for records without "date or now"
    // fields, which would otherwise repeat an earlier reading time.
    template<class T> static T sharedRecord(const QJsonObject &json, const char *key);

    // List of T: absent or null gives {}; a JSON array gives one T per element in order,
    // each element read by T::fromJson. A value that is not an array throws (path "key"),
    // and so does an element that is not an object (path "key[i]").
    template<class T> static QList<T> list(const QJsonObject &json, const char *key);

    // List of T or empty: a JSON array is read as by list (each element must still be an
    // object, else it throws); any other value, absent and null give {}.
    template<class T> static QList<T> listOrEmpty(const QJsonObject &json, const char *key);

    // Date: the text form parsed as an ISO 8601 calendar date with an optional time of
    // day ("2024-03-05", "2024-03-05T10:20", "2024-03-05T10:20:30.123456+03:00",
    // "...Z"; a space may stand for "T"; fractions are kept to the millisecond). With a
    // "Z" or an offset the result is that instant in UTC (Qt::UTC); without, it is local
    // time. "" and anything that is not such a date (no trimming) give nullopt.
    static std::optional<QDateTime> date(const QJsonObject &json, const char *key);
    static std::optional<QDateTime> parseDate(const QString &text);

    // Date or now: as date, but nullopt becomes the current local time.
    static QDateTime dateOrNow(const QJsonObject &json, const char *key);

    // Date or epoch: as date, but nullopt becomes the instant 0 of the Unix epoch, held
    // as local time.
    static QDateTime dateOrEpoch(const QJsonObject &json, const char *key);

    // Else-key: `first` when json holds a non-null value under it, else `second`. Use it
    // as the key of any form: integer(json, elseKey(json, "driver_fee_minor",
    // "delivery_fee_minor")). The second key is read only when the first is absent or
    // null, so a first key holding "" or 0 wins.
    static const char *elseKey(const QJsonObject &json, const char *first, const char *second);

    // Member path ("profile"."status"): read the parent with object() (absent or null
    // gives {}, a non-object throws naming the parent key) and then the member with any
    // form: text(JsonRead::object(json, "profile"), "status", u"available"_s).

    // Envelope: the "data" object of a whole answer object, by the object rule (absent or
    // null gives {}; any other kind throws naming "data").
    static QJsonObject envelopeData(const QJsonObject &envelope);

    // The language rule for texts sent in three languages. Codes "ku" and "ckb" pick the
    // Kurdish text when not empty; "en" picks the English text when not empty; then, and
    // for every other code ("ar" among them), the first non-empty of Arabic, English,
    // Kurdish; "" when all three are empty. No trimming: " " counts as non-empty.
    static QString pickLanguage(const QString &languageCode, const QString &ar, const QString &ku,
                                const QString &en);

private:
    template<class T> struct _SharedEntry
    {
        QJsonObject object;
        T record;
    };
    static int _mediaGeneration();
    template<class T> static T _readNested(const QJsonObject &object, const char *key);
    [[noreturn]] static void _fail(const char *key, const char *expected);
    static qint64 _money(const QJsonObject &json, const char *key, bool mayBeNegative);
    [[noreturn]] static void _failElement(const char *key, qsizetype index);
    template<class T> static QList<T> _readArray(const QJsonArray &array, const char *key);
};

template<class T> T JsonRead::_readNested(const QJsonObject &object, const char *key)
{
    try {
        return T::fromJson(object);
    } catch (const JsonReadError &error) {
        throw error.nestedIn(QString::fromLatin1(key));
    }
}

template<class T> std::optional<T> JsonRead::recordOrNone(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (!value.isObject())
        return std::nullopt;
    return _readNested<T>(value.toObject(), key);
}

template<class T> T JsonRead::record(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull())
        return T::fromJson(QJsonObject());
    if (!value.isObject())
        _fail(key, "an object");
    return _readNested<T>(value.toObject(), key);
}

template<class T> T JsonRead::sharedRecord(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (!value.isObject())
        return record<T>(json, key);
    const QJsonObject object = value.toObject();
    const QString id = text(object, "id");
    if (id.isEmpty())
        return _readNested<T>(object, key);

    // Bounded and per thread; dropped whenever media addresses would resolve differently.
    thread_local QHash<QString, _SharedEntry<T>> cache;
    thread_local int generation = _mediaGeneration();
    if (generation != _mediaGeneration() || cache.size() >= 512) {
        cache.clear();
        generation = _mediaGeneration();
    }
    const auto found = cache.constFind(id);
    if (found != cache.constEnd() && found->object == object)
        return found->record;
    T read = _readNested<T>(object, key);
    cache.insert(id, { object, read });
    return read;
}

template<class T> QList<T> JsonRead::list(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        _fail(key, "a list");
    return _readArray<T>(value.toArray(), key);
}

template<class T> QList<T> JsonRead::listOrEmpty(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (!value.isArray())
        return {};
    return _readArray<T>(value.toArray(), key);
}

template<class T> QList<T> JsonRead::_readArray(const QJsonArray &array, const char *key)
{
    QList<T> result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject())
            _failElement(key, i);
        try {
            result.append(T::fromJson(element.toObject()));
        } catch (const JsonReadError &error) {
            throw error.nestedIn(QStringLiteral("%1[%2]").arg(QLatin1StringView(key)).arg(i));
        }
    }
    return result;
}
