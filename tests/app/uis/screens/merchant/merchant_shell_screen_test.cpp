/*
 * Runs the merchant workspace in the app harness against a fake backend and checks its tabs, its
 * toolbar actions and when it asks the server again. A test sets its answers first, since the
 * shell loads as soon as the app starts, then finds the shell with shellOf() and switches tabs by
 * click or select(). The tabs draw on one shared merchant provider, so request counts show whether
 * a tab reused a list or loaded it. A shell pointer holds only while the workspace is open; after
 * leaving it, the shell has to be looked up again.
 */
#include "providers/auth_provider.h"
#include "providers/notifications_provider.h"
#include "support/test_registry.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "uis/screens/merchant/merchant_dashboard_screen.h"
#include "uis/screens/merchant/merchant_fixture.h"
#include "uis/screens/merchant/merchant_orders_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/shared/change_password_screen.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/stat_tile.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantshellscreentest {

using namespace merchanttest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Returns null when there is no root content or no shell in it, which the browse and sign-out
// tests use as proof that the workspace is gone. The root is tested by itself first, because
// findChild() looks at descendants only.
MerchantShellScreen *shellOf(MerchantApp &app)
{
    QWidget *root = app.harness.rootContent();
    if (!root)
        return nullptr;
    if (auto *shell = qobject_cast<MerchantShellScreen *>(root))
        return shell;
    return root->findChild<MerchantShellScreen *>();
}

// Several labels may carry the same object name, so the first one that is visible within the
// scaffold counts. Gives an empty string when none is.
QString title(MerchantShellScreen *shell)
{
    auto *scaffold = shell->findChild<AdaptiveShellScaffold *>();
    for (QLabel *label : scaffold->findChildren<QLabel *>(u"shellTitle"_s))
        if (label->isVisibleTo(scaffold))
            return testsupport::readText(label->text());
    return {};
}

} // namespace

// Every test starts its own MerchantApp, so request counts begin at zero and no page is left from
// the test before.
class MerchantShellScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starting the app is enough to land on the first tab; nothing here selects it.
    void signedInMerchantGetsTheWorkspace()
    {
        MerchantApp app;
        app.start();
        MerchantShellScreen *shell = shellOf(app);
        QVERIFY(shell);
        QCOMPARE(shell->selectedIndex(), 0);
        QVERIFY(shell->findChild<MerchantDashboardScreen *>());
        QCOMPARE(title(shell), u"Overview"_s);
    }

    void tabsShowTheirScreens_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        // Object name of the page expected in the scaffold's body. It is empty for the profile
        // tab, whose page is recognised by its type instead.
        QTest::addColumn<QString>("screen");
        QTest::newRow("overview") << 0 << u"Overview"_s << u"merchantDashboard"_s;
        QTest::newRow("products") << 1 << u"Products"_s << u"merchantProductsScreen"_s;
        QTest::newRow("orders") << 2 << u"Store orders"_s << u"merchantOrders"_s;
        QTest::newRow("wallet") << 3 << u"Wallet"_s << u"merchantWallet"_s;
        QTest::newRow("profile") << 4 << u"Profile"_s << QString();
    }
    void tabsShowTheirScreens()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, screen);
        MerchantApp app;
        app.start();
        MerchantShellScreen *shell = shellOf(app);
        // The destinations are numbered like the tabs: index 2 clicks "shellDestination2".
        click(shell, u"shellDestination%1"_s.arg(index));
        app.harness.settle();
        QCOMPARE(shell->selectedIndex(), index);
        // The fetched column hides the function of the same name, so the function is called with
        // its namespace.
        QCOMPARE(merchantshellscreentest::title(shell), title);
        auto *scaffold = shell->findChild<AdaptiveShellScaffold *>();
        if (screen.isEmpty()) {
            QVERIFY(qobject_cast<WorkspaceProfileScreen *>(scaffold->body()));
        } else {
            QCOMPARE(scaffold->body()->objectName(), screen);
        }
    }

    // Checks that a filter chosen on one visit does not outlast it: "completed" is chosen, another
    // tab is shown, and the orders tab must come back with "all".
    void ordersTabStartsAfreshAfterAnotherTab()
    {
        MerchantApp app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        app.start();
        MerchantShellScreen *shell = shellOf(app);
        shell->select(2);
        app.harness.settle();
        auto *orders = shell->findChild<MerchantOrdersScreen *>();
        // The filters appear only with the lists, so the click has to wait for them.
        QVERIFY(waitUntil([&] { return shown(orders, u"merchantOrdersFilter_completed"_s); }));
        click(orders, u"merchantOrdersFilter_completed"_s);
        app.harness.settle();
        QCOMPARE(orders->filter(), u"completed"_s);

        shell->select(0);
        app.harness.settle();
        auto *scaffold = shell->findChild<AdaptiveShellScaffold *>();
        // The body is asked and not findChild(), because a page that is kept while hidden could
        // still be found among the shell's children.
        QVERIFY(!qobject_cast<MerchantOrdersScreen *>(scaffold->body()));
        shell->select(2);
        app.harness.settle();
        // This may be the same object as before, since tabs are kept between visits; what has to
        // be new is the filter.
        auto *fresh = qobject_cast<MerchantOrdersScreen *>(scaffold->body());
        QVERIFY(fresh);
        QCOMPARE(fresh->filter(), u"all"_s);
    }

    // The orders and wallet tabs right after the overview loaded show its lists without
    // asking again; the products tab loads once and keeps its list when shown again; a
    // change to an order makes the next tab ask again.
    void tabsShownAgainKeepWhatIsFresh()
    {
        MerchantApp app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        // One product is enough to tell a loaded list from an empty one when the test waits for
        // size() == 1 below.
        app.backend().on(u"GET"_s, u"**merchant/products/"_s,
                         Reply::json(QJsonArray { QJsonObject { { "id", "p-1" } } }));
        app.backend().on(u"GET"_s, u"**merchant/categories/"_s, Reply::json(QJsonArray {}));
        app.backend().on(u"GET"_s, u"**merchant/fabric-collections/"_s, Reply::json(QJsonArray {}));
        app.backend().on(u"GET"_s, u"**merchant/balloon-press-collections/"_s, Reply::json(QJsonArray {}));
        app.start();
        MerchantShellScreen *shell = shellOf(app);
        // Counts from the start of the app, not since the last call, so a number that stays at 1
        // means that nothing was asked again.
        const auto asked = [&app](const QString &path) { return app.backend().requestCount(u"GET"_s, path); };
        QCOMPARE(asked(u"**merchant/orders/"_s), 1);

        shell->select(2);
        app.harness.settle();
        auto *orders = shell->findChild<MerchantOrdersScreen *>();
        QVERIFY(orders);
        QVERIFY(waitUntil([&] { return shown(orders, u"merchantOrdersFilter_completed"_s); }));
        shell->select(3);
        app.harness.settle();
        shell->select(1);
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"**merchant/products/"_s, 1));
        // The request having gone out does not mean that the list has arrived. Leaving the tab
        // earlier would test an interrupted load and not a fresh list.
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy() && app.merchant().products().size() == 1; }));
        shell->select(0);
        app.harness.settle();
        shell->select(1);
        app.harness.settle();
        // By now the tabs 2, 3, 1, 0 and 1 have been shown. Orders and wallet were asked for once
        // by the overview, products once by the first visit to their own tab.
        QCOMPARE(asked(u"**merchant/orders/"_s), 1);
        QCOMPARE(asked(u"**merchant/wallet/"_s), 1);
        QCOMPARE(asked(u"**merchant/products/"_s), 1);

        // An order that moves: the wallet tab asks for the dashboard again.
        app.backend().on(u"PATCH"_s, u"**merchant/orders/o-1/status/"_s,
                         Reply::json(storeOrder(u"o-1"_s, u"confirmed"_s)));
        // Waits for the change to finish before the tab is switched, so the wallet tab finds its
        // data already out of date. The count below is a total: the second wallet request, not two
        // more.
        testsupport::runSync(app.merchant().updateMerchantOrderStatus(u"o-1"_s, u"confirmed"_s, QString()));
        shell->select(3);
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"**merchant/wallet/"_s, 2));
    }

    // A tab shown again is the page made on its first visit: it shows at once what its
    // holder changed while it was away, and loads again after its frame as a new visit.
    void tabsAreKeptBetweenVisits()
    {
        MerchantApp app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        app.start();
        MerchantShellScreen *shell = shellOf(app);
        auto *scaffold = shell->findChild<AdaptiveShellScaffold *>();
        shell->select(2);
        app.harness.settle();
        // A QPointer turns null when its object is deleted, so checking it again after the switch
        // proves that the page was kept and not rebuilt.
        const QPointer<MerchantOrdersScreen> orders = qobject_cast<MerchantOrdersScreen *>(scaffold->body());
        QVERIFY(orders);
        auto *list = testsupport::findChild<RecordList>(orders, u"merchantOrdersList"_s);
        QVERIFY(waitUntil([&] { return list->count() == 1; }));

        shell->select(0);
        app.harness.settle();
        QVERIFY(orders);
        QVERIFY(!orders->isVisible());
        // The backend now has three orders and the provider loads them while the orders page is
        // hidden. The page has to take them over without being shown.
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s), storeOrder(u"o-2"_s, u"placed"_s),
                        storeOrder(u"o-3"_s, u"delivered"_s) });
        testsupport::runSync(app.merchant().loadDashboard());
        app.harness.settle();

        // With a window of zero even the list loaded a moment ago counts as old. Otherwise the
        // visit below would reuse it, as tabsShownAgainKeepWhatIsFresh expects, and the last wait
        // would fail.
        app.merchant().setFreshnessWindow(std::chrono::milliseconds(0));
        const int asked = app.backend().requestCount(u"GET"_s, u"**merchant/orders/"_s);
        // Nothing may run the event loop between this call and the count below, or the three rows
        // could come from the new request and not from the kept page.
        shell->select(2);
        QCOMPARE(scaffold->body(), orders.data());
        QCOMPARE(list->count(), 3); // before any turn of the event loop
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"**merchant/orders/"_s, asked + 1));
    }

    // The store's status answered but one of its lists did not (an answer too long, a
    // refusal): the tabs that show those lists say so with a retry, never zero balances,
    // zero orders or "no matching orders"; the retry brings them.
    void failedListsAreNoEmptyStore_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("part"); // the parts' prefix of the tab's page states
        QTest::addColumn<QString>("content"); // shown only with the lists
        QTest::addColumn<QString>("failing");
        // Two refused lists on three tabs give six rows: the overview, orders and wallet tabs each
        // show the error when either list fails, even one that is not their own.
        for (const QString &failing : { u"merchant/orders/"_s, u"merchant/wallet/"_s }) {
            const QString cause = failing.contains(u"orders"_s) ? u"orders"_s : u"wallet"_s;
            QTest::addRow("overview, %s refused", qPrintable(cause))
                << 0 << u"merchantDashboard"_s << u"merchantDashboardContent"_s << failing;
            QTest::addRow("store orders, %s refused", qPrintable(cause))
                << 2 << u"merchantOrders"_s << u"merchantOrdersFilters"_s << failing;
            QTest::addRow("wallet, %s refused", qPrintable(cause))
                << 3 << u"merchantWallet"_s << u"merchantWalletRequest"_s << failing;
        }
    }
    void failedListsAreNoEmptyStore()
    {
        QFETCH(int, tab);
        QFETCH(QString, part);
        QFETCH(QString, content);
        QFETCH(QString, failing);
        MerchantApp app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        // Only the first request is refused, so the retry further down gets the regular answer.
        app.backend().once(u"GET"_s, failing, Reply::error(503, u"The store's lists are resting."_s));
        app.startOn(tab);
        MerchantShellScreen *shell = shellOf(app);
        QVERIFY(shell);
        // The status has arrived, which places the failure in the lists and not in the store as a
        // whole.
        QVERIFY(app.merchant().onboardingStatus().has_value());
        QVERIFY(waitUntil([&] { return shown(shell, part + u"Error"_s); }));
        // The error's name is built from the prefix: "merchantWallet" gives "merchantWalletError".
        // It must show the server's own message.
        auto *error = testsupport::findChild<NetworkErrorWidget>(shell, part + u"Error"_s);
        QCOMPARE(error->messageLabel()->text(), u"The store's lists are resting."_s);
        QVERIFY(!shown(shell, content));

        click(error->retryButton());
        QVERIFY(waitUntil([&] { return shown(shell, content); }));
        QVERIFY(!shown(shell, part + u"Error"_s));
        // The one placed order from the setup has to be counted as waiting, which shows that the
        // retry brought real numbers.
        if (tab == 0)
            QCOMPARE(testsupport::findChild<StatTile>(shell, u"merchantDashboardWaiting"_s)->value(), u"1"_s);
        if (tab == 3)
            QCOMPARE(testsupport::findChild<StatTile>(shell, u"merchantWalletAvailable"_s)->value(),
                     u"IQD 125,000"_s);
    }

    void actionsPushTheirPages_data()
    {
        QTest::addColumn<QString>("button");
        // Whether the pushed page is the one for changing the password; the notifications row
        // expects any other page.
        QTest::addColumn<bool>("password");
        QTest::newRow("notifications") << u"merchantShellNotifications"_s << false;
        QTest::newRow("password") << u"merchantShellPassword"_s << true;
    }
    void actionsPushTheirPages()
    {
        QFETCH(QString, button);
        QFETCH(bool, password);
        MerchantApp app;
        app.start();
        MerchantShellScreen *shell = shellOf(app);
        auto *action = testsupport::findChild<QToolButton>(shell, button);
        QVERIFY(!action->toolTip().isEmpty());
        // Taken before the click, so the check does not depend on how many pages lie below the
        // shell. One more means that the page was pushed and did not replace the shell.
        const int depth = app.harness.navigator().depth();
        click(action);
        app.harness.settle();
        QCOMPARE(app.harness.navigator().depth(), depth + 1);
        QCOMPARE(qobject_cast<ChangePasswordScreen *>(app.harness.navigator().currentPage()) != nullptr,
                 password);
    }

    // The bell carries the server's unread count from the start, and drops it once
    // nothing is unread.
    void bellCarriesTheUnreadCount()
    {
        MerchantApp app;
        // Set before the start, because the badge has to fill without anything here asking for the
        // count.
        app.backend().on(u"GET"_s, u"notifications/unread-count/"_s,
                         Reply::json(QJsonObject { { "unread_count", 3 } }));
        app.start();
        MerchantShellScreen *shell = shellOf(app);
        QVERIFY(shell);
        auto *badge = testsupport::findChild<QLabel>(shell, u"merchantShellNotificationsBadge"_s);
        QVERIFY(waitUntil([&] { return badge->isVisibleTo(shell) && badge->text() == u"3"_s; }));
        // It takes the bell's top end corner and leaves the bell itself in sight.
        auto *bell = testsupport::findChild<QToolButton>(shell, u"merchantShellNotifications"_s);
        // The badge's geometry is in its parent's coordinates and is compared with the bell's own
        // rectangle, which starts at 0, 0.
        const QRect onBell = badge->geometry();
        QVERIFY2(!onBell.contains(bell->rect().center()), qPrintable(QString::number(onBell.width())));
        QCOMPARE(onBell.top(), 0);
        // The end corner is on the left in a right-to-left layout. QRect::right() is the last
        // pixel inside, so on a bell 40 wide a badge at the edge ends at 39.
        QVERIFY(shell->isRightToLeft() ? onBell.left() == 0 : onBell.right() == bell->width() - 1);

        app.backend().on(u"GET"_s, u"notifications/unread-count/"_s,
                         Reply::json(QJsonObject { { "unread_count", 0 } }));
        // A new answer on the backend does not reach the app by itself, so the count is loaded
        // again by hand.
        runSync(app.harness.read<NotificationsProvider>().loadUnreadCount());
        QVERIFY(waitUntil([&] { return !badge->isVisibleTo(shell); }));
    }

    void browseSwitchesToTheMarketplaceAndBack()
    {
        MerchantApp app;
        app.start();
        MerchantShellScreen *shell = shellOf(app);
        auto *browse = testsupport::findChild<QToolButton>(shell, u"merchantShellBrowse"_s);
        QVERIFY(browse->isVisibleTo(shell));
        QCOMPARE(browse->toolTip(), u"Browse marketplace"_s);
        click(browse);
        app.harness.settle();
        QVERIFY(app.harness.read<AuthProvider>().isBrowsingCustomerMarketplace());
        // Browsing replaces the workspace and does not cover it, so the shell pointer from above
        // must not be used from here on.
        QVERIFY(!shellOf(app));

        app.harness.read<AuthProvider>().openPrimaryWorkspace();
        app.harness.settle();
        // Looked up anew, since coming back may have built another shell.
        shell = shellOf(app);
        QVERIFY(shell);
        QVERIFY(testsupport::findChild<QToolButton>(shell, u"merchantShellBrowse"_s)->isVisibleTo(shell));
    }

    // Each row names the dialog button to press and says whether the user should be signed out
    // afterwards.
    void signOutAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("cancel") << u"confirmNo"_s << false;
        QTest::newRow("logout") << u"confirmYes"_s << true;
    }
    void signOutAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, signedOut);
        MerchantApp app;
        app.backend().on(u"POST"_s, u"auth/logout/"_s, Reply::json(QJsonObject {}));
        app.start();
        MerchantShellScreen *shell = shellOf(app);
        auto *logout = testsupport::findChild<QToolButton>(shell, u"merchantShellLogout"_s);
        QCOMPARE(logout->toolTip(), u"Logout"_s);
        click(logout);
        app.harness.settle();
        QWidget *window = app.harness.window();
        // The dialog is searched in the window and not in the shell, and waited for, as it opens
        // after the click.
        QVERIFY(waitUntil([&] { return window->findChild<QWidget *>(u"confirmDialog"_s) != nullptr; }));
        auto *dialog = window->findChild<QWidget *>(u"confirmDialog"_s);
        QVERIFY(dialog->findChildren<QLabel *>().size() >= 2);
        // Looks through all labels, so the test does not depend on which of them holds the
        // question.
        bool saysMessage = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            saysMessage = saysMessage || label->text() == u"Are you sure you want to log out?"_s;
        QVERIFY(saysMessage);
        click(testsupport::findChild<QPushButton>(dialog, answer));
        if (signedOut) {
            // The user goes first and the page follows, so the two are waited for one after the
            // other.
            QVERIFY(waitUntil([&] { return !app.harness.read<AuthProvider>().user().has_value(); }));
            QVERIFY(waitUntil([&] { return !shellOf(app); }));
        } else {
            app.harness.settle();
            QVERIFY(app.harness.read<AuthProvider>().user().has_value());
            // Cancelling must not reach the server at all; a user who is still there would not
            // prove that alone.
            QCOMPARE(app.backend().requestCount(u"POST"_s, u"auth/logout/"_s), 0);
            QVERIFY(shellOf(app));
        }
    }

    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        MerchantApp app(locale);
        app.setDark(dark);
        app.start();
        testsupport::grabLook(app.harness.window(), u"merchant_shell_wide"_s, locale, dark);
        // The same running shell is made narrow, so the second picture shows it adapting to a
        // resize. It has to settle before it is grabbed.
        app.harness.window()->resize(600, 800);
        app.harness.settle();
        testsupport::grabLook(app.harness.window(), u"merchant_shell_narrow"_s, locale, dark);
    }
};

// The generated moc code is included after the namespace closes, since this class too is declared
// in a source file with Q_OBJECT.
KESTOVA_TEST(MerchantShellScreenTest)

} // namespace merchantshellscreentest
#include "merchant_shell_screen_test.moc"
