/*
 * Reads an image's address from JSON with the same media reader as the product cover.
 */
#include "classes/models/catalog/product_image_model.h"

#include "utils/helpers/json_read.h"

ProductImageModel ProductImageModel::fromJson(const QJsonObject &json)
{
    ProductImageModel result;
    result.image = JsonRead::media(json, "image");
    return result;
}
