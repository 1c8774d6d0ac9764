// Categories, active advertisements, product pages (filtered, searched, sorted) and
// product details.

#include "demo_server.h"
#include "demo_store.h"
#include "routes.h"
#include "views.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace demo {

namespace {

// Both listings, listProducts and searchProducts, start from this list, so a hidden product is
// gone before a filter, sort or page count sees it. productDetail makes the same visibility check
// for its single product.
QList<QJsonObject> visibleProducts(const DemoStore &store)
{
    return store.where(QStringLiteral("products"),
                       [&](const QJsonObject &product) { return views::isProductVisible(store, product); });
}

// True when the text occurs in one of the product's own texts, in a colour or pattern code, or in
// a name of the store that sells it; the first hit ends the search. The match is a
// case-insensitive substring in all three language variants, whichever language the reader uses.
// Callers keep an empty needle out, since an empty string is contained in every text.
bool mentions(const DemoStore &store, const QJsonObject &product, const QString &needle)
{
    for (const char *key :
         { "title_ar", "title_ku", "title_en", "description_ar", "description_ku", "description_en", "slug" })
        if (views::text(product, key).contains(needle, Qt::CaseInsensitive))
            return true;
    // Colour and pattern codes, with or without their "#".
    QString code = needle;
    if (code.startsWith(u'#'))
        code.remove(0, 1);
    // A search for "#" alone leaves an empty code here, and an empty code would be found in every
    // product. With "#A12" the code is "A12", which matches a stored "A12" as well as "#A12".
    if (!code.isEmpty())
        for (const char *details : { "fabric_details", "balloon_press_details" }) {
            const QJsonObject kind = product.value(QLatin1String(details)).toObject();
            for (const char *key : { "color_code", "pattern_code" })
                if (views::text(kind, key).contains(code, Qt::CaseInsensitive))
                    return true;
        }
    // The owner lookup comes last because it needs a second record; a product already matched by
    // its own fields has returned by now.
    if (const auto owner = store.find(QStringLiteral("stores"), views::text(product, "merchant_id")))
        for (const char *key : { "store_name_ar", "store_name_ku", "store_name_en" })
            if (views::text(*owner, key).contains(needle, Qt::CaseInsensitive))
                return true;
    return false;
}

void sortProducts(QList<QJsonObject> &products, const QString &sort)
{
    // Each product's key read once: a store of thousands compared by looking it up in
    // both records at every comparison cost more than the rest of the answer. Equal keys
    // keep the store's order.
    auto by = [&products](auto key, bool descending) {
        // Pairs of the key and the product's index in the unsorted list. The decltype makes the
        // key a double or a QString, depending on the function passed in, so one sorter serves
        // numbers and dates.
        std::vector<std::pair<decltype(key(QJsonObject())), qsizetype>> keys;
        keys.reserve(size_t(products.size()));
        for (qsizetype i = 0; i < products.size(); ++i)
            keys.emplace_back(key(products.at(i)), i);
        // Descending order swaps the operands instead of reversing the finished list, which would
        // also reverse products with equal keys. Prices 5, 3, 5 at indexes 0, 1, 2 come out as 0,
        // 2, 1.
        std::stable_sort(keys.begin(), keys.end(), [descending](const auto &a, const auto &b) {
            return descending ? b.first < a.first : a.first < b.first;
        });
        QList<QJsonObject> sorted;
        sorted.reserve(products.size());
        for (const auto &entry : keys)
            sorted.append(products.at(entry.second));
        products = std::move(sorted);
    };
    // Makes a key function for a numeric field. A product without the field, or with something
    // other than a number in it, counts as 0, so it comes first in ascending order and last in
    // descending order among positive values.
    auto number = [](const char *key) {
        return [key](const QJsonObject &product) { return product.value(QLatin1String(key)).toDouble(); };
    };
    // A sort name that matches none of the branches, the empty one included, leaves the products
    // in the order the store gave them.
    if (sort == QStringLiteral("price_asc") || sort == QStringLiteral("price"))
        by(number("current_price_minor"), false);
    else if (sort == QStringLiteral("price_desc") || sort == QStringLiteral("-price"))
        by(number("current_price_minor"), true);
    else if (sort == QStringLiteral("popular"))
        by(number("sold_count"), true);
    else if (sort == QStringLiteral("rating") || sort == QStringLiteral("top_rated"))
        by(number("rating_avg"), true);
    else if (sort == QStringLiteral("newest") || sort == QStringLiteral("-created_at"))
        by([](const QJsonObject &product) { return views::text(product, "created_at"); }, true);
}

Reply pageOfSummaries(DemoServer &server, DemoRequest &request, const QList<QJsonObject> &products)
{
    // Only the page's products are made into summaries.
    return page(request, products, 20, [&server](const QJsonObject &product) {
        return views::productSummary(server.store(), product);
    });
}

// Applies each filter the query names to the visible products, one after another, so a product has
// to pass all of them. Sorting follows the filters, so keys are read only for products that
// remain, and pageOfSummaries then cuts the page.
Reply listProducts(DemoServer &server, DemoRequest &request)
{
    const DemoStore &store = server.store();
    QList<QJsonObject> products = visibleProducts(store);
    const QString categorySlug = request.query(QStringLiteral("category")).trimmed();
    if (!categorySlug.isEmpty()) {
        // The query may carry the slug or the id. Either one is resolved to the record's id first,
        // because products refer to their category by id.
        const auto category = store.findFirst(QStringLiteral("categories"), [&](const QJsonObject &c) {
            return views::text(c, "slug") == categorySlug || views::text(c, "id") == categorySlug;
        });
        // An unknown category gives an empty id here, and the comparison below then drops the
        // products that carry a category id, instead of ignoring the filter.
        const QString categoryId = category ? views::text(*category, "id") : QString();
        products.removeIf([&](const QJsonObject &p) { return views::text(p, "category_id") != categoryId; });
    }
    const QString merchantSlug = request.query(QStringLiteral("merchant")).trimmed();
    if (!merchantSlug.isEmpty()) {
        const auto owner = store.findFirst(QStringLiteral("stores"), [&](const QJsonObject &s) {
            return views::text(s, "slug") == merchantSlug || views::text(s, "id") == merchantSlug;
        });
        const QString storeId = owner ? views::text(*owner, "id") : QString();
        products.removeIf([&](const QJsonObject &p) { return views::text(p, "merchant_id") != storeId; });
    }
    const QString search = request.query(QStringLiteral("search")).trimmed();
    if (!search.isEmpty())
        products.removeIf([&](const QJsonObject &p) { return !mentions(store, p, search); });
    // Only the exact text "true" turns this filter on; "1" or "false" leaves the list as it is. A
    // product without an "in_stock" flag reads as false and is dropped.
    if (request.query(QStringLiteral("in_stock")) == QStringLiteral("true"))
        products.removeIf([](const QJsonObject &p) { return !p.value(QStringLiteral("in_stock")).toBool(); });
    sortProducts(products, request.query(QStringLiteral("sort")).trimmed());
    return pageOfSummaries(server, request, products);
}

Reply searchProducts(DemoServer &server, DemoRequest &request)
{
    const QString text = request.query(QStringLiteral("q")).trimmed();
    QList<QJsonObject> products = visibleProducts(server.store());
    // An empty query answers with no products. Without this branch mentions() would accept them
    // all; listProducts, in contrast, treats an empty "search" as no filter.
    if (text.isEmpty())
        products.clear();
    else
        products.removeIf([&](const QJsonObject &p) { return !mentions(server.store(), p, text); });
    sortProducts(products, QStringLiteral("popular"));
    return pageOfSummaries(server, request, products);
}

Reply productDetail(DemoServer &server, DemoRequest &request)
{
    const QString slug = request.param(QStringLiteral("slug"));
    const auto product = server.store().findBy(QStringLiteral("products"), QStringLiteral("slug"), slug);
    // A hidden product gets the same answer as a missing one, so the reply does not tell that the
    // slug exists.
    if (!product || !views::isProductVisible(server.store(), *product))
        return notFound(QStringLiteral("Product not found."));
    return ok(views::productDetail(server.store(), *product));
}

Reply categories(DemoServer &server, DemoRequest &)
{
    QList<QJsonObject> list = server.store().where(QStringLiteral("categories"), [](const QJsonObject &c) {
        // Only an explicit false hides a category; a record without the flag is listed, because an
        // undefined value is not equal to false.
        return c.value(QStringLiteral("is_active")) != QJsonValue(false);
    });
    // A category without "sort_order" counts as 0, and the stable sort keeps equal positions in
    // the store's order.
    std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("sort_order")).toInt() < b.value(QStringLiteral("sort_order")).toInt();
    });
    QJsonArray answer;
    for (const QJsonObject &category : list)
        answer.append(views::category(category));
    return ok(answer);
}

Reply activeAds(DemoServer &server, DemoRequest &)
{
    QJsonArray answer;
    for (const QJsonObject &ad : server.store().all(QStringLiteral("ads"))) {
        // Either field may carry the approval. Unlike categories(), the test below needs
        // "is_active" to be true: an ad without the flag is left out.
        const bool approved = views::text(ad, "approval_status") == QStringLiteral("approved")
            || views::text(ad, "status") == QStringLiteral("approved");
        if (approved && ad.value(QStringLiteral("is_active")).toBool())
            answer.append(ad);
    }
    return ok(answer);
}

} // namespace

void registerCatalogRoutes(DemoServer &server)
{
    // Turns a handler that takes the server into the one-argument form used for routes. The
    // function pointer is copied, but the server is held by reference, so it has to outlive its
    // routes.
    auto bind = [&server](Reply (*handler)(DemoServer &, DemoRequest &)) {
        return [&server, handler](DemoRequest &request) { return handler(server, request); };
    };
    server.route(QStringLiteral("GET"), QStringLiteral("categories/"), Access::Optional, bind(categories));
    server.route(QStringLiteral("GET"), QStringLiteral("ads/active/"), Access::Optional, bind(activeAds));
    server.route(QStringLiteral("GET"), QStringLiteral("products/"), Access::Optional, bind(listProducts));
    server.route(QStringLiteral("GET"), QStringLiteral("search/"), Access::Optional, bind(searchProducts));
    server.route(QStringLiteral("GET"), QStringLiteral("products/{slug}/"), Access::Optional,
                 bind(productDetail));
}

} // namespace demo
