#pragma once

#include <QByteArray>
#include <QTest>
#include <source_location>

namespace testsupport {

// For fixtures and helpers that cannot return early after a wait:
// `expectInTime(waitUntil(…), "the list to load")` fails the running test at the caller's
// line when the wait timed out, so that the time-out does not show later as an unrelated
// failure. A test function uses QVERIFY(waitUntil(…)) instead.
inline bool expectInTime(bool happened, const char *what,
                         std::source_location where = std::source_location::current())
{
    if (!happened)
        QTest::qFail((QByteArray("timed out waiting for ") + what).constData(), where.file_name(),
                     int(where.line()));
    return happened;
}

} // namespace testsupport
