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
        // Steps: "off" and "on" are the client's events, "retry" the banner's markOnline.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("notifications");
        QTest::addColumn<bool>("offline");
        QTest::newRow("two failures notify once") << QStringList { "off", "off" } << 1 << true;
        QTest::newRow("then a success hides it") << QStringList { "off", "off", "on" } << 2 << false;
        QTest::newRow("successes while online") << QStringList { "on", "on" } << 0 << false;
        QTest::newRow("retry while online") << QStringList { "retry" } << 0 << false;
        QTest::newRow("retry while offline") << QStringList { "off", "retry", "retry" } << 2 << false;
        QTest::newRow("next failure after a retry") << QStringList { "off", "retry", "off" } << 3 << true;
    }

    void sequence()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, notifications);
        QFETCH(bool, offline);
        SessionFixture f;
        NetworkStatusProvider provider(f.client);
        provider.initialize();
        provider.initialize(); // subscribes once
        SignalCounter changed(&provider, &ChangeNotifier::changed);
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("retry"))
                provider.markOnline();
            else
                Q_EMIT f.client.onConnectivityChanged(step == QLatin1String("off"));
        }
        QCOMPARE(changed.count(), notifications);
        QCOMPARE(provider.isOffline(), offline);
    }

    void nothingBeforeInitialize()
    {
        SessionFixture f;
        NetworkStatusProvider provider(f.client);
        Q_EMIT f.client.onConnectivityChanged(true);
        QVERIFY(!provider.isOffline());
    }

    void followsRealRequests()
    {
        SessionFixture f;
        NetworkStatusProvider provider(f.client);
        provider.initialize();
        // Qt resends a request whose connection dropped, so every answer drops.
        f.backend.on("GET", "catalog/", Reply::drop());
        QVERIFY(failureOf<ApiException>(f.client.getMap(QStringLiteral("catalog/"))));
        QVERIFY(waitUntil([&] { return provider.isOffline(); }, 10s));
        f.backend.on("GET", "catalog/", Reply::json(QJsonObject {}));
        runSync(f.client.getMap(QStringLiteral("catalog/")), 10s);
        QVERIFY(waitUntil([&] { return !provider.isOffline(); }, 10s));
    }
};

KESTOVA_TEST(NetworkStatusProviderTest)
#include "network_status_provider_test.moc"
