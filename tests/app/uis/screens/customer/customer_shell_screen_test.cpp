/*
 * Runs the customer shell inside the whole application and checks which tabs and action buttons a
 * role gets, how a requested tab is clamped, how the cart button follows the cart and where the
 * actions lead. A test typically builds a CustomerApp, replaces the empty answers where it needs
 * to, starts it and gets the screen from shell(). Clicks go to widgets found by object name, and
 * waitUntil() covers what the event loop does later. The index asked for and the tab shown are
 * checked apart, because they differ for a guest.
 */
#include "customer_fixture.h"
#include "providers/cart_provider.h"
#include "support/test_registry.h"
#include "uis/screens/customer/ai_chat_screen.h"
#include "uis/screens/customer/cart_screen.h"
#include "uis/screens/customer/categories_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/home_screen.h"
#include "uis/screens/customer/notifications_screen.h"
#include "uis/screens/customer/orders_screen.h"
#include "uis/screens/customer/profile_screen.h"
#include "uis/screens/customer/search_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/page_states.h"
#include "utils/constants/route_names.h"

#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace customershellscreentest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Looks for a pushed shell page first and then at the root content, since the shell can stand in
// either place. The result is null when neither is a shell, which the tests use to prove that it
// has been left.
CustomerShellScreen *shell(CustomerApp &app)
{
    if (auto *pushed = app.harness.currentPage<CustomerShellScreen>())
        return pushed;
    return qobject_cast<CustomerShellScreen *>(app.harness.rootContent());
}

// Makes one line per quantity, numbered from 1, at 1000 minor units a piece: { 1, 2 } gives line-1
// with a total of 1000 and line-2 with 2000. An empty list gives a cart without lines.
QJsonObject cartWith(const QList<int> &quantities)
{
    QJsonArray items;
    int n = 0;
    for (int quantity : quantities)
        items.append(QJsonObject { { "id", u"line-%1"_s.arg(++n) },
                                   { "quantity", quantity },
                                   { "title_en", "Silk" },
                                   { "line_total_minor", 1000 * quantity } });
    return QJsonObject { { "items", items } };
}

// The names of the action area's buttons, in order.
QStringList actionNames(CustomerShellScreen *screen)
{
    QStringList names;
    // The order comes from this list and not from the places on screen, so expected lists must
    // name the buttons in the same order. The cart button is not among them and is checked by
    // itself.
    for (const QString &name : { u"customerShellWorkspace"_s, u"customerShellAssistant"_s,
                                 u"customerShellNotifications"_s, u"customerShellLogin"_s }) {
        QWidget *widget = screen->findChild<QWidget *>(name);
        // A missing button and a hidden one are left out alike, so the shell may do either for a
        // role.
        if (widget && widget->isVisible())
            names.append(name);
    }
    return names;
}

} // namespace

class CustomerShellScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guestLayout()
    {
        CustomerApp app(u"guest"_s);
        app.start();
        CustomerShellScreen *screen = shell(app);
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->shownTab() == 0; }));
        AdaptiveShellScaffold *scaffold = screen->scaffold();
        QVERIFY(qobject_cast<HomeScreen *>(scaffold->body()));
        QVERIFY(scaffold->findChild<QWidget *>(u"shellDestination2"_s));
        // Destination 2 is the last one a guest gets; orders at 3 and the profile at 4 are absent,
        // not just disabled.
        QVERIFY(!scaffold->findChild<QWidget *>(u"shellDestination3"_s));
        QCOMPARE(actionNames(screen), QStringList { u"customerShellLogin"_s });
        QVERIFY(!screen->findChild<QWidget *>(u"customerShellCart"_s));
        // A guest's cart is not asked for.
        QCOMPARE(app.backend().requestCount(u"GET"_s, u"cart/"_s), 0);

        // "Log in now" leaves guest mode: the sign-in takes the shell's place.
        click(screen->findChild<QPushButton *>(u"customerShellLogin"_s));
        // Leaving guest mode is waited for first; the pages change as a result of it, so the
        // application settles before the shell is looked for again.
        QVERIFY(waitUntil([&] { return !app.harness.read<AuthProvider>().isGuest(); }));
        app.harness.settle();
        QVERIFY(!shell(app));
    }

    // "index" is what the shell keeps from the route argument and "shownTab" is what it displays.
    // For a customer both are clamped to 0 to 4, while a guest's index may stay above the last tab
    // that is shown.
    void tabClamping_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariant>("tab");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("shownTab");

        // An invalid QVariant stands for a route pushed without a tab argument.
        QTest::newRow("customer, no tab") << "customer" << QVariant() << 0 << 0;
        QTest::newRow("customer, 7 gives the profile") << "customer" << QVariant(7) << 4 << 4;
        QTest::newRow("customer, -2 gives home") << "customer" << QVariant(-2) << 0 << 0;
        QTest::newRow("customer, orders") << "customer" << QVariant(3) << 3 << 3;
        // The index stays 4, but a guest's tabs end at 2, so search is shown.
        QTest::newRow("guest at 4 shows search") << "guest" << QVariant(4) << 4 << 2;
        QTest::newRow("guest at 3 shows search") << "guest" << QVariant(3) << 3 << 2;
    }

    void tabClamping()
    {
        QFETCH(QString, role);
        QFETCH(QVariant, tab);
        QFETCH(int, index);
        QFETCH(int, shownTab);
        CustomerApp app(role);
        app.start();
        // The two calls differ on purpose: without a tab the arguments are left out altogether,
        // which is another case than passing an empty value.
        if (tab.isValid())
            app.harness.navigator().pushNamed(routenames::customer, QVariantMap { { u"tab"_s, tab } });
        else
            app.harness.navigator().pushNamed(routenames::customer);
        app.harness.settle();
        // Asks for the pushed page directly instead of using shell(), which would fall back to the
        // shell at the root and hide a failed push.
        auto *screen = app.harness.currentPage<CustomerShellScreen>();
        QVERIFY(screen);
        QCOMPARE(screen->index(), index);
        QVERIFY(waitUntil([&] { return screen->shownTab() == shownTab; }));
        QCOMPARE(screen->scaffold()->selectedIndex(), shownTab);
        // These checks tie the tab numbers to the screens, so reordering the tabs fails here even
        // if the numbers still agree.
        if (shownTab == 3)
            QVERIFY(qobject_cast<OrdersScreen *>(screen->scaffold()->body()));
        if (shownTab == 4)
            QVERIFY(qobject_cast<ProfileScreen *>(screen->scaffold()->body()));

        // Choosing home selects it; the chosen index replaces the one asked for.
        click(screen->findChild<QWidget *>(u"shellDestination0"_s));
        QVERIFY(waitUntil([&] { return screen->shownTab() == 0; }));
        QCOMPARE(screen->index(), 0);
        QVERIFY(qobject_cast<HomeScreen *>(screen->scaffold()->body()));
    }

    void wrongTabArgumentGivesNotFound()
    {
        CustomerApp app;
        app.start();
        // A string where a number is expected is refused as a whole, unlike a number out of range,
        // which is clamped.
        app.harness.navigator().pushNamed(routenames::customer, QVariantMap { { u"tab"_s, u"two"_s } });
        app.harness.settle();
        QVERIFY(!app.harness.currentPage<CustomerShellScreen>());
    }

    void switchingTabsMakesTheTabAfresh()
    {
        CustomerApp app;
        app.start();
        CustomerShellScreen *screen = shell(app);
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return qobject_cast<HomeScreen *>(screen->scaffold()->body()); }));
        // The QPointer turns null when the widget is destroyed. It shows that the old tab is
        // really deleted and not kept hidden; a plain pointer could not tell.
        QPointer<QWidget> firstHome = screen->scaffold()->body();
        click(screen->findChild<QWidget *>(u"shellDestination2"_s));
        QVERIFY(waitUntil([&] { return qobject_cast<SearchScreen *>(screen->scaffold()->body()); }));
        // Waited for and not checked at once, because the old body may be deleted only after the
        // new one is in place.
        QVERIFY(waitUntil([&] { return firstHome.isNull(); }));
        click(screen->findChild<QWidget *>(u"shellDestination1"_s));
        QVERIFY(waitUntil([&] { return qobject_cast<CategoriesScreen *>(screen->scaffold()->body()); }));
        click(screen->findChild<QWidget *>(u"shellDestination0"_s));
        QVERIFY(waitUntil([&] { return qobject_cast<HomeScreen *>(screen->scaffold()->body()); }));
        // The title must have followed the last switch back to home, not kept the name of a tab
        // visited in between.
        QCOMPARE(app.t(u"home"_s), screen->findChild<QLabel *>(u"shellTitle"_s)->text());
    }

    void cartButtonCountsTheItems_data()
    {
        QTest::addColumn<QList<int>>("quantities");
        QTest::addColumn<QString>("label");
        // With nothing in the cart the label has no number but keeps the space after the word, so
        // the expected text ends in a space.
        QTest::newRow("empty") << QList<int> {} << "Cart ";
        QTest::newRow("one line") << QList<int> { 2 } << "Cart (2)";
        // The number is the sum of the quantities, 1 + 1 + 5 = 7, not the count of lines, which
        // would be 3.
        QTest::newRow("1, 1 and 5") << QList<int> { 1, 1, 5 } << "Cart (7)";
    }

    void cartButtonCountsTheItems()
    {
        QFETCH(QList<int>, quantities);
        QFETCH(QString, label);
        CustomerApp app;
        // Set before start(), since the shell asks for the cart on its own once the application
        // runs.
        app.backend().on(u"GET"_s, u"cart/"_s, Reply::json(cartWith(quantities)));
        app.start();
        CustomerShellScreen *screen = shell(app);
        QVERIFY(screen);
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"cart/"_s, 1));
        // The button is looked up again on each try, so the wait also covers a button that does
        // not exist yet or is replaced when the cart arrives.
        QVERIFY(waitUntil([&] {
            auto *cart = screen->findChild<QPushButton *>(u"customerShellCart"_s);
            return cart && cart->text() == label;
        }));
    }

    void failedCartLoadKeepsTheCount()
    {
        CustomerApp app;
        app.backend().on(u"GET"_s, u"cart/"_s, Reply::error(500, u"Down."_s));
        app.start();
        CustomerShellScreen *screen = shell(app);
        // The request must have been seen before the provider is asked whether it is busy;
        // otherwise the next wait could pass before the load had begun.
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"cart/"_s, 1));
        QVERIFY(waitUntil([&] { return !app.harness.read<CartProvider>().isBusy(); }));
        app.harness.settle();
        // The cart was empty before the failure, so the label stays as it is for an empty cart.
        QCOMPARE(screen->findChild<QPushButton *>(u"customerShellCart"_s)->text(), u"Cart "_s);
    }

    void actionsPerRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("customer") << "customer"
                                  << QStringList { u"customerShellAssistant"_s,
                                                   u"customerShellNotifications"_s };
        QTest::newRow("merchant browsing")
            << "merchant"
            << QStringList { u"customerShellWorkspace"_s, u"customerShellAssistant"_s,
                             u"customerShellNotifications"_s };
        // A guest has the login in place of the assistant and notifications, so the login is the
        // whole list.
        QTest::newRow("guest") << "guest" << QStringList { u"customerShellLogin"_s };
    }

    void actionsPerRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, actions);
        CustomerApp app(role);
        app.start();
        // A merchant does not start in the customer shell; the marketplace has to be opened before
        // there is a shell to look at.
        if (role == u"merchant"_s)
            app.harness.read<AuthProvider>().openCustomerMarketplace();
        app.harness.settle();
        CustomerShellScreen *screen = nullptr;
        // The assignment inside the condition is meant: the wait ends with `screen` set to the
        // shell that was found.
        QVERIFY(waitUntil([&] { return (screen = shell(app)) != nullptr; }));
        QVERIFY(waitUntil([&] { return actionNames(screen) == actions; }));

        if (role == u"merchant"_s) {
            // The workspace button is the way back: it ends the marketplace browsing, and the
            // customer shell goes with it.
            click(screen->findChild<QToolButton *>(u"customerShellWorkspace"_s));
            QVERIFY(
                waitUntil([&] { return !app.harness.read<AuthProvider>().isBrowsingCustomerMarketplace(); }));
            app.harness.settle();
            QVERIFY(!shell(app));
        }
    }

    void notificationsActionOpensTheNotifications()
    {
        CustomerApp app;
        app.start();
        CustomerShellScreen *screen = shell(app);
        // Waits for the button to exist because start() may return before the action area is
        // filled.
        QVERIFY(waitUntil(
            [&] { return screen->findChild<QWidget *>(u"customerShellNotifications"_s) != nullptr; }));
        click(screen->findChild<QWidget *>(u"customerShellNotifications"_s));
        app.harness.settle();
        QVERIFY(app.harness.currentPage<NotificationsScreen>());
    }

    void cartActionOpensTheCart()
    {
        CustomerApp app;
        app.start();
        CustomerShellScreen *screen = shell(app);
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>(u"customerShellCart"_s) != nullptr; }));
        click(screen->findChild<QWidget *>(u"customerShellCart"_s));
        app.harness.settle();
        QVERIFY(app.harness.currentPage<CartScreen>());
    }

    void assistantActionOpensTheAssistant()
    {
        CustomerApp app;
        app.start();
        CustomerShellScreen *screen = shell(app);
        QVERIFY(
            waitUntil([&] { return screen->findChild<QWidget *>(u"customerShellAssistant"_s) != nullptr; }));
        click(screen->findChild<QWidget *>(u"customerShellAssistant"_s));
        app.harness.settle();
        QVERIFY(app.harness.currentPage<AIChatScreen>());
    }

    // Gives the rows with the "locale" and "dark" columns that screenshots() fetches.
    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        CustomerApp app(u"customer"_s, locale);
        app.backend().on(u"GET"_s, u"cart/"_s, Reply::json(cartWith({ 1, 2 })));
        app.setDark(dark);
        app.start();
        CustomerShellScreen *screen = shell(app);
        // The quantities 1 and 2 add up to 3. Looking for the digit alone keeps the wait
        // independent of the translated word on the button.
        QVERIFY(waitUntil([&] {
            auto *cart = screen->findChild<QPushButton *>(u"customerShellCart"_s);
            return cart && cart->text().contains(u"3"_s);
        }));
        click(screen->findChild<QWidget *>(u"shellDestination4"_s));
        app.harness.settle();
        QVERIFY(!testsupport::grabLook(app.harness.window(), u"customer_shell_profile"_s, locale, dark)
                     .isEmpty());
        // The second picture is taken from the same running application at a width of 600, so it
        // shows how the open profile tab adapts to a narrow window.
        app.harness.window()->resize(600, 800);
        app.harness.settle();
        QVERIFY(
            !testsupport::grabLook(app.harness.window(), u"customer_shell_narrow"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(CustomerShellScreenTest)

} // namespace customershellscreentest
#include "customer_shell_screen_test.moc"
