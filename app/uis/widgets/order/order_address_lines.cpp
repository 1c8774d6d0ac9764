/*
 * Turns an order's address snapshot, a JSON object, into display texts: read takes every value
 * through field, so a missing key gives an empty text and needs no check of its own.
 */
#include "uis/widgets/order/order_address_lines.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

QString OrderAddressLines::field(const QJsonObject &snapshot, const QString &key)
{
    const QJsonValue value = snapshot.value(key);
    if (value.isString())
        return value.toString();
    // Twelve significant digits: 31.235712 stays whole and 12.0 reads "12".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 12);
    return {};
}

OrderAddressLines OrderAddressLines::read(const QJsonObject &snapshot)
{
    const auto part = [&snapshot](const QString &key) { return field(snapshot, key); };
    OrderAddressLines lines;
    lines.label = part(u"label"_s);
    lines.place = part(u"city"_s) + u", "_s + part(u"district"_s);
    lines.street = part(u"street"_s) + u" "_s + part(u"building"_s);
    lines.landmark = part(u"landmark"_s);
    lines.deliveryNotes = part(u"delivery_notes"_s);
    const QString latitude = part(u"latitude"_s);
    const QString longitude = part(u"longitude"_s);
    // A coordinate sent as the number 0 reads "0", which is not empty, so it counts as given.
    if (!latitude.isEmpty() && !longitude.isEmpty())
        lines.coordinates = latitude + u", "_s + longitude;
    for (const QString &key :
         { u"label"_s, u"city"_s, u"district"_s, u"street"_s, u"building"_s, u"landmark"_s }) {
        // Blanks are judged on a trimmed copy, but the text goes in as it came.
        const QString each = part(key);
        if (!each.trimmed().isEmpty())
            lines.parts.append(each);
    }
    return lines;
}
