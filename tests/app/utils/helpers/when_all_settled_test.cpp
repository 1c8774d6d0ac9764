#include "support/run_sync.h"
#include "support/test_registry.h"
#include "utils/helpers/async_event.h"
#include "utils/helpers/when_all_settled.h"

#include <QCoreApplication>
#include <QTest>
#include <array>
#include <stdexcept>

namespace {

// Each takes its event as a pointer parameter: a coroutine keeps no reference.
QCoro::Task<int> valueWhenSet(AsyncEvent *event, int value)
{
    co_await event->wait();
    co_return value;
}

QCoro::Task<QString> failureWhenSet(AsyncEvent *event, std::string message)
{
    co_await event->wait();
    throw std::runtime_error(message);
}

QCoro::Task<QString> failureAtOnce(std::string message)
{
    throw std::runtime_error(message);
    co_return QString();
}

QCoro::Task<QString> textAtOnce(QString text)
{
    co_return text;
}

// A batch of requests, each of which ends when its event is set: item i gives i * 10, or
// fails when its index is in `failing`.
struct Batch
{
    std::array<AsyncEvent, 7> events;
    QList<int> started;
    QList<int> failing;
    bool stopped = false;

    static QCoro::Task<int> answer(AsyncEvent *event, int item, bool fail)
    {
        co_await event->wait();
        if (fail)
            throw std::runtime_error("refused");
        co_return item * 10;
    }

    QCoro::Task<QList<Settled<int>>> run(int limit)
    {
        const auto request = [this](int item) {
            started.append(item);
            return answer(&events.at(size_t(item)), item, failing.contains(item));
        };
        const auto stop = [this] { return stopped; };
        return settleEachAtMost<int>(limit, QList<int> { 0, 1, 2, 3, 4, 5, 6 }, request, stop);
    }

    void finish(int item)
    {
        events.at(size_t(item)).set();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

class WhenAllSettledTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allResultsInTheOrderGiven()
    {
        AsyncEvent first, second;
        auto all = whenAllSettled(valueWhenSet(&second, 2), textAtOnce(QStringLiteral("now")),
                                  valueWhenSet(&first, 1));
        first.set();
        second.set();
        const auto [a, b, c] = runSync(std::move(all));
        QCOMPARE(a, 2);
        QCOMPARE(b, QStringLiteral("now"));
        QCOMPARE(c, 1);
    }

    void firstFailureByArrivalWinsAfterAllEnded()
    {
        AsyncEvent early, late, slow;
        auto all = whenAllSettled(failureWhenSet(&late, "late"), valueWhenSet(&slow, 3),
                                  failureWhenSet(&early, "early"));
        early.set();
        late.set();
        // Both failures are in, but the third request still runs: nothing ends yet.
        QTest::qWait(20);
        QVERIFY(!all.isReady());
        slow.set();
        try {
            runSync(std::move(all));
            QFAIL("expected a failure");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("early"));
        }
    }

    // At most `limit` out at a time, the next one asked as soon as one ends; each outcome
    // in the items' order, a failure in its own place.
    void atMostLimitOutAtATime()
    {
        Batch batch;
        batch.failing = { 4 };
        auto all = batch.run(3);
        QCOMPARE(batch.started, (QList<int> { 0, 1, 2 }));
        batch.finish(1);
        QCOMPARE(batch.started, (QList<int> { 0, 1, 2, 3 }));
        for (int item : { 3, 0, 2, 4, 6, 5 })
            batch.finish(item);
        QCOMPARE(batch.started.size(), 7);
        QList<Settled<int>> outcomes = runSync(std::move(all));
        QCOMPARE(outcomes.size(), 7);
        for (int item = 0; item < 7; ++item) {
            QCOMPARE(outcomes[item].failed(), item == 4);
            if (item != 4)
                QCOMPARE(outcomes[item].take(), item * 10);
        }
    }

    // Once stopped, nothing more is asked; what was out still ends, what was never asked
    // holds nothing. An empty batch and a limit under one still end.
    void stopsAskingWhenTold()
    {
        Batch batch;
        auto all = batch.run(2);
        batch.stopped = true;
        batch.finish(0);
        batch.finish(1);
        QList<Settled<int>> outcomes = runSync(std::move(all));
        QCOMPARE(batch.started, (QList<int> { 0, 1 }));
        QVERIFY(outcomes[0].settled() && outcomes[1].settled());
        for (int item = 2; item < 7; ++item)
            QVERIFY(!outcomes[item].settled() && !outcomes[item].failed());

        const auto never = [](int) { return Batch::answer(nullptr, 0, false); };
        const auto no = [] { return false; };
        QVERIFY(runSync(settleEachAtMost<int>(6, QList<int> {}, never, no)).isEmpty());
        Batch single;
        auto one = single.run(0);
        QCOMPARE(single.started, (QList<int> { 0 }));
        for (int item = 0; item < 7; ++item)
            single.finish(item);
        QCOMPARE(runSync(std::move(one)).size(), 7);
    }

    void failureBeforeAnyWaitCounts()
    {
        AsyncEvent later;
        auto all = whenAllSettled(valueWhenSet(&later, 1), failureAtOnce("at once"));
        later.set();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runSync(std::move(all)));
    }
};

KESTOVA_TEST(WhenAllSettledTest)
#include "when_all_settled_test.moc"
