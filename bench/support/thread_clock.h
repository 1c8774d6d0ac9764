#pragma once

// The processor time the calling thread has used so far (user and system), in
// nanoseconds. A stretch of the UI thread measured on it is what the program cost itself:
// on a machine busy with other work, the wall-clock time of the same stretch also holds
// the time the thread waited for a core, which weighs on one side of a comparison only.
#include <QtGlobal>
#include <ctime>

namespace bench {

inline qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The processor time of the whole process so far (every thread), in nanoseconds.
inline qint64 processCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A stretch of the calling thread: its wall-clock time, the processor time the thread
// used, and the processor time of the whole process (the UI thread and the threads it
// waits for on the way, such as the one that reads a long answer; threads that work beside
// it count too).
class Stretch
{
public:
    Stretch()
        : _wall(wallNs())
        , _cpu(threadCpuNs())
        , _processCpu(processCpuNs())
    { }

    double wallMs() const { return double(wallNs() - _wall) / 1e6; }
    double cpuMs() const { return double(threadCpuNs() - _cpu) / 1e6; }
    double processCpuMs() const { return double(processCpuNs() - _processCpu) / 1e6; }

private:
    static qint64 wallNs()
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    qint64 _wall;
    qint64 _cpu;
    qint64 _processCpu;
};

} // namespace bench
