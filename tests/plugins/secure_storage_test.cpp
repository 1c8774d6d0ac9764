#include "plugins/secure_storage/secure_storage_plugin.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// Set in the copy of this test that runs inside its own D-Bus session.
constexpr char insideSessionVariable[] = "KESTOVA_KEYRING_SESSION";
constexpr char keyringReadyMarker[] = "keyring-ready";

bool insideSession()
{
    return qEnvironmentVariableIsSet(insideSessionVariable);
}

QVariant call(plugins::SecureStoragePlugin &plugin, const QString &method, const QVariantMap &arguments)
{
    return runSync(plugin.handle(method, arguments), 30s);
}

} // namespace

// The protected-storage plugin against a real Secret Service. The test starts a
// copy of itself inside a fresh D-Bus session with an unlocked gnome-keyring
// daemon and a fresh home folder, so no desktop keyring is ever touched.
class SecureStorageTest : public QObject
{
    Q_OBJECT

private:
    // A service name of its own per run: nothing left from an earlier run is read.
    const QString _service
        = QStringLiteral("kestova-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

private slots:
    // The copy inside its own session runs the real-store cases below.
    void realSecretService()
    {
        if (insideSession())
            QSKIP("this is the copy running inside the session");
        const QString dbusRunSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        const QString keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (dbusRunSession.isEmpty() || keyringDaemon.isEmpty())
            QSKIP("dbus-run-session or gnome-keyring-daemon is not installed (packages dbus, gnome-keyring)");

        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QString::fromLatin1(insideSessionVariable), QStringLiteral("1"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));

        // The daemon runs in the foreground so that it ends with this test; the
        // password must not be empty, or it asks for one with a prompt.
        const QString script = QStringLiteral(R"(
printf %s test-password | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
daemon=$!
ready=
for attempt in $(seq 200); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    ready=1; break
  fi
  kill -0 $daemon 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then kill $daemon 2>/dev/null; echo "gnome-keyring-daemon did not start"; exit 1; fi
echo %1
"$0" "$@"; status=$?
kill $daemon; wait $daemon
exit $status
)")
                                   .arg(QLatin1String(keyringReadyMarker));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(dbusRunSession,
                      { QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                        QCoreApplication::applicationFilePath(), QStringLiteral("secure_storage_test") });
        // A guard against a hung daemon, not a measure of speed.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            QFAIL("the test inside its own D-Bus session did not finish");
        }
        const QString output = QString::fromUtf8(process.readAll());
        if (!output.contains(QLatin1String(keyringReadyMarker)))
            QSKIP(qPrintable(QStringLiteral("no Secret Service could be started here: ") + output.trimmed()));
        qInfo().noquote() << output;
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 0, "the cases inside the session failed (output above)");
        QVERIFY(output.contains(QLatin1String("PASS   : SecureStorageTest::writeReadDelete()")));
    }

    // Write, read back (Arabic and long texts too), overwrite, delete, read none,
    // delete again: all as the channel promises.
    void writeReadDelete()
    {
        if (!insideSession())
            QSKIP("runs inside its own D-Bus session (see realSecretService)");
        plugins::SecureStoragePlugin plugin(_service);
        const QString token = QStringLiteral("eyJhbGciOi.") + QString(2000, QLatin1Char('x'));
        QCOMPARE(call(plugin, "read", { { "key", "access_token" } }), QVariant());
        QCOMPARE(call(plugin, "write", { { "key", "access_token" }, { "value", token } }), QVariant());
        QCOMPARE(call(plugin, "read", { { "key", "access_token" } }), QVariant(token));
        QCOMPARE(call(plugin, "write", { { "key", "access_token" }, { "value", "كلمة سر" } }), QVariant());
        QCOMPARE(call(plugin, "read", { { "key", "access_token" } }), QVariant(QStringLiteral("كلمة سر")));
        QCOMPARE(call(plugin, "write", { { "key", "empty" }, { "value", "" } }), QVariant());
        QCOMPARE(call(plugin, "read", { { "key", "empty" } }), QVariant(QString()));
        QCOMPARE(call(plugin, "delete", { { "key", "access_token" } }), QVariant());
        QCOMPARE(call(plugin, "read", { { "key", "access_token" } }), QVariant());
        // Deleting what is not there succeeds.
        QCOMPARE(call(plugin, "delete", { { "key", "access_token" } }), QVariant());
        QCOMPARE(call(plugin, "delete", { { "key", "never_written" } }), QVariant());
    }

    // readAll gives the keys that exist, and only those.
    void readAll()
    {
        if (!insideSession())
            QSKIP("runs inside its own D-Bus session (see realSecretService)");
        plugins::SecureStoragePlugin plugin(_service);
        call(plugin, "write", { { "key", "access_token" }, { "value", "a" } });
        call(plugin, "write", { { "key", "refresh_token" }, { "value", "r" } });
        const QVariantMap all
            = call(plugin, "readAll",
                   { { "keys", QStringList { "access_token", "refresh_token", "missing" } } })
                  .toMap();
        QCOMPARE(all, (QVariantMap { { "access_token", "a" }, { "refresh_token", "r" } }));
        // Another service's entries are not this one's.
        plugins::SecureStoragePlugin other(_service + QStringLiteral("-other"));
        QCOMPARE(call(other, "read", { { "key", "access_token" } }), QVariant());
    }

    // Without a session bus there is no protected store: every call fails with a
    // clear error, and nothing falls back to a plain file.
    void noStoreAvailable()
    {
        if (insideSession())
            QSKIP("checked outside the session");
        QTemporaryDir nowhere;
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + nowhere.filePath("no-bus").toUtf8());
        qunsetenv("DISPLAY");
        plugins::SecureStoragePlugin plugin(_service);
        for (const auto &[method, arguments] : std::initializer_list<std::pair<QString, QVariantMap>> {
                 { "read", { { "key", "access_token" } } },
                 { "write", { { "key", "access_token" }, { "value", "secret" } } },
                 { "delete", { { "key", "access_token" } } } }) {
            try {
                call(plugin, method, arguments);
                QFAIL(qPrintable(method + QStringLiteral(" should have failed")));
            } catch (const engine::ChannelError &error) {
                QCOMPARE(error.code(), QStringLiteral("unavailable"));
                QVERIFY2(error.message().startsWith(
                             QStringLiteral("The system's protected store is not available: ")),
                         qPrintable(error.message()));
            }
        }
    }

    void badArguments_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::newRow("read without key") << "read" << QVariantMap {};
        QTest::newRow("empty key") << "read" << QVariantMap { { "key", "" } };
        QTest::newRow("write without value") << "write" << QVariantMap { { "key", "k" } };
        QTest::newRow("value not a text") << "write" << QVariantMap { { "key", "k" }, { "value", 5 } };
        QTest::newRow("readAll keys not a list") << "readAll" << QVariantMap { { "keys", "k" } };
    }

    // Refused before the store is asked, inside or outside a session.
    void badArguments()
    {
        QFETCH(QString, method);
        QFETCH(QVariantMap, arguments);
        plugins::SecureStoragePlugin plugin(_service);
        try {
            call(plugin, method, arguments);
            QFAIL("should have failed");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), engine::ChannelError::invalidArguments);
        }
    }
};

KESTOVA_TEST(SecureStorageTest)
#include "secure_storage_test.moc"
