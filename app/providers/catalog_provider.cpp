#include "providers/catalog_provider.h"

#include "repositories/catalog_repository.h"
#include "services/network/api_exception.h"
#include "services/network/http_client.h"
#include "utils/helpers/when_all_settled.h"

#include <QSet>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// A product the server no longer has.
bool isNotFound(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        return error.statusCode() == 404;
    } catch (...) {
        return false;
    }
}

} // namespace

CatalogProvider::CatalogProvider(CatalogRepository &repository, PerUserProviders &perUser, QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{ }

void CatalogProvider::_cacheProducts(const QList<ProductSummary> &products)
{
    for (const ProductSummary &product : products)
        _productCache.insert(product.slug, product);
}

QCoro::Task<> CatalogProvider::loadHome()
{
    _homeStarted = true;
    if (!_categories.isEmpty() && !_popularProducts.isEmpty())
        co_return;
    if (_homeLoad.running()) {
        co_await _homeLoad.join();
        co_return;
    }
    const JoinedLoad::Run run = _homeLoad.start();
    Operation operation(*this,
                        { _loading, _errorMessage, ProviderFrame::ErrorClearing::withStart, _homeError });
    try {
        // Asked together, taken in this order: without categories nothing is kept;
        // without advertisements the page does without them; without the popular
        // products the categories and advertisements stay.
        auto [categories, ads, popular]
            = co_await whenEachSettled(_repository.fetchCategories(), _repository.fetchActiveMerchantAds(),
                                       _repository.fetchProducts(u"popular"_s, { .page = 1 }));
        if (operation.stale())
            co_return;
        _categories = categories.take();
        if (ads.failed()) {
            // The home page does without advertisements.
            operation.fail(OnFailure::drop, ads.failure());
            _activeAds.clear();
        } else {
            _activeAds = ads.take();
        }
        const ApiListResult<ProductSummary> products = popular.take();
        _popularProducts = products.items;
        _cacheProducts(products.items);
    } catch (...) {
        operation.fail(OnFailure::record);
    }
}

QCoro::Task<ListPage<ProductSummary>>
CatalogProvider::productsForCategory(QString categorySlug, std::optional<bool> inStock, int page,
                                     std::optional<QString> filterText, std::optional<QString> sort)
{
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    const ProductsQuery filter {
        .category = categorySlug, .inStock = inStock, .page = page, .query = filterText
    };
    const ApiListResult<ProductSummary> answer = co_await _repository.fetchProducts(sort, filter);
    _cacheProducts(answer.items);
    co_return ListPage<ProductSummary> { answer.items, answer.next.has_value() };
}

QCoro::Task<ListPage<ProductSummary>> CatalogProvider::productsForMerchant(QString merchantSlug, int page)
{
    const ProductsQuery filter { .merchant = merchantSlug, .page = page };
    const ApiListResult<ProductSummary> answer = co_await _repository.fetchProducts(std::nullopt, filter);
    _cacheProducts(answer.items);
    co_return ListPage<ProductSummary> { answer.items, answer.next.has_value() };
}

QCoro::Task<> CatalogProvider::search(QString text, bool loadMore)
{
    QString query;
    if (loadMore) {
        // Only the last successful search is continued, so two queries never mix.
        if (_searchQuery.isEmpty() || !_hasMoreSearchResults || _runningSearch != 0)
            co_return;
        query = _searchQuery;
    } else {
        query = text.trimmed();
        if (query != _searchQuery) {
            _searchResults.clear();
            _searchPage = 1;
            _hasMoreSearchResults = false;
        }
        if (query.isEmpty()) {
            // Also outdates a search still waiting for its answer.
            ++_searchGeneration;
            _runningSearch = 0;
            _searchQuery.clear();
            _searchResults.clear();
            _searchPage = 1;
            _hasMoreSearchResults = false;
            notifyListeners();
            co_return;
        }
    }

    const quint64 generation = ++_searchGeneration;
    _runningSearch = generation;
    const int page = loadMore ? _searchPage + 1 : 1;
    Operation operation(*this, { _loading, _errorMessage });
    std::optional<ApiListResult<ProductSummary>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await _repository.searchProducts(query, page);
    } catch (...) {
        failure = std::current_exception();
    }
    // A search of an earlier user: the reset took its query and flag with it.
    if (operation.stale())
        co_return;
    if (generation != _searchGeneration) {
        // A newer search took over: this answer belongs to an older query. The newer
        // one lowers the flag when it still runs.
        if (_runningSearch != 0)
            operation.handOver();
        co_return;
    }
    _runningSearch = 0;
    if (failure) {
        // A failed next page can be asked again: page and results stay.
        operation.fail(OnFailure::record, failure);
        co_return;
    }
    _searchQuery = query;
    _searchPage = page;
    _hasMoreSearchResults = answer->next.has_value();
    _cacheProducts(answer->items);
    if (loadMore)
        _searchResults.append(answer->items);
    else
        _searchResults = answer->items;
}

QCoro::Task<> CatalogProvider::loadProductDetail(QString slug)
{
    Operation operation(*this, { _loading, _errorMessage });
    try {
        ProductDetail detail = co_await _repository.fetchProductDetail(slug);
        if (operation.stale())
            co_return;
        _productCache.insert(slug, detail);
        _currentProduct = std::move(detail);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> CatalogProvider::loadWishlistProducts(QStringList slugs)
{
    QStringList wanted;
    QSet<QString> seen;
    for (const QString &slug : std::as_const(slugs)) {
        const QString trimmed = slug.trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        wanted.append(trimmed);
    }
    _wishlistStarted = true;
    if (wanted.isEmpty()) {
        _wishlistError.reset();
        _wishlistProducts.clear();
        notifyListeners();
        co_return;
    }

    Operation operation(
        *this, { _loadingWishlist, _errorMessage, ProviderFrame::ErrorClearing::withStart, _wishlistError });
    try {
        QList<ProductSummary> found;
        QStringList missing;
        // A product the server no longer has is left out; any other failure, when
        // nothing could be read at all, is the load's failure.
        std::exception_ptr unreadable;
        for (const QString &slug : std::as_const(wanted)) {
            const auto cached = _productCache.constFind(slug);
            if (cached != _productCache.constEnd())
                found.append(*cached);
            else
                missing.append(slug);
        }
        // Asked a few at a time, as many as the client sends at once: a long wishlist
        // one after another would take a round trip per product.
        const auto fetch = [this](const QString &slug) { return _repository.fetchProductDetail(slug); };
        const auto stale = [&operation] { return operation.stale(); };
        QList<Settled<ProductDetail>> details
            = co_await settleEachAtMost<ProductDetail>(HttpClient::parallelRequests, missing, fetch, stale);
        if (operation.stale())
            co_return;
        for (Settled<ProductDetail> &outcome : details) {
            if (outcome.failed()) {
                if (!isNotFound(outcome.failure()))
                    unreadable = outcome.failure();
                operation.fail(OnFailure::drop, outcome.failure());
                continue;
            }
            ProductDetail detail = outcome.take();
            _productCache.insert(detail.slug, detail);
            found.append(detail);
        }
        if (found.isEmpty() && unreadable) {
            operation.fail(OnFailure::record, unreadable);
            co_return;
        }
        QHash<QString, ProductSummary> bySlug;
        for (const ProductSummary &product : std::as_const(found))
            bySlug.insert(product.slug, product);
        QList<ProductSummary> products;
        for (const QString &slug : std::as_const(wanted)) {
            const auto product = bySlug.constFind(slug);
            if (product != bySlug.constEnd())
                products.append(*product);
        }
        _wishlistProducts = products;
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

void CatalogProvider::_clearUserState()
{
    // Also outdates a search still waiting for its answer.
    ++_searchGeneration;
    _runningSearch = 0;
    _searchResults.clear();
    _searchQuery.clear();
    _searchPage = 1;
    _hasMoreSearchResults = false;
    _wishlistProducts.clear();
    _homeLoad.forget();
    _loading.set(false);
    _loadingWishlist.set(false);
    _errorMessage.reset();
    _homeError.reset();
    _wishlistStarted = false;
    _wishlistError.reset();
}
