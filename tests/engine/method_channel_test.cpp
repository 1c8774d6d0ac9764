/*
 * Calls travel between two MethodChannel objects that share only a Messenger and a channel name.
 * One side sets a handler, the other invokes a method, and runSync turns the returned task into a
 * value or an exception that the test can check. Handlers are kept per name in the Messenger, so
 * each test builds its own Messenger and starts with no handlers.
 */
#include "engine/method_channel.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// A plugin's handler as plugins write them: a coroutine that may wait.
QCoro::Task<QVariant> echoHandler(QString method, QVariant arguments)
{
    // Both parameters are taken by value, so the coroutine frame holds its own copies while the
    // call is suspended below.
    if (method == QLatin1String("echo"))
        co_return arguments;
    if (method == QLatin1String("later")) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(10ms);
        // Suspends until the timeout, which needs a running event loop. The timer lives in the
        // coroutine frame and so survives the wait.
        co_await timer;
        // With n = 4 the reply is 8. A missing n counts as 0, because an empty QVariant converts
        // to 0.
        co_return QVariant(arguments.toMap().value(QStringLiteral("n")).toInt() * 2);
    }
    if (method == QLatin1String("fail"))
        throw engine::ChannelError(QStringLiteral("unavailable"), QStringLiteral("no service here"));
    throw engine::ChannelError::noSuchMethod(QStringLiteral("echo"), method);
}

} // namespace

class MethodChannelTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QVariant>("expected");
        const QVariantMap map { { QStringLiteral("key"), QStringLiteral("مرحبا") },
                                { QStringLiteral("n"), 4 } };
        QTest::newRow("map back at once") << "echo" << QVariant(map) << QVariant(map);
        // An empty QVariant has to come back as an empty QVariant, not as an empty map.
        QTest::newRow("no arguments") << "echo" << QVariant() << QVariant();
        QTest::newRow("after a wait") << "later" << QVariant(map) << QVariant(8);
    }

    void roundTrip()
    {
        QFETCH(QString, method);
        QFETCH(QVariant, arguments);
        QFETCH(QVariant, expected);
        engine::Messenger messenger;
        engine::MethodChannel plugin(messenger, QStringLiteral("echo"));
        plugin.setMethodCallHandler(&echoHandler);
        const engine::MethodChannel app(messenger, QStringLiteral("echo"));
        QCOMPARE(runSync(app.invokeMethod(method, arguments), 5s), expected);
    }

    void failuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("textPart");
        // Only "echo" gets a handler in the test, so a call on "nobody" finds none, whatever the
        // method is.
        QTest::newRow("unknown channel") << "nobody"
                                         << "echo" << engine::ChannelError::unknownChannel << "nobody";
        QTest::newRow("unknown method") << "echo"
                                        << "bogus" << engine::ChannelError::unknownMethod << "bogus";
        QTest::newRow("plugin's own error") << "echo"
                                            << "fail"
                                            << "unavailable"
                                            << "no service";
    }

    // Every failure arrives as a ChannelError with a code and a text; none hangs.
    void failuresReachTheCaller()
    {
        QFETCH(QString, channel);
        QFETCH(QString, method);
        QFETCH(QString, code);
        QFETCH(QString, textPart);
        engine::Messenger messenger;
        // This channel object is gone at the end of the statement. The handler must outlive it,
        // since the "echo" rows still expect the handler's own errors.
        engine::MethodChannel(messenger, QStringLiteral("echo")).setMethodCallHandler(&echoHandler);
        const engine::MethodChannel app(messenger, channel);
        try {
            runSync(app.invokeMethod(method), 5s);
            // QFAIL records the failure itself, so a call that returns normally cannot pass for
            // the expected ChannelError.
            QFAIL("the call should have failed");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), code);
            QVERIFY2(error.message().contains(textPart), qPrintable(error.message()));
        }
    }

    // A handler that throws before it even makes its task fails the call too.
    void handlerThrowingAtOnce()
    {
        engine::Messenger messenger;
        // Without co_await or co_return this lambda is an ordinary function, not a coroutine. The
        // exception leaves the call itself instead of being stored in a task, which is a different
        // path from the one echoHandler takes.
        messenger.setHandler(QStringLiteral("eager"), [](QString, QVariant) -> QCoro::Task<QVariant> {
            throw engine::ChannelError::badArguments(QStringLiteral("wrong shape"));
        });
        const engine::MethodChannel app(messenger, QStringLiteral("eager"));
        try {
            runSync(app.invokeMethod(QStringLiteral("any")), 5s);
            QFAIL("the call should have failed");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), engine::ChannelError::invalidArguments);
        }
    }

    // Removing a handler makes the channel unknown again.
    void removedHandler()
    {
        engine::Messenger messenger;
        engine::MethodChannel plugin(messenger, QStringLiteral("echo"));
        plugin.setMethodCallHandler(&echoHandler);
        QVERIFY(messenger.hasHandler(QStringLiteral("echo")));
        plugin.setMethodCallHandler(nullptr);
        QVERIFY(!messenger.hasHandler(QStringLiteral("echo")));
        // The call goes through a new channel object, so the failure comes from the state of the
        // Messenger and not from the plugin object that was cleared.
        QVERIFY_THROWS_EXCEPTION(
            engine::ChannelError,
            runSync(
                engine::MethodChannel(messenger, QStringLiteral("echo")).invokeMethod(QStringLiteral("echo")),
                5s));
    }
};

KESTOVA_TEST(MethodChannelTest)
#include "method_channel_test.moc"
