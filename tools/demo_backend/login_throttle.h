#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace demo {

// Wrong passwords slow the next tries down; they never lock an account. Per phone number
// and per client address, the first wrong passwords within a quarter of an hour cost
// nothing; each further one doubles a wait (1 s, 2 s, 4 s ...) up to a few seconds,
// during which that number, or that address, is answered "try again shortly" whatever
// password comes. So whoever knows a number can slow its owner by seconds at most, never
// lock them out; a quarter of an hour without a wrong password forgets the count.
class LoginThrottle
{
public:
    static constexpr int freeFailures = 3;
    static constexpr qint64 longestWaitMs = 5000;
    static constexpr qint64 forgetAfterSeconds = 15 * 60;

    // The milliseconds to wait before `phone` may try from `address`; 0 when it may now.
    qint64 wait(const QString &phone, const QString &address, const QDateTime &now);
    void fail(const QString &phone, const QString &address, const QDateTime &now);
    // The number's owner proved it: its count is forgotten. The address's is not, so
    // that signing into an account of one's own does not clear the way for guessing.
    void succeed(const QString &phone);

private:
    struct Failures
    {
        int count = 0;
        QDateTime last;
    };
    static qint64 _waitOf(QHash<QString, Failures> &records, const QString &key, const QDateTime &now);
    static void _count(QHash<QString, Failures> &records, const QString &key, const QDateTime &now);

    QHash<QString, Failures> _phones;
    QHash<QString, Failures> _addresses;
};

} // namespace demo
