#include "plugins/secure_storage/secure_storage_plugin.h"
#include "services/network/error_text.h"
#include "services/storage/channel_secret_store.h"
#include "services/storage/secret_store_error.h"
#include "services/storage/secure_storage_service.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "utils/localization/app_localizations.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <chrono>
#include <qt6keychain/keychain.h>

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

// Set in the copy of this test that plays one keyring failure (its row's name).
constexpr char keyringCaseVariable[] = "KESTOVA_KEYRING_CASE";
const QString noBus = QStringLiteral("no session bus");
const QString noSecretService = QStringLiteral("no Secret Service");
const QString neverAnswers = QStringLiteral("a job that never answers");

// A session bus that starts no service on demand: a bus without a keyring stays so.
constexpr char bareBusConfig[] = "<busconfig>\n"
                                 "  <type>session</type>\n"
                                 "  <listen>unix:tmpdir=/tmp</listen>\n"
                                 "  <auth>EXTERNAL</auth>\n"
                                 "  <policy context=\"default\">\n"
                                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                 "    <allow eavesdrop=\"true\"/>\n"
                                 "    <allow own=\"*\"/>\n"
                                 "  </policy>\n"
                                 "</busconfig>\n";

// A Secret Service that takes every call and answers none, like a keyring whose unlock
// prompt nobody sees; refuseAll() then answers everything with an error, so that the
// jobs left waiting can end.
class SilentSecretService : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QMutexLocker lock(&_mutex);
        ++_calls;
        if (_refusing)
            connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("gone")));
        else
            _waiting.append(message);
        return true;
    }

    int calls() const
    {
        QMutexLocker lock(&_mutex);
        return _calls;
    }

    void refuseAll(const QDBusConnection &connection)
    {
        QMutexLocker lock(&_mutex);
        _refusing = true;
        for (const QDBusMessage &message : std::as_const(_waiting))
            connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("gone")));
        _waiting.clear();
    }

private:
    mutable QMutex _mutex;
    QList<QDBusMessage> _waiting;
    int _calls = 0;
    bool _refusing = false;
};

} // namespace

// The protected-storage plugin against a real Secret Service. The test starts a
// copy of itself inside a fresh D-Bus session with an unlocked gnome-keyring
// daemon and a fresh home folder, so no desktop keyring is ever touched.
class SecureStorageTest : public QObject
{
    Q_OBJECT

private:
    void _playKeyringFailure(const QString &scenario)
    {
        SilentSecretService silent;
        if (scenario == neverAnswers) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
            QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
            QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
        }

        // The time-out is the seam: a keyring gets 60 s in the program, two here.
        engine::Messenger messenger;
        plugins::SecureStoragePlugin plugin(_service, 2s);
        plugin.attach(messenger);
        SecureStorageService tokens(std::make_unique<ChannelSecretStore>(messenger));
        const AppLocalizations english(QStringLiteral("en"));
        const AppLocalizations arabic(QStringLiteral("ar"));

        // The sign-in storing the tokens, and the restore reading them.
        for (int step = 0; step < 2; ++step) {
            try {
                if (step == 0)
                    runSync(tokens.persistTokens(QStringLiteral("access"), QStringLiteral("refresh")), 60s);
                else
                    runSync(tokens.getAccessToken(), 60s);
                QFAIL("a keyring that fails must fail the call");
            } catch (const SecretStoreError &error) {
                QCOMPARE(error.code(), QStringLiteral("unavailable"));
                // Only the silent keyring waits for the time-out; the others say so at once.
                QCOMPARE(error.message().contains(QLatin1String("did not answer within 2 s")),
                         scenario == neverAnswers);
                QCOMPARE(errorText(error, english), english.t(QStringLiteral("keyring_unavailable")));
                QVERIFY(errorText(error, english).contains(QLatin1String("keyring")));
                QCOMPARE(errorText(error, arabic), arabic.t(QStringLiteral("keyring_unavailable")));
                QVERIFY(errorText(error, arabic) != errorText(error, english));
            }
            // The sign-in's storage stops at its first failed write: one job was asked.
            if (step == 0 && scenario == neverAnswers)
                QCOMPARE(plugin.findChildren<QKeychain::Job *>().size(), 1);
        }

        if (scenario == neverAnswers) {
            QVERIFY(silent.calls() > 0);
            // The jobs given up on are still waiting; they end when the keyring answers,
            // late, and that answer reaches nobody.
            const QList<QKeychain::Job *> waiting = plugin.findChildren<QKeychain::Job *>();
            QVERIFY(!waiting.isEmpty());
            int finished = 0;
            for (QKeychain::Job *job : waiting)
                connect(job, &QKeychain::Job::finished, this, [&finished] { ++finished; });
            silent.refuseAll(QDBusConnection::sessionBus());
            QVERIFY(testsupport::waitUntil([&] { return finished == int(waiting.size()); }, 30s));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/"),
                                                           QDBusConnection::UnregisterTree);
        }
    }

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

    // writeAll stores every entry; readAll gives the keys that exist, and only those.
    void readAll()
    {
        if (!insideSession())
            QSKIP("runs inside its own D-Bus session (see realSecretService)");
        plugins::SecureStoragePlugin plugin(_service);
        // The sign-in's two tokens in one call.
        call(plugin, "writeAll",
             { { "entries",
                 QVariantList { QVariantMap { { "key", "access_token" }, { "value", "a" } },
                                QVariantMap { { "key", "refresh_token" }, { "value", "r" } } } } });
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

    void sessionBusIsNeverStarted_data()
    {
        QTest::addColumn<bool>("userBus");
        QTest::newRow("no address, no user bus") << false;
        QTest::newRow("no address, the user bus of the session") << true;
    }

    // Without a bus address D-Bus would start a bus of its own, and a keyring with it
    // that asks for a new password: with no bus of the session the store says at once
    // that it is not there; with the session's user bus it is asked.
    void sessionBusIsNeverStarted()
    {
        QFETCH(bool, userBus);
        if (insideSession())
            QSKIP("checked outside the session");
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        if (userBus) {
            QFile socket(runtime.filePath(QStringLiteral("bus")));
            QVERIFY(socket.open(QIODevice::WriteOnly)); // stands for the socket: not one
        }
        const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        const auto restore = qScopeGuard([&] {
            for (const auto &[name, value] :
                 { std::pair { "DBUS_SESSION_BUS_ADDRESS", savedAddress },
                   std::pair { "XDG_RUNTIME_DIR", savedRuntime }, std::pair { "DISPLAY", savedDisplay } }) {
                if (value.isNull())
                    qunsetenv(name);
                else
                    qputenv(name, value);
            }
        });

        plugins::SecureStoragePlugin plugin(_service, 5s);
        for (const auto &[method, arguments] : std::initializer_list<std::pair<QString, QVariantMap>> {
                 { "read", { { "key", "access_token" } } },
                 { "writeAll",
                   { { "entries",
                       QVariantList { QVariantMap { { "key", "access_token" }, { "value", "a" } } } } } },
                 { "delete", { { "key", "access_token" } } } }) {
            try {
                call(plugin, method, arguments);
                QFAIL(qPrintable(method + QStringLiteral(" should have failed")));
            } catch (const engine::ChannelError &error) {
                QCOMPARE(error.code(), QStringLiteral("unavailable"));
                QCOMPARE(error.message().endsWith(QLatin1String("no session bus is running")), !userBus);
            }
        }
        QVERIFY(plugin.findChildren<QKeychain::Job *>().isEmpty() || userBus);
    }

    void keyringFailuresReachTheUserThroughTheChannel_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow(qPrintable(noBus)) << noBus;
        QTest::newRow(qPrintable(noSecretService)) << noSecretService;
        QTest::newRow(qPrintable(neverAnswers)) << neverAnswers;
    }

    // The session's token store on the real plugin, as the application has it, with a
    // keyring that fails in each of the ways seen on desktops: every call fails as
    // "unavailable" and the user reads what failed and what to do, in their language.
    // Each row runs in a copy of this test with the environment of its failure.
    void keyringFailuresReachTheUserThroughTheChannel()
    {
        QFETCH(QString, scenario);
        if (qEnvironmentVariableIsSet(keyringCaseVariable)) {
            if (qEnvironmentVariable(keyringCaseVariable) == scenario)
                _playKeyringFailure(scenario);
            return;
        }
        if (insideSession())
            QSKIP("played outside the keyring session");

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(keyringCaseVariable), scenario);
        environment.insert(QStringLiteral("HOME"), folder.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        const QStringList test { QStringLiteral("secure_storage_test"),
                                 QStringLiteral("keyringFailuresReachTheUserThroughTheChannel:") + scenario };
        QString program = QCoreApplication::applicationFilePath();
        QStringList arguments = test;
        if (scenario == noBus) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus")));
        } else {
            const QString dbusRunSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
            if (dbusRunSession.isEmpty())
                QSKIP("dbus-run-session is not installed (package dbus)");
            QFile config(folder.filePath(QStringLiteral("bus.conf")));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(bareBusConfig);
            config.close();
            program = dbusRunSession;
            arguments = QStringList { QStringLiteral("--config-file=") + config.fileName(),
                                      QStringLiteral("--"), QCoreApplication::applicationFilePath() }
                + test;
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // A guard against a hung copy, not a measure of speed.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            QFAIL("the copy playing the keyring failure did not finish");
        }
        const QString output = QString::fromUtf8(process.readAll());
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(output));
        QVERIFY2(
            output.contains(
                QLatin1String("PASS   : SecureStorageTest::keyringFailuresReachTheUserThroughTheChannel(")
                + scenario + u')'),
            qPrintable(output));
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
