// Every page of the route table and every tab of each role's shell, closed while its load
// is still waiting for the server: the user goes back (or to another tab), signs out, or
// switches the language while the answer is held. The answer then comes (records, a
// refusal, nothing found, a busy server, a dropped connection) and touches nothing of the
// closed page (the sanitizers of the test build see every touch), says nothing on the
// page now shown (a load is not the user's action: no message, no sheet, no dialog), and
// a page that stays (a language switch) settles.
#include "page_routes.h"
#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::RecordedRequest;
using testsupport::Reply;
using testsupport::waitUntil;

namespace closed_page_loads_test {

namespace {

// How the page goes while its answer is held.
enum class Closing { back, signOut, language };

// The answers every held request is released with: a status, or 0 for a connection that
// drops.
const QList<int> heldAnswers { 200, 400, 404, 503, 0 };

Reply answerWith(int status)
{
    if (status == 0)
        return Reply::drop();
    if (status != 200)
        return Reply::error(status, u"The server says no."_s);
    QJsonObject data = pageroutes::pageLoadsRecord();
    data.insert(u"results"_s, QJsonArray { pageroutes::pageLoadsRecord() });
    data.insert(u"count"_s, 1);
    return Reply::json(QJsonObject { { u"data"_s, data } });
}

// The application signed in as `role`; every request is answered with `status`, chosen
// when the request arrives (the harness's own session answers stay).
struct ClosedPageRun
{
    AppHarness harness;
    int status = 200;
    QJsonObject user;

    explicit ClosedPageRun(const QString &role)
        : user(AppHarness::user(role, true, u"r1"_s))
    {
        harness.backend().on(u"*"_s, u"**"_s, [this](const RecordedRequest &) { return answerWith(status); });
        harness.backend().on(u"POST"_s, u"auth/login/"_s,
                             Reply::json(QJsonObject { { u"access_token"_s, u"A"_s },
                                                       { u"refresh_token"_s, u"R"_s },
                                                       { u"user"_s, user } }));
        harness.signInAs(user);
        harness.start();
    }

    // Back in the workspace after a sign-out, as the user signs in again.
    void signInAgain()
    {
        testsupport::runSync(harness.read<AuthProvider>().login(
            user.value(u"full_name"_s).toString(), u"secret1"_s, user.value(u"phone_number"_s).toString()));
        harness.settle();
    }

    QWidget *shellTab(int tab)
    {
        QWidget *root = harness.rootContent();
        return root ? root->findChild<QWidget *>(u"shellDestination%1"_s.arg(tab)) : nullptr;
    }

    MessageBar &bar() { return MessageBar::of(harness.window()); }
};

} // namespace

class ClosedPageLoadsTest : public QObject
{
    Q_OBJECT

    // Opens the row's page with every answer held; the page, or none when it asks the
    // server nothing (a form, a list kept on the device) or the shell has no such tab.
    static QWidget *openHeld(ClosedPageRun &run, const QString &route, int tab)
    {
        if (tab >= 0) {
            QWidget *destination = run.shellTab(tab);
            if (!destination)
                return nullptr;
            // The tab's page is made when it is chosen: from another tab, so that the first
            // one loads again too.
            if (tab == 0 && run.shellTab(1)) {
                testsupport::click(run.shellTab(1));
                if (!run.harness.drain())
                    return nullptr;
            }
            run.harness.backend().hold(u"*"_s, u"**"_s);
            testsupport::click(run.shellTab(tab));
        } else {
            run.harness.backend().hold(u"*"_s, u"**"_s);
            run.harness.navigator().pushNamed(route, pageroutes::pageRouteUses().value(route).argument);
        }
        run.harness.settle();
        // A page loads after its first frame, a few turns of the event loop.
        if (!waitUntil([&] { return run.harness.backend().heldCount() > 0; }, std::chrono::milliseconds(500)))
            return nullptr;
        return tab >= 0 ? run.harness.rootContent() : run.harness.navigator().currentPage();
    }

    // Closes the page as the row says; the page that is shown afterwards.
    static void close(ClosedPageRun &run, Closing closing, int tab)
    {
        switch (closing) {
        case Closing::back:
            if (tab >= 0)
                testsupport::click(run.shellTab(tab == 0 ? 1 : 0));
            else
                run.harness.navigator().pop();
            break;
        case Closing::signOut:
            // The server's part of the sign-out is not what this test holds.
            testsupport::runSync(run.harness.read<AuthProvider>().logout(false, true));
            break;
        case Closing::language: {
            const bool english = run.harness.read<LocaleProvider>().locale() == u"en"_s;
            testsupport::setLanguage(run.harness, english ? u"ar"_s : u"en"_s);
            break;
        }
        }
        run.harness.settle();
    }

    // Every route the table lists and every tab of each role's shell.
    static void addRows()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("tab");
        const QHash<QString, pageroutes::PageRouteUse> uses = pageroutes::pageRouteUses();
        for (const QString &route : pageroutes::pageTableRoutes()) {
            const pageroutes::PageRouteUse use = uses.value(route);
            if (!use.role.isEmpty())
                QTest::addRow("%s", qPrintable(route)) << route << use.role << -1;
        }
        // Each role's shell, as the root shows it after signing in, tab by tab.
        for (const auto &[role, tabs] : pageroutes::roleShells()) {
            for (int tab = 0; tab < int(tabs.size()); ++tab)
                QTest::addRow("%s shell %s", qPrintable(role), qPrintable(QString::fromUtf16(tabs[tab].key)))
                    << u"shell"_s << role << tab;
        }
    }

    // The row's page, closed as `closing` says while its load waits, once for each answer.
    static void closeUnderEachAnswer(Closing closing)
    {
        QFETCH(QString, route);
        QFETCH(QString, role);
        QFETCH(int, tab);
        ClosedPageRun run(role);
        // A page that stays through a language switch follows its answer as it always
        // does: a success, a refusal and no answer at all are its three ways (each switch
        // styles the whole window again, the costliest step here).
        const QList<int> answers = closing == Closing::language ? QList<int> { 200, 404, 0 } : heldAnswers;
        for (const int status : answers) {
            if (closing == Closing::signOut && status != answers.first())
                run.signInAgain();
            run.status = status;
            bool loaded = false;
            cycle(run, route, tab, closing, status, loaded);
            if (QTest::currentTestFailed())
                return;
            if (!loaded)
                QSKIP("no load from the server here");
        }
    }

private Q_SLOTS:
    // Split in three so that they run side by side (tests/app/CMakeLists.txt).
    void afterBack_data() { addRows(); }
    void afterBack() { closeUnderEachAnswer(Closing::back); }
    void afterSignOut_data() { addRows(); }
    void afterSignOut() { closeUnderEachAnswer(Closing::signOut); }
    void afterLanguageSwitch_data() { addRows(); }
    void afterLanguageSwitch() { closeUnderEachAnswer(Closing::language); }

private:
    // One page opened, closed while its load is held and answered with `status`; `loaded`
    // stays false when the page asks the server nothing.
    static void cycle(ClosedPageRun &run, const QString &route, int tab, Closing closing, int status,
                      bool &loaded)
    {
        const QString what = u"answered %1"_s.arg(status);
        QWidget *opened = openHeld(run, route, tab);
        if (!opened)
            return;
        loaded = true;
        const QPointer<QWidget> page(opened);
        close(run, closing, tab);
        if (tab < 0 && closing != Closing::language)
            QVERIFY2(waitUntil([&] { return page.isNull(); }), qPrintable(what + u": the page stayed"_s));
        // Whatever the page now shown follows from a shared holder may tell its own
        // failure; covered by a page without any, only the closed page's code could speak.
        QPointer<QWidget> cover;
        if (closing == Closing::back) {
            cover = new QWidget;
            run.harness.navigator().push(cover);
        }
        run.bar().hideMessage();
        run.harness.backend().stopHolding(u"*"_s, u"**"_s);
        QVERIFY2(run.harness.drain(), qPrintable(what + u": still waiting"_s));
        run.harness.settle();
        // A page that stays shows its own answer as it likes.
        if (closing != Closing::language)
            QVERIFY2(!run.bar().isShowing(),
                     qPrintable(what + u": the page now shown says "_s + run.bar().text()));
        QVERIFY2(!ModalOverlay::topmost(run.harness.navigator().currentPage()),
                 qPrintable(what + u": an overlay opened"_s));
        if (cover)
            run.harness.navigator().pop();
        else if (closing == Closing::language && tab < 0)
            run.harness.navigator().pop();
        run.harness.settle();
    }
};

KESTOVA_TEST(ClosedPageLoadsTest)

} // namespace closed_page_loads_test

#include "closed_page_loads_test.moc"
