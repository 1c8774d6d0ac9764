// Every page a user reaches, read from the route table and from the tabs of each
// role's shell, follows its load the same way: a first load the server refuses shows
// the failure and a retry that loads again (never an empty list); a refresh refused over
// shown records keeps them and says so in the message bar; an answer with nothing in it
// shows no failure. A page without page states (a form) has nothing to follow.
//
// A first load the server did not answer (a 503) is tried again by the page itself, which
// shows what it loaded as soon as the server answers again, without a press; a 500 is not.
//
// The server here answers every request alike, so no page needs a fixture of its own:
// "failing" answers 500, "unanswered" 503, "records" answers one record of any kind (its
// fields and its lists hold one entry of the same record), "nothing" answers an empty list.
#include "page_routes.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "toolkit/message_bar.h"
#include "toolkit/refresh_control.h"
#include "uis/widgets/common/load_retry.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::AppHarness;
using testsupport::RecordedRequest;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

using pageroutes::pageLoadsRecord;
using pageroutes::PageRouteUse;
using pageroutes::pageRouteUses;
using pageroutes::pageTableRoutes;
using pageroutes::roleShells;

enum class PageAnswers { failing, unanswered, records, nothing };

// The saved products are this device's own list: with none saved there is no load to
// refuse and nothing to show but the empty state.
bool keptOnTheDevice(const QString &tag)
{
    return tag == u"/wishlist";
}

// The pages without page states, each for its reason: nothing of theirs is loaded that
// could fail, come back empty or be refreshed. Any other page must follow its load with
// page states, so a list page written by hand fails here; a page listed here that shows
// states fails too, so the list stays true.
bool withoutPageStates(const QString &tag)
{
    static const QSet<QString> pages {
        // Forms: what they send is checked where it is sent.
        u"/change-password"_s,
        u"/driver-application"_s,
        u"/edit-profile"_s,
        u"/merchant-kyc"_s,
        u"/merchant-payout-settings"_s,
        u"/merchant-registration"_s,
        u"/submit-order-request"_s,
        u"/checkout"_s,
        u"/payment-handoff"_s,
        // Pages of what they were given, and a conversation that starts empty.
        u"/orders-placed"_s,
        u"/ai-chat"_s,
        // The shells' account pages.
        u"admin shell profile"_s,
        u"customer shell profile"_s,
        u"merchant shell profile"_s,
        u"order_company shell profile"_s,
        u"driver shell account"_s,
        // Their loads' states are drawn inside the product grid's header, where the
        // shared states would keep the height of their tallest state.
        u"/merchant-store"_s,
        u"customer shell search"_s,
    };
    return pages.contains(tag);
}

// A page of one record: an answer without the record is no record, a failure.
bool showsOneRecord(const QString &tag)
{
    return tag == u"/product" || tag == u"/chat-room";
}

Reply pageAnswer(PageAnswers answers)
{
    switch (answers) {
    case PageAnswers::failing:
        return Reply::error(500, u"The server is resting."_s);
    case PageAnswers::unanswered:
        return Reply::bytes("<html>Service Unavailable</html>", "text/html", 503);
    case PageAnswers::records: {
        QJsonObject data = pageLoadsRecord();
        data.insert(u"results"_s, QJsonArray { pageLoadsRecord() });
        data.insert(u"count"_s, 1);
        return Reply::json(QJsonObject { { u"data"_s, data } });
    }
    case PageAnswers::nothing:
        break;
    }
    return Reply::json(QJsonObject { { u"data"_s, QJsonObject { { u"results"_s, QJsonArray() } } } });
}

// The application signed in as `role`, every request answered by `answers` (the
// harness's own session answers stay).
struct PageLoadsRun
{
    AppHarness harness;
    PageAnswers answers = PageAnswers::failing;

    explicit PageLoadsRun(const QString &role, PageAnswers first)
        : answers(first)
    {
        harness.backend().on(u"*"_s, u"**"_s,
                             [this](const RecordedRequest &) { return pageAnswer(answers); });
        harness.signInAs(AppHarness::user(role, true, u"r1"_s));
        harness.start();
    }

    // The page states on screen now, innermost last.
    // Whether every state in sight of `page` passes `test`.
    bool everyShown(QWidget *page, const std::function<bool(PageStates::State)> &test) const
    {
        const QList<PageStates *> now = shownStates(page);
        return std::all_of(now.begin(), now.end(), [&](PageStates *states) { return test(states->state()); });
    }

    QList<PageStates *> shownStates(QWidget *page) const
    {
        QList<PageStates *> shown;
        for (PageStates *states : page->findChildren<PageStates *>())
            if (states->isVisible())
                shown.append(states);
        return shown;
    }

    // Until nothing on screen loads any more.
    bool settled(QWidget *page)
    {
        const auto noneLoading = [&] {
            for (PageStates *states : shownStates(page))
                if (states->state() == PageStates::State::loading)
                    return false;
            for (RefreshControl *control : page->findChildren<RefreshControl *>())
                if (control->isRefreshing())
                    return false;
            return true;
        };
        // A page that loads its lists one after the other shows no loading between two of
        // them: it has settled once nothing is asked of the server any more.
        bool done = waitUntil(noneLoading, std::chrono::seconds(15));
        done = harness.drain() && done;
        done = waitUntil(noneLoading, std::chrono::seconds(15)) && done;
        harness.settle();
        return done;
    }

    MessageBar &bar() { return MessageBar::of(harness.window()); }
};

QString describePageStates(const QList<PageStates *> &states)
{
    static const QStringList names { u"blank"_s, u"loading"_s,     u"failed"_s,
                                     u"empty"_s, u"unavailable"_s, u"content"_s };
    QStringList parts;
    for (PageStates *each : states)
        parts.append(each->objectName() + u"="_s + names.value(int(each->state())));
    return parts.join(u", "_s);
}

// The refresh the user can ask for on what is shown: F5's action of the innermost
// scrolling page in sight.
QAction *shownPageRefresh(QWidget *page)
{
    QAction *found = nullptr;
    for (RefreshControl *control : page->findChildren<RefreshControl *>()) {
        auto *area = qobject_cast<QWidget *>(control->parent());
        if (area && area->isVisible() && control->action()->isEnabled())
            found = control->action();
    }
    return found;
}

} // namespace

class PageLoadsTest : public QObject
{
    Q_OBJECT

    // The pages of one row: a route pushed, or each tab of the role's shell.
    struct Opened
    {
        QWidget *page = nullptr;
        QString name;
    };

    static Opened open(PageLoadsRun &run, const QString &route, int tab)
    {
        if (tab < 0) {
            const PageRouteUse use = pageRouteUses().value(route);
            run.harness.navigator().pushNamed(route, use.argument);
            run.harness.settle();
            return { run.harness.navigator().currentPage(), route };
        }
        QWidget *root = run.harness.rootContent();
        testsupport::click(testsupport::findChild<QWidget>(root, u"shellDestination%1"_s.arg(tab)));
        run.harness.settle();
        return { root, QString::fromLatin1(QTest::currentDataTag()) };
    }

    static void addRows()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("tab");
        const QHash<QString, PageRouteUse> uses = pageRouteUses();
        for (const QString &route : pageTableRoutes()) {
            const PageRouteUse use = uses.value(route);
            if (!use.role.isEmpty())
                QTest::addRow("%s", qPrintable(route)) << route << use.role << -1;
        }
        // Each role's shell, as the root shows it after signing in, tab by tab.
        for (const auto &[role, tabs] : roleShells()) {
            for (int tab = 0; tab < int(tabs.size()); ++tab)
                QTest::addRow("%s shell %s", qPrintable(role), qPrintable(QString::fromUtf16(tabs[tab].key)))
                    << u"shell"_s << role << tab;
        }
    }

    // The row's page and whether it shows page states: a page without them must be
    // listed in withoutPageStates(), and a page listed there must show none.
    static std::pair<Opened, bool> openStated(PageLoadsRun &run, const QString &route, int tab)
    {
        const Opened opened = open(run, route, tab);
        return { opened, opened.page && !run.shownStates(opened.page).isEmpty() };
    }

    static QString statesVerdict(const Opened &opened, bool stated)
    {
        return opened.name
            + (stated
                   ? u": listed as a page without page states, yet it shows them"_s
                   : u": no page states; follow the page's load with PageStates (or list a form in withoutPageStates)"_s);
    }

private Q_SLOTS:
    // Every route of the table is known here: a new one fails until it says how it opens.
    void everyRouteIsFollowed()
    {
        const QHash<QString, PageRouteUse> uses = pageRouteUses();
        for (const QString &route : pageTableRoutes())
            QVERIFY2(uses.contains(route), qPrintable(route + u" has no use in this test"_s));
    }

    void aFailedFirstLoadShowsTheFailureAndARetry_data() { addRows(); }
    void aFailedFirstLoadShowsTheFailureAndARetry()
    {
        QFETCH(QString, route);
        QFETCH(QString, role);
        QFETCH(int, tab);
        if (keptOnTheDevice(QString::fromLatin1(QTest::currentDataTag())))
            QSKIP("no load from the server to refuse");
        PageLoadsRun run(role, PageAnswers::failing);
        const auto [opened, stated] = openStated(run, route, tab);
        QVERIFY2(stated != withoutPageStates(opened.name), qPrintable(statesVerdict(opened, stated)));
        if (!stated)
            QSKIP("a page without a load of its own");
        QWidget *page = opened.page;
        QVERIFY2(
            run.settled(page),
            qPrintable(opened.name + u": still loading: "_s + describePageStates(run.shownStates(page))));

        // Whatever is in sight says that the load failed: no state claims an empty list. A
        // page whose sections show their own placeholders while they load stands as
        // content until the failure arrives; a page that loads its lists one after the
        // other shows loading again until the last has failed.
        (void)waitUntil([&] {
            return run.everyShown(page, [](PageStates::State state) {
                return state != PageStates::State::empty && state != PageStates::State::content
                    && state != PageStates::State::loading;
            });
        });
        const QList<PageStates *> shown = run.shownStates(page);
        PageStates *failed = nullptr;
        for (PageStates *states : shown) {
            QVERIFY2(states->state() != PageStates::State::empty
                         && states->state() != PageStates::State::content,
                     qPrintable(opened.name + u": "_s + describePageStates(shown)));
            if (states->state() == PageStates::State::failed && !failed)
                failed = states;
        }
        QVERIFY2(failed, qPrintable(opened.name + u": "_s + describePageStates(shown)));
        // The server answered, if only with a fault: nothing to try again by itself.
        QVERIFY2(!failed->isRetryingByItself(), qPrintable(opened.name + u": tries a 500 again"_s));

        // The retry loads again: with the server back, the page comes.
        run.answers = PageAnswers::records;
        const int asked = int(run.harness.backend().requests().size());
        testsupport::click(failed->errorView()->retryButton());
        QVERIFY2(run.harness.backend().waitForRequests(asked + 1),
                 qPrintable(opened.name + u": the retry asked nothing"_s));
        QVERIFY2(run.settled(page),
                 qPrintable(opened.name + u": "_s + describePageStates(run.shownStates(page))));
        // The retry's answer may still be on its way when the page first settles.
        QVERIFY2(waitUntil([&] { return failed->state() != PageStates::State::failed; }),
                 qPrintable(opened.name + u": still failed after the retry"_s));
    }

    void aPageTheServerDidNotAnswerComesBackByItself_data() { addRows(); }
    void aPageTheServerDidNotAnswerComesBackByItself()
    {
        QFETCH(QString, route);
        QFETCH(QString, role);
        QFETCH(int, tab);
        if (keptOnTheDevice(QString::fromLatin1(QTest::currentDataTag())))
            QSKIP("no load from the server to fail");
        const BackOff::Options waits = LoadRetry::waits();
        LoadRetry::setWaits({ .first = 200ms, .longest = 400ms });
        const auto restore = qScopeGuard([&] { LoadRetry::setWaits(waits); });
        PageLoadsRun run(role, PageAnswers::unanswered);
        const auto [opened, stated] = openStated(run, route, tab);
        if (!stated)
            QSKIP("a page without a load of its own");
        QWidget *page = opened.page;
        // As above: a page may pass through its loading or content before the failure.
        (void)waitUntil([&] {
            return run.everyShown(page, [](PageStates::State state) {
                return state != PageStates::State::empty && state != PageStates::State::content
                    && state != PageStates::State::loading;
            });
        });
        // Every failure in sight says that it tries again by itself.
        bool anyFailed = false;
        for (PageStates *states : run.shownStates(page)) {
            if (states->state() != PageStates::State::failed)
                continue;
            anyFailed = true;
            QVERIFY2(states->isRetryingByItself() && states->errorView()->isRetryingNoteShown(),
                     qPrintable(opened.name + u": "_s + states->objectName() + u" does not try again"_s));
        }
        QVERIFY2(anyFailed, qPrintable(opened.name + u": "_s + describePageStates(run.shownStates(page))));

        // The server answers again: the page comes without a press.
        run.answers = PageAnswers::records;
        QVERIFY2(waitUntil(
                     [&] {
                         return run.everyShown(page, [](PageStates::State state) {
                             return state == PageStates::State::content || state == PageStates::State::empty;
                         });
                     },
                     10s),
                 qPrintable(opened.name + u" after the server came back: "_s
                            + describePageStates(run.shownStates(page))));
        QVERIFY(!run.harness.window()->findChild<QWidget *>(u"offlineBanner"_s));
    }

    void aFailedRefreshKeepsTheRecordsAndSaysSo_data() { addRows(); }
    void aFailedRefreshKeepsTheRecordsAndSaysSo()
    {
        QFETCH(QString, route);
        QFETCH(QString, role);
        QFETCH(int, tab);
        if (keptOnTheDevice(QString::fromLatin1(QTest::currentDataTag())))
            QSKIP("no load from the server to refuse");
        PageLoadsRun run(role, PageAnswers::records);
        const auto [opened, stated] = openStated(run, route, tab);
        QVERIFY2(stated != withoutPageStates(opened.name), qPrintable(statesVerdict(opened, stated)));
        if (!stated)
            QSKIP("a page without a load of its own");
        QWidget *page = opened.page;
        QVERIFY2(run.settled(page),
                 qPrintable(opened.name + u": "_s + describePageStates(run.shownStates(page))));
        QVERIFY2(waitUntil([&] {
                     return run.everyShown(
                         page, [](PageStates::State state) { return state == PageStates::State::content; });
                 }),
                 qPrintable(opened.name + u" with records: "_s + describePageStates(run.shownStates(page))));
        QAction *refresh = shownPageRefresh(page);
        if (!refresh)
            QSKIP("nothing to refresh here");

        run.bar().hideMessage();
        run.answers = PageAnswers::failing;
        const int asked = int(run.harness.backend().requests().size());
        refresh->trigger();
        QVERIFY2(run.harness.backend().waitForRequests(asked + 1),
                 qPrintable(opened.name + u": F5 asked nothing"_s));
        QVERIFY2(run.settled(page),
                 qPrintable(opened.name + u": "_s + describePageStates(run.shownStates(page))));
        for (PageStates *states : run.shownStates(page))
            QVERIFY2(states->state() == PageStates::State::content,
                     qPrintable(opened.name + u" after the refused refresh: "_s
                                + describePageStates(run.shownStates(page))));
        QVERIFY2(waitUntil([&] { return run.bar().isShowing() && run.bar().isError(); }),
                 qPrintable(opened.name + u": the refused refresh went unsaid"_s));
    }

    void anAnswerWithNothingShowsNoFailure_data() { addRows(); }
    void anAnswerWithNothingShowsNoFailure()
    {
        QFETCH(QString, route);
        QFETCH(QString, role);
        QFETCH(int, tab);
        if (showsOneRecord(QString::fromLatin1(QTest::currentDataTag())))
            QSKIP("a page of one record has no empty state");
        PageLoadsRun run(role, PageAnswers::nothing);
        const auto [opened, stated] = openStated(run, route, tab);
        QVERIFY2(stated != withoutPageStates(opened.name), qPrintable(statesVerdict(opened, stated)));
        if (!stated)
            QSKIP("a page without a load of its own");
        QWidget *page = opened.page;
        QVERIFY2(run.settled(page),
                 qPrintable(opened.name + u": "_s + describePageStates(run.shownStates(page))));
        for (PageStates *states : run.shownStates(page))
            QVERIFY2(states->state() == PageStates::State::empty
                         || states->state() == PageStates::State::content,
                     qPrintable(opened.name + u": "_s + describePageStates(run.shownStates(page))));
    }
};

KESTOVA_TEST(PageLoadsTest)
#include "page_loads_test.moc"
