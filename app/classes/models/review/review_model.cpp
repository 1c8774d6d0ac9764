/*
 * Builds a review from JSON in one designated initializer, whose members must keep the order of
 * their declaration.
 */
#include "classes/models/review/review_model.h"

#include "utils/helpers/json_read.h"

ReviewModel ReviewModel::fromJson(const QJsonObject &json)
{
    return {
        .id = JsonRead::text(json, "id"),
        .customerName = JsonRead::text(json, "customer_name"),
        .rating = JsonRead::integer(json, "rating"),
        .comment = JsonRead::text(json, "comment"),
    };
}
