/*
 * Fetches catalogue data in two ways: plain lists are read element by element into models, while
 * products and search results come as pages through the client's paginated reader. JsonBody serves
 * here to collect query parameters rather than a request body.
 */
#include "apis/catalog_api.h"

#include "apis/support/json_body.h"
#include "services/network/api_client.h"
#include "utils/helpers/path_segment.h"
#include "utils/helpers/read_each.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

CatalogApi::CatalogApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QList<CategoryModel>> CatalogApi::fetchCategories()
{
    const QJsonArray list = co_await _client.getList(u"categories/"_s);
    co_return readEach<CategoryModel>(list);
}

QCoro::Task<QList<MerchantAdCampaignSummary>> CatalogApi::fetchActiveMerchantAds()
{
    const QJsonArray list = co_await _client.getList(u"ads/active/"_s);
    co_return readEach<MerchantAdCampaignSummary>(list);
}

// The filter is taken by value, so the coroutine owns its texts while it is suspended.
QCoro::Task<ApiListResult<ProductSummary>> CatalogApi::fetchProducts(ProductFilter filter)
{
    JsonBody query;
    query.whenNotEmpty("category", filter.category)
        .whenNotEmpty("merchant", filter.merchant)
        .whenNotEmpty("search", filter.search)
        .whenNotEmpty("sort", filter.sort);
    // Unset and false are treated alike: the parameter is left out and stock does not narrow the
    // page. A filter with only inStock true sends in_stock=true and page=1.
    if (filter.inStock.value_or(false))
        query.always("in_stock", u"true"_s);
    query.always("page", filter.page);
    co_return co_await _client.getPaginatedList<ProductSummary>(u"products/"_s, query.queryParameters());
}

QCoro::Task<ApiListResult<ProductSummary>> CatalogApi::searchProducts(QString text, int page)
{
    const QVariantMap query = JsonBody().always("q", text).always("page", page).queryParameters();
    co_return co_await _client.getPaginatedList<ProductSummary>(u"search/"_s, query);
}

QCoro::Task<ProductDetail> CatalogApi::fetchProductDetail(QString slug)
{
    const QJsonObject answer = co_await _client.getMap(u"products/"_s + pathSegment(slug) + u'/');
    co_return ProductDetail::fromJson(answer);
}
