/*
 * Exercises the shell around the admin sections: the rail of a wide window, the drawer of a narrow
 * one, the routes that lead to a section, the switch to the marketplace and signing out. Most
 * tests start an AdminApp, fetch the shell from the root view and press destinations by object
 * name, "shellDestination" with the section's index. What is shown is reduced to a short name by
 * bodyKind() and compared with kindOf(), the expected order of the sections. Tests that set off
 * loads let them end before the application goes away.
 */
#include "providers/admin_provider.h"
#include "providers/auth_provider.h"
#include "support/test_registry.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "uis/screens/admin/admin_ad_campaigns_screen.h"
#include "uis/screens/admin/admin_broadcast_notifications_screen.h"
#include "uis/screens/admin/admin_catalog_screen.h"
#include "uis/screens/admin/admin_coupons_screen.h"
#include "uis/screens/admin/admin_customers_screen.h"
#include "uis/screens/admin/admin_dashboard_screen.h"
#include "uis/screens/admin/admin_fixture.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_merchants_screen.h"
#include "uis/screens/admin/admin_orders_screen.h"
#include "uis/screens/admin/admin_payouts_screen.h"
#include "uis/screens/admin/admin_refunds_screen.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/admin/admin_support_screen.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/page_states.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminshellscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The shell the root view shows for the administrator.
AdminShellScreen *rootShell(AdminApp &f)
{
    // The condition stores the result of the cast on each attempt, so the pointer is already set
    // when the wait succeeds. Null comes back when the root view did not show the shell in time.
    AdminShellScreen *shell = nullptr;
    return waitUntil(
               [&] { return (shell = qobject_cast<AdminShellScreen *>(f.harness.rootContent())) != nullptr; })
        ? shell
        : nullptr;
}

// Which screen a section shows: "dashboard", a section's own name, "profile" or
// "unavailable" (an index outside the sections).
QString bodyKind(AdminShellScreen *shell)
{
    // Tells the screens apart by their class, so the result does not depend on titles or on the
    // locale. A missing body is no problem: qobject_cast gives null for null and the search runs
    // on to the end.
    QWidget *body = shell->scaffold()->body();
    if (qobject_cast<AdminDashboardScreen *>(body))
        return u"dashboard"_s;
    if (qobject_cast<AdminCustomersScreen *>(body))
        return u"customers"_s;
    if (qobject_cast<AdminMerchantsScreen *>(body))
        return u"merchants"_s;
    if (qobject_cast<AdminCatalogScreen *>(body))
        return u"catalog"_s;
    if (qobject_cast<AdminCouponsScreen *>(body))
        return u"coupons"_s;
    if (qobject_cast<AdminLogisticsScreen *>(body))
        return u"logistics"_s;
    if (qobject_cast<AdminOrdersScreen *>(body))
        return u"orders"_s;
    if (qobject_cast<AdminRefundsScreen *>(body))
        return u"refunds"_s;
    if (qobject_cast<AdminPayoutsScreen *>(body))
        return u"payouts"_s;
    if (qobject_cast<AdminSupportScreen *>(body))
        return u"support"_s;
    if (qobject_cast<AdminAdCampaignsScreen *>(body))
        return u"adCampaigns"_s;
    if (qobject_cast<AdminBroadcastNotificationsScreen *>(body))
        return u"broadcast"_s;
    if (qobject_cast<WorkspaceProfileScreen *>(body))
        return u"profile"_s;
    // PageStates is a general widget with several states; only the unavailable one counts as the
    // placeholder for an index without a section.
    if (auto *states = qobject_cast<PageStates *>(body);
        states && states->state() == PageStates::State::unavailable)
        return u"unavailable"_s;
    // Matches no name that kindOf() returns, so an unexpected body fails the comparison instead of
    // passing as something else.
    return u"?"_s;
}

// States the order of the sections a second time in plain numbers, apart from the shell's own
// constants. Moving a section in the shell then fails the tests until this table is changed on
// purpose. An index beyond 12 counts as unavailable until it gets a case here.
QString kindOf(int section)
{
    switch (section) {
    case 0:
        return u"dashboard"_s;
    case 1:
        return u"customers"_s;
    case 2:
        return u"merchants"_s;
    case 3:
        return u"catalog"_s;
    case 4:
        return u"coupons"_s;
    case 5:
        return u"logistics"_s;
    case 6:
        return u"orders"_s;
    case 7:
        return u"refunds"_s;
    case 8:
        return u"payouts"_s;
    case 9:
        return u"support"_s;
    case 11:
        return u"adCampaigns"_s;
    case 10:
        return u"broadcast"_s;
    case 12:
        return u"profile"_s;
    default:
        return u"unavailable"_s;
    }
}

// The window may hold more than one label of this name, so the first visible one counts. The
// result is empty when none is visible, which then fails the comparison with a title.
QString shownTitle(AdminShellScreen *shell)
{
    for (QLabel *label : shell->findChildren<QLabel *>(u"shellTitle"_s)) {
        if (label->isVisible())
            return testsupport::readText(label->text());
    }
    return {};
}

} // namespace

// Each run of a test starts its own AdminApp. The window's size decides what is tested: the tests
// use 1280 pixels of width for the rail and 600 for the drawer.
class AdminShellScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Wide: a rail of thirteen; every section by its destination, with its title, made
    // anew on each visit.
    void railReachesEverySection()
    {
        AdminApp f;
        f.start();
        AdminShellScreen *shell = rootShell(f);
        QVERIFY(shell);
        QVERIFY(shell->scaffold()->isWide());
        QCOMPARE(shell->currentSection(), 0);
        QCOMPARE(bodyKind(shell), u"dashboard"_s);
        // Runs backwards, from 12 down to 0, because the shell starts at 0: each press is then a
        // real change of section. The loop also ends on the dashboard, where the part after it has
        // to begin.
        for (int section = AdminShellScreen::sectionCount - 1; section >= 0; --section) {
            click(shell, u"shellDestination%1"_s.arg(section));
            f.harness.settle();
            QCOMPARE(shell->currentSection(), section);
            QCOMPARE(bodyKind(shell), kindOf(section));
            // The title is compared with the translation of the section's own key, so a section
            // with the right body but another section's title fails.
            QCOMPARE(shownTitle(shell), f.t(AdminShellScreen::sectionKey(section)));
        }
        // Thirteen destinations are numbered 0 to 12, so there must be no number 13.
        QVERIFY(!f.has(u"shellDestination13"_s));
        QVERIFY(!shell->scaffold()->hasBottomBar());

        // Leaving and coming back gives a new section screen. Within the freshness window
        // it shows what the holder has without asking; past it, it loads again. The last
        // visit's loads end first: a load asked while the same one is on its way joins it
        // instead of sending a second request.
        QVERIFY(f.idle());
        // QPointer becomes null by itself when the widget is destroyed. That is how the test sees
        // that the old screen is gone and that coming back built a new one.
        QPointer<QWidget> first = shell->scaffold()->body();
        const int loads = f.backend().requestCount(u"GET"_s, "admin/dashboard/");
        click(shell, u"shellDestination10"_s);
        click(shell, u"shellDestination0"_s);
        f.harness.settle();
        // The old screen may be destroyed some time after the switch, so this is waited for and
        // not checked at once.
        QVERIFY(waitUntil([&] { return first.isNull(); }));
        QVERIFY(f.harness.drain());
        // Counted after the drain, when a request of the new screen would have been seen; the
        // number has to be the same as before the visit.
        QCOMPARE(f.backend().requestCount(u"GET"_s, "admin/dashboard/"), loads);
        // With a window of zero, what the holder has is out of date at once, so the same round
        // trip now has to send one more request.
        f.harness.read<AdminProvider>().setFreshnessWindow(std::chrono::milliseconds(0));
        first = shell->scaffold()->body();
        click(shell, u"shellDestination10"_s);
        click(shell, u"shellDestination0"_s);
        f.harness.settle();
        QVERIFY(waitUntil([&] { return first.isNull(); }));
        QVERIFY(f.backend().waitForRequests(u"GET"_s, "admin/dashboard/", loads + 1));
        // The sections' loads end before the application does: a request still waiting
        // for its token when the client goes away would resume on a freed client.
        QVERIFY(f.idle());
        QVERIFY(f.harness.drain());
    }

    // The rail fits the window: at the default size every entry lies inside the window
    // and none overlaps another; in a shorter window the rail scrolls, still without
    // overlaps, with the selected entry in view.
    void railFitsTheWindow_data()
    {
        // The rows at 720 ask whether all entries fit, once per locale, since the length of the
        // labels differs. Those at 420 ask whether the selected entry is scrolled into view, once
        // at the end of the rail and once at its start.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("section");
        for (const char *locale : { "en", "ar", "ckb" })
            QTest::addRow("%s 720", locale) << QString::fromLatin1(locale) << 720 << 12;
        QTest::newRow("en 420, last selected") << u"en"_s << 420 << 12;
        QTest::newRow("ar 420, first selected") << u"ar"_s << 420 << 0;
    }

    void railFitsTheWindow()
    {
        QFETCH(QString, locale);
        QFETCH(int, height);
        QFETCH(int, section);
        AdminApp f(locale, { 1280, height });
        f.start();
        AdminShellScreen *shell = rootShell(f);
        QVERIFY(shell);
        QVERIFY(shell->scaffold()->isWide());
        // Selects the section through the shell and not by a click, so that no click can scroll
        // the rail beforehand.
        shell->selectSection(section);
        f.harness.settle();
        // Runs the event loop for another 50 ms, so that late layout and scrolling are done before
        // positions are read.
        QTest::qWait(50);
        QWidget *window = f.window();
        // The checks below rest on the height asked for, so a window that could not take it fails
        // here first.
        QCOMPARE(window->height(), height);
        auto *rail = f.find<QScrollArea>(u"shellRailScroll"_s);
        // The viewport is the part of the rail that can be seen. It is mapped to the window's
        // coordinates, like the entries below, so that the rectangles can be compared.
        const QRect railView(rail->viewport()->mapTo(window, QPoint(0, 0)), rail->viewport()->size());
        QList<QRect> entries;
        for (int i = 0; i < AdminShellScreen::sectionCount; ++i) {
            QWidget *entry = f.find(u"shellDestination%1"_s.arg(i));
            // isVisible() is also true for an entry that is scrolled out of sight. Whether it can
            // be seen is decided by the rectangles.
            QVERIFY(entry->isVisible());
            entries.append(QRect(entry->mapTo(window, QPoint(0, 0)), entry->size()));
        }
        for (int i = 0; i < entries.size(); ++i) {
            // j starts after i, so each pair is compared once and no entry with itself; thirteen
            // entries make 78 pairs. Entries that touch without sharing a pixel do not count as
            // overlapping.
            for (int j = i + 1; j < entries.size(); ++j)
                QVERIFY2(!entries[i].intersects(entries[j]), qPrintable(u"%1 and %2"_s.arg(i).arg(j)));
            // Asked only at the full height. At 420 some entries may lie outside, and just the
            // selected one has to be in view, as checked after the loop.
            if (height >= 720)
                QVERIFY2(window->rect().contains(entries[i]) && railView.contains(entries[i]),
                         qPrintable(u"entry %1"_s.arg(i)));
        }
        QVERIFY(railView.contains(entries[section]));
        QVERIFY(window->rect().contains(railView));
        // Takes the pictures from the same window in both themes, by switching the theme while the
        // shell is shown.
        if (height >= 720) {
            testsupport::setDark(f.harness, false);
            QVERIFY(!testsupport::grabLook(window, u"admin_shell_rail"_s, locale, false).isEmpty());
            testsupport::setDark(f.harness, true);
            QVERIFY(!testsupport::grabLook(window, u"admin_shell_rail"_s, locale, true).isEmpty());
        }
    }

    // Narrow: an app bar with a drawer of thirteen sections and the three account
    // entries; never a bottom bar.
    void narrowWindowUsesTheDrawer()
    {
        AdminApp f(u"en"_s, { 600, 800 });
        f.start();
        AdminShellScreen *shell = rootShell(f);
        QVERIFY(shell);
        AdaptiveShellScaffold *scaffold = shell->scaffold();
        // A width of 600 has to fall under the narrow layout. Without it there is no menu button,
        // and the rest of the test has nothing to press.
        QVERIFY(!scaffold->isWide());
        QVERIFY(scaffold->hasDrawer());
        QVERIFY(!scaffold->hasBottomBar());
        click(shell, u"shellMenuButton"_s);
        QVERIFY(scaffold->isDrawerOpen());
        for (int section = 0; section < AdminShellScreen::sectionCount; ++section)
            QVERIFY(f.shows(u"shellDestination%1"_s.arg(section)));
        for (const QString &entry :
             { u"adminDrawerBrowse"_s, u"adminDrawerChangePassword"_s, u"adminDrawerLogout"_s })
            QVERIFY2(f.shows(entry), qPrintable(entry));
        // The entries come after the sections.
        QVERIFY(f.find(u"adminDrawerBrowse"_s)->mapTo(scaffold, QPoint()).y()
                > f.find(u"shellDestination12"_s)->mapTo(scaffold, QPoint()).y());

        click(shell, u"shellDestination10"_s);
        f.harness.settle();
        // Choosing a section closes the drawer as well; it must not stay open over the new
        // section.
        QVERIFY(!scaffold->isDrawerOpen());
        QCOMPARE(bodyKind(shell), u"broadcast"_s);

        // An entry closes the drawer, then acts: the password page opens.
        click(shell, u"shellMenuButton"_s);
        click(shell, u"adminDrawerChangePassword"_s);
        QVERIFY(!scaffold->isDrawerOpen());
        // The page is pushed on the navigator, so it is looked for there and not in the shell's
        // body. It may take a moment to come, hence the wait.
        QVERIFY(waitUntil(
            [&] { return f.harness.navigator().currentPage()->objectName() == u"changePasswordScreen"_s; }));
        QVERIFY(f.harness.drain());
        QVERIFY(f.idle());
    }

    void routesOpenTheirSection_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<int>("section"); // -1: the not-found page

        QTest::newRow("payouts") << u"/admin"_s << QVariant(QVariantMap { { u"tab"_s, 8 } }) << 8;
        // A number outside the sections is moved to the nearest one: 40 becomes 12, the last
        // section, and -3 in the next row becomes 0.
        QTest::newRow("clamped high") << u"/admin"_s << QVariant(QVariantMap { { u"tab"_s, 40 } }) << 12;
        QTest::newRow("clamped low") << u"/admin"_s << QVariant(QVariantMap { { u"tab"_s, -3 } }) << 0;
        QTest::newRow("no argument") << u"/admin"_s << QVariant() << 0;
        QTest::newRow("no tab") << u"/admin"_s << QVariant(QVariantMap { { u"other"_s, 3 } }) << 0;
        // The text "8" is not taken as the number 8. A tab of the wrong type leads to the
        // not-found page, while a missing tab opens the dashboard.
        QTest::newRow("tab not a number")
            << u"/admin"_s << QVariant(QVariantMap { { u"tab"_s, u"8"_s } }) << -1;
        // The argument has to be a map. A bare 8 is refused although it would be a valid section.
        QTest::newRow("not a map") << u"/admin"_s << QVariant(8) << -1;
        QTest::newRow("ad campaigns") << u"/admin-ad-campaigns"_s << QVariant() << 11;
        QTest::newRow("broadcast") << u"/admin-broadcast-notifications"_s << QVariant() << 10;
    }

    void routesOpenTheirSection()
    {
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        QFETCH(int, section);
        AdminApp f;
        f.start();
        QVERIFY(rootShell(f));
        // An invalid QVariant stands for a route pushed without an argument. The other rows hold
        // either a map or an int, the two kinds that are converted here.
        if (argument.isValid())
            f.harness.navigator().pushNamed(route,
                                            argument.typeId() == QMetaType::QVariantMap
                                                ? RouteArgument(argument.toMap())
                                                : RouteArgument(argument.toInt()));
        else
            f.harness.navigator().pushNamed(route);
        f.harness.settle();
        QWidget *page = f.harness.navigator().currentPage();
        if (section < 0) {
            // The not-found page may be the navigator's page itself or lie inside it; both are
            // accepted.
            QVERIFY(page->objectName() == u"notFoundPage"_s || page->findChild<QWidget *>(u"notFoundPage"_s));
            return;
        }
        auto *shell = qobject_cast<AdminShellScreen *>(page);
        QVERIFY(shell);
        QCOMPARE(shell->currentSection(), section);
        QCOMPARE(bodyKind(shell), kindOf(section));
        // Pushed as a page, it offers the way back.
        QVERIFY(shell->scaffold()->hasBackButton());
    }

    // Browsing the marketplace is offered only while it is not already the view.
    void browseMarketplaceOnlyFromTheWorkspace()
    {
        AdminApp f(u"en"_s, { 600, 800 });
        f.start();
        AdminShellScreen *shell = rootShell(f);
        QVERIFY(f.shows(u"adminShellBrowse"_s));
        click(shell, u"adminShellBrowse"_s);
        AuthProvider &auth = f.harness.read<AuthProvider>();
        QVERIFY(waitUntil([&] { return auth.isBrowsingCustomerMarketplace(); }));
        // The root view follows the change of the provider a little later, so the test waits until
        // the shell has left it before pushing another one.
        QVERIFY(waitUntil([&] { return !qobject_cast<AdminShellScreen *>(f.harness.rootContent()); }));

        // Brings the shell back as a page above the marketplace, which is the case where browsing
        // must no longer be offered.
        f.harness.navigator().pushNamed(u"/admin"_s);
        f.harness.settle();
        auto *pushed = qobject_cast<AdminShellScreen *>(f.harness.navigator().currentPage());
        QVERIFY(pushed);
        // The two places differ: the button of the app bar exists but is hidden, while the entry
        // of the drawer is not made at all. A lookup that insists on finding the drawer entry
        // would fail.
        QVERIFY(!pushed->findChild<QToolButton *>(u"adminShellBrowse"_s)->isVisible());
        click(pushed, u"shellMenuButton"_s);
        QVERIFY(pushed->scaffold()->isDrawerOpen());
        QVERIFY(!pushed->findChild<QWidget *>(u"adminDrawerBrowse"_s));
        QVERIFY(testsupport::findChild<QWidget>(pushed, u"adminDrawerLogout"_s)->isVisible());
    }

    void signOutAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("cancel") << u"cancel"_s << false;
        // Dismissing closes the dialog without pressing either button and must count as a no.
        QTest::newRow("dismissed") << u"dismiss"_s << false;
        QTest::newRow("confirm") << u"confirm"_s << true;
        QTest::newRow("confirm from the drawer") << u"drawer"_s << true;
    }

    void signOutAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, signedOut);
        // The drawer exists only in the narrow layout, so that row gets the small window. The
        // other rows use the logout button of the wide one.
        AdminApp f(u"en"_s, answer == u"drawer"_s ? QSize(600, 800) : QSize(1280, 800));
        // Registered before the start, so the sign-out has an answer when its request comes.
        f.backend().on(u"POST"_s, "auth/logout/", Reply::empty());
        f.start();
        AdminShellScreen *shell = rootShell(f);
        if (answer == u"drawer"_s) {
            click(shell, u"shellMenuButton"_s);
            // The last entry of a long drawer: scrolled to, as a user would.
            auto *entry = testsupport::findChild<QWidget>(shell, u"adminDrawerLogout"_s);
            // Goes up through the parents to the nearest scroll area and scrolls the entry into
            // view; a click at a place outside the visible part would not reach it.
            for (QWidget *up = entry->parentWidget(); up; up = up->parentWidget()) {
                if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                    scroll->ensureWidgetVisible(entry);
                    break;
                }
            }
            f.harness.settle();
            click(entry);
            // The drawer has to be closed already when the question appears, so that the dialog
            // does not lie over an open drawer.
            QVERIFY(!shell->scaffold()->isDrawerOpen());
        } else {
            click(shell, u"adminShellLogout"_s);
        }
        f.harness.settle();
        QWidget *dialog = f.window()->findChild<QWidget *>(u"confirmDialog"_s);
        QVERIFY(dialog);
        QCOMPARE(testsupport::findChild<QAbstractButton>(dialog, u"confirmNo"_s)->text(), f.t(u"cancel"_s));
        QCOMPARE(testsupport::findChild<QAbstractButton>(dialog, u"confirmYes"_s)->text(), f.t(u"logout"_s));
        // Nothing may be sent while the question is still open.
        QVERIFY(!f.backend().requestCount(u"POST"_s, "auth/logout/"));

        // Gives the answer of the row. For the dismissal the overlay is found from a widget inside
        // the dialog, here its No button; the "drawer" row ends in the last branch and confirms.
        if (answer == u"cancel"_s)
            click(dialog, u"confirmNo"_s);
        else if (answer == u"dismiss"_s)
            ModalOverlay::of(testsupport::findChild<QWidget>(dialog, u"confirmNo"_s))->dismiss();
        else
            click(dialog, u"confirmYes"_s);

        AuthProvider &auth = f.harness.read<AuthProvider>();
        if (signedOut) {
            // An empty user is what signed out means to the provider. It is waited for, since the
            // request has to run first.
            QVERIFY(waitUntil([&] { return !auth.user().has_value(); }));
            QCOMPARE(f.backend().requestCount(u"POST"_s, "auth/logout/"), 1);
        } else {
            // That nothing happens cannot be waited for, so 100 ms are given in which a wrong
            // request or sign-out would show.
            QTest::qWait(100);
            QVERIFY(auth.user().has_value());
            QCOMPARE(f.backend().requestCount(u"POST"_s, "auth/logout/"), 0);
        }
    }

    void looks_data() { testsupport::addLookRows(); }

    // Pictures the open drawer in each locale and theme. Choosing a destination first means that
    // the drawer is drawn with section 4, the coupons, as the selected one and not the dashboard.
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        AdminApp f(locale, { 600, 800 });
        testsupport::setDark(f.harness, dark);
        f.start();
        AdminShellScreen *shell = rootShell(f);
        click(shell, u"shellDestination4"_s); // a section of a later version
        f.harness.settle();
        click(shell, u"shellMenuButton"_s);
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_shell_drawer"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminShellScreenTest)

} // namespace adminshellscreentest
#include "admin_shell_screen_test.moc"
