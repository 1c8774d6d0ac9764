// Every page of the route table and every tab of each role's shell, closed while its load
// is still waiting for the server: the user goes back (or to another tab), signs out, or
// switches the language while the answer is held. The answer then comes (records, a
// refusal, nothing found, a busy server, a dropped connection) and touches nothing of the
// closed page (the sanitizers of the test build see every touch), says nothing on the
// page now shown (a load is not the user's action: no message, no sheet, no dialog), and
// a page that stays (a language switch) settles.
#include "closed_page_run.h"
#include "support/test_registry.h"
#include "toolkit/modal_overlay.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using closedpages::ClosedPageRun;
using closedpages::Closing;
using testsupport::waitUntil;

namespace closedpageloadstest {

class ClosedPageLoadsTest : public QObject
{
    Q_OBJECT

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
        const QList<int> answers
            = closing == Closing::language ? QList<int> { 200, 404, 0 } : closedpages::heldAnswers;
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
    void afterBack_data() { closedpages::addPageRows(); }
    void afterBack() { closeUnderEachAnswer(Closing::back); }
    void afterSignOut_data() { closedpages::addPageRows(); }
    void afterSignOut() { closeUnderEachAnswer(Closing::signOut); }
    void afterLanguageSwitch_data() { closedpages::addPageRows(); }
    void afterLanguageSwitch() { closeUnderEachAnswer(Closing::language); }

private:
    // One page opened, closed while its load is held and answered with `status`; `loaded`
    // stays false when the page asks the server nothing.
    static void cycle(ClosedPageRun &run, const QString &route, int tab, Closing closing, int status,
                      bool &loaded)
    {
        const QString what = u"answered %1"_s.arg(status);
        QWidget *opened = run.open(route, tab, true);
        if (!opened)
            return;
        loaded = true;
        const QPointer<QWidget> page(opened);
        run.close(closing, tab);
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

} // namespace closedpageloadstest

#include "closed_page_loads_test.moc"
