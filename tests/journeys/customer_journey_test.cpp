/*
 * Walks a guest, and then the signed-in demo customer, through the shop's screens by clicking real
 * widgets. One test carries the whole path, so each part starts where the last one ended, and the
 * shell has to be fetched again after the sign-in. Screens, grids and providers fill in some time
 * after a press, so the test polls for the state it needs before it touches the next widget. Slugs
 * copied from product cards tie the screens together: a search result to its store, and a card on
 * home to the wishlist entry.
 */
#include "journey_harness.h"
#include "providers/wishlist_provider.h"
#include "support/test_registry.h"
#include "toolkit/chip.h"
#include "toolkit/network_image.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/categories_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/home_screen.h"
#include "uis/screens/customer/merchant_store_screen.h"
#include "uis/screens/customer/profile_screen.h"
#include "uis/screens/customer/search_screen.h"
#include "uis/screens/customer/wishlist_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/product/product_card.h"
#include "utils/constants/route_names.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

using namespace journeys;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Gives false when no child has the name, so it can be polled before the widget exists. Qt still
// counts a widget that is merely scrolled out of sight as visible, which is why the paging loop
// scrolls down before it clicks.
bool visible(QWidget *root, const QString &name)
{
    auto *widget = root->findChild<QWidget *>(name);
    return widget && widget->isVisibleTo(root) && widget->isVisible();
}

} // namespace

// A guest browses the marketplace of the demo backend: home, a category to its last page,
// a search, the store of a result; signs in from the shell as the demo customer, saves a
// product with its heart and finds it on the wishlist page.
class CustomerJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The guest part has to come first: it ends at the shell's login button, which leads to the
    // welcome screen and the sign-in.
    void guestBrowsesThenSavesAProduct()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        QWidget *window = app.harness().window();

        // The guest's marketplace: home with its categories and featured products.
        QVERIFY(waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"welcomeGuest"_s); }));
        click(window, u"welcomeGuest"_s);
        auto *shell = app.waitFor<CustomerShellScreen>();
        QVERIFY(shell);
        QVERIFY(waitUntil(
            [&] {
                // The cast is null until home is the shell's body, and the grid is looked up only
                // after that check.
                auto *home = qobject_cast<HomeScreen *>(shell->scaffold()->body());
                return home && home->findChild<RecordGrid *>(u"homeGrid"_s)->count() > 0;
            },
            std::chrono::seconds(15)));
        // The pictures in sight arrive (decoded, with their corners cut, in a worker).
        QVERIFY(waitUntil(
            [&] {
                const auto pictures = shell->findChildren<NetworkImage *>();
                // Both checks are needed: none_of alone passes when there is no picture at all,
                // and any_of alone passes while others are still loading. A visible picture that
                // is neither loaded nor loading does not hold up the wait.
                return std::any_of(pictures.begin(), pictures.end(),
                                   [](NetworkImage *p) {
                                       return p->isVisible() && p->state() == NetworkImage::State::loaded;
                                   })
                    && std::none_of(pictures.begin(), pictures.end(), [](NetworkImage *p) {
                           return p->isVisible() && p->state() == NetworkImage::State::loading;
                       });
            },
            std::chrono::seconds(30))); // the demo backend draws each picture at its first request
        // Grabbed after the wait, so that the loaded pictures are in the image.
        testsupport::grabToPng(window, u"journey-customer-home"_s);

        // A category, paged to its end.
        click(shell->findChild<QWidget *>(u"shellDestination1"_s));
        CategoriesScreen *categories = nullptr;
        // Waits for the chips as well as the screen, since the screen can be up before its
        // categories have come in.
        QVERIFY(waitUntil([&] {
            categories = qobject_cast<CategoriesScreen *>(shell->scaffold()->body());
            return categories && !categories->findChildren<Chip *>(u"categoriesChip"_s).isEmpty();
        }));
        click(categories->findChildren<Chip *>(u"categoriesChip"_s).first()); // Fabrics: two pages
        auto *grid = categories->findChild<RecordGrid *>(u"categoriesGrid"_s);
        QVERIFY(waitUntil([&] { return grid->count() > 0; }, std::chrono::seconds(10)));
        // The first load counts as page one. With two pages the button is pressed once, pages
        // becomes 2, and the loop ends when the button has not shown for two seconds.
        int pages = 1;
        while (waitUntil([&] { return visible(categories, u"loadMoreButton"_s); }, std::chrono::seconds(2))) {
            // Growth beyond this count is the sign that the next page has arrived.
            const int before = grid->count();
            // As the user does: down to the end of the grid, then the button.
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            app.harness().settle();
            click(categories->findChild<QPushButton *>(u"loadMoreButton"_s));
            QVERIFY(waitUntil([&] { return grid->count() > before; }, std::chrono::seconds(10)));
            // Bounds the loop: the ninth press makes pages 10 and fails, so a button that stays
            // cannot keep the test running.
            QVERIFY(++pages < 10);
        }
        QVERIFY(pages >= 2);
        // The grid has to show as many rows as the screen's product list holds; a page that
        // reached the list but not the grid would show up here.
        QCOMPARE(grid->count(), categories->products().items().size());

        // A search, and the store of its first result.
        click(shell->findChild<QWidget *>(u"shellDestination2"_s));
        SearchScreen *search = nullptr;
        QVERIFY(
            waitUntil([&] { return (search = qobject_cast<SearchScreen *>(shell->scaffold()->body())); }));
        QLineEdit *field = search->findChild<AppTextField *>(u"searchField"_s)->findChild<QLineEdit *>();
        testsupport::typeText(field, u"silk"_s);
        auto *results = search->findChild<RecordGrid *>(u"searchGrid"_s);
        // Waits for the row's widget and not just for a count, because the card itself is read and
        // clicked next.
        QVERIFY(waitUntil([&] { return results->rowWidget(0) != nullptr; }, std::chrono::seconds(10)));
        auto *firstResult = static_cast<ProductCard *>(results->rowWidget(0));
        // Copied before the click, so the check on the store page does not depend on the card
        // still being there.
        const QString storeSlug = firstResult->product().merchant.slug;
        click(firstResult->findChild<QWidget *>(u"productCardStore"_s));
        auto *store = app.waitFor<MerchantStoreScreen>();
        QVERIFY(store);
        QCOMPARE(store->merchant().slug, storeSlug);
        QVERIFY(waitUntil([&] { return store->findChild<RecordGrid *>(u"storeGrid"_s)->count() > 0; },
                          std::chrono::seconds(10)));
        click(store, u"storeBack"_s);
        QVERIFY(waitUntil([&] { return app.harness().currentPage<MerchantStoreScreen>() == nullptr; }));

        // "Log in now", then the demo customer signs in.
        QPushButton *login = nullptr;
        // Looked up again in each poll, since the button may be built late or be hidden at first.
        QVERIFY(waitUntil([&] {
            login = shell->findChild<QPushButton *>(u"customerShellLogin"_s);
            return login && login->isVisible();
        }));
        app.harness().settle();
        click(login);
        // The guest state has to end first; the wait for the welcome screen's phone field comes
        // after it with its own time limit.
        QVERIFY(waitUntil([&] { return !app.harness().read<AuthProvider>().isGuest(); }));
        // Held in a variable so that a failure can first report which root content and page are
        // showing; QVERIFY would leave the method at once.
        const bool welcome
            = waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"welcomePhone"_s); },
                        std::chrono::seconds(10));
        if (!welcome)
            qWarning() << "shown instead of the welcome screen:"
                       << app.harness().rootContent()->metaObject()->className()
                       << app.harness().navigator().currentPage()->metaObject()->className();
        QVERIFY(welcome);
        QVERIFY(app.signIn(demoaccounts::customer));
        // The earlier pointer was to the guest's shell. The sign-in passed through the welcome
        // screen, so the shell now showing is fetched anew.
        shell = app.waitFor<CustomerShellScreen>();
        QVERIFY(shell);

        // A heart on home saves the product; the wishlist page shows it.
        HomeScreen *home = nullptr;
        QVERIFY(waitUntil(
            [&] {
                home = qobject_cast<HomeScreen *>(shell->scaffold()->body());
                return home && home->findChild<RecordGrid *>(u"homeGrid"_s)->rowWidget(0) != nullptr;
            },
            std::chrono::seconds(10)));
        auto *card = static_cast<ProductCard *>(home->findChild<RecordGrid *>(u"homeGrid"_s)->rowWidget(0));
        // The slug serves both checks: the provider's contains right after the click, and the card
        // on the wishlist page at the end.
        const QString saved = card->product().slug;
        click(card->findChild<QWidget *>(u"productCardHeart"_s));
        // The provider has to hold the product before the test leaves home, so the wishlist page
        // is not opened ahead of the save.
        QVERIFY(waitUntil([&] { return app.harness().read<WishlistProvider>().contains(saved); }));
        // The profile tab's wishlist shortcut leads to it.
        click(shell->findChild<QWidget *>(u"shellDestination4"_s));
        ProfileScreen *profile = nullptr;
        QVERIFY(waitUntil([&] { return (profile = shell->findChild<ProfileScreen *>()) != nullptr; }));
        QWidget *shortcut = nullptr;
        QVERIFY(waitUntil([&] {
            shortcut = profile->findChild<QWidget *>(u"profileWishlist"_s);
            // The visible region is empty for a widget clipped or scrolled out of sight even when
            // isVisible is true, so this waits until some part of it can be clicked.
            return shortcut && shortcut->isVisible() && !shortcut->visibleRegion().isEmpty();
        }));
        app.harness().settle();
        click(shortcut);
        auto *wishlist = app.waitFor<WishlistScreen>();
        QVERIFY(wishlist);
        auto *savedGrid = wishlist->findChild<RecordGrid *>(u"wishlistGrid"_s);
        QVERIFY(waitUntil([&] { return savedGrid->rowWidget(0) != nullptr; }, std::chrono::seconds(10)));
        // The heart's product has to be the sole entry, so the demo customer must start with an
        // empty wishlist.
        QCOMPARE(savedGrid->count(), 1);
        QCOMPARE(static_cast<ProductCard *>(savedGrid->rowWidget(0))->product().slug, saved);
    }
};

KESTOVA_TEST(CustomerJourneyTest)
#include "customer_journey_test.moc"
