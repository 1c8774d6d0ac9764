#include "engine/method_channel.h"
#include "host/lazy_printing_plugin.h"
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

class LazyPrintingPluginTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registering the channel loads nothing of printing; the first call loads the
    // plugin's library and hands the call on (here its answer to a document that is no PDF).
    void theFirstCallLoadsThePrintingPlugin()
    {
        if (isMapped("libQt6PrintSupport"))
            QSKIP("this test program already has Qt Print Support");
        engine::Messenger messenger;
        LazyPrintingPlugin plugin(nullptr, QStringLiteral(KESTOVA_PRINTING_LIBRARY));
        plugin.attach(messenger);
        QVERIFY(messenger.hasHandler(QStringLiteral("printing")));
        QVERIFY(!plugin.isLoaded());
        QVERIFY(!isMapped("libQt6PrintSupport"));

        const QVariantMap notPdf { { QStringLiteral("name"), QStringLiteral("receipt") },
                                   { QStringLiteral("bytes"), QByteArray("<html>") } };
        try {
            runSync(messenger.invoke(QStringLiteral("printing"), QStringLiteral("printPdf"), notPdf));
            QFAIL("a document that is no PDF was accepted");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), engine::ChannelError::invalidArguments);
            QCOMPARE(error.message(), QStringLiteral("The document is not a PDF"));
        }
        QVERIFY(plugin.isLoaded());
        QVERIFY(isMapped("libQt6PrintSupport"));
    }

    // Without its library the channel answers with a failure of printing, not a crash.
    void aMissingLibraryIsAFailureOfPrinting()
    {
        engine::Messenger messenger;
        LazyPrintingPlugin plugin(nullptr, QStringLiteral("/nonexistent/kestova_plugin_printing"));
        plugin.attach(messenger);
        try {
            runSync(messenger.invoke(QStringLiteral("printing"), QStringLiteral("printPdf"), QVariantMap {}));
            QFAIL("no failure");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), QStringLiteral("print_unavailable"));
        }
        QVERIFY(!plugin.isLoaded());
    }
};

KESTOVA_TEST(LazyPrintingPluginTest)
#include "lazy_printing_plugin_test.moc"
