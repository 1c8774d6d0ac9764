/*
 * Checks the wishlist page against saved slugs and a scripted product catalog. The Wishlist
 * fixture writes the slugs to the preferences and answers detail requests, and open() loads the
 * provider before it pushes the page. The tests then compare the grid with the number of requests
 * and page loads, since a product already in the catalog, removed or missing must not cause
 * needless traffic.
 */
#include "customer_fixture.h"
#include "providers/catalog_provider.h"
#include "providers/wishlist_provider.h"
#include "support/test_registry.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/wishlist_screen.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/product/product_card.h"
#include "utils/constants/route_names.h"

#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace wishlistscreentest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

struct Wishlist : CustomerApp
{
    // Null until open() has run; the helpers below use it unchecked.
    WishlistScreen *screen = nullptr;

    explicit Wishlist(const QStringList &saved = {}, const QString &role = u"customer"_s,
                      const QString &locale = u"en"_s)
        : CustomerApp(role, locale)
    {
        // Written before the app starts and before initialize() runs, so that the provider finds
        // the slugs when it loads. An empty list leaves the preference untouched.
        if (!saved.isEmpty())
            harness.preferences().setValue(u"wishlist_product_slugs"_s, saved);
        // Product details: the slug's product, "gone" is no more.
        backend().on(u"GET"_s, u"products/*/"_s, [](const testsupport::RecordedRequest &request) {
            // The path ends in a slash, so its last section is empty and the slug is the one
            // before it: "products/a/" gives "a".
            const QString slug = request.decodedPath().section(u'/', -2, -2);
            if (slug == u"gone"_s)
                return Reply::error(404, u"Product not found."_s);
            return Reply::json(product(slug));
        });
    }

    void open()
    {
        if (!harness.isStarted())
            start();
        // Runs to its end before the page is pushed, so the page sees the saved slugs on its first
        // load.
        runSync(harness.read<WishlistProvider>().initialize());
        harness.navigator().pushNamed(routenames::wishlist);
        harness.settle();
        screen = harness.currentPage<WishlistScreen>();
        // On failure this leaves only open(); the test that called it still goes on.
        QVERIFY(screen);
    }
    RecordGrid *grid() { return screen->findChild<RecordGrid *>(u"wishlistGrid"_s); }
    PageStates *states() { return screen->findChild<PageStates *>(); }
    // The wildcard counts detail requests for all slugs together, but not those for the product
    // list.
    int detailRequests() { return backend().requestCount(u"GET"_s, u"products/*/"_s); }
};

} // namespace

// Each test has its own fixture, so saved slugs and request counts start afresh.
class WishlistScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyWishlistInvitesToBrowse()
    {
        Wishlist f;
        f.open();
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::empty; }));
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), u"Wishlist"_s);
        click(f.screen->findChild<QPushButton *>(u"wishlistBrowse"_s));
        f.harness.settle();
        auto *shell = f.harness.currentPage<CustomerShellScreen>();
        QVERIFY(shell);
        // Browsing leads to the shell's second destination, and the wishlist is no longer the
        // current page.
        QCOMPARE(shell->index(), 1);
        QVERIFY(!f.harness.currentPage<WishlistScreen>());
    }

    void savedProductsFromTheCacheAndRemoval()
    {
        Wishlist f({ u"a"_s, u"b"_s, u"c"_s });
        f.backend().on(u"GET"_s, u"products/"_s,
                       page(QJsonArray { product(u"a"_s), product(u"b"_s), product(u"c"_s) }, false));
        f.start();
        // The home page has loaded all three: no detail request is needed.
        QVERIFY(waitUntil([&] { return f.harness.read<CatalogProvider>().popularProducts().size() == 3; }));
        f.open();
        QVERIFY(waitUntil([&] { return f.grid()->count() == 3; }));
        QCOMPARE(f.detailRequests(), 0);
        QCOMPARE(f.screen->findChild<QLabel *>(u"wishlistCount"_s)->text(), u"3 saved products"_s);

        // The heart of the middle tile takes it out at once, without a request.
        const int requestsBefore = f.backend().requestCount();
        QVERIFY(waitUntil([&] { return f.grid()->rowWidget(1) != nullptr; }));
        click(f.grid()->rowWidget(1)->findChild<QWidget *>(u"productCardHeart"_s));
        QVERIFY(waitUntil([&] { return f.grid()->count() == 2; }));
        QCOMPARE(f.screen->findChild<QLabel *>(u"wishlistCount"_s)->text(), u"2 saved products"_s);
        // Leaves time for a late request to show up before the counts are compared.
        f.harness.settle(6);
        QCOMPARE(f.backend().requestCount(), requestsBefore);
        // Still the first load: taking a product out changes the grid without loading the page
        // again.
        QCOMPARE(f.screen->loadCount(), 1);
    }

    // One slug answers with 404. The grid and the count line then show the other product alone.
    void missingProductIsLeftOutAndNotAskedAgain()
    {
        Wishlist f({ u"a"_s, u"gone"_s });
        f.open();
        QVERIFY(waitUntil([&] { return f.grid()->count() == 1; }));
        QCOMPARE(f.screen->findChild<QLabel *>(u"wishlistCount"_s)->text(), u"1 saved product"_s);
        // Taken once the grid is filled; from here on the number must not move.
        const int asked = f.detailRequests();
        // Rebuilds of any cause do not ask for the missing product again.
        for (int i = 0; i < 5; ++i) {
            // Each call makes the listeners rebuild, which is where a product that is still
            // missing could be asked for again.
            f.harness.read<CatalogProvider>().notifyListeners();
            f.harness.settle();
        }
        // Real time has to pass too, as a delayed request would not show up in the loop above.
        QTest::qWait(100);
        f.harness.settle();
        QCOMPARE(f.detailRequests(), asked);
        QCOMPARE(f.screen->loadCount(), 1);
    }

    void productSavedElsewhereComesIn()
    {
        Wishlist f({ u"a"_s });
        f.open();
        QVERIFY(waitUntil([&] { return f.grid()->count() == 1; }));
        // Saved on another page while this one stays open.
        runSync(f.harness.read<WishlistProvider>().toggle(u"b"_s));
        QVERIFY(waitUntil([&] { return f.grid()->count() == 2; }));
        // One load for opening the page and one for the slug that came in, so the new product was
        // fetched once and not in a loop.
        QCOMPARE(f.screen->loadCount(), 2);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Wishlist f({ u"a"_s, u"b"_s, u"c"_s }, u"customer"_s, locale);
        f.setDark(dark);
        f.start();
        f.open();
        QVERIFY(waitUntil([&] { return f.grid()->count() == 3; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_wishlist"_s, locale, dark).isEmpty());
        // The same open page is emptied, so the second picture also shows that it changes from the
        // grid to the empty state by itself.
        runSync(f.harness.read<WishlistProvider>().clear());
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::empty; }));
        f.harness.settle();
        QVERIFY(
            !testsupport::grabLook(f.harness.window(), u"customer_wishlist_empty"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(WishlistScreenTest)

} // namespace wishlistscreentest
#include "wishlist_screen_test.moc"
