/*
 * Reads a collection's id and name from JSON, for both fabric and balloon-press details.
 */
#include "classes/models/catalog/product_collection.h"

#include "utils/helpers/json_read.h"

ProductCollection ProductCollection::fromJson(const QJsonObject &json)
{
    ProductCollection result;
    result.id = JsonRead::text(json, "id");
    result.name = JsonRead::text(json, "name");
    return result;
}
