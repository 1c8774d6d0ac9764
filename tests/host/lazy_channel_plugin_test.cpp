#include "engine/method_channel.h"
#include "host/lazy_channel_plugin.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTest>

using testsupport::runSync;

namespace {

// Whether a library of that name is mapped into this process.
bool isMapped(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

class LazyChannelPluginTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registering the channel loads nothing of the plugin's weight; the first call loads
    // its library and hands the call on (printing: its answer to a document that is no
    // PDF; the position source: whether this system has one).
    void theFirstCallLoadsThePlugin()
    {
        engine::Messenger messenger;
        LazyChannelPlugin printing(QStringLiteral("printing"), nullptr,
                                   QStringLiteral(KESTOVA_PRINTING_LIBRARY),
                                   QStringLiteral("print_unavailable"));
        LazyChannelPlugin geolocation(QStringLiteral("geolocation"), nullptr,
                                      QStringLiteral(KESTOVA_GEOLOCATION_LIBRARY),
                                      QStringLiteral("unavailable"));
        printing.attach(messenger);
        geolocation.attach(messenger);
        QVERIFY(messenger.hasHandler(QStringLiteral("printing")));
        QVERIFY(messenger.hasHandler(QStringLiteral("geolocation")));
        QVERIFY(!printing.isLoaded());
        QVERIFY(!geolocation.isLoaded());
        if (isMapped("libQt6PrintSupport") || isMapped("libQt6Positioning"))
            QSKIP("this test program already has Qt Print Support or Qt Positioning");

        const QVariantMap notPdf { { QStringLiteral("name"), QStringLiteral("receipt") },
                                   { QStringLiteral("bytes"), QByteArray("<html>") } };
        try {
            runSync(messenger.invoke(QStringLiteral("printing"), QStringLiteral("printPdf"), notPdf));
            QFAIL("a document that is no PDF was accepted");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), engine::ChannelError::invalidArguments);
            QCOMPARE(error.message(), QStringLiteral("The document is not a PDF"));
        }
        QVERIFY(printing.isLoaded());
        QVERIFY(isMapped("libQt6PrintSupport"));
        // One channel's call loads only its own library.
        QVERIFY(!geolocation.isLoaded());
        QVERIFY(!isMapped("libQt6Positioning"));

        const QVariant permission = runSync(
            messenger.invoke(QStringLiteral("geolocation"), QStringLiteral("checkPermission"), QVariant()));
        QVERIFY2(permission == QStringLiteral("granted") || permission == QStringLiteral("denied"),
                 qPrintable(permission.toString()));
        QVERIFY(geolocation.isLoaded());
        QVERIFY(isMapped("libQt6Positioning"));
        // A method the plugin does not know is still its own answer, not the loader's.
        try {
            runSync(messenger.invoke(QStringLiteral("geolocation"), QStringLiteral("nope"), QVariant()));
            QFAIL("an unknown method was answered");
        } catch (const engine::ChannelError &error) {
            QVERIFY(error.code() != QStringLiteral("unavailable"));
        }
    }

    // Without its library the channel answers with its own failure code, not a crash,
    // and tries again at the next call.
    void aMissingLibraryIsTheChannelsFailure_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("code");
        QTest::newRow("printing") << QStringLiteral("printing") << QStringLiteral("print_unavailable");
        QTest::newRow("geolocation") << QStringLiteral("geolocation") << QStringLiteral("unavailable");
    }
    void aMissingLibraryIsTheChannelsFailure()
    {
        QFETCH(QString, channel);
        QFETCH(QString, code);
        engine::Messenger messenger;
        LazyChannelPlugin plugin(channel, nullptr, QStringLiteral("/nonexistent/kestova_plugin_") + channel,
                                 code);
        plugin.attach(messenger);
        for (int call = 0; call < 2; ++call) {
            try {
                runSync(messenger.invoke(channel, QStringLiteral("checkPermission"), QVariantMap {}));
                QFAIL("no failure");
            } catch (const engine::ChannelError &error) {
                QCOMPARE(error.code(), code);
            }
        }
        QVERIFY(!plugin.isLoaded());
    }
};

KESTOVA_TEST(LazyChannelPluginTest)
#include "lazy_channel_plugin_test.moc"
