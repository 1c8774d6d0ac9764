/*
 * Drives a NetworkStatusProvider with connectivity events and checks its two flags, its state, its
 * failure count and how often it notifies. The table-driven part emits the client's signal by
 * hand, so it needs no server and runs each step synchronously. The last test sends requests
 * instead and waits for the events they cause. The provider listens only after initialize, so each
 * test that expects a reaction calls it before the first event.
 */
#include "fixtures/session_fixture.h"
#include "providers/network_status_provider.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"

// The offline flag follows the client's connectivity events.
class NetworkStatusProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sequence_data()
    {
        // Steps: "off" (no network), "silent" (the server does not answer) and "on" are the
        // client's events, "retry" the banner's markOnline.
        QTest::addColumn<QStringList>("steps");
        // Only a change of state notifies: "off", "off" is one notification, while "off", "retry",
        // "off" is three.
        QTest::addColumn<int>("notifications");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("notAnswering");
        // Counts every "off" and "silent" step over the whole sequence. Neither a success nor a
        // retry resets it, so "off", "off", "on" still ends at 2.
        QTest::addColumn<int>("unanswered");
        QTest::newRow("two failures notify once") << QStringList { "off", "off" } << 1 << true << false << 2;
        QTest::newRow("then a success hides it")
            << QStringList { "off", "off", "on" } << 2 << false << false << 2;
        QTest::newRow("successes while online") << QStringList { "on", "on" } << 0 << false << false << 0;
        QTest::newRow("retry while online") << QStringList { "retry" } << 0 << false << false << 0;
        QTest::newRow("retry while offline")
            << QStringList { "off", "retry", "retry" } << 2 << false << false << 1;
        QTest::newRow("next failure after a retry")
            << QStringList { "off", "retry", "off" } << 3 << true << false << 2;
        // A server that does not answer is no missing network: no banner.
        QTest::newRow("a silent server") << QStringList { "silent", "silent" } << 1 << false << true << 2;
        QTest::newRow("network back, server silent")
            << QStringList { "off", "silent" } << 2 << false << true << 2;
        // The two flags exclude each other: the later failure raises its own flag and lowers the
        // other in a single notification.
        QTest::newRow("server silent, then network gone")
            << QStringList { "silent", "off" } << 2 << true << false << 2;
        QTest::newRow("server back") << QStringList { "silent", "on" } << 2 << false << false << 1;
    }

    void sequence()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, notifications);
        QFETCH(bool, offline);
        QFETCH(bool, notAnswering);
        QFETCH(int, unanswered);
        SessionFixture f;
        NetworkStatusProvider provider(f.client);
        // A second subscription would count each failure twice, and "off", "off" would end at 4
        // unanswered instead of 2.
        provider.initialize();
        provider.initialize(); // subscribes once
        // Attached after initialize, so the count covers the steps alone.
        SignalCounter changed(&provider, &ChangeNotifier::changed);
        for (const QString &step : std::as_const(steps)) {
            // Any word other than "retry", "off" and "silent" falls through to connected, so a
            // misspelt step in a new row would run as a success.
            if (step == QLatin1String("retry"))
                provider.markOnline();
            else
                Q_EMIT f.client.onConnectivityChanged(step == QLatin1String("off") ? ConnectionState::offline
                                                          : step == QLatin1String("silent")
                                                          ? ConnectionState::serverNotAnswering
                                                          : ConnectionState::connected);
        }
        QCOMPARE(changed.count(), notifications);
        QCOMPARE(provider.isOffline(), offline);
        QCOMPARE(provider.isServerNotAnswering(), notAnswering);
        // QCOMPARE wants the same type on both sides, hence the cast of the int column.
        QCOMPARE(provider.unansweredCount(), quint64(unanswered));
    }

    void nothingBeforeInitialize()
    {
        SessionFixture f;
        NetworkStatusProvider provider(f.client);
        // Nobody is subscribed yet, so the event passes unheard and the flag keeps its initial
        // false.
        Q_EMIT f.client.onConnectivityChanged(ConnectionState::offline);
        QVERIFY(!provider.isOffline());
    }

    // Real requests: a server that stalls and then answers goes from not answering back
    // to connected, and never raises the offline flag; a host that does not exist does.
    void followsRealRequests()
    {
        SessionFixture f;
        // The held request fails only when the client gives up on it, so a short timeout keeps the
        // test quick.
        f.client.setTimeout(300ms);
        NetworkStatusProvider provider(f.client);
        provider.initialize();
        SignalCounter changed(&provider, &ChangeNotifier::changed);
        f.backend.hold("GET", "catalog/");
        f.backend.on("GET", "catalog/", Reply::json(QJsonObject {}));
        QVERIFY(failureOf<ApiException>(f.client.getMap(QStringLiteral("catalog/"))));
        QVERIFY(waitUntil([&] { return provider.isServerNotAnswering(); }, 10s));
        QVERIFY(!provider.isOffline());
        f.backend.stopHolding("GET", "catalog/");
        runSync(f.client.getMap(QStringLiteral("catalog/")), 10s);
        QVERIFY(waitUntil([&] { return provider.state() == ConnectionState::connected; }, 10s));
        // One change to not answering and one back to connected; an offline state in between would
        // have made it more.
        QCOMPARE(changed.count(), 2);

        // The .invalid domain is reserved and never resolves, so this request fails for want of a
        // host and not for want of an answer.
        ApiClient nowhere(QUrl(QStringLiteral("http://kestova-test.invalid/api/v1/")), f.deviceIdentity,
                          f.localStorage, f.secureStorage);
        NetworkStatusProvider cutOff(nowhere);
        cutOff.initialize();
        QVERIFY(failureOf<ApiException>(nowhere.getMap(QStringLiteral("catalog/"))));
        QVERIFY(waitUntil([&] { return cutOff.isOffline(); }, 10s));
        f.backend.releaseAll();
    }
};

KESTOVA_TEST(NetworkStatusProviderTest)
#include "network_status_provider_test.moc"
