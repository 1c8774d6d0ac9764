/*
 * Checks the channel fakes the way application code meets them: a MethodChannel sends calls
 * through a messenger, and the fake behind the channel's name answers. Each test scripts a fake,
 * makes calls, then compares the answers with what the fake recorded. The helpers run each call to
 * its end on the event loop, so that a test reads as plain sequential code. The last two tests
 * hold the pending task themselves, because they are about when an answer comes and what happens
 * if the fakes die first.
 */
#include "support/channel_fakes.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QTest>

using namespace std::chrono_literals;
using engine::ChannelError;
using engine::MethodChannel;
using testsupport::ChannelFakes;

namespace {

// The limit turns an answer that never comes into a RunSyncTimeout instead of a hanging test. A
// ChannelError from the call is rethrown here.
QVariant call(MethodChannel &channel, const QString &method, const QVariantMap &arguments = {})
{
    return runSync(channel.invokeMethod(method, arguments), 5s);
}

// Returns an empty string when the call succeeds, so comparing with an expected code also fails if
// no error was raised. Other exceptions, a timeout among them, pass through.
QString errorCode(MethodChannel &channel, const QString &method, const QVariantMap &arguments = {})
{
    try {
        call(channel, method, arguments);
    } catch (const ChannelError &error) {
        return error.code();
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test of its own. Every one builds its own fakes, so scripted
// answers and recorded calls do not carry over.
class ChannelFakesTest : public QObject
{
    Q_OBJECT
private slots:
    void secureStorageRoundTrip()
    {
        ChannelFakes fakes;
        MethodChannel storage(fakes.messenger, QStringLiteral("secure_storage"));
        // A key that was never written reads as null, not as an error.
        QVERIFY(call(storage, "read", { { "key", "token" } }).isNull());
        QVERIFY(call(storage, "write", { { "key", "token" }, { "value", "abc" } }).isNull());
        QVERIFY(call(storage, "write", { { "key", "refresh" }, { "value", "def" } }).isNull());
        QCOMPARE(call(storage, "read", { { "key", "token" } }).toString(), QStringLiteral("abc"));
        // Looks into the fake directly, to show that the write reached its store and not just that
        // a later read agrees.
        QCOMPARE(fakes.secureStorage.value("refresh"), QStringLiteral("def"));
        // A requested key without a value is left out of the map instead of appearing as null.
        QCOMPARE(call(storage, "readAll", { { "keys", QStringList { "token", "missing" } } }).toMap(),
                 (QVariantMap { { "token", "abc" } }));
        QVERIFY(call(storage, "delete", { { "key", "token" } }).isNull());
        // Deleting an unknown key succeeds quietly.
        QVERIFY(call(storage, "delete", { { "key", "never-there" } }).isNull());
        QVERIFY(!fakes.secureStorage.contains("token"));
        QCOMPARE(fakes.secureStorage.callCount("write"), 2);
        // Calls are kept in order, so the first one is the read made before anything was stored.
        QCOMPARE(fakes.secureStorage.calls().first().arguments.value("key").toString(),
                 QStringLiteral("token"));
    }

    void failuresAndBadCalls()
    {
        ChannelFakes fakes;
        MethodChannel storage(fakes.messenger, QStringLiteral("secure_storage"));
        // Limited to "write", so the read that follows must neither fail nor use up the scripted
        // failure.
        fakes.secureStorage.failNext("unavailable", "No keyring", "write");
        QCOMPARE(call(storage, "read", { { "key", "a" } }), QVariant()); // not the failing method
        QCOMPARE(errorCode(storage, "write", { { "key", "a" }, { "value", "b" } }),
                 QStringLiteral("unavailable"));
        // The failed write must not have changed the store; otherwise a test of error handling
        // would see data that was never accepted.
        QVERIFY(!fakes.secureStorage.contains("a"));
        QVERIFY(call(storage, "write", { { "key", "a" }, { "value", "b" } }).isNull()); // only once
        QCOMPARE(fakes.secureStorage.callCount("write"), 2); // the failed call is recorded too

        // Unlike failNext this stays in force, hence the same read twice, until stopFailing. The
        // value "b" written earlier must survive it.
        fakes.secureStorage.failAll("unavailable");
        QCOMPARE(errorCode(storage, "read", { { "key", "a" } }), QStringLiteral("unavailable"));
        QCOMPARE(errorCode(storage, "read", { { "key", "a" } }), QStringLiteral("unavailable"));
        fakes.secureStorage.stopFailing();
        QCOMPARE(call(storage, "read", { { "key", "a" } }).toString(), QStringLiteral("b"));

        // Three kinds of bad call have to stay apart: a missing or wrongly typed argument, a
        // method the fake does not know, and a channel name with nothing behind it.
        QCOMPARE(errorCode(storage, "read"), ChannelError::invalidArguments);
        QCOMPARE(errorCode(storage, "write", { { "key", "a" }, { "value", 5 } }),
                 ChannelError::invalidArguments);
        QCOMPARE(errorCode(storage, "wipe"), ChannelError::unknownMethod);
        MethodChannel nothing(fakes.messenger, QStringLiteral("camera"));
        QCOMPARE(errorCode(nothing, "open"), ChannelError::unknownChannel);
    }

    void fileSelectorAnswersInOrder()
    {
        ChannelFakes fakes;
        MethodChannel files(fakes.messenger, QStringLiteral("file_selector"));
        // One queue serves all the pick methods: the image call takes a.png, the video call takes
        // the cancel and the file call takes c.pdf, whichever method asks.
        fakes.fileSelector.queuePath("/home/u/a.png");
        fakes.fileSelector.queueCancel();
        fakes.fileSelector.queuePath("/home/u/c.pdf");
        QCOMPARE(call(files, "pickImage").toString(), QStringLiteral("/home/u/a.png"));
        QVERIFY(call(files, "pickVideo").isNull());
        QCOMPARE(call(files, "pickFile", { { "filter", "PDF (*.pdf)" } }).toString(),
                 QStringLiteral("/home/u/c.pdf"));
        QVERIFY(call(files, "pickImage").isNull()); // nothing scripted: cancelled
        QCOMPARE(fakes.fileSelector.calls("pickFile").first().arguments.value("filter").toString(),
                 QStringLiteral("PDF (*.pdf)"));
        // The queue is empty by now, so without the check for the missing filter this would look
        // like a cancelled dialog, with no error.
        QCOMPARE(errorCode(files, "pickFile"), ChannelError::invalidArguments);
    }

    void geolocationIsScripted()
    {
        ChannelFakes fakes;
        MethodChannel location(fakes.messenger, QStringLiteral("geolocation"));
        fakes.geolocation.setServiceEnabled(false);
        fakes.geolocation.setPermission("denied");
        // Sets what a request will answer, while the current permission stays "denied" until one
        // is made. Afterwards checkPermission reports the new state too.
        fakes.geolocation.setRequestResult("deniedForever");
        QCOMPARE(call(location, "isServiceEnabled"), QVariant(false));
        QCOMPARE(call(location, "checkPermission").toString(), QStringLiteral("denied"));
        QCOMPARE(call(location, "requestPermission").toString(), QStringLiteral("deniedForever"));
        QCOMPARE(call(location, "checkPermission").toString(), QStringLiteral("deniedForever"));

        testsupport::FakeGeolocation::Position position;
        position.latitude = 36.19;
        position.longitude = 44.01;
        fakes.geolocation.setPosition(position);
        const QVariantMap answer = call(location, "getCurrentPosition", { { "timeoutMs", 10000 } }).toMap();
        QCOMPARE(answer.value("latitude").toDouble(), 36.19);
        QCOMPARE(answer.value("longitude").toDouble(), 44.01);
        // The test sets no timestamp, yet the answer has to carry a valid one.
        QVERIFY(answer.value("timestamp").toDateTime().isValid());
        QCOMPARE(fakes.geolocation.calls("getCurrentPosition").first().arguments.value("timeoutMs").toInt(),
                 10000);

        // The error takes over although a position is still set from before.
        fakes.geolocation.setPositionError("timeout", "No fix in time");
        QCOMPARE(errorCode(location, "getCurrentPosition", { { "timeoutMs", 10 } }),
                 QStringLiteral("timeout"));
    }

    void printingAndUrlLauncherRecord()
    {
        ChannelFakes fakes;
        MethodChannel printing(fakes.messenger, QStringLiteral("printing"));
        QCOMPARE(call(printing, "printPdf", { { "name", "invoice-7" }, { "bytes", QByteArray("%PDF-1.7") } }),
                 QVariant(true));
        // A false result stands for a print that did not go through, but the job is recorded all
        // the same, so two jobs are expected.
        fakes.printing.setResult(false);
        QCOMPARE(call(printing, "printPdf", { { "name", "again" }, { "bytes", QByteArray("%PDF") } }),
                 QVariant(false));
        QCOMPARE(fakes.printing.jobs().size(), 2);
        QCOMPARE(fakes.printing.jobs().first().name, QStringLiteral("invoice-7"));
        QCOMPARE(fakes.printing.jobs().first().bytes, QByteArray("%PDF-1.7"));
        // Here "text" becomes a string and not a byte array, and the fake must not convert it
        // silently.
        QCOMPARE(errorCode(printing, "printPdf", { { "name", "x" }, { "bytes", "text" } }),
                 ChannelError::invalidArguments);

        MethodChannel urls(fakes.messenger, QStringLiteral("url_launcher"));
        QCOMPARE(call(urls, "canLaunch", { { "url", "tel:+9647700000000" } }), QVariant(true));
        // The scheme decides: tel and https are accepted, javascript and file are not, even though
        // no launch result has been scripted yet.
        QCOMPARE(call(urls, "canLaunch", { { "url", "javascript:alert(1)" } }), QVariant(false));
        QCOMPARE(call(urls, "launch", { { "url", "https://example.com/a" } }), QVariant(true));
        QCOMPARE(call(urls, "launch", { { "url", "file:///etc/passwd" } }), QVariant(false));
        fakes.urlLauncher.setLaunchResult(false);
        QCOMPARE(call(urls, "launch", { { "url", "https://example.com/b" } }), QVariant(false));
        // Only launches that succeeded are listed, whereas callCount also includes the refused
        // file URL and the scripted failure, which makes 3. The canLaunch calls are counted apart.
        QCOMPARE(fakes.urlLauncher.launched(), QStringList { "https://example.com/a" });
        QCOMPARE(fakes.urlLauncher.callCount("launch"), 3);
    }

    void answersComeOnALaterTurnUnlessSynchronous()
    {
        ChannelFakes fakes;
        MethodChannel storage(fakes.messenger, QStringLiteral("secure_storage"));
        auto pending = storage.invokeMethod("read", QVariantMap { { "key", "a" } });
        // The event loop has not run since the call, so a finished task here would mean that the
        // fake answered within invokeMethod. Code that relies on such an early answer would go
        // unnoticed.
        QVERIFY(!pending.isReady());
        QVERIFY(runSync(std::move(pending), 5s).isNull());

        // In this mode the answer is there before invokeMethod returns, with no turn of the event
        // loop.
        fakes.secureStorage.setSynchronous(true);
        auto immediate = storage.invokeMethod("read", QVariantMap { { "key", "a" } });
        QVERIFY(immediate.isReady());
    }

    void outlivedFakesFailCleanly()
    {
        // Declared apart from the fakes so that it outlives them and the channel stays usable
        // after they are gone.
        engine::Messenger messenger;
        auto fakes = std::make_unique<ChannelFakes>(messenger);
        MethodChannel storage(messenger, QStringLiteral("secure_storage"));
        auto pending = storage.invokeMethod("read", QVariantMap { { "key", "a" } });
        fakes.reset(); // dies while the call waits
        // The waiting call must end with a ChannelError. If it were merely forgotten, runSync
        // would throw RunSyncTimeout, which is a different type, and the check would fail.
        QVERIFY_THROWS_EXCEPTION(ChannelError, runSync(std::move(pending), 5s));
        // A call made after the fakes are gone reports "unavailable" and not unknownChannel, the
        // code for a name that nothing ever served.
        QCOMPARE(errorCode(storage, "read", { { "key", "a" } }), QStringLiteral("unavailable"));
    }
};

KESTOVA_TEST(ChannelFakesTest)
#include "channel_fakes_test.moc"
