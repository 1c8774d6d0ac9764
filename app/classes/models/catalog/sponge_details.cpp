/*
 * Reads a sponge's default length and grade from JSON; a length of 180 is kept as it is.
 */
#include "classes/models/catalog/sponge_details.h"

#include "utils/helpers/json_read.h"

SpongeDetails SpongeDetails::fromJson(const QJsonObject &json)
{
    SpongeDetails result;
    result.defaultLengthCm = JsonRead::integerNotZero(json, "default_length_cm", 200);
    result.grade = JsonRead::text(json, "grade");
    return result;
}
