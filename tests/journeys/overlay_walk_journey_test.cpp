// The sheets and dialogs the screens open, as a screen reader's view of the application
// and the keyboard see them, on the demo backend's data, in Arabic, Kurdish and English:
// each is opened with Enter on the control that opens it; while it is open, the page
// below takes no focus, no key and no action of assistive technology, which sees the
// overlay alone; every control on it has a role, a name and an action, Tab reaches each,
// never goes back against the reading direction and finds the text of each clear of its
// focus ring, Escape closes it, and the focus comes back to the control that opened it.
// Every overlay that opens on the way is walked, the ones a sheet opens from inside it
// too.
#include "journey_harness.h"
#include "support/test_registry.h"
#include "support_app/accessibility_helpers.h"
#include "support_app/accessibility_walk.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/recycling_view.h"
#include "toolkit/refreshable_scroll_page.h"
#include "utils/constants/route_names.h"
#include "walk_order_checks.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace journeys;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace overlaywalkjourney {

// A control that opens a sheet or a dialog: on the page of `route`, or else on the
// workspace's section `section`.
struct Opener
{
    QString control;
    int section = 0;
    QString route = {};
};

// What each role opens: the questions before signing out or deleting, the form sheets,
// the detail sheets.
QList<Opener> openersOf(int role)
{
    namespace r = routenames;
    switch (role) {
    case 0: // customer: the account section
        return { { u"profileAddAddress"_s, 4 },
                 { u"addressCard0"_s, 4 },
                 { u"addressDelete0"_s, 4 },
                 { u"supportNewTicket"_s, 0, r::supportTickets } };
    case 1: // merchant
        return { { u"merchantShellLogout"_s, 0 },
                 { u"merchantProductAddVariant"_s, 1 },
                 { u"merchantDriversAdd"_s, 0, r::merchantDrivers },
                 { u"merchantAdsCreate"_s, 0, r::merchantAds },
                 { u"merchantWalletRequest"_s, 3 } };
    case 2: // order company
        return { { u"orderCompanyAddDriver"_s, 1 }, { u"logoutButton"_s, 2 } };
    case 3: // driver
        return { { u"logoutButton"_s, 2 } };
    default: // administrator: logistics, orders, support
        return { { u"adminShellLogout"_s, 0 },
                 { u"adminShipmentCardManage"_s, 5 },
                 { u"adminOrderCard"_s, 6 },
                 { u"adminTicketCardModerate"_s, 9 } };
    }
}

// The first control on screen named `name` that acts on Enter: the widget itself, or the
// first one inside it.
QWidget *shownControl(QWidget *window, const QString &name)
{
    for (QWidget *widget : window->findChildren<QWidget *>(name)) {
        if (!widget->isVisible())
            continue;
        if (testsupport::walk::controlKind(widget) == testsupport::walk::Control::button)
            return widget;
        for (QWidget *inside : widget->findChildren<QWidget *>()) {
            if (inside->isVisible()
                && testsupport::walk::controlKind(inside) == testsupport::walk::Control::button)
                return inside;
        }
    }
    return nullptr;
}

// The overlays open in the window now, the topmost last.
QList<ModalOverlay *> openOverlays(QWidget *window)
{
    QList<ModalOverlay *> open;
    for (ModalOverlay *overlay : window->findChildren<ModalOverlay *>()) {
        if (overlay->isVisible() && !overlay->isFinished())
            open.append(overlay);
    }
    return open;
}

// Finds the control on the page of its route or its section.
QWidget *reachOpener(JourneyApp &app, const Opener &opener)
{
    testsupport::AppHarness &h = app.harness();
    QWidget *window = h.window();
    if (!opener.route.isEmpty()) {
        h.navigator().pushNamed(opener.route, QVariant());
    } else {
        QWidget *destination = shownControl(window, u"shellDestination%1"_s.arg(opener.section));
        if (!destination)
            return nullptr;
        testsupport::accessibleAction(destination);
    }
    QWidget *found = nullptr;
    return waitUntil([&] { return (found = shownControl(window, opener.control)) != nullptr; }, 15s)
        ? found
        : nullptr;
}

// Whether a list or a scroll page below the overlays is refreshing.
bool belowRefreshes(QWidget *window)
{
    for (RecyclingView *list : window->findChildren<RecyclingView *>()) {
        if (ModalOverlay::covers(list) && list->isRefreshing())
            return true;
    }
    for (RefreshableScrollPage *page : window->findChildren<RefreshableScrollPage *>()) {
        if (ModalOverlay::covers(page) && page->isRefreshing())
            return true;
    }
    return false;
}

// What the page below the open overlay answers, one line each: it must take no focus,
// no key (F5, the window's refresh) and no action of assistive technology (a second
// sign-out question, a sheet's save sent again), and assistive technology sees the
// overlay alone in its place. `opener` is the control below that opened it.
QStringList belowAnswers(JourneyApp &app, ModalOverlay *overlay, QWidget *opener)
{
    QStringList problems;
    QWidget *window = app.harness().window();
    const qsizetype open = openOverlays(window).size();
    opener->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    if (!overlay->isAncestorOf(QApplication::focusWidget()))
        problems.append(u"the page below takes the focus"_s);
    if (testsupport::accessibleAction(opener))
        problems.append(u"the control that opened it still offers its press"_s);
    (void)app.quiet();
    if (openOverlays(window).size() != open)
        problems.append(u"the control below opened another overlay"_s);
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : overlay, Qt::Key_F5);
    if (belowRefreshes(window))
        problems.append(u"F5 refreshes the page below"_s);
    QAccessibleInterface *holder = QAccessible::queryAccessibleInterface(overlay->parentWidget());
    if (!holder || holder->childCount() != 1 || holder->child(0)->object() != overlay)
        problems.append(u"assistive technology sees the page below"_s);
    return problems;
}

// The walk of the overlay on top: its controls, its Tab order, Escape.
QStringList walkOverlay(JourneyApp &app, ModalOverlay *overlay, const QString &where, bool rtl)
{
    QStringList problems;
    if (!app.quiet())
        problems.append(u"the backend did not answer in time"_s);
    QWidget *panel = overlay->panel();
    problems += testsupport::walk::problemsUnder(panel);
    QSet<QWidget *> reached;
    problems += walkorder::focusOrderProblems(panel, rtl, &reached);
    problems += walkorder::unreached(panel, reached);
    QPointer<ModalOverlay> open(overlay);
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : panel, Qt::Key_Escape);
    if (!waitUntil([&] { return !open || open->isFinished() || !open->isVisible(); }, 3s))
        problems.append(u"Escape does not close it"_s);
    for (QString &line : problems)
        line.prepend(where + u" ("_s + overlay->objectName() + u"): "_s);
    return problems;
}

} // namespace overlaywalkjourney

using namespace overlaywalkjourney;

class OverlayWalkJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyOverlayOfEveryRole_data() { addRoleRows({ u"ar"_s, u"ckb"_s, u"en"_s }); }

    void everyOverlayOfEveryRole()
    {
        QFETCH(QString, locale);
        QFETCH(int, role);

        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(locale);
        QVERIFY(app.signIn(*demoRoles()[role].account));
        testsupport::AppHarness &h = app.harness();
        QWidget *window = h.window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(waitUntil([&] { return shownControl(window, u"shellDestination0"_s) != nullptr; }, 15s));

        QStringList problems;
        for (const Opener &opener : openersOf(role)) {
            QWidget *control = reachOpener(app, opener);
            QVERIFY2(control, qPrintable(opener.control));
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control, Qt::Key_Return);
            QVERIFY2(waitUntil([&] { return !openOverlays(window).isEmpty(); }, 10s),
                     qPrintable(opener.control));
            for (const QString &line : belowAnswers(app, openOverlays(window).last(), control))
                problems.append(opener.control + u": "_s + line);
            // The overlay on top, then any below it that is still open.
            for (int guard = 0; guard < 4; ++guard) {
                const QList<ModalOverlay *> open = openOverlays(window);
                if (open.isEmpty())
                    break;
                problems += walkOverlay(app, open.last(), opener.control, locale != u"en"_s);
            }
            QVERIFY2(openOverlays(window).isEmpty(), qPrintable(opener.control));
            // Closed: the focus is back on the control that opened it.
            if (QApplication::focusWidget() != control)
                problems.append(opener.control + u": the focus does not come back to it, but goes to "_s
                                + (QApplication::focusWidget()
                                       ? testsupport::walk::describe(QApplication::focusWidget())
                                       : u"nothing"_s));
            h.navigator().popUntilFirst();
            h.settle();
        }
        for (const QString &line : std::as_const(problems))
            qWarning("%s", qPrintable(line));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

KESTOVA_TEST(OverlayWalkJourneyTest)
#include "overlay_walk_journey_test.moc"
