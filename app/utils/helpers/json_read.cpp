/*
 * Looks up fields of parsed server JSON by key and turns them into Qt and standard types, with one
 * rule per form for missing or ill-fitting values. Numbers go through JsonHelpers, and values of
 * other kinds become text through textForm. The date and media forms build on text(), so they take
 * whatever it takes. A refused value throws a JsonReadError that starts with the key alone and
 * gains its parents' keys through nestedIn() as it passes outwards.
 */
#include "utils/helpers/json_read.h"

#include "utils/config/app_config.h"
#include "utils/helpers/json_helpers.h"
#include "utils/helpers/kept_json.h"
#include "utils/helpers/shared_texts.h"

#include <QJsonDocument>
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// A path made only of unreserved characters, without empty or dot segments and without a
// scheme, resolves on the origin to the origin followed by the path, exactly as
// AppConfig::resolveMediaUrl gives it. Such paths are most of the media of a page, and
// joining them directly spares a URL parse per address.
bool isPlainMediaPath(const QString &text)
{
    // A leading "//" would name another host, and dot segments would be collapsed when a URL is
    // resolved, so both are left to the full resolver. The "/." test also catches a plain name
    // such as "/.cache", which only takes the slower route.
    if (text.startsWith(QLatin1Char('.')) || text.contains(QLatin1StringView("//"))
        || text.contains(QLatin1StringView("/.")))
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The colon is not in the set, which keeps out addresses with a scheme. Percent signs,
        // queries, blanks and non-ASCII letters go to the full resolver too.
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || u == u'/' || u == u'-' || u == u'_' || u == u'.' || u == u'~';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

JsonReadError::JsonReadError(const QString &keyPath, const QString &expected)
    : std::runtime_error(
        u"Unexpected JSON value at \"%1\": expected %2"_s.arg(keyPath, expected).toStdString())
    , _keyPath(keyPath)
    , _expected(expected)
{ }

JsonReadError JsonReadError::nestedIn(const QString &parentKey) const
{
    // An index follows its parent without a dot: "[2]" under "items" gives "items[2]", while
    // "name" under "items" gives "items.name".
    const QString path = _keyPath.startsWith(QLatin1Char('[')) ? parentKey + _keyPath
                                                               : parentKey + QLatin1Char('.') + _keyPath;
    return JsonReadError(path, _expected);
}

QString JsonRead::textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Integers the parser kept exact print from the integer itself, so 2^53 + 1
        // does not come out rounded.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.2e18)
            return QString::number(value.toInteger());
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

QString JsonRead::text(const QJsonObject &json, const char *key, const QString &defaultValue)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (value.isString())
        return SharedTexts::share(value.toString());
    // An empty text is a present value and has already been returned above, so "" from the server
    // does not become the default.
    if (isMissing(value))
        return defaultValue;
    return textForm(value);
}

std::optional<QString> JsonRead::textOrNone(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (isMissing(value))
        return std::nullopt;
    if (value.isString())
        return SharedTexts::share(value.toString());
    return textForm(value);
}

qint64 JsonRead::integer(const QJsonObject &json, const char *key)
{
    return JsonHelpers::toInt(json.value(QLatin1StringView(key)));
}

qint64 JsonRead::money(const QJsonObject &json, const char *key)
{
    return _money(json, key, false);
}

qint64 JsonRead::signedMoney(const QJsonObject &json, const char *key)
{
    return _money(json, key, true);
}

std::optional<qint64> JsonRead::optionalMoney(const QJsonObject &json, const char *key)
{
    // Settled here because _money() reads a missing amount as 0, and the caller could no longer
    // tell no amount from an amount of zero.
    if (isMissing(json.value(QLatin1StringView(key))))
        return std::nullopt;
    return money(json, key);
}

qint64 JsonRead::_money(const QJsonObject &json, const char *key, bool mayBeNegative)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (isMissing(value))
        return 0;
    // Stays empty for every value that is not a whole number, so that one check below refuses
    // those together with amounts out of range.
    std::optional<qint64> amount;
    if (value.isDouble() || value.isString()) {
        // A whole number the parser kept exact is read as it is; any other number only
        // when it is whole and finite (1500.0, "1500.0").
        const QVariant exact = value.isDouble() ? value.toVariant() : QVariant();
        bool wholeText = false;
        // "1500" is read here without passing through double. "1500.0" fails this parse, leaves
        // wholeText false and is tried as a double below.
        const qint64 fromText = value.isString() ? value.toString().trimmed().toLongLong(&wholeText) : 0;
        if (exact.typeId() == QMetaType::LongLong) {
            amount = exact.toLongLong();
        } else if (wholeText) {
            amount = fromText;
        } else if (const std::optional<double> number = JsonHelpers::toDouble(value); number
                   && std::isfinite(*number) && *number == std::trunc(*number)
                   && std::fabs(*number) <= double(kLargestAmount)) {
            // The bound is tested before this cast because converting a double beyond the 64-bit
            // range is undefined. 1e300 never gets here and is refused below as no amount.
            amount = qint64(*number);
        }
    }
    // Exact integers and whole texts arrive without a range check, so the limit is applied here:
    // 1000000000000000 passes and 1000000000000001 is refused. _fail() does not return, so amount
    // holds a value from here on.
    if (!amount || *amount > kLargestAmount || *amount < -kLargestAmount)
        _fail(key, "a whole amount of money");
    if (*amount < 0 && !mayBeNegative)
        _fail(key, "an amount of money not below zero");
    return *amount;
}

qint64 JsonRead::integerNotZero(const QJsonObject &json, const char *key, qint64 defaultValue)
{
    const qint64 result = integer(json, key);
    // The test is on the truncated result, so 0.4 gives the default as well.
    return result == 0 ? defaultValue : result;
}

std::optional<qint64> JsonRead::optionalInteger(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (isMissing(value))
        return std::nullopt;
    return JsonHelpers::toInt(value);
}

std::optional<qint64> JsonRead::strictOptionalInteger(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (isMissing(value))
        return std::nullopt;
    if (!value.isDouble())
        _fail(key, "a number");
    return JsonHelpers::toInt(value);
}

std::optional<qint64> JsonRead::wholeNumber(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    // The double only decides whether the value is readable. toInt() then reads it afresh, so an
    // integer above 2^53 keeps all its digits. 1e300 counts as readable and gives 0, not none.
    if (!JsonHelpers::toDouble(value))
        return std::nullopt;
    return JsonHelpers::toInt(value);
}

double JsonRead::real(const QJsonObject &json, const char *key)
{
    return JsonHelpers::toDouble(json.value(QLatin1StringView(key))).value_or(0.0);
}

std::optional<double> JsonRead::number(const QJsonObject &json, const char *key)
{
    return JsonHelpers::toDouble(json.value(QLatin1StringView(key)));
}

bool JsonRead::flag(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    return value.isBool() && value.toBool();
}

bool JsonRead::flagUnlessFalse(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    return !(value.isBool() && !value.toBool());
}

QString JsonRead::media(const QJsonObject &json, const char *key)
{
    // Shared once more after resolving, because putting the origin in front builds a new string.
    return SharedTexts::share(resolveMedia(text(json, key)));
}

QString JsonRead::resolveMedia(const QString &text)
{
    // Must come before the plain path test, which an empty text passes: it would come back as the
    // origin and a slash, and a record without an image would seem to have one.
    if (text.isEmpty())
        return text;
    if (isPlainMediaPath(text)) {
        // "a/b.png" and "/a/b.png" both become the origin followed by "/a/b.png", which relies on
        // the origin having no slash at its end.
        const QString &origin = AppConfig::mediaOrigin();
        return text.startsWith(QLatin1Char('/')) ? origin + text : origin + QLatin1Char('/') + text;
    }
    return AppConfig::resolveMediaUrl(text);
}

int JsonRead::_mediaGeneration()
{
    // Lets the sharedRecord() template notice a change of configuration without json_read.h having
    // to include the configuration header. Cached records hold addresses already resolved, so they
    // are valid for one generation only.
    return AppConfig::generation();
}

QJsonObject JsonRead::object(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (value.isObject())
        return value.toObject();
    if (isMissing(value))
        return {};
    _fail(key, "an object");
}

QJsonObject keptJsonObject(const QJsonObject &json, const char *key)
{
    const QJsonObject found = JsonRead::object(json, key);
    // Missing and {} both give a new empty object with nothing to copy; a value of another kind
    // has already thrown in object().
    return found.isEmpty() ? QJsonObject() : ownJsonCopy(found).toObject();
}

QJsonValue ownJsonCopy(const QJsonValue &value)
{
    // An inserted text or number is written into the new container itself; a nested object
    // or list would be shared, so those are rebuilt too.
    if (value.isObject()) {
        // Kept in a local because the iterators point into it and it has to outlive the loop.
        const QJsonObject source = value.toObject();
        QJsonObject copy;
        for (auto member = source.constBegin(); member != source.constEnd(); ++member)
            copy.insert(member.key(), ownJsonCopy(member.value()));
        return copy;
    }
    if (value.isArray()) {
        const QJsonArray source = value.toArray();
        QJsonArray copy;
        for (const QJsonValue &element : source)
            copy.append(ownJsonCopy(element));
        return copy;
    }
    // A text, number, flag or null passed in directly comes back as it is; the rewriting happens
    // when the loops above insert or append it.
    return value;
}

std::optional<QDateTime> JsonRead::parseDate(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // "2024-03-07T01:00:00+03:00" becomes 22:00 UTC on 2024-03-06, so the calendar day of the
    // result can differ from the one in the text. A time without an offset skips this and keeps
    // its day and hour.
    if (parsed.timeSpec() != Qt::LocalTime)
        parsed = parsed.toUTC();
    return parsed;
}

std::optional<QDateTime> JsonRead::date(const QJsonObject &json, const char *key)
{
    return parseDate(text(json, key));
}

QDateTime JsonRead::dateOrNow(const QJsonObject &json, const char *key)
{
    if (std::optional<QDateTime> parsed = date(json, key))
        return *parsed;
    return QDateTime::currentDateTime();
}

QDateTime JsonRead::dateOrEpoch(const QJsonObject &json, const char *key)
{
    if (std::optional<QDateTime> parsed = date(json, key))
        return *parsed;
    return QDateTime::fromMSecsSinceEpoch(0);
}

const char *JsonRead::elseKey(const QJsonObject &json, const char *first, const char *second)
{
    // Returns one of the two pointers it was given, so the result lives as long as they do. When
    // both keys are missing the answer is `second`, and the form that reads it applies its own
    // rule for a missing value.
    return isMissing(json.value(QLatin1StringView(first))) ? second : first;
}

QJsonObject JsonRead::envelopeData(const QJsonObject &envelope)
{
    return object(envelope, "data");
}

QString JsonRead::pickLanguage(const QString &languageCode, const QString &ar, const QString &ku,
                               const QString &en)
{
    // An empty text falls through to the common order instead of ending the choice: "ku" with no
    // Kurdish text gives the Arabic one even when an English one exists.
    if ((languageCode == QLatin1StringView("ku") || languageCode == QLatin1StringView("ckb"))
        && !ku.isEmpty())
        return ku;
    if (languageCode == QLatin1StringView("en") && !en.isEmpty())
        return en;
    if (!ar.isEmpty())
        return ar;
    if (!en.isEmpty())
        return en;
    // Reached only when Arabic and English are both empty, so even "en" can end with the Kurdish
    // text.
    return ku;
}

void JsonRead::_fail(const char *key, const char *expected)
{
    // The key is copied into the error, so the error does not depend on the caller's pointer while
    // it travels up.
    throw JsonReadError(QString::fromLatin1(key), QString::fromLatin1(expected));
}

void JsonRead::_failElement(const char *key, qsizetype index)
{
    // The path already holds both list key and index, "items[2]" for the third element.
    // _readArray() therefore calls this outside its try block, where its own handler would put
    // "items[2]" in front a second time.
    throw JsonReadError(u"%1[%2]"_s.arg(QLatin1StringView(key)).arg(index), u"an object"_s);
}
