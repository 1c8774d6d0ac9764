// The waits between attempts: doubling from the first to the longest, shortened by a
// random part of at most the jitter, and back to the first after a success.
#include "support/test_registry.h"
#include "utils/helpers/back_off.h"

#include <QTest>

namespace backofftest {

using namespace std::chrono_literals;
using Waits = QList<qint64>;

class BackOffTest : public QObject
{
    Q_OBJECT

private slots:
    void waitsGrowToTheLongest_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("longest");
        QTest::addColumn<Waits>("waits"); // without jitter
        QTest::newRow("the pages' waits")
            << qint64(2000) << qint64(60000) << Waits { 2000, 4000, 8000, 16000, 32000, 60000, 60000 };
        QTest::newRow("longest not a doubling")
            << qint64(300) << qint64(1000) << Waits { 300, 600, 1000, 1000 };
        QTest::newRow("longest below the first") << qint64(500) << qint64(100) << Waits { 500, 500 };
        QTest::newRow("no first wait") << qint64(0) << qint64(4) << Waits { 1, 2, 4, 4 };
    }

    void waitsGrowToTheLongest()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, longest);
        QFETCH(Waits, waits);
        BackOff exact({ .first = std::chrono::milliseconds(first),
                        .longest = std::chrono::milliseconds(longest),
                        .jitter = 0 });
        BackOff spread({ .first = std::chrono::milliseconds(first),
                         .longest = std::chrono::milliseconds(longest),
                         .jitter = 0.2 });
        for (int round = 0; round < 2; ++round) {
            Waits given;
            for (const qint64 wait : std::as_const(waits)) {
                given.append(exact.next().count());
                // Up to a fifth shorter, never longer, never nothing.
                const qint64 spreadWait = spread.next().count();
                QVERIFY2(spreadWait <= wait && spreadWait >= std::max<qint64>(1, wait * 8 / 10),
                         qPrintable(QStringLiteral("%1 for %2").arg(spreadWait).arg(wait)));
            }
            QCOMPARE(given, waits);
            QCOMPARE(exact.failures(), int(waits.size()));
            // After a success it starts again.
            exact.reset();
            spread.reset();
            QCOMPARE(exact.failures(), 0);
        }
    }

    // Many clients stopped together come back spread out, not in the same instant.
    void jitterSpreadsTheWaits()
    {
        QSet<qint64> seen;
        for (int client = 0; client < 50; ++client)
            seen.insert(BackOff({ .first = 10s, .longest = 60s, .jitter = 0.2 }).next().count());
        QVERIFY(seen.size() > 10);
    }
};

KESTOVA_TEST(BackOffTest)

} // namespace backofftest
#include "back_off_test.moc"
