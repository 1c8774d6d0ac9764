/*
 * Checks the catalog provider against a scripted backend: product pages, the home page's three
 * lists, search with further pages, product details and the wishlist. Product names are built from
 * the query and page number, so a result list shows which request filled it. Notifications are
 * logged as "state [results] error", which lets a test compare what a listener saw at each step.
 * Several tests delay or hold answers to make calls overlap, and there the order of holding,
 * starting, waiting and releasing is what creates the case. The remaining tests run one call after
 * another and compare request counts, lists and error texts.
 */
#include "apis/catalog_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/base/per_user_providers.h"
#include "providers/catalog_provider.h"
#include "repositories/catalog_repository.h"
#include "services/network/api_exception.h"
#include "services/network/http_client.h"
#include "support/test_registry.h"

using namespace testsupport;

namespace {

// The slug determines the other fields, so comparing slugs is enough to identify a product.
QJsonObject product(const QString &slug)
{
    return QJsonObject { { "id", QStringLiteral("id-") + slug }, { "slug", slug }, { "title_en", slug } };
}

// A page of products named "<q>-<page>-1" and "<q>-<page>-2"; pages 1 and 2 link a next one.
Reply searchPage(const RecordedRequest &request)
{
    // For q "a" and page 2 the answer holds "a-2-1" and "a-2-2" and links page 3. The page number
    // comes from the request, so asking for the wrong page shows in the names.
    const QString q = request.queryItem(QStringLiteral("q"));
    const int page = request.queryItem(QStringLiteral("page")).toInt();
    QJsonArray items;
    for (int i = 1; i <= 2; ++i)
        items.append(product(QStringLiteral("%1-%2-%3").arg(q).arg(page).arg(i)));
    QJsonObject meta;
    // Page 3 is the last: its meta object stays empty, and a missing "next" is what ends the
    // paging.
    if (page < 3)
        meta.insert("next", QStringLiteral("/api/v1/search/?q=%1&page=%2").arg(q).arg(page + 1));
    return Reply::json(QJsonObject { { "data", items }, { "meta", meta } });
}

// The same page, answered only after the test has moved on to a newer search.
Reply slowSearchPage(const RecordedRequest &request)
{
    Reply reply = searchPage(request);
    // 300 ms must be longer than a newer search needs to be sent, and in one test also answered;
    // otherwise the older answer would not arrive late.
    reply.withDelay(std::chrono::milliseconds(300));
    return reply;
}

// Keeps the list's order, so comparisons cover order as well as content; an empty list gives an
// empty text.
QString slugsOf(const QList<ProductSummary> &products)
{
    QStringList slugs;
    for (const ProductSummary &entry : products)
        slugs.append(entry.slug);
    return slugs.join(u' ');
}

// The request's query as sorted "key=value" words.
QString queryOf(const RecordedRequest &request)
{
    // Sorting makes the comparison independent of the order in which the parameters were added to
    // the URL, and decoding lets the tables hold plain text.
    QStringList words;
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
        words.append(key + u'=' + value);
    words.sort();
    return words.join(u' ');
}

// The catalog chain on the fake backend, with working default routes. Members are declared in the
// order they depend on each other, the log last because it observes the provider.
struct Catalog : ServiceBackend
{
    CatalogApi api { client };
    CatalogRepository repository { api };
    PerUserProviders perUser;
    CatalogProvider provider { repository, perUser };
    // An entry such as "loading [a-1-1 a-1-2] -" means a request is running, two results are still
    // shown and there is no error. Only search results are listed, so home page loads show empty
    // brackets.
    NotificationLog log { &provider, [this] {
                             return QStringLiteral("%1 [%2] %3")
                                 .arg(provider.isLoading() ? QStringLiteral("loading")
                                                           : QStringLiteral("idle"),
                                      slugsOf(provider.searchResults()),
                                      provider.errorMessage().value_or(QStringLiteral("-")));
                         } };

    // Defaults that make each call succeed. A test that needs another answer sets the same route
    // again, and the later setting is the one that counts.
    Catalog()
    {
        // The function itself is passed, not a finished reply, so the answer is worked out from
        // each request's own query.
        backend.on("GET", "search/", searchPage);
        backend.on("GET", "categories/",
                   Reply::json(QJsonArray { QJsonObject { { "id", "c1" }, { "slug", "men" } } }));
        backend.on("GET", "ads/active/", Reply::json(QJsonArray { QJsonObject { { "title", "Eid sale" } } }));
        backend.on("GET", "products/", Reply::json(QJsonArray { product("popular-1") }));
    }
};

} // namespace

// Every test slot makes its own Catalog, so products remembered by one provider cannot save
// another test a request.
class CatalogServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The "call" text is matched word for word in productPageQueries(), so a label changed here
    // must be changed there too. The expected queries list their words in sorted order, as
    // queryOf() gives them.
    void productPageQueries_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("query");
        QTest::newRow("category with sort") << "category men, page 2, sort new"
                                            << "category=men page=2 sort=new";
        // Empty texts must not become empty parameters such as "category=", while the stock flag
        // and the page are still sent.
        QTest::newRow("empty category and filter are left out") << "category '', in stock, filter ''"
                                                                << "in_stock=true page=1";
        QTest::newRow("filter text is the search") << "category men, filter red"
                                                   << "category=men page=1 search=red";
        QTest::newRow("merchant") << "merchant shop-1, page 3"
                                  << "merchant=shop-1 page=3";
        QTest::newRow("home page") << "home"
                                   << "page=1 sort=popular";
    }

    void productPageQueries()
    {
        QFETCH(QString, call);
        QFETCH(QString, query);
        Catalog f;
        f.backend.on("GET", "products/",
                     Reply::json(QJsonObject { { "data", QJsonArray { product("p") } },
                                               { "meta", QJsonObject { { "next", "x" } } } }));
        // The labels are compared in turn, and the final branch takes "home" as well as any label
        // not listed. An absent std::optional argument stands for a parameter that must not appear
        // in the query.
        if (call == u"category men, page 2, sort new")
            runSync(f.provider.productsForCategory(QStringLiteral("men"), std::nullopt, 2, std::nullopt,
                                                   QStringLiteral("new")));
        else if (call == u"category '', in stock, filter ''")
            runSync(f.provider.productsForCategory(QString(), true, 1, QString(), std::nullopt));
        else if (call == u"category men, filter red")
            runSync(f.provider.productsForCategory(QStringLiteral("men"), std::nullopt, 1,
                                                   QStringLiteral("red"), std::nullopt));
        else if (call == u"merchant shop-1, page 3")
            runSync(f.provider.productsForMerchant(QStringLiteral("shop-1"), 3));
        else
            runSync(f.provider.loadHome());
        // Only product requests are looked at, because loadHome() also asks for categories and
        // advertisements.
        QCOMPARE(queryOf(f.backend.requests("GET", "products/").constLast()), query);
    }

    // A product page belongs to its caller: items, the "has more" flag and a failure all go back
    // through the task. The provider's shared error text stays unset and no notification is sent,
    // so other listeners are not disturbed.
    void productPagesCarryTheirOwnFlagAndPassFailures()
    {
        Catalog f;
        f.backend.on("GET", "products/",
                     Reply::json(QJsonObject { { "data", QJsonArray { product("p") } },
                                               { "meta", QJsonObject { { "next", "x" } } } }));
        const ListPage<ProductSummary> page
            = runSync(f.provider.productsForMerchant(QStringLiteral("shop"), 1));
        QCOMPARE(slugsOf(page.items), QStringLiteral("p"));
        // The link is just "x" here: its presence sets the flag, not its content.
        QVERIFY(page.hasMore);
        QCOMPARE(f.log.count(), 0);

        f.backend.on("GET", "products/", Reply::error(500, QStringLiteral("down")));
        QVERIFY_THROWS_EXCEPTION(ApiException,
                                 runSync(f.provider.productsForMerchant(QStringLiteral("shop"), 2)));
        QVERIFY(!f.provider.errorMessage());
        QCOMPARE(f.log.count(), 0);
    }

    void eachProductPageSaysWhetherAnotherFollows_data()
    {
        QTest::addColumn<bool>("category");
        QTest::addColumn<bool>("next");
        QTest::newRow("category page with a next page") << true << true;
        QTest::newRow("category page, the last") << true << false;
        QTest::newRow("store page with a next page") << false << true;
        QTest::newRow("store page, the last") << false << false;
    }

    // Runs both kinds of page with and without a "next" link. The answers are otherwise the same,
    // so the flag can only come from the link.
    void eachProductPageSaysWhetherAnotherFollows()
    {
        QFETCH(bool, category);
        QFETCH(bool, next);
        Catalog f;
        QJsonObject meta;
        if (next)
            meta.insert("next", QStringLiteral("/api/v1/products/?page=3"));
        f.backend.on("GET", "products/",
                     Reply::json(QJsonObject { { "data", QJsonArray { product("p1"), product("p2") } },
                                               { "meta", meta } }));
        // Texts made at run time, as the server's slugs are: a text freed too early shows.
        const QString slug = QStringLiteral("slug-") + QString::number(category ? 7 : 8);
        // The slug and the filter are both built on the heap instead of being literals; they are
        // compared again at the end to show that the calls left them intact.
        const QString filter = QStringLiteral("red ") + QString::number(2);
        const ListPage<ProductSummary> page = category
            ? runSync(f.provider.productsForCategory(slug, true, 2, filter, QStringLiteral("-price")))
            : runSync(f.provider.productsForMerchant(slug, 2));
        QCOMPARE(slugsOf(page.items), QStringLiteral("p1 p2"));
        QCOMPARE(page.hasMore, next);
        const RecordedRequest request = f.backend.requests("GET", "products/").constLast();
        // The same slug travels under a different parameter name depending on the kind of page.
        QCOMPARE(request.queryItem(category ? QStringLiteral("category") : QStringLiteral("merchant")), slug);
        QCOMPARE(slug, category ? QStringLiteral("slug-7") : QStringLiteral("slug-8"));
        QCOMPARE(filter, QStringLiteral("red 2"));
    }

    // The first load sends three requests and notifies twice, once for the start and once for the
    // end. With categories and popular products filled, the second call returns without a request
    // or a notification.
    void homeLoadsOnceBothListsAreFilled()
    {
        Catalog f;
        runSync(f.provider.loadHome());
        QCOMPARE(f.backend.requestCount(), 3);
        QCOMPARE(f.provider.categories().size(), 1);
        QCOMPARE(f.provider.activeAds().size(), 1);
        QCOMPARE(slugsOf(f.provider.popularProducts()), QStringLiteral("popular-1"));
        QCOMPARE(f.log.count(), 2);

        runSync(f.provider.loadHome());
        QCOMPARE(f.backend.requestCount(), 3);
        QCOMPARE(f.log.count(), 2);
    }

    // An empty product list does not count as loaded, even though the answer was a success. The
    // next call then repeats all three requests, not just the one for products.
    void homeWithoutPopularProductsAsksAgain()
    {
        Catalog f;
        f.backend.on("GET", "products/", Reply::json(QJsonArray {}));
        runSync(f.provider.loadHome());
        runSync(f.provider.loadHome());
        QCOMPARE(f.backend.requestCount("GET", "categories/"), 2);
        QCOMPARE(f.backend.requestCount("GET", "ads/active/"), 2);
        QCOMPARE(f.backend.requestCount("GET", "products/"), 2);
    }

    // The second load shows that a failed advertisement request empties the list loaded before,
    // rather than leaving the old advertisement, and that it is not reported as an error.
    void homeToleratesMissingAdvertisements()
    {
        Catalog f;
        // No popular products yet: the next load asks again.
        f.backend.on("GET", "products/", Reply::json(QJsonArray()));
        runSync(f.provider.loadHome());
        QCOMPARE(f.provider.activeAds().size(), 1);
        f.backend.on("GET", "products/", Reply::json(QJsonArray { product("popular-1") }));
        f.backend.on("GET", "ads/active/", Reply::error(500, QStringLiteral("down")));
        runSync(f.provider.loadHome());
        QVERIFY(f.provider.activeAds().isEmpty());
        QCOMPARE(slugsOf(f.provider.popularProducts()), QStringLiteral("popular-1"));
        QVERIFY(!f.provider.errorMessage());
    }

    // The three requests go together; each failure keeps its own rule, and the first
    // failing one in the home page's order is the one reported.
    void homeLoadFailures_data()
    {
        // The numeric columns give the list sizes expected after the load: 1 if that list was
        // kept, 0 if it was not.
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QString>("error"); // "" for none
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("ads");
        QTest::addColumn<QString>("popular");

        // The other two requests are answered normally here, yet their lists stay empty: without
        // categories the load keeps nothing.
        QTest::newRow("categories fail: nothing kept")
            << QStringList { "categories/" } << "categories/ down" << 0 << 0 << "";
        QTest::newRow("advertisements fail: done without them")
            << QStringList { "ads/active/" } << "" << 1 << 0 << "popular-1";
        QTest::newRow("popular products fail: categories and advertisements kept")
            << QStringList { "products/" } << "products/ down" << 1 << 1 << "";
        QTest::newRow("categories and popular fail: the categories' text")
            << QStringList { "products/", "categories/" } << "categories/ down" << 0 << 0 << "";
        // A failed advertisement request is never the reported one, so the text comes from the
        // products even though advertisements come earlier in the order.
        QTest::newRow("advertisements and popular fail: the popular products' text")
            << QStringList { "ads/active/", "products/" } << "products/ down" << 1 << 0 << "";
        QTest::newRow("all fail") << QStringList { "ads/active/", "products/", "categories/" }
                                  << "categories/ down" << 0 << 0 << "";
    }

    void homeLoadFailures()
    {
        QFETCH(QStringList, failing);
        QFETCH(QString, error);
        QFETCH(int, categories);
        QFETCH(int, ads);
        QFETCH(QString, popular);
        Catalog f;
        // Each failing path puts its own name in the error text, which shows which of several
        // failures was picked.
        for (const QString &path : failing)
            f.backend.on("GET", path, Reply::error(503, path + QStringLiteral(" down")));
        // Failures do not reach the caller of loadHome(); they are found in the provider's error
        // message.
        QVERIFY(!failureOf(f.provider.loadHome()));
        QCOMPARE(f.backend.requestCount(), 3); // all asked at once, none again
        QCOMPARE(f.provider.errorMessage().value_or(QString()), error);
        QCOMPARE(f.provider.categories().size(), categories);
        QCOMPARE(f.provider.activeAds().size(), ads);
        QCOMPARE(slugsOf(f.provider.popularProducts()), popular);
        // The error appears with the second notification, when loading has ended; a failed load
        // still gives exactly two.
        QCOMPARE(
            f.log.seen(),
            (QStringList { "loading [] -",
                           QStringLiteral("idle [] ") + (error.isEmpty() ? QStringLiteral("-") : error) }));
    }

    // Answers arriving in any order are applied in the page's order, and a second call
    // while the first runs waits for it instead of asking again.
    void homeRequestsGoTogetherAndAreAskedOnce()
    {
        Catalog f;
        const QStringList paths { "categories/", "ads/active/", "products/" };
        // Holding all three paths before the first call keeps the load open while the second call
        // is made.
        for (const QString &path : paths)
            f.backend.hold("GET", path);
        QCoro::Task<> first = f.provider.loadHome();
        QCoro::Task<> second = f.provider.loadHome();
        QVERIFY(f.backend.waitForRequests(3));
        // Three held requests, not six: the second call has joined the first.
        QCOMPARE(f.backend.heldCount(), 3);
        // The products are released first, although they are applied after the categories, so the
        // answers come in an order other than the page's.
        f.backend.release("GET", "products/");
        f.backend.release("GET", "ads/active/");
        // Two of the three answers are let go; waiting for the count to drop to 1 avoids checking
        // too early.
        QVERIFY(waitUntil([&] { return f.backend.heldCount() == 1; }));
        QVERIFY(f.provider.popularProducts().isEmpty()); // nothing applied before the last answer
        for (const QString &path : paths)
            f.backend.stopHolding("GET", path);
        runSync(std::move(first));
        runSync(std::move(second));
        QCOMPARE(f.backend.requestCount(), 3);
        QCOMPARE(f.provider.categories().size(), 1);
        QCOMPARE(f.provider.activeAds().size(), 1);
        QCOMPARE(slugsOf(f.provider.popularProducts()), QStringLiteral("popular-1"));
        // Both calls share one pair of notifications.
        QCOMPARE(f.log.seen(), (QStringList { "loading [] -", "idle [] -" }));
    }

    void searchTextIsTrimmedAndBlankTextClears()
    {
        Catalog f;
        runSync(f.provider.search(QStringLiteral("  shoe ")));
        QCOMPARE(f.backend.lastRequest().queryItem(QStringLiteral("q")), QStringLiteral("shoe"));
        QCOMPARE(f.provider.searchQuery(), QStringLiteral("shoe"));
        f.log.clear();
        f.backend.clearRequests();

        // Blank text is a clear, not a search: nothing is sent, and the single notification
        // already reports idle.
        runSync(f.provider.search(QStringLiteral("   ")));
        QCOMPARE(f.backend.requestCount(), 0);
        QCOMPARE(f.log.seen(), (QStringList { "idle [] -" }));
        QCOMPARE(f.provider.searchQuery(), QString());
        QVERIFY(!f.provider.hasMoreSearchResults());
    }

    void searchSequence_data()
    {
        // A row is a small script run on one provider. "fail" sends nothing itself; it prepares an
        // error for the step that follows it.
        QTest::addColumn<QStringList>("steps"); // "q <text>" or "more" or "fail" (the next answer fails)
        QTest::addColumn<QStringList>("lastNotifications"); // of the last step
        QTest::addColumn<QString>("results");
        QTest::addColumn<int>("page");

        // The text is unchanged, so the old results stay visible during loading, but they are
        // replaced by the answer, not added to.
        QTest::newRow("same text: page 1 again, results kept until the answer")
            << QStringList { "q a", "q a" }
            << QStringList { "loading [a-1-1 a-1-2] -", "idle [a-1-1 a-1-2] -" } << "a-1-1 a-1-2" << 1;
        // For a different text the first notification already has empty brackets, so results of
        // "a" are never shown under a search for "b".
        QTest::newRow("other text: cleared before the request")
            << QStringList { "q a", "q b" } << QStringList { "loading [] -", "idle [b-1-1 b-1-2] -" }
            << "b-1-1 b-1-2" << 1;
        QTest::newRow("more after page 2 asks page 3 and appends")
            << QStringList { "q a", "more", "more" }
            << QStringList { "loading [a-1-1 a-1-2 a-2-1 a-2-2] -",
                             "idle [a-1-1 a-1-2 a-2-1 a-2-2 a-3-1 a-3-2] -" }
            << "a-1-1 a-1-2 a-2-1 a-2-2 a-3-1 a-3-2" << 3;
        // The failed request was for page 3. The page stays at 2 and the four results remain, so a
        // later "more" would ask for page 3 again.
        QTest::newRow("failed further page can be asked again")
            << QStringList { "q a", "more", "fail", "more" }
            << QStringList { "loading [a-1-1 a-1-2 a-2-1 a-2-2] -",
                             "idle [a-1-1 a-1-2 a-2-1 a-2-2] Try later" }
            << "a-1-1 a-1-2 a-2-1 a-2-2" << 2;
        // The text "b" is passed along but ignored, as the results still start with "a".
        QTest::newRow("more continues the last search, not the text given")
            << QStringList { "q a", "more b" }
            << QStringList { "loading [a-1-1 a-1-2] -", "idle [a-1-1 a-1-2 a-2-1 a-2-2] -" }
            << "a-1-1 a-1-2 a-2-1 a-2-2" << 2;
        // Page 3 had no next link, so the third "more" ends at once without a notification.
        QTest::newRow("no more after the last page")
            << QStringList { "q a", "more", "more", "more" } << QStringList {}
            << "a-1-1 a-1-2 a-2-1 a-2-2 a-3-1 a-3-2" << 3;
        // The failed search for "b" has already cleared the results of "a". The "more" after it
        // must neither go back to "a" nor continue "b", so it does nothing and the page reads 1.
        QTest::newRow("failed new text: nothing to continue")
            << QStringList { "q a", "fail", "q b", "more" } << QStringList {} << "" << 1;
    }

    void searchSequence()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, lastNotifications);
        QFETCH(QString, results);
        QFETCH(int, page);
        Catalog f;
        for (const QString &step : std::as_const(steps)) {
            // Cleared before each step, so that only the last step's notifications are left to
            // compare.
            f.log.clear();
            if (step == u"fail") {
                // Serves one search request; after that the route from the constructor answers
                // again.
                f.backend.once("GET", "search/", Reply::error(400, QStringLiteral("Try later")));
                continue;
            }
            // "more" is followed by an optional text from position 5 on, which is empty for a
            // plain "more"; "q " takes two characters.
            if (step.startsWith(u"more"))
                runSync(f.provider.search(step.mid(5), true));
            else
                runSync(f.provider.search(step.mid(2)));
        }
        QCOMPARE(f.log.seen(), lastNotifications);
        QCOMPARE(slugsOf(f.provider.searchResults()), results);
        QCOMPARE(f.provider.searchPage(), page);
    }

    void olderAnswerArrivingWhileANewerQueryRuns()
    {
        Catalog f;
        // The first search gets the delayed answer. The hold is set only once that request has
        // arrived, so it catches the newer search and not the older one.
        f.backend.once("GET", "search/", slowSearchPage);
        auto older = f.provider.search(QStringLiteral("old"));
        QVERIFY(f.backend.waitForRequests(1));
        f.backend.hold("GET", "search/");
        auto newer = f.provider.search(QStringLiteral("new"));
        QVERIFY(f.backend.waitForRequests(2));
        // The older answer is dropped, and the flag stays up for the newer search.
        runSync(std::move(older));
        // The older search has ended here, but it must not lower a flag that now belongs to the
        // newer one.
        QVERIFY(f.provider.isLoading());
        QVERIFY(f.provider.searchResults().isEmpty());
        // The query is still empty because it is recorded with an accepted answer: the older one
        // was dropped and the newer one is still held.
        QCOMPARE(f.provider.searchQuery(), QString());
        // A further page is not asked while the newer search runs.
        runSync(f.provider.search(QString(), true));
        // The count stays at the two searches, so the request for a further page was not sent.
        QCOMPARE(f.backend.requestCount(), 2);

        f.backend.stopHolding("GET", "search/");
        runSync(std::move(newer));
        QCOMPARE(slugsOf(f.provider.searchResults()), QStringLiteral("new-1-1 new-1-2"));
        QCOMPARE(f.provider.searchQuery(), QStringLiteral("new"));
        QVERIFY(!f.provider.isLoading());
    }

    // The opposite order to the test above: the newer search is finished before the delayed answer
    // comes in, so that answer finds the provider idle and must still change nothing.
    void olderAnswerArrivingAfterANewerQueryEnded()
    {
        Catalog f;
        f.backend.once("GET", "search/", slowSearchPage);
        auto older = f.provider.search(QStringLiteral("old"));
        QVERIFY(f.backend.waitForRequests(1));
        runSync(f.provider.search(QStringLiteral("new")));
        QCOMPARE(slugsOf(f.provider.searchResults()), QStringLiteral("new-1-1 new-1-2"));
        f.log.clear();
        // Waits for the delayed answer to be received and dropped; the checks after it compare
        // against the state the newer search left.
        runSync(std::move(older));
        QCOMPARE(slugsOf(f.provider.searchResults()), QStringLiteral("new-1-1 new-1-2"));
        QCOMPARE(f.provider.searchQuery(), QStringLiteral("new"));
        QCOMPARE(f.provider.searchPage(), 1);
        QVERIFY(f.provider.hasMoreSearchResults());
        QVERIFY(!f.provider.isLoading());
        // Continuing still means the newer query.
        runSync(f.provider.search(QString(), true));
        QCOMPARE(f.backend.lastRequest().queryItem(QStringLiteral("q")), QStringLiteral("new"));
    }

    // An empty search sends no request, yet it must count as newer than the running one. Otherwise
    // the held answer for "old" would fill the list the user has just cleared.
    void clearingOutdatesARunningSearch()
    {
        Catalog f;
        f.backend.hold("GET", "search/");
        auto running = f.provider.search(QStringLiteral("old"));
        QVERIFY(f.backend.waitForRequests(1));
        runSync(f.provider.search(QString()));
        f.backend.stopHolding("GET", "search/");
        runSync(std::move(running));
        QVERIFY(f.provider.searchResults().isEmpty());
        QCOMPARE(f.provider.searchQuery(), QString());
        QVERIFY(!f.provider.isLoading());
    }

    // Unlike loadHome(), a failed detail load does both: it stores the message for listeners and
    // throws to the caller. The product loaded before remains the current one.
    void productDetailFailureIsRecordedAndRaised()
    {
        Catalog f;
        f.backend.on("GET", "products/shirt/", Reply::json(product("shirt")));
        runSync(f.provider.loadProductDetail(QStringLiteral("shirt")));
        QCOMPARE(f.provider.currentProduct()->slug, QStringLiteral("shirt"));
        f.backend.on("GET", "products/shirt/", Reply::error(500, QStringLiteral("down")));
        QVERIFY_THROWS_EXCEPTION(ApiException,
                                 runSync(f.provider.loadProductDetail(QStringLiteral("shirt"))));
        QCOMPARE(f.provider.currentProduct()->slug, QStringLiteral("shirt"));
        QCOMPARE(f.provider.errorMessage(), QStringLiteral("down"));
        QVERIFY(!f.provider.isLoading());
    }

    // The six entries shrink to four: " a" is trimmed and then equals "a", and the empty one is
    // dropped. That leaves c, a, b and old, of which b gets a 404 and old is answered as
    // "renamed".
    void wishlistSlugsAreNormalisedAndResolved()
    {
        Catalog f;
        f.backend.on("GET", "products/a/", Reply::json(product("a")));
        f.backend.on("GET", "products/b/", Reply::error(404, QStringLiteral("Not found.")));
        f.backend.on("GET", "products/c/", Reply::json(product("c")));
        f.backend.on("GET", "products/old/", Reply::json(product("renamed")));
        runSync(
            f.provider.loadWishlistProducts({ QStringLiteral("c"), QStringLiteral(" a"), QStringLiteral("a"),
                                              QString(), QStringLiteral("b"), QStringLiteral("old") }));
        // In the wishlist's order; the failed one and the one answered under another slug
        // are left out.
        QCOMPARE(slugsOf(f.provider.wishlistProducts()), QStringLiteral("c a"));
        // One request for "a", so duplicates are removed before anything is asked.
        QCOMPARE(f.backend.requestCount("GET", "products/a/"), 1);
        QVERIFY(!f.provider.errorMessage());
        QVERIFY(!f.provider.isLoadingWishlist());
    }

    // The missing products are asked several at once, as many as the client sends to one
    // host; a user who changes meanwhile stops the rest from being asked.
    void wishlistAsksAFewAtATime()
    {
        Catalog f;
        QStringList slugs;
        // The list has to be longer than HttpClient::parallelRequests, or there would be no
        // remaining products whose requests reset() could prevent.
        for (int i = 0; i < 9; ++i) {
            slugs.append(QStringLiteral("p%1").arg(i));
            f.backend.on("GET", QStringLiteral("products/p%1/").arg(i), Reply::json(product(slugs.last())));
        }
        f.backend.hold("GET", "products/*/");
        QCoro::Task<> load = f.provider.loadWishlistProducts(slugs);
        // The load has now filled its share of parallel requests and waits for the held answers
        // before it can ask for more.
        QVERIFY(f.backend.waitForRequests("GET", "products/*/", HttpClient::parallelRequests));
        // The reset comes before the answers are let go, so the load finds out about it while
        // products are still to be asked.
        f.provider.reset();
        f.backend.stopHolding("GET", "products/*/");
        runSync(std::move(load));
        // The count did not grow after the release, and the answers that did arrive were not put
        // in the wishlist.
        QCOMPARE(f.backend.requestCount("GET", "products/*/"), HttpClient::parallelRequests);
        QVERIFY(f.provider.wishlistProducts().isEmpty());

        // Left alone, every product comes, in the wishlist's order.
        runSync(f.provider.loadWishlistProducts(slugs));
        QCOMPARE(slugsOf(f.provider.wishlistProducts()), slugs.join(u' '));
    }

    // Products from search results are remembered by slug, so the wishlist can be filled without
    // the server. The slugs are given in reverse to show that the wishlist's order wins over the
    // search's.
    void wishlistUsesProductsAlreadySeen()
    {
        Catalog f;
        runSync(f.provider.search(QStringLiteral("a")));
        f.backend.clearRequests();
        f.log.clear();
        runSync(f.provider.loadWishlistProducts({ QStringLiteral("a-1-2"), QStringLiteral("a-1-1") }));
        QCOMPARE(f.backend.requestCount(), 0);
        QCOMPARE(slugsOf(f.provider.wishlistProducts()), QStringLiteral("a-1-2 a-1-1"));
        // Even without a request, the load sends its usual two notifications.
        QCOMPARE(f.log.count(), 2);

        // Nothing left after normalising: emptied with one notification, the flag untouched.
        f.log.clear();
        runSync(f.provider.loadWishlistProducts({ QStringLiteral(" ") }));
        QVERIFY(f.provider.wishlistProducts().isEmpty());
        QCOMPARE(f.log.count(), 1);
    }
};

// As the test class is defined in this .cpp file, its moc output has to be included after it.
KESTOVA_TEST(CatalogServiceTest)
#include "catalog_service_test.moc"
