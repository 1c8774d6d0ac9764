/*
 * Counts wrong passwords per phone number and per client address and turns the counts into a wait.
 * Asking for a wait takes the longer of the two, a failure adds to both tables, and a success
 * clears the number's record alone.
 */
#include "login_throttle.h"

#include <algorithm>

namespace demo {

qint64 LoginThrottle::wait(const QString &phone, const QString &address, const QDateTime &now)
{
    return std::max(_waitOf(_phones, phone, now), _waitOf(_addresses, address, now));
}

void LoginThrottle::fail(const QString &phone, const QString &address, const QDateTime &now)
{
    _count(_phones, phone, now);
    _count(_addresses, address, now);
}

void LoginThrottle::succeed(const QString &phone)
{
    _phones.remove(phone);
}

qint64 LoginThrottle::_waitOf(QHash<QString, Failures> &records, const QString &key, const QDateTime &now)
{
    const auto found = records.find(key);
    if (found == records.end())
        return 0;
    if (found->last.secsTo(now) >= forgetAfterSeconds) {
        records.erase(found);
        return 0;
    }
    if (found->count <= freeFailures)
        return 0;
    // The fourth failure in a row gives 0 doublings and 1000 ms, the fifth 2000, the sixth 4000,
    // the seventh 8000 cut to 5000. The bound of 16 keeps the shift in range however high the
    // count climbs.
    const int doublings = std::min(found->count - freeFailures - 1, 16);
    const qint64 wait = std::min<qint64>(1000LL << doublings, longestWaitMs);
    return std::max<qint64>(0, wait - found->last.msecsTo(now));
}

void LoginThrottle::_count(QHash<QString, Failures> &records, const QString &key, const QDateTime &now)
{
    // Records of a quarter of an hour ago go, so that the table stays small.
    if (records.size() > 4096)
        records.removeIf(
            [&](const auto &entry) { return entry.value().last.secsTo(now) >= forgetAfterSeconds; });
    Failures &failures = records[key];
    if (failures.last.isValid() && failures.last.secsTo(now) >= forgetAfterSeconds)
        failures.count = 0;
    ++failures.count;
    failures.last = now;
}

} // namespace demo
