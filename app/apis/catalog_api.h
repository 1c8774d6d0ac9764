#pragma once

#include "classes/models/catalog/category_model.h"
#include "classes/models/catalog/product_detail.h"
#include "classes/models/catalog/product_summary.h"
#include "classes/models/merchant/merchant_ad_campaign_summary.h"
#include "services/network/api_list_result.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ApiClient;

// The filters of a product page ("products/"). A text filter is sent only when given and
// not empty; the in-stock filter only when true.
struct ProductFilter
{
    std::optional<QString> category = std::nullopt;
    std::optional<bool> inStock = std::nullopt;
    std::optional<QString> merchant = std::nullopt;
    int page = 1;
    std::optional<QString> search = std::nullopt;
    std::optional<QString> sort = std::nullopt;
};

// The public catalogue: categories, the running advertisements, product pages, text
// search and one product's full record.
class CatalogApi
{
public:
    explicit CatalogApi(ApiClient &client);

    // GET "categories/", in server order.
    QCoro::Task<QList<CategoryModel>> fetchCategories();
    // GET "ads/active/".
    QCoro::Task<QList<MerchantAdCampaignSummary>> fetchActiveMerchantAds();
    // GET "products/" with "category", "merchant", "search", "sort", "in_stock" ("true")
    // by the filter's rules and "page" always.
    QCoro::Task<ApiListResult<ProductSummary>> fetchProducts(ProductFilter filter);
    // GET "search/" with "q" (as given, also empty) and "page".
    QCoro::Task<ApiListResult<ProductSummary>> searchProducts(QString text, int page);
    // GET "products/<slug>/".
    QCoro::Task<ProductDetail> fetchProductDetail(QString slug);

private:
    ApiClient &_client;
};
