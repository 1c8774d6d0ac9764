/*
 * Puts each plugin through the same short life: register it on a fresh messenger, call a method it
 * does not have, then let its registrar go out of scope. Each row pairs a registration function
 * with the channel it should serve, and the messenger is asked for a handler on that channel
 * before and after.
 */
#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"
#include "plugins/file_selector/file_selector_plugin.h"
#include "plugins/geolocation/geolocation_plugin.h"
#include "plugins/printing/printing_plugin.h"
#include "plugins/secure_storage/secure_storage_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QTest>
#include <chrono>

using namespace std::chrono_literals;

using Registration = void (*)(engine::PluginRegistrar &);
// Lets the function pointer type serve as a column of the test data.
Q_DECLARE_METATYPE(Registration)

// What every plugin does the same: it serves its channel once registered, stops
// when it ends, and fails an unknown method at once with a clear error.
class PluginChannelsTest : public QObject
{
    Q_OBJECT

private slots:
    void channels_data()
    {
        QTest::addColumn<Registration>("registration");
        QTest::addColumn<QString>("channel");
        QTest::newRow("file selection") << Registration(&registerFileSelectorPlugin) << "file_selector";
        QTest::newRow("protected storage") << Registration(&registerSecureStoragePlugin) << "secure_storage";
        QTest::newRow("geolocation") << Registration(&registerGeolocationPlugin) << "geolocation";
        QTest::newRow("printing") << Registration(&registerPrintingPlugin) << "printing";
        QTest::newRow("URL launching") << Registration(&registerUrlLauncherPlugin) << "url_launcher";
    }

    void channels()
    {
        QFETCH(Registration, registration);
        QFETCH(QString, channel);
        // The messenger and the delegates are declared outside the inner block because the
        // registrar refers to them and they must outlive it. The messenger is also asked once more
        // after the registrar has gone.
        engine::Messenger messenger;
        engine::TopLevelEventDelegates delegates;
        {
            engine::PluginRegistrar registrar(channel, messenger, delegates, nullptr);
            registration(registrar);
            QVERIFY(messenger.hasHandler(channel));
            const engine::MethodChannel app(messenger, channel);
            try {
                runSync(app.invokeMethod(QStringLiteral("noSuchMethod"), QVariantMap()), 5s);
                QFAIL("an unknown method should fail");
            } catch (const engine::ChannelError &error) {
                // The code tells an unknown method from other failures, and the message must name
                // both the method and the channel, so a caller can see which call went wrong.
                QCOMPARE(error.code(), engine::ChannelError::unknownMethod);
                QVERIFY2(error.message().contains(QStringLiteral("noSuchMethod")),
                         qPrintable(error.message()));
                QVERIFY2(error.message().contains(channel), qPrintable(error.message()));
            }
        }
        // The plugin ended with its registrar: its channel is unknown again.
        QVERIFY(!messenger.hasHandler(channel));
    }
};

KESTOVA_TEST(PluginChannelsTest)
#include "plugin_channels_test.moc"
