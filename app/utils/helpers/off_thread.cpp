#include "utils/helpers/off_thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Its destructor, at exit, waits for a read still running.
struct ReadingPool : QThreadPool
{
    ReadingPool()
    {
        setMaxThreadCount(2);
        setObjectName(u"reading"_s);
    }
};

Q_GLOBAL_STATIC(ReadingPool, theReadingPool)

std::atomic<quint64> offThreadWorkCount { 0 };
std::atomic<quint64> offThreadWorkEndedCount { 0 };
std::atomic<quint64> offThreadReleaseCount { 0 };

// Long answers' bytes and their documents are freed in the middle of the heap, among
// records that stay: without this, the C library keeps those pages for later.
void releaseFreedMemoryNow()
{
    releaseFreedHeapPages();
    ++offThreadReleaseCount;
}

} // namespace

void releaseFreedHeapPages()
{
#if defined(__GLIBC__)
    // One at a time. The C library sets its heap up on the first call when nothing has
    // allocated from it yet (in the sanitizers' builds everything is allocated through
    // theirs), and a second first call at the same moment walked a heap half set up and
    // crashed.
    static std::mutex trimming;
    const std::lock_guard oneAtATime(trimming);
    malloc_trim(0);
#endif
}

std::mutex &offthreaddetail::handOverLock()
{
    static std::mutex lock;
    return lock;
}

QThreadPool &readingPool()
{
    return *theReadingPool();
}

quint64 offThreadWorkBegun()
{
    return offThreadWorkCount.load();
}

quint64 offThreadWorkRunning()
{
    return offThreadWorkCount.load() - offThreadWorkEndedCount.load();
}

void offthreaddetail::countWorkBegun()
{
    ++offThreadWorkCount;
}

void offthreaddetail::countWorkEnded()
{
    ++offThreadWorkEndedCount;
}

quint64 offThreadMemoryReleases()
{
    return offThreadReleaseCount.load();
}

void offthreaddetail::releaseFreedMemorySoon()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        readingPool().start(releaseFreedMemoryNow);
        return;
    }
    // One timer, restarted by every read that ends: a burst of reads releases once.
    static QPointer<QTimer> quiet;
    if (!quiet) {
        quiet = new QTimer(app);
        quiet->setSingleShot(true);
        quiet->setInterval(offThreadReleaseDelayMs);
        QObject::connect(quiet, &QTimer::timeout, app, [] { readingPool().start(releaseFreedMemoryNow); });
    }
    quiet->start();
}
