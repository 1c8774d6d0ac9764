/*
 * Loads and submissions both end in one table of lists keyed by product slug, while failed loads
 * leave their text in a second table under the same key. The busy flag is shared by all products.
 */
#include "providers/reviews_provider.h"

#include "providers/base/provider_frame.h"
#include "repositories/reviews_repository.h"
#include "services/network/error_text.h"
#include "utils/helpers/list_patch.h"

ReviewsProvider::ReviewsProvider(ReviewsRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
{ }

QList<ReviewModel> ReviewsProvider::reviewsFor(const QString &productSlug) const
{
    return _reviewsBySlug.value(productSlug);
}

std::optional<QString> ReviewsProvider::loadError(const QString &productSlug) const
{
    const auto found = _errorsBySlug.constFind(productSlug);
    if (found == _errorsBySlug.constEnd())
        return std::nullopt;
    return *found;
}

QCoro::Task<> ReviewsProvider::loadReviews(QString productSlug)
{
    // Marked before the first suspension, so hasStarted() is already true while the request is
    // out, and stays true after a failure.
    _startedSlugs.insert(productSlug);
    _errorsBySlug.remove(productSlug);
    ProviderFrame frame(_busy);
    try {
        _reviewsBySlug.insert(productSlug, co_await _repository.listProductReviews(productSlug));
    } catch (...) {
        _errorsBySlug.insert(productSlug, errorText(std::current_exception()));
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<> ReviewsProvider::submitReview(QString productSlug, QString comment,
                                            std::optional<QString> orderItemId, int rating)
{
    ProviderFrame frame(_busy);
    try {
        const ReviewModel review
            = co_await _repository.submitReview(productSlug, comment, orderItemId, rating);
        // The list is read after the await, so a load that finished meanwhile is kept. For a
        // product never loaded the result is the new review alone.
        _reviewsBySlug.insert(productSlug, listpatch::replaceOrPutFirst(reviewsFor(productSlug), review));
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
}
