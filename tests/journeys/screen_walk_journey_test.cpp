// Every screen of every role, as a screen reader's view of the application and the
// keyboard see it, on the demo backend's data, in Arabic, Kurdish and English: each
// workspace's sections (found in its shell's switcher) and every page of the route table
// (a route without a way to reach it here fails the walk, so a new screen cannot be left
// out). On each, every control has a role, a name and an action and is reached with Tab,
// and Tab never goes back against the reading direction. The keyboard goes round each
// page with records in every list (the customer's cart holds three lines): Tab enters the
// page from the shell (or the page's app bar), reaches every control on it, shows each
// inside the window, finds the text of each clear of its focus ring, and leaves the page
// again within a bounded number of presses; Shift+Tab comes back the same way. A page
// whose list the walk cannot fill fails it. The screens before a workspace (the language
// choice, the introduction, the welcome form, the profile to complete, a guest's
// marketplace) are walked the same way; a screen of the root that neither walk names
// fails.
#include "journey_harness.h"
#include "keyboard_walk.h"
#include "providers/auth_provider.h"
#include "providers/wishlist_provider.h"
#include "route_walks.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support_app/accessibility_helpers.h"
#include "support_app/accessibility_walk.h"
#include "toolkit/app_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/not_found_page.h"
#include "toolkit/tab_bar.h"
#include "uis/routing/root_router_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "utils/constants/route_names.h"
#include "walk_order_checks.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTest>
#include <functional>

using namespace journeys;
using namespace journeys::routewalk;
using namespace Qt::StringLiterals;
using testsupport::waitUntil;

namespace screenwalkjourney {

// The products the demo backend sells.
QJsonArray productsOf(const QUrl &base)
{
    const QJsonValue products = backendCall(base, "GET", u"products/"_s);
    return products.isArray() ? products.toArray() : products.toObject().value(u"results"_s).toArray();
}

// Puts the first `lines` of `products` in the cart of the account of `token`.
void fillCart(const QUrl &base, const QString &token, const QJsonArray &products, int lines)
{
    for (int i = 0; i < lines && i < products.size(); ++i)
        backendCall(base, "POST", u"cart/items/"_s, token,
                    { { "product_id", products.at(i).toObject().value(u"id"_s) }, { "quantity", 1 } });
}

// What shows no record where the walk needs records: a list left empty, a page whose
// load failed. Every list the walk passes holds records, or its keyboard is not tried.
QStringList unfilled(QWidget *region)
{
    QStringList problems;
    for (PageStates *states : region->findChildren<PageStates *>()) {
        if (!states->isVisible())
            continue;
        if (states->state() == PageStates::State::empty)
            problems.append(testsupport::walk::describe(states)
                            + u": an empty list (the walk cannot fill it)"_s);
        if (states->state() == PageStates::State::failed)
            problems.append(testsupport::walk::describe(states) + u": its load failed"_s);
    }
    for (RecyclingView *list : region->findChildren<RecyclingView *>()) {
        if (list->isVisible() && list->count() == 0)
            problems.append(testsupport::walk::describe(list) + u": no records (the walk cannot fill it)"_s);
    }
    return problems;
}

// Fills the lists of the page shown that show records only once asked: the search's
// results (a word of a product's title typed), the products of a category (the first
// one chosen).
void fillShown(JourneyApp &app, const QString &word)
{
    QWidget *page = app.harness().navigator().currentPage();
    for (AppTextField *field : page->findChildren<AppTextField *>(u"searchField"_s)) {
        if (field->isVisible() && field->text().isEmpty()) {
            testsupport::typeText(field->editor(), word);
            auto *grid = page->findChild<RecyclingView *>(u"searchGrid"_s);
            const bool found
                = waitUntil([&] { return !grid || grid->count() > 0; }, std::chrono::seconds(10));
            Q_UNUSED(found); // an empty grid is told below
            (void)app.quiet();
        }
    }
    for (QWidget *chip : page->findChildren<QWidget *>(u"categoriesChip"_s)) {
        if (chip->isVisible()) {
            testsupport::accessibleAction(chip);
            (void)app.quiet();
            break;
        }
    }
}

// The keyboard's round of the page shown: the section of a workspace between the shell's
// switcher and header, or a page below its app bar.
QStringList keyboardRound(testsupport::AppHarness &h)
{
    QWidget *page = h.navigator().currentPage();
    QWidget *region = page;
    QWidget *start = nullptr;
    std::function<bool(QWidget *)> inRegion;
    auto *shell = page->findChild<AdaptiveShellScaffold *>();
    if (shell && shell->body() && shell->body()->isVisible()) {
        region = shell->body();
        inRegion = [region](QWidget *w) { return region->isAncestorOf(w); };
        const QString selected = u"shellDestination%1"_s.arg(shell->selectedIndex());
        for (QWidget *entry : shell->findChildren<QWidget *>(selected)) {
            if (entry->isVisible())
                start = entry;
        }
    } else {
        AppBar *bar = nullptr;
        for (AppBar *candidate : page->findChildren<AppBar *>()) {
            if (candidate->isVisible() && !bar)
                bar = candidate;
        }
        inRegion
            = [page, bar](QWidget *w) { return page->isAncestorOf(w) && !(bar && bar->isAncestorOf(w)); };
        // From the app bar's first control, or from the page's last when the bar has none.
        for (QWidget *w : bar ? bar->findChildren<QWidget *>() : QList<QWidget *>()) {
            if (keyboardwalk::isStop(w) && !start)
                start = w;
        }
        for (QWidget *w : start ? QList<QWidget *>() : page->findChildren<QWidget *>()) {
            if (keyboardwalk::isStop(w))
                start = w;
        }
    }
    if (!start)
        return {}; // nothing on the page takes the focus
    QStringList problems = unfilled(region);
    problems += keyboardwalk::walkRegion(start, inRegion, region).problems;
    return problems;
}

// The rows of tabs of the section shown (a console's tabs), those a section shows as it opens.
QList<QPointer<TabBar>> sectionTabs(testsupport::AppHarness &h)
{
    QList<QPointer<TabBar>> found;
    QWidget *page = h.navigator().currentPage();
    auto *shell = page ? page->findChild<AdaptiveShellScaffold *>() : nullptr;
    if (!shell || !shell->body())
        return found;
    for (TabBar *tabs : shell->body()->findChildren<TabBar *>()) {
        if (tabs->isVisible())
            found.append(tabs);
    }
    return found;
}

// The walk of a screen without records: what a reader and the keyboard meet on it.
QStringList walkScreen(testsupport::AppHarness &h, const QString &where, const QString &locale)
{
    h.settle();
    QWidget *page = h.navigator().currentPage();
    QStringList problems = testsupport::walk::problemsUnder(page ? page : h.window());
    problems += walkorder::focusOrderProblems(page ? page : h.window(), locale != u"en"_s);
    problems += keyboardRound(h);
    for (QString &line : problems)
        line.prepend(where + u": "_s);
    return problems;
}

// The walk of what the window shows now, with records: the backend's answers waited for,
// and the lists that fill only once asked filled.
QStringList walkShown(JourneyApp &app, const QString &where, const QString &locale, const QString &word)
{
    QStringList problems;
    if (!app.quiet())
        problems.append(where + u": the backend did not answer in time"_s);
    fillShown(app, word);
    return problems + walkScreen(app.harness(), where, locale);
}

// The workspace shown, section by section as its switcher lists them, and a section of tabs
// (a console) tab by tab.
QStringList walkSections(JourneyApp &app, const QString &locale, const QString &word)
{
    testsupport::AppHarness &h = app.harness();
    QWidget *window = h.window();
    QStringList problems;
    for (int i = 0;; ++i) {
        const QString name = u"shellDestination%1"_s.arg(i);
        QWidget *destination = nullptr;
        const auto all = window->findChildren<QWidget *>(name);
        for (QWidget *candidate : all) {
            if (candidate->isVisible())
                destination = candidate;
        }
        if (!destination)
            break;
        if (!testsupport::accessibleAction(destination)) {
            problems.append(u"section %1 does not open"_s.arg(i));
            continue;
        }
        problems += walkShown(app, u"section %1"_s.arg(i), locale, word);
        for (const QPointer<TabBar> &tabs : sectionTabs(h)) {
            for (int tab = 0; tabs && tab < tabs->count(); ++tab) {
                if (tab == tabs->currentIndex())
                    continue;
                if (!testsupport::accessibleAction(tabs->tab(tab))) {
                    problems.append(u"section %1 tab %2 does not open"_s.arg(i).arg(tab));
                    continue;
                }
                problems += walkShown(app, u"section %1 tab %2"_s.arg(i).arg(tab), locale, word);
            }
        }
    }
    return problems;
}

// The screens the root shows before a workspace, as the rows of the walk name them: the
// decisions of the root that are no signed-in role's workspace, and the introduction the
// language choice leads to.
const QStringList &screensBeforeTheWorkspace()
{
    static const QStringList screens { u"languageSelection"_s, u"introduction"_s, u"welcome"_s,
                                       u"profileCompletion"_s, u"guestCustomerShell"_s };
    return screens;
}

// The decisions whose screens are the workspaces of the signed-in roles, walked by role.
const QStringList &workspaceDecisions()
{
    static const QStringList decisions { u"customerShell"_s, u"merchantShell"_s, u"orderCompanyShell"_s,
                                         u"driverShell"_s, u"adminShell"_s };
    return decisions;
}

} // namespace screenwalkjourney

using namespace screenwalkjourney;

class ScreenWalkJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each route of the table has its walk here, and each walk names a route of the table.
    void everyRouteIsWalked()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        const QStringList names = app.harness().navigator().routes().names();
        const QHash<QString, RouteWalk> walks = routeWalks();
        QStringList missing;
        for (const QString &name : names) {
            if (!walks.contains(name))
                missing.append(name);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(u"routes without a walk: "_s + missing.join(u", "_s)));
        for (auto it = walks.cbegin(); it != walks.cend(); ++it)
            QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
    }

    // Each decision of the root is walked: by role, or as a screen before the workspace.
    void everyRootScreenIsWalked()
    {
        const QMetaEnum decisions = QMetaEnum::fromType<RootRouterScreen::Decision>();
        QStringList missing;
        for (int i = 0; i < decisions.keyCount(); ++i) {
            const QString key = QString::fromLatin1(decisions.key(i));
            if (key != u"none"_s && key != u"splash"_s && !workspaceDecisions().contains(key)
                && !screensBeforeTheWorkspace().contains(key))
                missing.append(key);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(u"root screens without a walk: "_s + missing.join(u", "_s)));
    }

    void everyScreenBeforeTheWorkspace_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("screen");
        for (const QString &locale : { u"ar"_s, u"ckb"_s, u"en"_s }) {
            for (const QString &screen : screensBeforeTheWorkspace())
                QTest::addRow("%s %s", qPrintable(screen), qPrintable(locale)) << locale << screen;
        }
    }

    void everyScreenBeforeTheWorkspace()
    {
        QFETCH(QString, locale);
        QFETCH(QString, screen);
        QStringList problems;
        if (screen == u"guestCustomerShell"_s) {
            // The marketplace a guest browses, on the demo backend's products.
            JourneyApp app;
            QVERIFY2(app.isReady(), app.error().constData());
            app.setLanguage(locale);
            const QJsonArray products = productsOf(app.backend().baseUrl());
            QVERIFY(!products.isEmpty());
            const QString word
                = products.first().toObject().value(u"title_en"_s).toString().section(u' ', 0, 0);
            app.harness().read<AuthProvider>().enterGuestMode();
            QWidget *window = app.harness().window();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            QVERIFY(waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"shellDestination0"_s); },
                              std::chrono::seconds(15)));
            problems = walkSections(app, locale, word);
        } else {
            testsupport::AppHarness h;
            if (screen == u"welcome"_s)
                h.markOnboardingSeen();
            if (screen == u"profileCompletion"_s)
                h.signInAs(testsupport::AppHarness::user(u"customer"_s, false));
            h.start();
            testsupport::setLanguage(h, locale);
            QWidget *window = h.window();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            const auto *router = qobject_cast<RootRouterScreen *>(h.navigator().pageAt(0));
            QVERIFY(router);
            const QString decision = QString::fromLatin1(
                QMetaEnum::fromType<RootRouterScreen::Decision>().valueToKey(int(router->decision())));
            if (screen == u"introduction"_s) {
                QCOMPARE(decision, u"languageSelection"_s);
                QVERIFY(testsupport::accessibleAction(
                    testsupport::findChild<QWidget>(window, u"languageContinue"_s)));
                QVERIFY(waitUntil([&] {
                    return testsupport::hasChild<QWidget>(h.navigator().currentPage(), u"onboardingSkip"_s);
                }));
            } else {
                QCOMPARE(decision, screen);
            }
            problems = walkScreen(h, screen, locale);
        }
        for (const QString &line : std::as_const(problems))
            qWarning("%s", qPrintable(line));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void everyScreenOfEveryRole_data() { addRoleRows({ u"ar"_s, u"ckb"_s, u"en"_s }); }

    void everyScreenOfEveryRole()
    {
        QFETCH(QString, locale);
        QFETCH(int, role);

        const demoaccounts::Account &account = *demoRoles()[role].account;
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(locale);
        const QUrl base = app.backend().baseUrl();
        const QString token = backendToken(base, account);
        const QJsonArray products = productsOf(base);
        QVERIFY(products.size() >= 3);
        const QString word = products.first().toObject().value(u"title_en"_s).toString().section(u' ', 0, 0);
        if (&account == &demoaccounts::customer)
            fillCart(base, token, products, 3);
        QVERIFY(app.signIn(account));
        testsupport::AppHarness &h = app.harness();
        // Saved products, kept on this device.
        if (&account == &demoaccounts::customer) {
            for (int i = 0; i < 3; ++i)
                runSync(
                    h.read<WishlistProvider>().toggle(products.at(i).toObject().value(u"slug"_s).toString()));
        }
        QWidget *window = h.window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"shellDestination0"_s); },
                          std::chrono::seconds(15)));

        // The workspace, section by section, as its switcher lists them.
        QStringList problems = walkSections(app, locale, word);

        // The pages this role reaches.
        const QHash<QString, RouteWalk> walks = routeWalks();
        for (const QString &route : h.navigator().routes().names()) {
            const RouteWalk walk = walks.value(route);
            if (walk.skip || walk.account != &account)
                continue;
            const QVariant argument = walk.argument(base, token);
            h.navigator().pushNamed(route, argument);
            QVERIFY2(!qobject_cast<NotFoundPage *>(h.navigator().currentPage()), qPrintable(route));
            problems += walkShown(app, route, locale, word);
            h.navigator().popUntilFirst();
            h.settle();
        }
        // Each on a line of its own: the failure's message is cut short.
        for (const QString &line : std::as_const(problems))
            qWarning("%s", qPrintable(line));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

KESTOVA_TEST(ScreenWalkJourneyTest)
#include "screen_walk_journey_test.moc"
