/*
 * Reads and posts a product's reviews on one shared path, where the HTTP method alone tells the
 * two operations apart. The body comes from JsonBody, and the answer to a post is read as the
 * stored review model.
 */
#include "apis/reviews_api.h"

#include "apis/support/json_body.h"
#include "services/network/api_client.h"
#include "utils/helpers/path_segment.h"
#include "utils/helpers/read_each.h"

using namespace Qt::StringLiterals;

namespace {

// Both operations build their path here so they cannot drift apart; the slug goes through
// pathSegment before it is joined.
QString reviewsPath(const QString &productSlug)
{
    return u"products/"_s + pathSegment(productSlug) + u"/reviews/"_s;
}

} // namespace

ReviewsApi::ReviewsApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QList<ReviewModel>> ReviewsApi::listProductReviews(QString productSlug)
{
    co_return readEach<ReviewModel>(co_await _client.getList(reviewsPath(productSlug)));
}

QCoro::Task<ReviewModel> ReviewsApi::submitReview(QString productSlug, QString comment,
                                                  std::optional<QString> orderItemId, int rating)
{
    const QJsonObject body = JsonBody()
                                 .always("rating", rating)
                                 .always("comment", comment)
                                 .whenNotEmpty("order_item_id", orderItemId)
                                 .object();
    co_return ReviewModel::fromJson(co_await _client.postMap(reviewsPath(productSlug), body));
}
