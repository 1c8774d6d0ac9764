/*
 * Checks that a detached coroutine outlives the call that started it, that its exception ends up
 * as a warning, and that its result may go unused.
 */
#include "services/network/api_exception.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "utils/helpers/detach.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

QCoro::Task<> sleepThenFail(bool *ran)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    // The suspension here is what lets the caller see `ran` still false right after detaching.
    co_await timer;
    *ran = true;
    throw ApiException(QStringLiteral("Server said no"), 400);
}

QCoro::Task<int> sleepThenAnswer(bool *ran)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
    *ran = true;
    co_return 7;
}

} // namespace

class DetachTest : public QObject
{
    Q_OBJECT

private slots:
    void failureIsLoggedAndSwallowed()
    {
        bool ran = false;
        // Must be set before the task fails; a warning that never comes fails the test.
        QTest::ignoreMessage(QtWarningMsg, "loading orders failed: Server said no");
        detach(sleepThenFail(&ran), "loading orders");
        QVERIFY(!ran); // detach returns at once; the work goes on
        QVERIFY(testsupport::waitUntil([&] { return ran; }));
        QCoreApplication::processEvents();
    }

    void resultIsDropped()
    {
        bool ran = false;
        detach(sleepThenAnswer(&ran));
        QVERIFY(testsupport::waitUntil([&] { return ran; }));
    }
};

KESTOVA_TEST(DetachTest)
#include "detach_test.moc"
