#include "fixtures/reading_pool_hold.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "utils/helpers/off_thread.h"

#include <QTest>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// Three reads started together, as a section's loads and a refresh overlap; the count of
// memory releases seen as each read's result comes back.
QCoro::Task<QList<quint64>> releasesSeenByOverlappingReads(QObject *owner)
{
    QCoro::Task<int> first = offThread(owner, [] { return 1; });
    QCoro::Task<int> second = offThread(owner, [] { return 2; });
    QCoro::Task<int> third = offThread(owner, [] { return 3; });
    QList<quint64> seen;
    for (QCoro::Task<int> *read : { &first, &second, &third }) {
        co_await std::move(*read);
        seen.append(offThreadMemoryReleases());
    }
    co_return seen;
}

// Each read awaited before the next starts, as a section loads its lists in turn.
QCoro::Task<QList<quint64>> releasesSeenByReadsInTurn(QObject *owner)
{
    QList<quint64> seen;
    for (int i = 0; i < 3; ++i) {
        co_await offThread(owner, [i] { return i; });
        seen.append(offThreadMemoryReleases());
    }
    co_return seen;
}

// Reads once and notes that it came back.
QCoro::Task<void> readAndNote(QObject *owner, bool *resumed)
{
    co_await offThread(owner, [] { return 1; });
    *resumed = true;
}

// Until a release left pending by earlier reads in this program is done.
void offThreadAwaitQuiet()
{
    QTest::qWait(offThreadReleaseDelayMs + 100);
    QVERIFY(readingPool().waitForDone(5000));
}

} // namespace

class OffThreadTest : public QObject
{
    Q_OBJECT

private slots:
    // Handing freed pages back stalls the whole program for a moment: no read's answer
    // waits for it, and a burst of reads releases once, after it.
    void aBurstOfReadsReleasesOnceAfterIt_data()
    {
        QTest::addColumn<bool>("overlapping");
        QTest::newRow("overlapping reads") << true;
        QTest::newRow("reads in turn") << false;
    }

    void aBurstOfReadsReleasesOnceAfterIt()
    {
        QFETCH(bool, overlapping);
        offThreadAwaitQuiet();
        const quint64 before = offThreadMemoryReleases();
        QObject owner;
        const QList<quint64> seen = runSync(
            overlapping ? releasesSeenByOverlappingReads(&owner) : releasesSeenByReadsInTurn(&owner), 10s);
        QCOMPARE(seen, QList<quint64>({ before, before, before }));
        QVERIFY(testsupport::waitUntil([&] { return offThreadMemoryReleases() > before; }, 5s));
        // Nothing more follows once the reads stand still.
        offThreadAwaitQuiet();
        QCOMPARE(offThreadMemoryReleases(), before + 1);
    }

    // Work that the pool drops before running it (the program closing) leaves its caller
    // waiting for good, as a request cut off at closing: it comes back with no result
    // and no failure, and nothing is read from the result it never made.
    void workThePoolDropsUnrunNeverResumesItsCaller()
    {
        QObject owner;
        bool resumed = false;
        ReadingPoolHold hold;
        const quint64 begun = offThreadWorkBegun();
        QCoro::Task<void> reading = readAndNote(&owner, &resumed);
        QCOMPARE(offThreadWorkBegun(), begun + 1);
        readingPool().clear();
        hold.release();
        QVERIFY(readingPool().waitForDone(5000));
        QTest::qWait(100);
        QVERIFY(!resumed);
        QVERIFY(!reading.isReady());
    }
};

KESTOVA_TEST(OffThreadTest)
#include "off_thread_test.moc"
