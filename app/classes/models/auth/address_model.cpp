#include "classes/models/auth/address_model.h"

#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/json_read.h"

#include <QStringList>

namespace {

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
    return {
        { QStringLiteral("label"), label },
        { QStringLiteral("city"), city },
        { QStringLiteral("district"), district },
        { QStringLiteral("street"), street },
        { QStringLiteral("building"), building },
        { QStringLiteral("landmark"), landmark },
        { QStringLiteral("latitude"), textOrNull(latitude) },
        { QStringLiteral("longitude"), textOrNull(longitude) },
        { QStringLiteral("is_default"), isDefault },
        { QStringLiteral("delivery_notes"), deliveryNotes },
    };
}

QString AddressModel::singleLineSummary() const
{
    // A direction override typed in one part ends with it: the parts after it read in order.
    return BidiControls::joined({ city, district, street, building }, QStringLiteral(", "));
}
