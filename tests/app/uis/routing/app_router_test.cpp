/*
 * Checks the app's routing at two levels. The lower one calls AppRouter's static functions
 * directly: the names it installs into a bare RouteTable, and the parsers that turn loosely typed
 * maps into typed arguments or throw std::invalid_argument. The upper one builds a full
 * AppHarness, signs in, starts it, pushes routes through its navigator and looks at the stack
 * depth and the page on top. Qt Test runs each private slot as a test and feeds the _data slots'
 * rows to the slot of the same name. Tests share no state, since each builds its own table or
 * harness, so their order doesn't matter.
 */
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "toolkit/not_found_page.h"
#include "toolkit/route_table.h"
#include "uis/routing/app_router.h"
#include "utils/constants/route_names.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;

// Makes the optional map known to Qt's meta-type system, which addColumn and QFETCH use to store
// and check the column's type.
Q_DECLARE_METATYPE(std::optional<QVariantMap>)

class AppRouterTest : public QObject
{
    Q_OBJECT

private slots:
    // The table holds each route once, under a known name, in table order: whatever
    // screens join it later.
    void tableNamesInOrder()
    {
        using namespace routenames;
        // Positions in this list are what the loop below compares, so a new route must be inserted
        // here at the place it takes in the table, not just appended.
        const QStringList tableOrder {
            product,
            merchantStore,
            orderDetail,
            merchantOrderDetail,
            merchantRegistration,
            merchantKyc,
            merchantPayoutSettings,
            merchantCategories,
            merchantDrivers,
            merchantAds,
            driverApplication,
            cart,
            checkout,
            merchant,
            driver,
            orderCompany,
            admin,
            adminAdCampaigns,
            adminBroadcastNotifications,
            changePassword,
            notifications,
            supportTickets,
            productReviews,
            paymentHandoff,
            supportTicketDetail,
            chat,
            chatRoom,
            customer,
            editProfile,
            wishlist,
            aiChat,
            allCategories,
            adminCustomerDetail,
            adminMerchantDetail,
            ordersPlaced,
            returnRequest,
            submitOrderRequest,
            myOrderRequests,
            merchantOrderRequests,
        };
        // A set drops repeats, so two constants that share the same text would make it smaller
        // than the list. The number has to be raised together with the list when a name is added.
        QCOMPARE(QSet<QString>(tableOrder.begin(), tableOrder.end()).size(), 39);

        RouteTable routes;
        AppRouter::install(routes);
        const QStringList names = routes.names();
        QVERIFY(names.contains(changePassword));
        QVERIFY(names.contains(chatRoom));
        // Starts below the first valid index, so that product at position 0 still passes the
        // strict comparison.
        qsizetype previous = -1;
        for (const QString &name : names) {
            // One comparison covers three faults. An unlisted name gives -1, which is never above
            // previous; a repeated name gives the same position again; a misplaced one gives a
            // lower position. For example, changePassword at 19 followed by chatRoom at 26 passes,
            // and the reverse fails. Listed names that the table lacks are not reported here,
            // hence the two contains checks above.
            const qsizetype position = tableOrder.indexOf(name);
            QVERIFY2(position > previous, qPrintable(name));
            previous = position;
        }
    }

    void shellIndex_data()
    {
        QTest::addColumn<std::optional<QVariantMap>>("arguments");
        QTest::addColumn<int>("index"); // -100: refused
        // No argument at all and a map without the tab key are separate inputs with the same
        // result, the first tab.
        QTest::newRow("no argument") << std::optional<QVariantMap>() << 0;
        QTest::newRow("empty map") << std::optional<QVariantMap>(QVariantMap {}) << 0;
        QTest::newRow("tab 0") << std::optional<QVariantMap>(QVariantMap { { u"tab"_s, 0 } }) << 0;
        // The shells clamp: the table passes the index on unchanged.
        QTest::newRow("tab 99") << std::optional<QVariantMap>(QVariantMap { { u"tab"_s, 99 } }) << 99;
        QTest::newRow("tab -3") << std::optional<QVariantMap>(QVariantMap { { u"tab"_s, -3 } }) << -3;
        QTest::newRow("extra keys ignored")
            << std::optional<QVariantMap>(QVariantMap { { u"tab"_s, 3 }, { u"other"_s, u"x"_s } }) << 3;
        // Text is refused even though "3" would convert to an int: the value's type counts, not
        // whether it can be converted.
        QTest::newRow("tab as text") << std::optional<QVariantMap>(QVariantMap { { u"tab"_s, u"3"_s } })
                                     << -100;
        // A real number is refused rather than cut to 1, unlike initialRating in the product
        // reviews arguments, which does accept reals.
        QTest::newRow("tab as real") << std::optional<QVariantMap>(QVariantMap { { u"tab"_s, 1.5 } }) << -100;
    }

    void shellIndex()
    {
        QFETCH(std::optional<QVariantMap>, arguments);
        QFETCH(int, index);
        // Negative indexes such as -3 are legitimate results, so the marker for a refusal is a
        // value that no row expects as an index. The early return matters: the comparison below
        // would call the parser again and let its exception escape.
        if (index == -100) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AppRouter::shellIndex(arguments));
            return;
        }
        QCOMPARE(AppRouter::shellIndex(arguments), index);
    }

    void productReviewsArguments()
    {
        // Slug and title alone are enough; the remaining fields fall back to false, no value or
        // empty text.
        const auto minimal
            = AppRouter::productReviewsArguments({ { u"slug"_s, u"silk"_s }, { u"title"_s, u"Silk"_s } });
        QCOMPARE(minimal.slug, u"silk"_s);
        QCOMPARE(minimal.title, u"Silk"_s);
        QVERIFY(!minimal.canReview);
        QVERIFY(!minimal.orderItemId);
        QVERIFY(!minimal.initialRating);
        // QString treats null and empty as equal in comparisons, so this accepts either.
        QCOMPARE(minimal.initialComment, QString());

        // The optional fields differ in strictness: the real 4.7 becomes the whole rating 4, and
        // the number 12 given as a comment becomes the text "12".
        const auto full = AppRouter::productReviewsArguments({ { u"slug"_s, u"silk"_s },
                                                               { u"title"_s, u"Silk"_s },
                                                               { u"canReview"_s, true },
                                                               { u"orderItemId"_s, u"oi-9"_s },
                                                               { u"initialRating"_s, 4.7 },
                                                               { u"initialComment"_s, 12 } });
        QVERIFY(full.canReview);
        QCOMPARE(full.orderItemId, std::optional<QString>(u"oi-9"_s));
        QCOMPARE(full.initialRating, std::optional<int>(4));
        QCOMPARE(full.initialComment, u"12"_s);
        // The negative value pins down the conversion as truncation toward zero: -2.9 gives -2,
        // where rounding or flooring would give -3.
        QCOMPARE(AppRouter::productReviewsArguments(
                     { { u"slug"_s, u"s"_s }, { u"title"_s, u"t"_s }, { u"initialRating"_s, -2.9 } })
                     .initialRating,
                 std::optional<int>(-2));

        // The title is missing here. The cases after it have their required keys but one value of
        // the wrong type each, and those are refused instead of being converted or replaced by a
        // default.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 AppRouter::productReviewsArguments({ { u"slug"_s, u"s"_s } }));
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            AppRouter::productReviewsArguments({ { u"slug"_s, 5 }, { u"title"_s, u"t"_s } }));
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            AppRouter::productReviewsArguments(
                { { u"slug"_s, u"s"_s }, { u"title"_s, u"t"_s }, { u"canReview"_s, u"yes"_s } }));
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            AppRouter::productReviewsArguments(
                { { u"slug"_s, u"s"_s }, { u"title"_s, u"t"_s }, { u"initialRating"_s, u"4"_s } }));
    }

    void paymentHandoffArguments()
    {
        // Both keys are required and both must hold text, so a missing gateway and a numeric order
        // id are each refused below.
        const auto arguments = AppRouter::paymentHandoffArguments(
            { { u"orderId"_s, u"o-1"_s }, { u"gateway"_s, u"zaincash"_s } });
        QCOMPARE(arguments.orderId, u"o-1"_s);
        QCOMPARE(arguments.gateway, u"zaincash"_s);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 AppRouter::paymentHandoffArguments({ { u"orderId"_s, u"o-1"_s } }));
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            AppRouter::paymentHandoffArguments({ { u"orderId"_s, 1 }, { u"gateway"_s, u"g"_s } }));
    }

    // What the navigator shows for a name and an argument.
    void pushedPages_data()
    {
        QTest::addColumn<QString>("route");
        // An invalid QVariant stands for a push without any argument. Rows may hold an int or
        // text; pushedPages turns any other type into text before pushing.
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("pageClass"); // "" for the not-found page
        QTest::newRow("change password")
            << routenames::changePassword << QVariant() << u"ChangePasswordScreen"_s;
        QTest::newRow("argument to a route without one is ignored")
            << routenames::changePassword << QVariant(42) << u"ChangePasswordScreen"_s;
        QTest::newRow("driver application")
            << routenames::driverApplication << QVariant() << u"DriverApplicationScreen"_s;
        QTest::newRow("chat") << routenames::chat << QVariant() << u"ChatInboxScreen"_s;
        QTest::newRow("chat room") << routenames::chatRoom << QVariant(u"r-1"_s) << u"ChatRoomScreen"_s;
        // For routes that need an id, a missing or wrongly typed argument leads to the not-found
        // page rather than to an exception reaching the caller.
        QTest::newRow("chat room without id") << routenames::chatRoom << QVariant() << QString();
        QTest::newRow("chat room with a number") << routenames::chatRoom << QVariant(7) << QString();
        QTest::newRow("product") << routenames::product << QVariant(u"silk"_s) << u"ProductDetailScreen"_s;
        QTest::newRow("product without slug") << routenames::product << QVariant() << QString();
        QTest::newRow("product with a number") << routenames::product << QVariant(7) << QString();
        QTest::newRow("product with a blank slug") << routenames::product << QVariant(u" "_s) << QString();
        QTest::newRow("cart") << routenames::cart << QVariant() << u"CartScreen"_s;
        QTest::newRow("checkout") << routenames::checkout << QVariant() << u"CheckoutScreen"_s;
        QTest::newRow("reviews without their map")
            << routenames::productReviews << QVariant(u"silk"_s) << QString();
        QTest::newRow("hand-off without its map")
            << routenames::paymentHandoff << QVariant(u"o-1"_s) << QString();
        QTest::newRow("orders placed without orders")
            << routenames::ordersPlaced << QVariant(u"o-1"_s) << QString();
        QTest::newRow("assistant") << routenames::aiChat << QVariant() << u"AIChatScreen"_s;
        QTest::newRow("price-quote requests")
            << routenames::myOrderRequests << QVariant() << u"MyOrderRequestsScreen"_s;
        QTest::newRow("quote form with a slug instead of the product")
            << routenames::submitOrderRequest << QVariant(u"press"_s) << QString();
        QTest::newRow("quote form without its product")
            << routenames::submitOrderRequest << QVariant() << QString();
        // Names match exactly: a different case, a trailing slash or a query part each make an
        // unknown route.
        QTest::newRow("capital letter") << u"/Change-password"_s << QVariant() << QString();
        QTest::newRow("trailing slash") << routenames::changePassword + u'/' << QVariant() << QString();
        QTest::newRow("query part") << routenames::chat + u"?x=1"_s << QVariant() << QString();
        QTest::newRow("unknown") << u"/nowhere"_s << QVariant() << QString();
        QTest::newRow("notifications") << routenames::notifications << QVariant() << u"NotificationsScreen"_s;
        QTest::newRow("support tickets")
            << routenames::supportTickets << QVariant() << u"SupportTicketsScreen"_s;
        // This route's argument is optional, so both no argument and text open the screen, but a
        // number is still refused.
        QTest::newRow("support tickets for an order")
            << routenames::supportTickets << QVariant(u"o-1"_s) << u"SupportTicketsScreen"_s;
        QTest::newRow("support tickets with a number")
            << routenames::supportTickets << QVariant(7) << QString();
        QTest::newRow("ticket") << routenames::supportTicketDetail << QVariant(u"t-1"_s)
                                << u"SupportTicketDetailScreen"_s;
        QTest::newRow("ticket without id") << routenames::supportTicketDetail << QVariant() << QString();
        QTest::newRow("ticket with a blank id")
            << routenames::supportTicketDetail << QVariant(u" "_s) << QString();
        QTest::newRow("ticket with a number") << routenames::supportTicketDetail << QVariant(7) << QString();
    }

    void pushedPages()
    {
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        QFETCH(QString, pageClass);
        AppHarness harness;
        harness.signInAs(AppHarness::user(u"merchant"_s));
        harness.start();
        // Int and text need separate branches because the rows with a number test that the route
        // rejects the type; sending 7 as "7" would make it a valid id.
        if (argument.isValid())
            harness.navigator().pushNamed(route,
                                          argument.typeId() == QMetaType::Int
                                              ? RouteArgument(argument.toInt())
                                              : RouteArgument(argument.toString()));
        else
            harness.navigator().pushNamed(route);
        harness.settle();
        // The starting page plus the pushed one. A refused route also adds a page, so the depth is
        // 2 for failing rows too.
        QCOMPARE(harness.navigator().depth(), 2);
        QWidget *page = harness.navigator().currentPage();
        // The class name is compared as text, which spares including every screen's header. It
        // must match exactly, so a subclass of the expected screen would fail.
        if (pageClass.isEmpty())
            QVERIFY(qobject_cast<NotFoundPage *>(page));
        else
            QCOMPARE(QString::fromLatin1(page->metaObject()->className()), pageClass);
    }

    // "Go Home" returns to whatever the root router shows.
    void notFoundGoesHome()
    {
        AppHarness harness;
        harness.signInAs(AppHarness::user(u"merchant"_s));
        harness.start();
        // A valid page is put between the start and the unknown route so that going home can be
        // told apart from going back one step.
        harness.navigator().pushNamed(routenames::changePassword);
        harness.navigator().pushNamed(u"/nowhere"_s);
        harness.settle();
        QCOMPARE(harness.navigator().depth(), 3);
        auto *page = qobject_cast<NotFoundPage *>(harness.navigator().currentPage());
        // QVERIFY returns from the test on failure, so the click below never receives a null page.
        QVERIFY(page);
        testsupport::click(page, u"notFoundGoHome"_s);
        harness.settle();
        // Both pushed pages are gone, from depth 3 down to 1; a plain back step would have left 2.
        QCOMPARE(harness.navigator().depth(), 1);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the class definition it refers to; without it the meta-object code would be missing at link
// time.
KESTOVA_TEST(AppRouterTest)
#include "app_router_test.moc"
