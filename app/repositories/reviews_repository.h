/*
 * Thin pass-through over a borrowed API, whose tasks are returned without being awaited here.
 */
#pragma once

#include "apis/reviews_api.h"

// Forwards every reviews call to ReviewsApi unchanged.
class ReviewsRepository
{
public:
    explicit ReviewsRepository(ReviewsApi &api)
        : _api(api)
    { }

    QCoro::Task<QList<ReviewModel>> listProductReviews(QString productSlug)
    {
        return _api.listProductReviews(std::move(productSlug));
    }
    QCoro::Task<ReviewModel> submitReview(QString productSlug, QString comment,
                                          std::optional<QString> orderItemId, int rating)
    {
        // The slug and the comment are both plain strings, so swapping them would still compile.
        return _api.submitReview(std::move(productSlug), std::move(comment), std::move(orderItemId), rating);
    }

private:
    // Not owned, so it must outlive this object.
    ReviewsApi &_api;
};
