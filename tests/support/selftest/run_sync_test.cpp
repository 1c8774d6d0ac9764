/*
 * Tests runSync, which lets plain test code wait for a coroutine and get its result, its exception
 * or a time-out. The small coroutines below either finish without suspending or suspend on a timer
 * or a signal, so both paths are taken.
 */
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QObject>
#include <QTest>
#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

class Trigger : public QObject
{
    Q_OBJECT
signals:
    void fired();
};

// Carries a code of its own, so a test can see that the exception arrives with its type and data
// intact.
class DomainError : public std::runtime_error
{
public:
    DomainError(int code)
        : std::runtime_error("domain error")
        , code(code)
    { }
    int code;
};

QCoro::Task<int> valueAfterSleep(int value)
{
    co_await QCoro::sleepFor(1ms);
    co_return value * 2;
}

QCoro::Task<int> immediateValue(int value)
{
    co_return value + 1;
}

QCoro::Task<int> throwAfterSleep(int code)
{
    co_await QCoro::sleepFor(1ms);
    throw DomainError(code);
}

QCoro::Task<> voidThrowAfterSleep()
{
    co_await QCoro::sleepFor(1ms);
    throw std::logic_error("void failure");
}

// Writes through the pointer after the sleep, so the target must outlive the task.
QCoro::Task<> setAfterSleep(int *target)
{
    co_await QCoro::sleepFor(1ms);
    *target = 7;
}

QCoro::Task<QString> waitForTrigger(Trigger *trigger)
{
    co_await qCoro(trigger, &Trigger::fired);
    co_return QStringLiteral("fired");
}

} // namespace

class RunSyncTest : public QObject
{
    Q_OBJECT
private slots:
    void returnsResults()
    {
        QCOMPARE(runSync(valueAfterSleep(21)), 42);
        QCOMPARE(runSync(immediateValue(1)), 2); // finished before any event loop turn
        int target = 0;
        runSync(setAfterSleep(&target));
        QCOMPARE(target, 7);
        QCOMPARE(runSync(valueAfterSleep(4), 5s), 8);
    }

    void rethrowsWhatTheTaskThrew()
    {
        try {
            runSync(throwAfterSleep(12));
            // Reached only if runSync returned normally; without it a lost exception would pass
            // unnoticed.
            QFAIL("no exception");
        } catch (const DomainError &error) {
            QCOMPARE(error.code, 12);
        }
        QVERIFY_THROWS_EXCEPTION(std::logic_error, runSync(voidThrowAfterSleep()));
        QVERIFY_THROWS_EXCEPTION(DomainError, runSync(throwAfterSleep(1), 5s));
    }

    void timesOutInsteadOfHanging()
    {
        Trigger trigger;
        // Nothing emits the signal during this wait, so only the 50 ms limit can end it.
        QVERIFY_THROWS_EXCEPTION(testsupport::RunSyncTimeout, runSync(waitForTrigger(&trigger), 50ms));
        // The abandoned task is still waiting; finishing it later must be harmless.
        emit trigger.fired();
        // Runs whatever the emission has queued while the trigger still exists.
        QCoreApplication::processEvents();

        // Fires from the event loop that runSync turns, well within the 5 s limit, and shows that
        // runSync still works after a time-out.
        QTimer::singleShot(10ms, &trigger, &Trigger::fired);
        QCOMPARE(runSync(waitForTrigger(&trigger), 5s), QStringLiteral("fired"));
    }
};

KESTOVA_TEST(RunSyncTest)
#include "run_sync_test.moc"
