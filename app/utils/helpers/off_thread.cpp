#include "utils/helpers/off_thread.h"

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

} // namespace

QThreadPool &readingPool()
{
    return *theReadingPool();
}

quint64 offThreadWorkBegun()
{
    return offThreadWorkCount.load();
}

void offthread_detail::countWorkBegun()
{
    ++offThreadWorkCount;
}

void offthread_detail::releaseFreedMemory()
{
#if defined(__GLIBC__)
    // A long answer's bytes and its document are freed in the middle of the heap, among
    // records that stay: without this, the C library keeps those pages for later.
    malloc_trim(0);
#endif
}
