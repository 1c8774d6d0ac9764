/*
 * Checks that a debouncer turns a run of calls into one signal, sent once the calls have stopped
 * for the length of its interval. call() starts the wait over, cancel() drops it, and flush() ends
 * it early with the signal. The default interval is shared by debouncers made without one of their
 * own, so a test that changes it has to put it back.
 */
#include "support/signal_counter.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "utils/helpers/debouncer.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::SignalCounter;

class DebouncerTest : public QObject
{
    Q_OBJECT

private slots:
    void theWaitIs350MillisecondsUnlessToldOtherwise()
    {
        QCOMPARE(Debouncer::standardInterval, 350ms);
        QCOMPARE(Debouncer().interval(), 350ms);
        QCOMPARE(Debouncer(40ms).interval(), 40ms);

        // Tests shorten the wait of debouncers a screen makes.
        Debouncer::setDefaultInterval(20ms);
        QCOMPARE(Debouncer().interval(), 20ms);
        Debouncer::setDefaultInterval(Debouncer::standardInterval);
        QCOMPARE(Debouncer().interval(), 350ms);
    }

    void aBurstOfCallsTriggersOnceAfterTheLastOne()
    {
        // Keys typed 25 ms apart against a wait of 250 ms: roomy enough for a loaded machine.
        Debouncer debouncer(250ms);
        SignalCounter triggered(&debouncer, &Debouncer::triggered);
        QElapsedTimer sinceLastCall;
        // The last call comes about 75 ms after the first. A wait counted from the first call
        // would end some 175 ms after the last one, which the check for 237 below would catch.
        for (int key = 0; key < 4; ++key) {
            debouncer.call();
            sinceLastCall.start();
            QTest::qWait(25);
            QCOMPARE(triggered.count(), 0);
        }
        QVERIFY(debouncer.isPending());
        QVERIFY(triggered.waitFor(1));
        // Never earlier than the interval after the last call (a coarse timer may be 5% early).
        QVERIFY2(sinceLastCall.elapsed() >= 237, qPrintable(QString::number(sinceLastCall.elapsed())));
        QVERIFY(!debouncer.isPending());
        // Longer than the interval, so a second trigger would have time to arrive.
        QTest::qWait(300);
        QCOMPARE(triggered.count(), 1);
    }

    void cancelDropsTheWaitAndFlushTriggersItNow()
    {
        Debouncer debouncer(40ms);
        SignalCounter triggered(&debouncer, &Debouncer::triggered);
        debouncer.call();
        debouncer.cancel();
        QVERIFY(!debouncer.isPending());
        QTest::qWait(100);
        QCOMPARE(triggered.count(), 0);

        debouncer.flush(); // nothing pending: nothing triggered
        QCOMPARE(triggered.count(), 0);
        debouncer.call();
        debouncer.flush(); // the Enter key
        // Counted without turning the event loop: flush() sends the signal before it returns.
        QCOMPARE(triggered.count(), 1);
        // Well past the 40 ms, to show that the flushed wait does not end a second time.
        QTest::qWait(100);
        QCOMPARE(triggered.count(), 1);
    }

    void aDebouncerGoneWithItsOwnerTriggersNothing()
    {
        int triggered = 0;
        {
            QObject owner;
            auto *debouncer = new Debouncer(20ms, &owner);
            // The connection has no receiver object, so nothing but the debouncer's own end stops
            // it. The counter is declared outside the block because the lambda refers to it.
            QObject::connect(debouncer, &Debouncer::triggered, [&triggered] { ++triggered; });
            debouncer->call();
        }
        QTest::qWait(80);
        QCOMPARE(triggered, 0);
    }
};

KESTOVA_TEST(DebouncerTest)
#include "debouncer_test.moc"
