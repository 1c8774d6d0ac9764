#pragma once

#include "classes/models/catalog/category_model.h"
#include "classes/models/catalog/product_detail.h"
#include "classes/models/catalog/product_summary.h"
#include "classes/models/merchant/merchant_ad_campaign_summary.h"
#include "providers/base/busy_flag.h"
#include "providers/base/joined_load.h"
#include "providers/base/provider_base.h"
#include "utils/helpers/list_page.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class CatalogRepository;

// The catalogue behind the customer's home, categories, search, store, product and
// wishlist pages and the merchant's product form. Every product that passes through is
// kept in a slug cache (for the whole run), from which the wishlist is resolved without
// a request per product. `errorMessage` holds the text of the last failure of the
// operations that record one (the home page, search, product page and wishlist);
// homeError() and wishlistError() the last failure of those two loads alone (cleared
// when the load starts again).
// reset() (when the signed-in user changes) takes the user's part only: no search (empty
// query and results, page 1), no wishlist products, no flag raised, no error text, no
// wishlist load asked for. The
// public catalogue (categories, advertisements, popular products, the product on screen
// and the slug cache) stays.
class CatalogProvider : public ProviderBase
{
    Q_OBJECT

public:
    CatalogProvider(CatalogRepository &repository, PerUserProviders &perUser, QObject *parent = nullptr);

    const QList<CategoryModel> &categories() const { return _categories; }
    const QList<ProductSummary> &popularProducts() const { return _popularProducts; }
    const QList<MerchantAdCampaignSummary> &activeAds() const { return _activeAds; }
    const QList<ProductSummary> &searchResults() const { return _searchResults; }
    // The query and page of the last successful search.
    const QString &searchQuery() const { return _searchQuery; }
    int searchPage() const { return _searchPage; }
    bool hasMoreSearchResults() const { return _hasMoreSearchResults; }
    const std::optional<ProductDetail> &currentProduct() const { return _currentProduct; }
    const QList<ProductSummary> &wishlistProducts() const { return _wishlistProducts; }
    bool isLoading() const { return _loading.value(); }
    bool isLoadingWishlist() const { return _loadingWishlist.value(); }
    const std::optional<QString> &errorMessage() const { return _errorMessage; }
    // Whether loadHome(), or loadWishlistProducts(), was asked for.
    bool hasStartedHome() const { return _homeStarted; }
    bool hasStartedWishlist() const { return _wishlistStarted; }
    const std::optional<QString> &homeError() const { return _homeError; }
    const std::optional<QString> &wishlistError() const { return _wishlistError; }

    // Categories, running advertisements (a failure leaves none and goes on) and the
    // popular products, one after another. Does nothing, silently, once both the
    // categories and the popular products are loaded. Failures are recorded, not raised.
    QCoro::Task<> loadHome();
    // One page of a category's or a store's products with whether the server has a page
    // after it, for the caller to keep: the provider keeps no paging of its own, so two
    // lists paged at once never read each other's answer. Failures are raised and touch
    // no state.
    QCoro::Task<ListPage<ProductSummary>> productsForCategory(QString categorySlug,
                                                              std::optional<bool> inStock, int page,
                                                              std::optional<QString> filterText,
                                                              std::optional<QString> sort);
    QCoro::Task<ListPage<ProductSummary>> productsForMerchant(QString merchantSlug, int page);
    // The first page of the trimmed text; an empty text clears the results. With
    // `loadMore`, the next page of the last successful search, appended (the text is not
    // used then; nothing happens without a further page or while a search runs). An
    // answer that arrives after a newer search started is dropped. Failures are recorded.
    QCoro::Task<> search(QString text, bool loadMore = false);
    // Failures are recorded and raised; the product on screen stays.
    QCoro::Task<> loadProductDetail(QString slug);
    // The products of the wishlist's slugs (trimmed, no empty ones, no repeats), in that
    // order: cached ones at once, the others asked at most HttpClient::parallelRequests
    // at a time (as many as the client sends at once); a product that
    // cannot be read is left out, unless none could be read for a reason other than the
    // server not having it: then the failure is recorded and the list stays.
    QCoro::Task<> loadWishlistProducts(QStringList slugs);

private:
    void _clearUserState() override;
    void _cacheProducts(const QList<ProductSummary> &products);

    CatalogRepository &_repository;
    QList<CategoryModel> _categories;
    QList<ProductSummary> _popularProducts;
    QList<MerchantAdCampaignSummary> _activeAds;
    QList<ProductSummary> _searchResults;
    QString _searchQuery;
    int _searchPage = 1;
    bool _hasMoreSearchResults = false;
    std::optional<ProductDetail> _currentProduct;
    QList<ProductSummary> _wishlistProducts;
    BusyFlag _loading { *this, BusyFlag::Notify::everyCall };
    BusyFlag _loadingWishlist { *this, BusyFlag::Notify::everyCall };
    std::optional<QString> _errorMessage;
    bool _homeStarted = false;
    bool _wishlistStarted = false;
    std::optional<QString> _homeError;
    std::optional<QString> _wishlistError;
    QHash<QString, ProductSummary> _productCache;
    // Every search and every clearing takes the next generation; only the answer of the
    // latest one is taken. The running search's generation, 0 when none runs.
    quint64 _searchGeneration = 0;
    quint64 _runningSearch = 0;
    JoinedLoad _homeLoad;
};
