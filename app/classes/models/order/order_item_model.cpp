#include "classes/models/order/order_item_model.h"

#include "utils/helpers/json_read.h"
#include "utils/helpers/kept_json.h"

OrderItemModel OrderItemModel::fromJson(const QJsonObject &json)
{
    // The product snapshot is not kept, but a line whose snapshot is not an object is
    // malformed and fails like any other wrong kind.
    JsonRead::object(json, "product_snapshot");
    OrderItemModel result;
    result.id = JsonRead::text(json, "id");
    result.productSlug = JsonRead::textOrNone(json, "product_slug");
    result.titleSnapshot = JsonRead::text(json, "title_snapshot");
    result.variantSnapshot = keptJsonObject(json, "variant_snapshot");
    result.unitPriceMinor = JsonRead::money(json, "unit_price_minor");
    result.quantity = JsonRead::integer(json, "quantity");
    result.lineTotalMinor = JsonRead::money(json, "line_total_minor");
    result.canReview = JsonRead::flag(json, "can_review");
    result.reviewId = JsonRead::text(json, "review_id");
    result.reviewRating = JsonRead::wholeNumber(json, "review_rating");
    result.reviewComment = JsonRead::text(json, "review_comment");
    return result;
}
