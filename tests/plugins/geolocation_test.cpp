/*
 * Drives the geolocation plugin with a fake position source, or with none, in place of the
 * system's. The plugin is given a factory function, and the tests count its calls or keep the
 * source it made. FakeSource answers through the ordinary Qt Positioning signals and records the
 * time-outs it was asked for, so a test can check both what the plugin passed down and what it
 * made of the answer. Failures come out of runSync as engine::ChannelError, and the tests compare
 * the error's code.
 */
#include "plugins/geolocation/geolocation_plugin.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QGeoPositionInfo>
#include <QTest>
#include <QTimer>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// A position source that answers a request as told: with a fix, with an error,
// or at once inside requestUpdate.
class FakeSource : public QGeoPositionInfoSource
{
public:
    // Closed has no case of its own in requestUpdate(): it takes the default branch of the switch
    // there.
    enum class Answer { Position, PositionAtOnce, Timeout, AccessError, Closed };

    // The parent comes from the plugin through the factory and owns the source, so the tests never
    // delete it.
    FakeSource(Answer answer, QObject *parent)
        : QGeoPositionInfoSource(parent)
        , _answer(answer)
    { }

    // One entry for each request, in order, so a repeated request shows up as a second entry.
    QList<int> requestedTimeouts;

    void setUpdateInterval(int) override { }
    // Gives an invalid position, so an answer with coordinates can only come from requestUpdate().
    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return _error; }
    void startUpdates() override { }
    void stopUpdates() override { }
    void requestUpdate(int timeout) override
    {
        requestedTimeouts.append(timeout);
        // The signal goes out before requestUpdate() returns, so the plugin gets this fix only if
        // it connected to the signal before it made the request.
        if (_answer == Answer::PositionAtOnce) {
            emit positionUpdated(fix());
            return;
        }
        // The zero timer delivers the answer from the event loop, after the caller has returned
        // and begun to wait. With the source as its context, the timer's call is dropped if the
        // source is destroyed first.
        QTimer::singleShot(0, this, [this] {
            switch (_answer) {
            case Answer::Position:
                // A fix without coordinates first: it is not an answer.
                emit positionUpdated(QGeoPositionInfo());
                emit positionUpdated(fix());
                break;
            case Answer::Timeout:
                // Set before the signal, so that a slot reading error() sees the same value as the
                // signal's argument.
                _error = UpdateTimeoutError;
                emit errorOccurred(_error);
                break;
            case Answer::AccessError:
                _error = AccessError;
                emit errorOccurred(_error);
                break;
            default:
                _error = ClosedError;
                emit errorOccurred(_error);
            }
        });
    }

    // currentPosition() expects exactly these numbers back, so the two must change together. The
    // time is in UTC, which keeps the comparison independent of the machine's time zone.
    static QGeoPositionInfo fix()
    {
        QGeoPositionInfo info(QGeoCoordinate(33.3152, 44.3661),
                              QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
        // The plugin's answer carries this attribute under the key "accuracy".
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 12.5);
        return info;
    }

private:
    Answer _answer;
    Error _error = NoError;
};

} // namespace

class GeolocationTest : public QObject
{
    Q_OBJECT

private slots:
    // No source on this system: the service is off, nothing can be granted, and a
    // position request fails with a clear error.
    void noSource()
    {
        // Counts the factory's calls. Each of the four methods handled below asks again after
        // getting nullptr, which makes 4 at the end.
        int made = 0;
        plugins::GeolocationPlugin plugin([&](QObject *) -> QGeoPositionInfoSource * {
            ++made;
            return nullptr;
        });
        QCOMPARE(runSync(plugin.handle("isServiceEnabled", {}), 5s), QVariant(false));
        QCOMPARE(runSync(plugin.handle("checkPermission", {}), 5s), QVariant(QStringLiteral("denied")));
        QCOMPARE(runSync(plugin.handle("requestPermission", {}), 5s), QVariant(QStringLiteral("denied")));
        try {
            runSync(plugin.handle("getCurrentPosition", QVariantMap { { "timeoutMs", 1000 } }), 5s);
            // QFAIL records the failure and does not throw a ChannelError, so the catch below
            // cannot hide it.
            QFAIL("should have failed");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), QStringLiteral("unavailable"));
            QVERIFY(error.message().contains(QStringLiteral("No position source")));
        }
        // Looked for again each time: a source may appear later.
        QCOMPARE(made, 4);
    }

    // With a source present, permission counts as granted without any position being requested.
    // Three calls make only one source: once found, it is kept and used again, unlike the null
    // answer in noSource().
    void withSource()
    {
        int made = 0;
        plugins::GeolocationPlugin plugin([&](QObject *parent) -> QGeoPositionInfoSource * {
            ++made;
            return new FakeSource(FakeSource::Answer::Position, parent);
        });
        QCOMPARE(runSync(plugin.handle("isServiceEnabled", {}), 5s), QVariant(true));
        QCOMPARE(runSync(plugin.handle("checkPermission", {}), 5s), QVariant(QStringLiteral("granted")));
        QCOMPARE(runSync(plugin.handle("requestPermission", {}), 5s), QVariant(QStringLiteral("granted")));
        QCOMPARE(made, 1);
    }

    // The answer travels as an int and is cast back to the enum in currentPosition(). The third
    // column is the time-out the source must have been asked for.
    void currentPosition_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QVariant>("timeout");
        QTest::addColumn<int>("requested");
        QTest::addColumn<QString>("errorCode"); // empty: a position
        QTest::newRow("position") << int(FakeSource::Answer::Position) << QVariant(5000) << 5000 << "";
        QTest::newRow("position inside the request")
            << int(FakeSource::Answer::PositionAtOnce) << QVariant(5000) << 5000 << "";
        // An invalid variant stands for a call that names no time-out.
        QTest::newRow("default time-out") << int(FakeSource::Answer::Position) << QVariant()
                                          << plugins::GeolocationPlugin::defaultTimeoutMs << "";
        QTest::newRow("timed out") << int(FakeSource::Answer::Timeout) << QVariant(1500) << 1500 << "timeout";
        QTest::newRow("access refused")
            << int(FakeSource::Answer::AccessError) << QVariant(1500) << 1500 << "denied";
        // A closed source gives the same code as having no source at all.
        QTest::newRow("source closed")
            << int(FakeSource::Answer::Closed) << QVariant(1500) << 1500 << "unavailable";
    }

    void currentPosition()
    {
        QFETCH(int, answer);
        QFETCH(QVariant, timeout);
        QFETCH(int, requested);
        QFETCH(QString, errorCode);
        // Only borrowed from the factory; it is read again at the end, while the plugin still
        // exists.
        FakeSource *source = nullptr;
        plugins::GeolocationPlugin plugin([&](QObject *parent) {
            source = new FakeSource(FakeSource::Answer(answer), parent);
            return source;
        });
        QVariantMap arguments;
        // Leaves the key out altogether for the default row, instead of sending it with an empty
        // value.
        if (timeout.isValid())
            arguments.insert(QStringLiteral("timeoutMs"), timeout);
        try {
            const QVariantMap position = runSync(plugin.handle("getCurrentPosition", arguments), 5s).toMap();
            // An error row that gets a position stops here. The other way round, a position row
            // that throws fails in the catch, since no error code equals its empty one.
            QVERIFY2(errorCode.isEmpty(), "should have failed");
            QCOMPARE(position.value("latitude").toDouble(), 33.3152);
            QCOMPARE(position.value("longitude").toDouble(), 44.3661);
            QCOMPARE(position.value("accuracy").toDouble(), 12.5);
            QCOMPARE(position.value("timestamp").toDateTime(),
                     QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), errorCode);
        }
        // Must come before the next line, which reads through the pointer.
        QVERIFY(source);
        // The single entry shows one request with its time-out unchanged, such as 1500 for the
        // error rows.
        QCOMPARE(source->requestedTimeouts, QList<int> { requested });
    }

    void badTimeout_data()
    {
        QTest::addColumn<QVariant>("timeout");
        QTest::newRow("zero") << QVariant(0);
        QTest::newRow("negative") << QVariant(-5);
        // This text would convert to a valid number, so the row shows that the type is checked and
        // not just the value.
        QTest::newRow("text") << QVariant(QStringLiteral("1000"));
        QTest::newRow("list") << QVariant(QVariantList { 1000 });
    }

    void badTimeout()
    {
        QFETCH(QVariant, timeout);
        // The source is ready to give a fix, so a failure can only come from the check of the
        // argument.
        plugins::GeolocationPlugin plugin(
            [](QObject *parent) { return new FakeSource(FakeSource::Answer::Position, parent); });
        try {
            runSync(plugin.handle("getCurrentPosition", QVariantMap { { "timeoutMs", timeout } }), 5s);
            QFAIL("should have failed");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), engine::ChannelError::invalidArguments);
        }
    }
};

KESTOVA_TEST(GeolocationTest)
#include "geolocation_test.moc"
