// What the cold-start programs share: the monotonic clock the driver also reads, the
// resident memory of the process, and the one line each program prints.
#pragma once

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace coldstart {

// CLOCK_MONOTONIC in nanoseconds: the clock Python's time.monotonic_ns() reads on
// Linux, so the driver can subtract the moment it started the process.
inline std::int64_t nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// VmRSS of this process in KiB, or -1 when /proc cannot tell.
inline long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            bool ok = false;
            const long kib = line.mid(6).trimmed().split(' ').value(0).toLong(&ok);
            return ok ? kib : -1;
        }
    }
    return -1;
}

// Processor time of the whole process (all threads, user and system) so far, in
// microseconds: less disturbed by a busy machine than the wall clock.
inline std::int64_t cpuMicroseconds()
{
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    const auto us = [](const timeval &t) { return std::int64_t(t.tv_sec) * 1'000'000 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// Processor time of the calling thread so far, in microseconds. On the UI thread it is
// the start's own path to the frame: work moved to other threads leaves it, and when the
// machine is loaded it is the figure least disturbed by the other programs.
inline std::int64_t threadCpuMicroseconds()
{
    timespec ts {};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return -1;
    return std::int64_t(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

// One line, "KESTOVA_COLD_START key=value key=value ...", on stdout, flushed. Times
// are absolute CLOCK_MONOTONIC nanoseconds (0 when the moment never came).
class Line
{
public:
    void add(const char *key, std::int64_t value) { _fields.emplace_back(key, std::to_string(value)); }
    void add(const char *key, const char *value) { _fields.emplace_back(key, value); }

    void print() const
    {
        std::string text = "KESTOVA_COLD_START";
        for (const auto &[key, value] : _fields)
            text += ' ' + key + '=' + value;
        text += '\n';
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

} // namespace coldstart
