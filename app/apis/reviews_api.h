#pragma once

#include "classes/models/review/review_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ApiClient;

// A product's reviews and the customer's own review of a product.
class ReviewsApi
{
public:
    explicit ReviewsApi(ApiClient &client);

    // GET "products/<slug>/reviews/", in server order.
    QCoro::Task<QList<ReviewModel>> listProductReviews(QString productSlug);
    // POST "products/<slug>/reviews/" with "rating" (a number), "comment" (always, also
    // empty) and "order_item_id" only when given and not empty.
    QCoro::Task<ReviewModel> submitReview(QString productSlug, QString comment,
                                          std::optional<QString> orderItemId, int rating);

private:
    ApiClient &_client;
};
