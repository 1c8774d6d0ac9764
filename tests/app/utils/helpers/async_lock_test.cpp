/*
 * Runs coroutines against AsyncLock and AsyncEvent and checks who gets in, in which order and
 * when. The helper coroutines write what happens to a log or a counter that the test owns, and
 * runSync() drives the event loop until a task is done. A QCoro task starts running as soon as it
 * is called, up to its first real wait, so the order in which the tests create tasks is the order
 * of arrival.
 */
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "utils/helpers/async_event.h"
#include "utils/helpers/async_lock.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace {

QCoro::Task<> sleep(std::chrono::milliseconds wait)
{
    // The timer lives in the coroutine's frame, so it outlasts the suspension below.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(wait);
    co_await timer;
}

// Holds the lock for `hold`, noting when it got in and when it left.
QCoro::Task<> holder(AsyncLock *lock, QStringList *log, QString name, std::chrono::milliseconds hold)
{
    // The guard lives until the coroutine ends, so the lock is released after " out" is logged.
    const AsyncLock::Guard guard = co_await lock->lock();
    log->append(name + QStringLiteral(" in"));
    co_await sleep(hold);
    log->append(name + QStringLiteral(" out"));
}

// The exception destroys the guard on its way out and is then passed on to whoever awaits the
// task.
QCoro::Task<> failingHolder(AsyncLock *lock, QStringList *log)
{
    const AsyncLock::Guard guard = co_await lock->lock();
    log->append(QStringLiteral("failing in"));
    co_await sleep(1ms);
    throw std::runtime_error("fails while holding the lock");
}

// Taking the tasks by value keeps them alive in this frame. They are awaited in turn, but all have
// already started.
QCoro::Task<> all(std::vector<QCoro::Task<>> tasks)
{
    for (auto &task : tasks)
        co_await std::move(task);
}

QCoro::Task<> waiter(AsyncEvent *event, int *woken)
{
    co_await event->wait();
    ++*woken;
}

} // namespace

class AsyncLockTest : public QObject
{
    Q_OBJECT

private slots:
    void grantsInArrivalOrderOneAtATime()
    {
        AsyncLock lock;
        QStringList log;
        // The first holds longest: a lock that let later arrivals overtake or overlap
        // would interleave the log.
        std::vector<QCoro::Task<>> tasks;
        tasks.push_back(holder(&lock, &log, QStringLiteral("a"), 30ms));
        tasks.push_back(holder(&lock, &log, QStringLiteral("b"), 1ms));
        tasks.push_back(holder(&lock, &log, QStringLiteral("c"), 10ms));
        // "a" has the lock and is sleeping, so "b" and "c" are the two in the queue.
        QCOMPARE(lock.waiting(), 2);
        runSync(all(std::move(tasks)), 5s);
        QCOMPARE(log, (QStringList { "a in", "a out", "b in", "b out", "c in", "c out" }));
        QVERIFY(!lock.isLocked());
    }

    void releasedWhenTheHolderThrows()
    {
        AsyncLock lock;
        QStringList log;
        QCoro::Task<> failing = failingHolder(&lock, &log);
        // Queued while the failing task still holds the lock, so it gets in only if the exception
        // releases it.
        QCoro::Task<> next = holder(&lock, &log, QStringLiteral("next"), 1ms);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runSync(std::move(failing), 5s));
        runSync(std::move(next), 5s);
        QCOMPARE(log, (QStringList { "failing in", "next in", "next out" }));
        QVERIFY(!lock.isLocked());
    }

    void waiterResumesOnALaterTurn()
    {
        AsyncLock lock;
        QStringList log;
        std::optional<AsyncLock::Guard> first;
        {
            auto awaiter = lock.lock();
            // A free lock is granted without suspending, so the awaiter can be used by hand here,
            // outside a coroutine.
            QVERIFY(awaiter.await_ready());
            first.emplace(awaiter.await_resume());
        }
        QCoro::Task<> second = holder(&lock, &log, QStringLiteral("second"), 0ms);
        first.reset();
        // Not inside the release: only once the event loop turns.
        QVERIFY(log.isEmpty());
        // Still locked although "second" has not run yet: the release hands the lock straight to
        // the next in line, leaving no gap for a newcomer.
        QVERIFY(lock.isLocked());
        runSync(std::move(second), 5s);
        QCOMPARE(log, (QStringList { "second in", "second out" }));
    }

    void eventWakesEveryWaiterOnce()
    {
        AsyncEvent event;
        int woken = 0;
        QCoro::Task<> one = waiter(&event, &woken);
        QCoro::Task<> two = waiter(&event, &woken);
        QCOMPARE(woken, 0);
        event.set();
        // Setting the event again must not wake the same waiters twice.
        event.set();
        runSync(std::move(one), 5s);
        runSync(std::move(two), 5s);
        QCOMPARE(woken, 2);
        // A waiter that comes after set() goes straight through.
        runSync(waiter(&event, &woken), 1s);
        QCOMPARE(woken, 3);
    }
};

KESTOVA_TEST(AsyncLockTest)
#include "async_lock_test.moc"
