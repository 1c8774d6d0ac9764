/*
 * Checks how SecureStorageService keeps the access and refresh tokens, over two stores. Most tests
 * put a ChannelSecretStore on an engine::Messenger whose "secure_storage" handler leads to a
 * FakeKeyring, so a token travels from service to store to channel to the fake's map and back. The
 * fake's call log shows how often and in what order the keyring was reached, which is how the
 * tests tell a value held by the service from one read again. Failures are switched on by setting
 * fields of the fake in the middle of a test. The last test uses MemorySecretStore and looks
 * straight into it.
 */
#include "engine/method_channel.h"
#include "services/storage/channel_secret_store.h"
#include "services/storage/memory_secret_store.h"
#include "services/storage/secure_storage_service.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QTest>
#include <QVariantMap>

namespace {

// A keyring behind the "secure_storage" channel, as the platform plugin answers it,
// recording the order of the calls.
struct FakeKeyring
{
    QHash<QString, QString> values;
    QStringList calls;
    QString failWith; // a channel error code every call fails with, when set
    QString failKey; // when set, only calls on this key fail

    // Works out the key, logs the call, decides on failure and only then touches the map. A call
    // that fails therefore appears in the log but leaves the stored values as they were.
    QCoro::Task<QVariant> handle(QString method, QVariant arguments)
    {
        const QVariantMap map = arguments.toMap();
        QString key = map.value(QStringLiteral("key")).toString();
        // A batch carries its keys inside the entries, so they are joined to make one log line,
        // such as "writeAll access_token,refresh_token". The joined text is also what failKey is
        // compared with, so failKey "access_token" fails a read or delete of that token but not a
        // batch holding it.
        if (method == QLatin1String("writeAll")) {
            QStringList keys;
            for (const QVariant &entry : map.value(QStringLiteral("entries")).toList())
                keys.append(entry.toMap().value(QStringLiteral("key")).toString());
            key = keys.join(QLatin1Char(','));
        }
        // Logged before the failure check, so that tests can count refused calls too.
        calls.append(method + QLatin1Char(' ') + key);
        if (!failWith.isEmpty() && (failKey.isEmpty() || failKey == key))
            throw engine::ChannelError(failWith, QStringLiteral("keyring locked"));
        // A missing key is answered with an invalid QVariant, not an empty string; the tests
        // expect the service to turn that into nullopt.
        if (method == QLatin1String("read"))
            co_return values.contains(key) ? QVariant(values.value(key)) : QVariant();
        if (method == QLatin1String("write")) {
            values.insert(key, map.value(QStringLiteral("value")).toString());
            co_return QVariant();
        }
        if (method == QLatin1String("writeAll")) {
            for (const QVariant &entry : map.value(QStringLiteral("entries")).toList())
                values.insert(entry.toMap().value(QStringLiteral("key")).toString(),
                              entry.toMap().value(QStringLiteral("value")).toString());
            co_return QVariant();
        }
        if (method == QLatin1String("delete")) {
            values.remove(key);
            co_return QVariant();
        }
        // A method the fake does not know raises an error instead of returning an empty answer, so
        // a misspelt or new call cannot pass for a successful one.
        throw engine::ChannelError(engine::ChannelError::unknownMethod, method);
    }
};

// The handler lambdas are not coroutines themselves: they return the task made here. The keyring
// pointer and the arguments are parameters, so they live in this coroutine's frame and do not
// depend on the lambda's captures. The keyring itself must outlive the task.
QCoro::Task<QVariant> callKeyring(FakeKeyring *keyring, QString method, QVariant arguments)
{
    co_return co_await keyring->handle(method, arguments);
}

} // namespace

class SecureStorageServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void tokensThroughTheChannel()
    {
        engine::Messenger messenger;
        FakeKeyring keyring;
        messenger.setHandler(QStringLiteral("secure_storage"),
                             [&keyring](QString method, QVariant arguments) {
                                 return callKeyring(&keyring, method, arguments);
                             });
        SecureStorageService tokens(std::make_unique<ChannelSecretStore>(messenger));

        QCOMPARE(runSync(tokens.getAccessToken()), std::nullopt);
        QCOMPARE(runSync(tokens.getRefreshToken()), std::nullopt);

        // Drops the two reads above from the log, so the comparison below sees the write alone.
        keyring.calls.clear();
        runSync(tokens.persistTokens(QStringLiteral(" access "), QStringLiteral("refresh")));
        // One call for both: the keyring gives them one deadline together.
        QCOMPARE(keyring.calls, (QStringList { "writeAll access_token,refresh_token" }));
        // Read as stored, not trimmed.
        QCOMPARE(runSync(tokens.getAccessToken()), QStringLiteral(" access "));
        QCOMPARE(runSync(tokens.getRefreshToken()), QStringLiteral("refresh"));

        keyring.calls.clear();
        runSync(tokens.clearSession());
        QCOMPARE(keyring.calls, (QStringList { "delete access_token", "delete refresh_token" }));
        QCOMPARE(runSync(tokens.getAccessToken()), std::nullopt);
        QCOMPARE(runSync(tokens.getRefreshToken()), std::nullopt);
        // Clearing an empty store succeeds.
        runSync(tokens.clearSession());
    }

    void channelFailuresReachTheCaller()
    {
        engine::Messenger messenger;
        FakeKeyring keyring;
        // With failKey left empty, this makes each call fail, whatever its key.
        keyring.failWith = QStringLiteral("unavailable");
        messenger.setHandler(QStringLiteral("secure_storage"),
                             [&keyring](QString method, QVariant arguments) {
                                 return callKeyring(&keyring, method, arguments);
                             });
        SecureStorageService tokens(std::make_unique<ChannelSecretStore>(messenger));
        try {
            runSync(tokens.getAccessToken());
            QFAIL("a failing keyring must fail the read");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), QStringLiteral("unavailable"));
        }
        // The failed read was logged as well and must not show up in the comparison below.
        keyring.calls.clear();
        QVERIFY_THROWS_EXCEPTION(engine::ChannelError,
                                 runSync(tokens.persistTokens(QStringLiteral("a"), QStringLiteral("r"))));
        // One refused batch is the whole log: the service neither retries nor falls back to
        // writing the tokens one at a time.
        QCOMPARE(keyring.calls, (QStringList { "writeAll access_token,refresh_token" }));
    }

    void clearingDeletesEachTokenOnItsOwn()
    {
        engine::Messenger messenger;
        FakeKeyring keyring;
        messenger.setHandler(QStringLiteral("secure_storage"),
                             [&keyring](QString method, QVariant arguments) {
                                 return callKeyring(&keyring, method, arguments);
                             });
        SecureStorageService tokens(std::make_unique<ChannelSecretStore>(messenger));
        runSync(tokens.persistTokens(QStringLiteral("a"), QStringLiteral("r")));

        // Set only after the tokens are stored, since the deletions need something to delete.
        keyring.failWith = QStringLiteral("unavailable");
        keyring.failKey = QStringLiteral("access_token");
        keyring.calls.clear();
        // The first deletion fails, yet the second is still made before the error reaches the
        // caller. Stopping at the first error would leave the refresh token in the keyring.
        QVERIFY_THROWS_EXCEPTION(engine::ChannelError, runSync(tokens.clearSession()));
        QCOMPARE(keyring.calls, (QStringList { "delete access_token", "delete refresh_token" }));
        QVERIFY(!keyring.values.contains(QStringLiteral("refresh_token")));
        QCOMPARE(keyring.values.value(QStringLiteral("access_token")), QStringLiteral("a"));
    }

    void tokensAreHeldBetweenTheKeyringsWritesAndDeletions()
    {
        engine::Messenger messenger;
        FakeKeyring keyring;
        // Put straight into the map, so the service has not seen it and no call is logged.
        keyring.values.insert(QStringLiteral("access_token"), QStringLiteral("a0"));
        messenger.setHandler(QStringLiteral("secure_storage"),
                             [&keyring](QString method, QVariant arguments) {
                                 return callKeyring(&keyring, method, arguments);
                             });
        SecureStorageService tokens(std::make_unique<ChannelSecretStore>(messenger));

        // Read once each, a missing one too.
        for (int read = 0; read < 3; ++read) {
            QCOMPARE(runSync(tokens.getAccessToken()), QStringLiteral("a0"));
            QCOMPARE(runSync(tokens.getRefreshToken()), std::nullopt);
        }
        // Six reads reach the keyring twice, once per token. The absence of the refresh token is
        // remembered just like a value.
        QCOMPARE(keyring.calls, (QStringList { "read access_token", "read refresh_token" }));

        // A write the keyring refuses leaves the tokens to the keyring: read again.
        keyring.calls.clear();
        keyring.failWith = QStringLiteral("unavailable");
        QVERIFY_THROWS_EXCEPTION(engine::ChannelError,
                                 runSync(tokens.persistTokens(QStringLiteral("a1"), QStringLiteral("r1"))));
        keyring.failWith.clear();
        // The fake threw before it inserted anything, so the keyring still has "a0". Answering
        // "a1" would mean the service had kept a token that was never stored.
        QCOMPARE(runSync(tokens.getAccessToken()), QStringLiteral("a0"));
        QCOMPARE(keyring.calls, (QStringList { "writeAll access_token,refresh_token", "read access_token" }));

        // So does a deletion that fails: the token still stored is read, once.
        keyring.failWith = QStringLiteral("unavailable");
        keyring.failKey = QStringLiteral("access_token");
        QVERIFY_THROWS_EXCEPTION(engine::ChannelError, runSync(tokens.clearSession()));
        keyring.failWith.clear();
        // Cleared after the failed deletion, so the log below holds just the reads that follow it.
        keyring.calls.clear();
        for (int read = 0; read < 2; ++read) {
            QCOMPARE(runSync(tokens.getAccessToken()), QStringLiteral("a0"));
            QCOMPARE(runSync(tokens.getRefreshToken()), std::nullopt);
        }
        // Both tokens are read again, including the one whose deletion went through, and each is
        // then held: four reads, two calls.
        QCOMPARE(keyring.calls, (QStringList { "read access_token", "read refresh_token" }));
    }

    void withoutAPlugin()
    {
        // No handler is registered for the channel, so the error comes from the messenger side and
        // not from a keyring.
        engine::Messenger messenger;
        SecureStorageService tokens(std::make_unique<ChannelSecretStore>(messenger));
        try {
            runSync(tokens.getAccessToken());
            QFAIL("a missing plugin must fail the read");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), engine::ChannelError::unknownChannel);
        }
    }

    void memoryStore()
    {
        // The service takes ownership through the unique_ptr; the raw pointer is kept to look into
        // the store and is valid only while the service lives.
        auto *store = new MemorySecretStore;
        SecureStorageService tokens { std::unique_ptr<SecretStore>(store) };
        runSync(tokens.persistTokens(QStringLiteral("a"), QStringLiteral("r")));
        QCOMPARE(store->value(QStringLiteral("access_token")), QStringLiteral("a"));
        QCOMPARE(store->value(QStringLiteral("refresh_token")), QStringLiteral("r"));
        runSync(tokens.clearSession());
        QCOMPARE(store->value(QStringLiteral("access_token")), std::nullopt);
        QCOMPARE(runSync(tokens.getRefreshToken()), std::nullopt);
    }
};

KESTOVA_TEST(SecureStorageServiceTest)
#include "secure_storage_service_test.moc"
