/*
 * Gathers product filters into one ProductFilter and passes catalogue requests on to the API,
 * whose task goes back to the caller as it is. Two structures carry the filters: ProductsQuery on
 * the caller's side and ProductFilter on the API's.
 */
#pragma once

#include "apis/catalog_api.h"

// The optional filters of CatalogRepository::fetchProducts; `query` is sent as "search".
struct ProductsQuery
{
    // Designated initializers must follow declaration order, so reordering these fields breaks
    // callers that name several of them.
    std::optional<QString> category = std::nullopt;
    // Unset is forwarded as nullopt, which is distinct from false.
    std::optional<bool> inStock = std::nullopt;
    std::optional<QString> merchant = std::nullopt;
    // Callers that leave it out ask for page 1.
    int page = 1;
    std::optional<QString> query = std::nullopt;
};

// Forwards every catalogue call to CatalogApi; the product filter takes its sort order
// first and the other filters by name:
//     fetchProducts(QStringLiteral("popular"), {.page = 1});
class CatalogRepository
{
public:
    explicit CatalogRepository(CatalogApi &api)
        : _api(api)
    { }

    QCoro::Task<QList<CategoryModel>> fetchCategories() { return _api.fetchCategories(); }
    QCoro::Task<QList<MerchantAdCampaignSummary>> fetchActiveMerchantAds()
    {
        return _api.fetchActiveMerchantAds();
    }
    QCoro::Task<ApiListResult<ProductSummary>> fetchProducts(std::optional<QString> sort,
                                                             ProductsQuery query = {})
    {
        // With sort "popular" and {.page = 2}, the filter holds page 2 and sort "popular", while
        // category, inStock, merchant and search stay nullopt.
        return _api.fetchProducts(ProductFilter { .category = std::move(query.category),
                                                  .inStock = query.inStock,
                                                  .merchant = std::move(query.merchant),
                                                  .page = query.page,
                                                  .search = std::move(query.query),
                                                  .sort = std::move(sort) });
    }
    QCoro::Task<ApiListResult<ProductSummary>> searchProducts(QString text, int page)
    {
        return _api.searchProducts(std::move(text), page);
    }
    QCoro::Task<ProductDetail> fetchProductDetail(QString slug)
    {
        return _api.fetchProductDetail(std::move(slug));
    }

private:
    CatalogApi &_api;
};
