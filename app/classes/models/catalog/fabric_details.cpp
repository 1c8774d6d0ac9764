/*
 * Reads a fabric's colour code from JSON, plus the collection it belongs to when there is one.
 */
#include "classes/models/catalog/fabric_details.h"

#include "utils/helpers/json_read.h"

FabricDetails FabricDetails::fromJson(const QJsonObject &json)
{
    FabricDetails result;
    result.colorCode = JsonRead::text(json, "color_code");
    result.collection = JsonRead::recordOrNone<ProductCollection>(json, "collection");
    return result;
}
