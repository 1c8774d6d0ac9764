/*
 * Checks a scroll page that can refresh itself, driving it by key press, action, button and direct
 * call. The fixture puts the page in a shown window and can install a handler that stays suspended
 * on a gate. A test starts a refresh, looks at the page while the gate is closed, then completes
 * the gate and waits for the end. The failure test installs a handler that throws instead, and the
 * last test adds an app bar to the window.
 */
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "toolkit/app_bar.h"
#include "toolkit/pending_result.h"
#include "toolkit/refresh_button.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/toolkit_texts.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testsupport::runSync;
using testsupport::waitUntil;

namespace {

// A page of a field and ten tall sections in a shown window of 400 x 500.
struct RefreshablePageFixture
{
    QWidget window;
    RefreshableScrollPage *page = new RefreshableScrollPage(&window);
    QLineEdit *field = new QLineEdit;
    int runs = 0;
    PendingResult gate;

    RefreshablePageFixture()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        page->column()->addWidget(field);
        for (int i = 0; i < 10; ++i) {
            auto *section = new QWidget;
            section->setFixedHeight(200);
            page->column()->addWidget(section);
        }
        window.resize(400, 500);
        window.show();
        window.activateWindow();
        // Window shortcuts and keyboard focus need an active window, so this wait comes before any
        // key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // A handler that counts its runs and waits for the gate.
    void holdRefreshes()
    {
        // The lambda is a plain function that returns a task, so the count rises at the call
        // itself, before anything is awaited.
        page->setRefreshHandler([this]() -> QCoro::Task<> {
            ++runs;
            return waitFor(gate);
        });
    }

    QWidget *line() const { return page->findChild<QWidget *>(u"refreshIndicator"_s); }

    // Static with the gate taken by value: the coroutine frame holds its own copy and needs
    // nothing from the fixture. Completing the fixture's gate still resumes it.
    static QCoro::Task<> waitFor(PendingResult gate) { co_await gate; }
};

QCoro::Task<> failing()
{
    throw std::runtime_error("offline");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // at the call instead of being stored in the task.
    co_return;
}

} // namespace

class RefreshableScrollPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void f5RunsTheRefreshOnceAtATimeWithALineAlongTheTop()
    {
        RefreshablePageFixture f;
        QVERIFY(!f.page->refreshAction()->isEnabled()); // nothing to run yet
        f.holdRefreshes();
        QVERIFY(f.page->refreshAction()->isEnabled());

        QTest::keyClick(&f.window, Qt::Key_F5);
        QCOMPARE(f.runs, 1);
        QVERIFY(f.page->isRefreshing());
        QVERIFY(f.line()->isVisible());
        const QRect viewport = f.page->viewport()->geometry();
        QCOMPARE(f.line()->geometry(), QRect(viewport.left(), viewport.top(), viewport.width(), 3));

        QTest::keyClick(&f.window, Qt::Key_F5); // joins the refresh under way
        f.page->refreshAction()->trigger();
        // The task is kept unawaited, because it cannot finish until the gate is completed below.
        QCoro::Task<> awaited = f.page->refresh();
        QCOMPARE(f.runs, 1);

        f.gate.complete(QVariant());
        runSync(std::move(awaited));
        QVERIFY(!f.page->isRefreshing());
        QVERIFY(!f.line()->isVisible());
    }

    void aRefreshKeepsTheScrollPositionAndTypedText()
    {
        RefreshablePageFixture f;
        f.holdRefreshes();
        QTest::keyClicks(f.field, u"typed"_s);
        QScrollBar *bar = f.page->verticalScrollBar();
        QVERIFY(bar->maximum() > 1000); // a column of 2,000 pixels and more in 500
        QCOMPARE(f.page->content()->width(), f.page->viewport()->width());
        // Ten sections of 200 make at least 2000 pixels; less a viewport of at most 500, the range
        // reaches 1500 or more, so 900 is not clamped.
        bar->setValue(900);

        QCoro::Task<> refreshing = f.page->refresh();
        f.gate.complete(QVariant());
        runSync(std::move(refreshing));
        QCOMPARE(bar->value(), 900);
        QCOMPARE(f.field->text(), u"typed"_s);
    }

    void aFailedRefreshEndsAndCanRunAgain()
    {
        RefreshablePageFixture f;
        int runs = 0;
        f.page->setRefreshHandler([&runs]() -> QCoro::Task<> {
            ++runs;
            return failing();
        });
        // Must precede the refresh and covers one message only, hence the repeat before the second
        // run. The test also fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, "refresh failed: offline");
        runSync(f.page->refresh());
        QVERIFY(!f.page->isRefreshing());
        QTest::ignoreMessage(QtWarningMsg, "refresh failed: offline");
        runSync(f.page->refresh());
        QCOMPARE(runs, 2);
    }

    // Beside F5, the app bar shows a named refresh button while its page can refresh,
    // reached with Tab, and a press runs the same refresh.
    void theAppBarShowsARefreshButtonWhileThePageCanRefresh()
    {
        ToolkitTexts::install({ .back = u"Back"_s, .close = u"Close"_s, .refresh = u"Refresh"_s });
        RefreshablePageFixture f;
        auto *bar = new AppBar(u"Orders"_s);
        // A box layout appends, so the page is taken out and added again to end up below the bar.
        f.window.layout()->removeWidget(f.page);
        f.window.layout()->addWidget(bar);
        f.window.layout()->addWidget(f.page);
        auto *button = bar->findChild<RefreshButton *>(u"appBarRefresh"_s);
        QVERIFY(button);
        // An absence cannot be polled for, so pending events get a moment in which a wrongly shown
        // button would appear.
        QTest::qWait(20);
        QVERIFY(!button->isVisible()); // nothing to refresh yet

        f.holdRefreshes();
        QVERIFY(waitUntil([&] { return button->isVisible(); }));
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), u"Refresh"_s);
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(f.runs, 1);
        QVERIFY(f.page->isRefreshing());
        f.gate.complete(QVariant());
        // The button press leaves no task to wait on, so the page's state is polled.
        QVERIFY(waitUntil([&] { return !f.page->isRefreshing(); }));

        // A page whose list is out of view has nothing to refresh.
        f.page->hide();
        QVERIFY(waitUntil([&] { return !button->isVisible(); }));
        // The handler stays installed while the page is hidden, so showing the page is enough to
        // bring the button back.
        f.page->show();
        QVERIFY(waitUntil([&] { return button->isVisible(); }));
    }
};

KESTOVA_TEST(RefreshableScrollPageTest)
#include "refreshable_scroll_page_test.moc"
