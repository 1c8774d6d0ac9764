#include "utils/helpers/off_thread.h"

#include <atomic>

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
