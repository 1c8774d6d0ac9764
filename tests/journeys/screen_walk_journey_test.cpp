// Every screen of every role, as a screen reader's view of the application and the
// keyboard see it, on the demo backend's data, in Arabic and in English: each workspace's
// sections (found in its shell's switcher) and every page of the route table (a route
// without a way to reach it here fails the walk, so a new screen cannot be left out).
// On each, every control has a role, a name and an action and is reached with Tab, and
// Tab never goes back against the reading direction.
#include "journey_harness.h"
#include "route_walks.h"
#include "support/test_registry.h"
#include "support_app/accessibility_helpers.h"
#include "support_app/accessibility_walk.h"
#include "toolkit/navigator.h"
#include "toolkit/not_found_page.h"
#include "utils/constants/route_names.h"
#include "walk_order_checks.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <functional>

using namespace journeys;
using namespace journeys::routewalk;
using namespace Qt::StringLiterals;
using testsupport::waitUntil;

namespace screen_walk_journey {

// The walk of what the window shows now.
QStringList walkShown(JourneyApp &app, const QString &where, const QString &locale)
{
    testsupport::AppHarness &h = app.harness();
    QStringList problems;
    if (!app.quiet())
        problems.append(u"the backend did not answer in time"_s);
    QWidget *page = h.navigator().currentPage();
    problems += testsupport::walk::problemsUnder(page ? page : h.window());
    problems += walkorder::focusOrderProblems(page ? page : h.window(), locale != u"en"_s);
    for (QString &line : problems)
        line.prepend(where + u": "_s);
    return problems;
}

} // namespace screen_walk_journey

using namespace screen_walk_journey;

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

    void everyScreenOfEveryRole_data() { addRoleRows({ u"ar"_s, u"en"_s }); }

    void everyScreenOfEveryRole()
    {
        QFETCH(QString, locale);
        QFETCH(int, role);

        const demoaccounts::Account &account = *demoRoles()[role].account;
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(locale);
        QVERIFY(app.signIn(account));
        testsupport::AppHarness &h = app.harness();
        QWidget *window = h.window();
        QVERIFY(waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"shellDestination0"_s); },
                          std::chrono::seconds(15)));

        QStringList problems;
        // The workspace, section by section, as its switcher lists them.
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
            QVERIFY(testsupport::accessibleAction(destination));
            problems += walkShown(app, u"section %1"_s.arg(i), locale);
        }

        // The pages this role reaches.
        const QUrl base = app.backend().baseUrl();
        const QString token = backendToken(base, account);
        const QHash<QString, RouteWalk> walks = routeWalks();
        for (const QString &route : h.navigator().routes().names()) {
            const RouteWalk walk = walks.value(route);
            if (walk.skip || walk.account != &account)
                continue;
            const QVariant argument = walk.argument(base, token);
            h.navigator().pushNamed(route, argument);
            QVERIFY2(!qobject_cast<NotFoundPage *>(h.navigator().currentPage()), qPrintable(route));
            problems += walkShown(app, route, locale);
            h.navigator().popUntilFirst();
            h.settle();
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

KESTOVA_TEST(ScreenWalkJourneyTest)
#include "screen_walk_journey_test.moc"
