// Handing freed heap pages back to the system from several threads at once, as the
// reading pool and the picture decoders do when their bursts end together.
#include "support/test_registry.h"
#include "utils/helpers/off_thread.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class HeapReleaseTest : public QObject
{
    Q_OBJECT

private slots:
    // The first releases of a process, all at the same moment.
    void firstReleasesAtOnce()
    {
        constexpr int threads = 8;
        std::atomic<int> ready { 0 };
        std::vector<std::thread> releasing;
        for (int i = 0; i < threads; ++i)
            releasing.emplace_back([&ready] {
                ++ready;
                while (ready.load() < threads)
                    std::this_thread::yield();
                releaseFreedHeapPages();
            });
        for (std::thread &thread : releasing)
            thread.join();
    }

    // Only the first release of a process can meet a heap not yet set up, so the case
    // above runs in fresh processes of this program, many times: under a sanitizer most
    // of them crashed while two releases could run at once.
    void firstReleasesAtOnceInFreshProcesses()
    {
        constexpr int runs = 24;
        constexpr int atOnce = 4;
        int done = 0;
        while (done < runs) {
            std::vector<std::unique_ptr<QProcess>> batch;
            for (int i = 0; i < atOnce && done + i < runs; ++i) {
                auto process = std::make_unique<QProcess>();
                process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                process->start(
                    QCoreApplication::applicationFilePath(),
                    { QStringLiteral("heap_release_test"), QStringLiteral("firstReleasesAtOnce") });
                batch.push_back(std::move(process));
            }
            for (const auto &process : batch) {
                QVERIFY2(process->waitForFinished(60000), "a run did not end");
                QCOMPARE(process->exitStatus(), QProcess::NormalExit);
                QCOMPARE(process->exitCode(), 0);
            }
            done += int(batch.size());
        }
    }
};

KESTOVA_TEST(HeapReleaseTest)
#include "heap_release_test.moc"
