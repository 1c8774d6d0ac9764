/*
 * Reads the pattern code and the optional collection of a balloon-press product from its own JSON
 * object.
 */
#include "classes/models/catalog/balloon_press_details.h"

#include "utils/helpers/json_read.h"

BalloonPressDetails BalloonPressDetails::fromJson(const QJsonObject &json)
{
    BalloonPressDetails result;
    result.patternCode = JsonRead::text(json, "pattern_code");
    result.collection = JsonRead::recordOrNone<ProductCollection>(json, "collection");
    return result;
}
