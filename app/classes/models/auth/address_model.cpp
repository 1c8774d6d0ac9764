/*
 * Converts a delivery address from JSON and back into a request body, and builds its one-line
 * summary. The coordinates stay texts in both directions and never pass through a floating-point
 * number, so no digits are lost to rounding.
 */
#include "classes/models/auth/address_model.h"

#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

namespace {

// Only a missing value becomes null; a present but empty text is sent as an empty string.
QJsonValue textOrNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

AddressModel AddressModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .label = JsonRead::text(json, "label"),
        .city = JsonRead::text(json, "city"),
        .district = JsonRead::text(json, "district"),
        .street = JsonRead::text(json, "street"),
        .building = JsonRead::text(json, "building"),
        .landmark = JsonRead::text(json, "landmark"),
        .latitude = JsonRead::textOrNone(json, "latitude"),
        .longitude = JsonRead::textOrNone(json, "longitude"),
        .isDefault = JsonRead::flag(json, "is_default"),
        .deliveryNotes = JsonRead::text(json, "delivery_notes"),
    };
}

QJsonObject AddressModel::toCreatePayload() const
{
    // A missing coordinate still keeps its key, with null as the value. The order of the entries
    // does not matter, as QJsonObject finds values by key.
    return {
        { u"label"_s, label },
        { u"city"_s, city },
        { u"district"_s, district },
        { u"street"_s, street },
        { u"building"_s, building },
        { u"landmark"_s, landmark },
        { u"latitude"_s, textOrNull(latitude) },
        { u"longitude"_s, textOrNull(longitude) },
        { u"is_default"_s, isDefault },
        { u"delivery_notes"_s, deliveryNotes },
    };
}

// The label, landmark and delivery notes are left out of the summary.
QString AddressModel::singleLineSummary() const
{
    // A direction override typed in one part ends with it: the parts after it read in order.
    return bidicontrols::joined({ city, district, street, building }, u", "_s);
}
