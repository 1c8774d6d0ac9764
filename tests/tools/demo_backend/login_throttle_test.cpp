#include "login_throttle.h"
#include "support/test_registry.h"

#include <QTest>

using demo::LoginThrottle;

// The demo backend's answer to wrong passwords, on a clock of the test's own.
class LoginThrottleTest : public QObject
{
    Q_OBJECT

    const QDateTime _start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

private slots:
    void waits_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("afterMs"); // since the last wrong password
        QTest::addColumn<qint64>("waitMs");
        QTest::newRow("none") << 0 << 0 << qint64(0);
        QTest::newRow("three are free") << 3 << 0 << qint64(0);
        QTest::newRow("the fourth costs a second") << 4 << 0 << qint64(1000);
        QTest::newRow("the fifth two") << 5 << 0 << qint64(2000);
        QTest::newRow("the sixth four") << 6 << 0 << qint64(4000);
        QTest::newRow("never more than a few seconds") << 40 << 0 << qint64(5000);
        QTest::newRow("part of it gone by") << 6 << 2500 << qint64(1500);
        QTest::newRow("all of it gone by") << 40 << 5000 << qint64(0);
    }

    void waits()
    {
        QFETCH(int, failures);
        QFETCH(int, afterMs);
        QFETCH(qint64, waitMs);
        LoginThrottle throttle;
        const QString phone = QStringLiteral("+9647700000001");
        for (int i = 0; i < failures; ++i)
            throttle.fail(phone, QStringLiteral("10.0.0.%1").arg(i % 250), _start);
        QCOMPARE(throttle.wait(phone, QStringLiteral("10.0.1.1"), _start.addMSecs(afterMs)), waitMs);
    }

    // Guessing from one address slows that address for every number; another
    // number from elsewhere is not slowed.
    void anAddressGuessingIsSlowedForEveryNumber()
    {
        LoginThrottle throttle;
        const QString guesser = QStringLiteral("10.0.0.9");
        for (int i = 0; i < 6; ++i)
            throttle.fail(QStringLiteral("+96477000000%1").arg(10 + i), guesser, _start);
        QCOMPARE(throttle.wait(QStringLiteral("+9647700000099"), guesser, _start), qint64(4000));
        QCOMPARE(throttle.wait(QStringLiteral("+9647700000099"), QStringLiteral("10.0.0.10"), _start),
                 qint64(0));
        // Signing into an account of its own does not clear the address.
        throttle.succeed(QStringLiteral("+9647700000010"));
        QCOMPARE(throttle.wait(QStringLiteral("+9647700000099"), guesser, _start), qint64(4000));
    }

    void theOwnerSigningInAndTimeForgetTheCount()
    {
        LoginThrottle throttle;
        const QString phone = QStringLiteral("+9647700000001");
        for (int i = 0; i < 5; ++i)
            throttle.fail(phone, QStringLiteral("10.0.0.%1").arg(i), _start);
        throttle.succeed(phone);
        QCOMPARE(throttle.wait(phone, QStringLiteral("10.0.1.1"), _start), qint64(0));
        for (int i = 0; i < 5; ++i)
            throttle.fail(phone, QStringLiteral("10.0.0.%1").arg(i), _start);
        QCOMPARE(throttle.wait(phone, QStringLiteral("10.0.1.1"), _start.addSecs(15 * 60)), qint64(0));
        // Counting starts afresh: one wrong password a quarter of an hour later is free.
        throttle.fail(phone, QStringLiteral("10.0.0.1"), _start.addSecs(15 * 60));
        QCOMPARE(throttle.wait(phone, QStringLiteral("10.0.1.1"), _start.addSecs(15 * 60)), qint64(0));
    }
};

KESTOVA_TEST(LoginThrottleTest)
#include "login_throttle_test.moc"
