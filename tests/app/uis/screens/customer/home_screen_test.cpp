/*
 * Checks the customer home page end to end against a fake backend: which sections appear, what a
 * failed load leaves on screen and where an alert leads. A test first sets the answers on the
 * backend, then starts the app, fetches the page through home() and waits until the answers show
 * in its widgets. The widgets are found by object name, so renaming one in the page breaks these
 * tests. The destination rules are checked apart, on the page's static function, without starting
 * an app.
 */
#include "customer_fixture.h"
#include "providers/catalog_provider.h"
#include "providers/notifications_provider.h"
#include "support/test_registry.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/categories_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/home_screen.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/shared/unavailable_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/card_strip.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/product/product_card.h"
#include "utils/constants/route_names.h"

#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace homescreentest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Builds one entry of the active ads answer. Approval and is_active stay the same for both values
// of running, so a campaign that is left out is left out because of is_currently_active alone.
QJsonObject campaign(const QString &id, bool running, const QString &image = {})
{
    return QJsonObject { { "id", id },
                         { "merchant_name", "Baghdad Silk" },
                         { "title", "Winter sale " + id },
                         { "body", "Up to 20% off fabrics" },
                         { "image", image },
                         { "status", "approved" },
                         { "approval_status", "approved" },
                         { "is_active", true },
                         { "is_currently_active", running } };
}

// Builds one entry of the notifications answer, unread unless told otherwise. The payload goes in
// as given, so a test can leave out an id, send it empty or send it as a number.
QJsonObject alert(const QString &id, const QString &type, const QJsonObject &payload, bool read = false)
{
    return QJsonObject { { "id", id },
                         { "notification_type", type },
                         { "title", "Alert " + id },
                         { "body", "Something happened" },
                         { "payload", payload },
                         { "is_read", read },
                         { "created_at", "2026-12-01T10:00:00Z" } };
}

// Goes through fromJson, as a server answer would, so the destination tests also cover how payload
// values are read from JSON.
InAppNotificationModel alertModel(const QString &type, const QJsonObject &payload)
{
    return InAppNotificationModel::fromJson(alert(u"n-1"_s, type, payload));
}

// Digs the page out of the shell that the app shows as its root. The result is null when the root
// is not the customer shell or the shell's body is another page, and the pointer is good only
// while the app lives.
HomeScreen *home(CustomerApp &app)
{
    auto *shell = qobject_cast<CustomerShellScreen *>(app.harness.rootContent());
    return shell ? qobject_cast<HomeScreen *>(shell->scaffold()->body()) : nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Tests that need a page build their own app on the stack, so answers set in one do not
// reach the next.
class HomeScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fills all the sections at once, with more data than the page should show, so that the counts
    // tell filtering and cutting off from plain display.
    void sectionsFromTheProviders()
    {
        CustomerApp app;
        // The answers have to be in place before start(), because the page's first load begins
        // there.
        app.backend().on(u"GET"_s, u"categories/"_s,
                         Reply::json(QJsonArray { category(u"fabrics"_s, u"Fabrics"_s),
                                                  category(u"sponge"_s, u"Sponge"_s) }));
        app.backend().on(u"GET"_s, u"ads/active/"_s,
                         Reply::json(QJsonArray { campaign(u"a1"_s, true), campaign(u"a2"_s, false) }));
        // The answer says that more products follow, yet the grid is expected to hold just these
        // four.
        app.backend().on(u"GET"_s, u"products/"_s, page(products(u"featured"_s, 4), true));
        app.backend().on(u"GET"_s, u"cms/settings/"_s,
                         Reply::json(QJsonObject { { "announcement", "  Free delivery this week  " },
                                                   { "is_announcement_enabled", true } }));
        app.backend().on(u"GET"_s, u"notifications/"_s,
                         Reply::json(QJsonArray { alert(u"n1"_s, u"x"_s, {}), alert(u"n2"_s, u"x"_s, {}),
                                                  alert(u"n3"_s, u"x"_s, {}), alert(u"n4"_s, u"x"_s, {}),
                                                  alert(u"n5"_s, u"x"_s, {}) }));
        app.start();
        HomeScreen *screen = home(app);
        QVERIFY(screen);
        auto *grid = screen->findChild<RecordGrid *>(u"homeGrid"_s);
        // Products and notifications come by separate requests in no fixed order, so each gets its
        // own wait before the page settles.
        QVERIFY(waitUntil([&] { return grid->count() == 4; }));
        // At least three, not exactly three: the page may hold further cards that are hidden, and
        // the visible ones are counted below.
        QVERIFY(waitUntil([&] { return screen->findChildren<QWidget *>(u"homeAlert"_s).size() >= 3; }));
        app.harness.settle();

        // The announcement as stored; only the running campaign; every category.
        QVERIFY(screen->findChild<QWidget *>(u"homeAnnouncement"_s)->isVisible());
        QCOMPARE(screen->findChild<QLabel *>(u"homeAnnouncementText"_s)->text(),
                 u"  Free delivery this week  "_s);
        QCOMPARE(screen->findChild<CardStrip *>(u"homeCampaigns"_s)->count(), 1);
        QCOMPARE(screen->findChild<CardStrip *>(u"homeCategories"_s)->count(), 2);
        // The first three alerts of five.
        int visibleAlerts = 0;
        // isVisibleTo asks whether the card would show if the page did, so a card hidden by itself
        // or by its section is not counted. Cards n1 to n5 must give 3 here.
        for (QWidget *card : screen->findChildren<QWidget *>(u"homeAlert"_s))
            visibleAlerts += card->isVisibleTo(screen) ? 1 : 0;
        QCOMPARE(visibleAlerts, 3);
        QVERIFY(!screen->findChild<QWidget *>(u"homeFeaturedSkeleton"_s)->isVisibleTo(screen));

        // A category tile opens the categories page with nothing chosen.
        auto *strip = screen->findChild<CardStrip *>(u"homeCategories"_s);
        // Index 1 is the second tile, sponge. The count of 2 checked above makes the index valid.
        click(strip->card(1));
        app.harness.settle();
        auto *categories = app.harness.currentPage<CategoriesScreen>();
        QVERIFY(categories);
        QVERIFY(!categories->selectedCategory());
    }

    // The announcement needs both the switch and a text with more than blanks in it: three spaces
    // with the switch on stay hidden, and so does "Sale" with the switch off.
    void emptyAndHiddenSections_data()
    {
        QTest::addColumn<QString>("announcement");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("announced");
        QTest::newRow("blanks only") << "   " << true << false;
        QTest::newRow("switched off") << "Sale" << false << false;
        QTest::newRow("shown") << "Sale" << true << true;
    }

    void emptyAndHiddenSections()
    {
        QFETCH(QString, announcement);
        QFETCH(bool, enabled);
        QFETCH(bool, announced);
        CustomerApp app;
        // The answer is not empty but its one campaign is not running, so the strip must go by
        // what is left after filtering.
        app.backend().on(u"GET"_s, u"ads/active/"_s, Reply::json(QJsonArray { campaign(u"a1"_s, false) }));
        app.backend().on(u"GET"_s, u"products/"_s, page(products(u"p"_s, 1), false));
        app.backend().on(u"GET"_s, u"cms/settings/"_s,
                         Reply::json(QJsonObject { { "announcement", announcement },
                                                   { "is_announcement_enabled", enabled } }));
        app.start();
        HomeScreen *screen = home(app);
        // The checks for hidden sections would also pass on a page that has not loaded yet, so the
        // product in the grid is awaited first.
        QVERIFY(waitUntil([&] { return screen->findChild<RecordGrid *>(u"homeGrid"_s)->count() == 1; }));
        // The settings have a request of their own and can arrive after the products, hence a
        // second wait.
        QVERIFY(waitUntil([&] {
            return screen->findChild<QWidget *>(u"homeAnnouncement"_s)->isVisibleTo(screen) == announced;
        }));
        // No running campaign: no strip; no categories: an empty strip; no alerts: no section.
        QVERIFY(!screen->findChild<QWidget *>(u"homeCampaigns"_s)->isVisibleTo(screen));
        QCOMPARE(screen->findChild<CardStrip *>(u"homeCategories"_s)->count(), 0);
        QVERIFY(!screen->findChild<QWidget *>(u"homeAlerts"_s)->isVisibleTo(screen));
    }

    // Holding the categories alone keeps the placeholders of both sections up, the featured
    // products included, since the catalogue counts as loading until that answer comes.
    void loadingShowsPlaceholders()
    {
        CustomerApp app;
        app.backend().hold(u"GET"_s, u"categories/"_s);
        app.start();
        HomeScreen *screen = home(app);
        // Once the request is known to have arrived, the page is surely in the middle of its load
        // and not still ahead of it.
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"categories/"_s, 1));
        app.harness.settle();
        QVERIFY(screen->findChild<QWidget *>(u"homeCategorySkeletons"_s)->isVisibleTo(screen));
        QVERIFY(screen->findChild<QWidget *>(u"homeFeaturedSkeleton"_s)->isVisibleTo(screen));
        app.backend().stopHolding(u"GET"_s, u"categories/"_s);
        // Waits on the provider first, then lets the page settle, because the widgets follow the
        // provider's change.
        QVERIFY(waitUntil([&] { return !app.harness.read<CatalogProvider>().isLoading(); }));
        app.harness.settle();
        QVERIFY(!screen->findChild<QWidget *>(u"homeFeaturedSkeleton"_s)->isVisibleTo(screen));
    }

    // The error page is for a failed load that leaves neither products nor a running campaign.
    // Categories alone do not keep the page up.
    void failedLoadWithNothingToShowIsTheErrorPage()
    {
        CustomerApp app;
        // Categories arrive, the products fail: nothing featured and no campaign.
        app.backend().on(u"GET"_s, u"categories/"_s, Reply::json(QJsonArray { category(u"a"_s, u"A"_s) }));
        app.backend().on(u"GET"_s, u"products/"_s, Reply::error(503, u"Catalogue resting."_s));
        app.start();
        HomeScreen *screen = home(app);
        auto *states = screen->findChild<PageStates *>();
        // The error view is read after the state has turned to failed. Its message is the text the
        // server sent with the 503.
        QVERIFY(waitUntil([&] { return states->state() == PageStates::State::failed; }));
        QCOMPARE(states->errorView()->message(), u"Catalogue resting."_s);

        // The retry asks again; with products the page comes back.
        app.backend().on(u"GET"_s, u"products/"_s, page(products(u"p"_s, 2), false));
        click(states->errorView()->retryButton());
        QVERIFY(waitUntil([&] { return states->state() == PageStates::State::content; }));
        QVERIFY(waitUntil([&] { return screen->findChild<RecordGrid *>(u"homeGrid"_s)->count() == 2; }));
    }

    // The counterpart of the test above: the products fail in the same way, but one running
    // campaign is enough to keep the content on screen.
    void failedLoadWithACampaignKeepsThePage()
    {
        CustomerApp app;
        app.backend().on(u"GET"_s, u"ads/active/"_s, Reply::json(QJsonArray { campaign(u"a1"_s, true) }));
        app.backend().on(u"GET"_s, u"products/"_s, Reply::error(503, u"Catalogue resting."_s));
        app.start();
        HomeScreen *screen = home(app);
        // Without this wait the state could be read before the failure has happened, and the test
        // would prove nothing about it.
        QVERIFY(waitUntil([&] { return app.harness.read<CatalogProvider>().errorMessage().has_value(); }));
        app.harness.settle();
        QCOMPARE(screen->findChild<PageStates *>()->state(), PageStates::State::content);
        QCOMPARE(screen->findChild<CardStrip *>(u"homeCampaigns"_s)->count(), 1);
    }

    // The section has to go by who is looking and not just by whether there are alerts.
    void guestSeesNoAlerts()
    {
        CustomerApp app(u"guest"_s);
        app.start();
        // Alerts left from an earlier sign-in stay in the provider.
        app.backend().on(u"GET"_s, u"notifications/"_s,
                         Reply::json(QJsonArray { alert(u"n1"_s, u"x"_s, {}) }));
        // Asks the provider directly, not through the page, and finishes the load before the page
        // gets time to react.
        runSync(app.harness.read<NotificationsProvider>().load());
        app.harness.settle();
        HomeScreen *screen = home(app);
        QVERIFY(screen);
        QVERIFY(!screen->findChild<QWidget *>(u"homeAlerts"_s)->isVisibleTo(screen));
    }

    // The rows fix an order of choice. An admin or driver alert leads to its own area for that
    // role and to the notifications page for others, even when the payload names an order.
    // Otherwise a room, an order or a product in the payload decides, and with none of them the
    // notifications page is the fallback.
    void alertDestinations_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("argument");

        // The admin rows carry an order on purpose: "/admin" comes with no argument, and a
        // customer is not sent to order 42 by an admin alert.
        const QJsonObject order { { "order_id", "42" } };
        QTest::newRow("admin alert for an admin") << "admin"
                                                  << "admin_refund_requested" << order << "/admin"
                                                  << "";
        QTest::newRow("admin alert for a customer") << "customer"
                                                    << "admin_refund_requested" << order << "/notifications"
                                                    << "";
        QTest::newRow("driver alert for a driver")
            << "driver"
            << "driver_shipment_assigned" << QJsonObject {} << "/driver"
            << "";
        // A guest has no role at all, which must count as a mismatch just like the merchant in the
        // next row.
        QTest::newRow("driver alert for a guest")
            << "guest"
            << "driver_shipment_assigned" << QJsonObject {} << "/notifications"
            << "";
        QTest::newRow("driver alert for a merchant")
            << "merchant"
            << "driver_shipment_assigned" << order << "/notifications"
            << "";
        QTest::newRow("room") << "customer"
                              << "chat_message" << QJsonObject { { "room_id", "r-9" } } << "/chat-room"
                              << "r-9";
        // An empty room_id counts as absent, so the choice falls to the order. The id is a JSON
        // number here and must still come out as the text "42".
        QTest::newRow("empty room, order 42")
            << "customer"
            << "order_status" << QJsonObject { { "room_id", "" }, { "order_id", 42 } } << "/order-detail"
            << "42";
        QTest::newRow("product") << "customer"
                                 << "product_published" << QJsonObject { { "product_slug", "red-silk" } }
                                 << "/product"
                                 << "red-silk";
        QTest::newRow("nothing to follow") << "customer"
                                           << "order_status" << QJsonObject {} << "/notifications"
                                           << "";
    }

    // Calls the static function directly, so a row costs no app, backend or page.
    void alertDestinations()
    {
        QFETCH(QString, role);
        QFETCH(QString, type);
        QFETCH(QJsonObject, payload);
        QFETCH(QString, route);
        QFETCH(QString, argument);
        // Stays empty for a guest: "guest" is a word of this table and is not handed to
        // appRoleFromApi.
        std::optional<AppRole> appRole;
        if (role != u"guest"_s)
            appRole = appRoleFromApi(role);
        const HomeScreen::Destination destination
            = HomeScreen::alertDestination(alertModel(type, payload), appRole);
        QCOMPARE(destination.route, route);
        QCOMPARE(destination.argument.toString(), argument);
        // Text alone cannot tell a missing argument from an empty one, so rows that expect "" also
        // require that no argument is set.
        QCOMPARE(destination.argument.isValid(), !argument.isEmpty());
    }

    // Follows one tap through its two effects, the request that marks the alert as read and the
    // page that opens after it.
    void tappingAnAlertMarksItReadAndFollowsIt()
    {
        CustomerApp app;
        app.backend().on(
            u"GET"_s, u"notifications/"_s,
            Reply::json(QJsonArray { alert(u"n1"_s, u"order_status"_s, { { "order_id", "42" } }) }));
        app.backend().on(u"POST"_s, u"notifications/read/"_s, Reply::json(QJsonObject {}));
        app.start();
        HomeScreen *screen = home(app);
        // Set inside the wait and used after it. The lambda looks the card up again on each try,
        // as it does not exist until the alerts arrive, and checks for null before asking whether
        // it is visible.
        QWidget *card = nullptr;
        QVERIFY(waitUntil([&] {
            card = screen->findChild<QWidget *>(u"homeAlert"_s);
            return card && card->isVisible();
        }));
        click(card);
        QVERIFY(app.backend().waitForRequests(u"POST"_s, u"notifications/read/"_s, 1));
        // The order's page, for the order the alert names.
        QVERIFY(waitUntil([&] { return app.harness.currentPage<OrderDetailScreen>() != nullptr; }));
        QCOMPARE(app.harness.currentPage<OrderDetailScreen>()->orderId(), u"42"_s);
    }

    // The same tap as above with the server refusing: the alert stays unread, both in the provider
    // and on its card.
    void refusedMarkReadStaysOnHome()
    {
        CustomerApp app;
        app.backend().on(
            u"GET"_s, u"notifications/"_s,
            Reply::json(QJsonArray { alert(u"n1"_s, u"order_status"_s, { { "order_id", "42" } }) }));
        app.backend().on(u"POST"_s, u"notifications/read/"_s, Reply::error(500, u"No."_s));
        app.start();
        HomeScreen *screen = home(app);
        QWidget *card = nullptr;
        QVERIFY(waitUntil([&] {
            card = screen->findChild<QWidget *>(u"homeAlert"_s);
            return card && card->isVisible();
        }));
        click(card);
        QVERIFY(app.backend().waitForRequests(u"POST"_s, u"notifications/read/"_s, 1));
        auto &notifications = app.harness.read<NotificationsProvider>();
        QVERIFY(waitUntil([&] { return !notifications.notifications().first().isRead; }));
        // Nothing signals that a page did not open, so time has to pass before its absence means
        // something.
        app.harness.settle(6);
        QVERIFY(!app.harness.currentPage<UnavailableScreen>());
        QVERIFY(card->property("unread").toBool());
    }

    // Supplies the rows whose locale and dark columns screenshots() fetches.
    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        CustomerApp app(u"customer"_s, locale);
        app.backend().on(u"GET"_s, u"categories/"_s,
                         Reply::json(QJsonArray { category(u"fabrics"_s, u"Fabrics"_s),
                                                  category(u"sponge"_s, u"Sponge and foam"_s),
                                                  category(u"balloons"_s, u"Balloons"_s) }));
        app.backend().on(u"GET"_s, u"ads/active/"_s,
                         Reply::json(QJsonArray { campaign(u"a1"_s, true), campaign(u"a2"_s, true) }));
        // Entries 1 and 2 are replaced, not added, so the grid still ends at the 4 that the wait
        // below expects. The picture then shows a fabric with a colour code and a sponge without
        // ratings beside two plain products.
        QJsonArray featured = products(u"featured"_s, 4);
        featured[1] = product(u"blue-fabric"_s,
                              { { "product_type", "fabric" },
                                { "fabric_details", QJsonObject { { "color_code", "1E40AF" } } } });
        featured[2] = product(u"sponge"_s, { { "product_type", "sponge" }, { "rating_count", 0 } });
        app.backend().on(u"GET"_s, u"products/"_s, page(featured, false));
        app.backend().on(u"GET"_s, u"cms/settings/"_s,
                         Reply::json(QJsonObject { { "announcement", "توصيل مجاني هذا الأسبوع" },
                                                   { "is_announcement_enabled", true } }));
        app.backend().on(
            u"GET"_s, u"notifications/"_s,
            Reply::json(QJsonArray { alert(u"n1"_s, u"order_status"_s, { { "order_id", "42" } }) }));
        // Set before the start so that the page is built in the look that is grabbed.
        app.setDark(dark);
        app.start();
        HomeScreen *screen = home(app);
        QVERIFY(waitUntil([&] { return screen->findChild<RecordGrid *>(u"homeGrid"_s)->count() == 4; }));
        app.harness.settle();
        // Checks that a picture was made, not what is on it.
        QVERIFY(!testsupport::grabLook(app.harness.window(), u"customer_home"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(HomeScreenTest)

} // namespace homescreentest
#include "home_screen_test.moc"
