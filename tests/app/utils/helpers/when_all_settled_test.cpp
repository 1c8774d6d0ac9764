#include "support/run_sync.h"
#include "support/test_registry.h"
#include "utils/helpers/async_event.h"
#include "utils/helpers/when_all_settled.h"

#include <QTest>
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
