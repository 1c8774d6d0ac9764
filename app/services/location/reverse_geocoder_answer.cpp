// The reading of the reverse geocoder's answers, apart from the service itself: a
// server's bytes in, place names out, with nothing of the network (it is fuzzed alone).
#include "services/location/reverse_geocoder.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// A member's text: texts trimmed, numbers in their shortest decimal form; none for
// anything else.
std::optional<QString> geocodeMemberText(const QJsonValue &value)
{
    // A blank text gives an empty string rather than none, so callers have to test for both.
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    // Booleans count as text too; null, arrays, objects and a missing key give none.
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return std::nullopt;
}

} // namespace

std::optional<QString> ReverseGeocoder::firstNonEmpty(const QJsonObject &object, const QStringList &keys)
{
    // With nothing excluded, the distinct search is a plain search for the first non-empty text.
    return firstDistinctNonEmpty(object, keys, {});
}

std::optional<QString> ReverseGeocoder::firstDistinctNonEmpty(const QJsonObject &object,
                                                              const QStringList &keys,
                                                              const QStringList &excluded)
{
    QStringList skipped;
    for (const QString &each : excluded) {
        // Folded once here in the same way as the candidates below, which arrive already trimmed;
        // blank exclusions are dropped.
        const QString folded = each.trimmed().toLower();
        if (!folded.isEmpty())
            skipped.append(folded);
    }
    for (const QString &key : keys) {
        const std::optional<QString> text = geocodeMemberText(object.value(key));
        if (!text || text->isEmpty() || skipped.contains(text->toLower()))
            continue;
        // Returned in its own spelling; lower case serves only the comparison.
        return text;
    }
    return std::nullopt;
}

PlaceNames ReverseGeocoder::parse(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON that is not an object, such as a list, fails as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error(unexpectedAnswerMessage);
    // A missing or null address leaves the object empty, so both names stay unset without an
    // error; a text or a list in its place throws.
    const QJsonValue addressValue = document.object().value(u"address"_s);
    QJsonObject address;
    if (addressValue.isObject())
        address = addressValue.toObject();
    else if (!addressValue.isUndefined() && !addressValue.isNull())
        throw std::runtime_error(unexpectedAnswerMessage);

    PlaceNames names;
    names.city = firstNonEmpty(address,
                               { u"city"_s, u"town"_s, u"village"_s, u"municipality"_s, u"county"_s,
                                 u"state_district"_s, u"state"_s });
    // Excluding the city keeps one name from filling both fields, as the two lists share keys.
    // With county "Erbil", suburb " erbil " and road "Main Street", the city is "Erbil" from the
    // county, the suburb is skipped as equal, and the area becomes "Main Street".
    names.area = firstDistinctNonEmpty(address,
                                       { u"suburb"_s, u"neighbourhood"_s, u"hamlet"_s, u"quarter"_s,
                                         u"city_district"_s, u"residential"_s, u"borough"_s, u"district"_s,
                                         u"road"_s, u"county"_s, u"state_district"_s },
                                       names.city ? QStringList { *names.city } : QStringList {});
    return names;
}
