/*
 * Checks how a device gets its identifier and its readable name. The identifier is made on first
 * use, written to the preferences under device_id and reused from there, also by a later service
 * on the same store. Tests keep a raw pointer to the store so they can seed it and look at it
 * directly, while LocalStorageService owns it. The name is built from a platform and the first
 * piece of a version.
 */
#include "fixtures/uuid_pattern.h"
#include "services/device/device_identity_service.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/memory_key_value_store.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTest>

namespace {

// Starts all three reads before awaiting any, since a QCoro task runs at once up to its first
// suspension. Awaiting each in turn would let the second find a finished identifier, and
// overlapping first reads would go untested. The service must outlive the coroutine.
QCoro::Task<QStringList> concurrentIds(DeviceIdentityService *service)
{
    QCoro::Task<QString> first = service->getDeviceId();
    QCoro::Task<QString> second = service->getDeviceId();
    QCoro::Task<QString> third = service->getDeviceId();
    QStringList ids;
    ids.append(co_await std::move(first));
    ids.append(co_await std::move(second));
    ids.append(co_await std::move(third));
    co_return ids;
}

} // namespace

class DeviceIdentityServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void newIdentifiersAreLowerCaseVersion4()
    {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = DeviceIdentityService::generateUuidV4();
            // Prints the offending identifier when the pattern does not match.
            QVERIFY2(uuidV4.match(id).hasMatch(), qPrintable(id));
            // Index 14 follows 12 digits and 2 hyphens (8-4-4), so it is the version digit.
            QCOMPARE(id.at(14), QLatin1Char('4')); // the 13th digit
            seen.insert(id);
        }
        // A repeated identifier would leave the set smaller than 200.
        QCOMPARE(seen.size(), 200);
    }

    void madeOnceAndKept()
    {
        auto *store = new MemoryKeyValueStore;
        LocalStorageService storage { std::unique_ptr<KeyValueStore>(store) };
        DeviceIdentityService service(storage);

        const QString first = runSync(service.getDeviceId());
        QVERIFY(uuidV4.match(first).hasMatch());
        // The first read must also have written the identifier, exactly as it was returned.
        QCOMPARE(store->value(QStringLiteral("device_id")), QVariant(first));
        QCOMPARE(runSync(service.getDeviceId()), first);
        // A new service on the same store (a restart) keeps it.
        DeviceIdentityService restarted(storage);
        QCOMPARE(runSync(restarted.getIdentity()).deviceId, first);
    }

    void concurrentFirstReadsShareOneIdentifier()
    {
        auto *store = new MemoryKeyValueStore;
        LocalStorageService storage { std::unique_ptr<KeyValueStore>(store) };
        DeviceIdentityService service(storage);
        // The time limit turns reads that wait for each other forever into a failure.
        const QStringList ids = runSync(concurrentIds(&service), std::chrono::seconds(5));
        QCOMPARE(ids.size(), 3);
        QCOMPARE(ids.at(1), ids.at(0));
        QCOMPARE(ids.at(2), ids.at(0));
        // The stored value is the shared one, so no read overwrote it with another.
        QCOMPARE(store->value(QStringLiteral("device_id")), QVariant(ids.at(0)));
    }

    void storedIdentifier_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // empty: a new one replaces it
        // Blanks and line breaks around the identifier are dropped: "  kept-id \n" is read as
        // "kept-id".
        QTest::newRow("trimmed") << "  kept-id \n"
                                 << "kept-id";
        QTest::newRow("blanks are replaced") << "   "
                                             << "";
        QTest::newRow("empty is replaced") << ""
                                           << "";
    }

    void storedIdentifier()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        auto *store = new MemoryKeyValueStore;
        // Seeded before the service exists, so its first read finds this value.
        store->setValue(QStringLiteral("device_id"), stored);
        LocalStorageService storage { std::unique_ptr<KeyValueStore>(store) };
        DeviceIdentityService service(storage);
        const QString id = runSync(service.getDeviceId());
        // A new identifier cannot be known beforehand, so its form is checked, and that it
        // replaced the unusable one in the store.
        if (expected.isEmpty()) {
            QVERIFY(uuidV4.match(id).hasMatch());
            QCOMPARE(store->value(QStringLiteral("device_id")), QVariant(id));
        } else {
            QCOMPARE(id, expected);
            QCOMPARE(store->value(QStringLiteral("device_id")), QVariant(stored)); // left as it was
        }
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version number") << "windows"
                                        << "10.0.19045"
                                        << "Windows 10.0.19045";
        // The version ends at the first blank: "10.0 (Build 19045)" gives "10.0".
        QTest::newRow("first piece only") << "windows"
                                          << "10.0 (Build 19045)"
                                          << "Windows 10.0";
        // Leading blanks must go before the cut, or the first piece would be empty.
        QTest::newRow("leading blanks") << "linux"
                                        << "  6.1.0-18-amd64 #1 SMP"
                                        << "Linux 6.1.0-18-amd64";
        // Without a version the name is the platform alone, with no blank after it; a version of
        // blanks counts as none.
        QTest::newRow("no version") << "windows"
                                    << ""
                                    << "Windows";
        QTest::newRow("blank version") << "windows"
                                       << "   "
                                       << "Windows";
    }

    void deviceName()
    {
        QFETCH(QString, platform);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        QCOMPARE(DeviceIdentityService::buildDeviceName(platform, version), expected);
    }

    // The name sent with a sign-in is this machine's platform and the kernel's version.
    void identityCarriesThisPlatformsName()
    {
        // No raw pointer is kept here, because only the returned identity is checked.
        LocalStorageService storage { std::make_unique<MemoryKeyValueStore>() };
        DeviceIdentityService service(storage);
        const DeviceIdentity identity = runSync(service.getIdentity());
#if defined(Q_OS_WIN)
        const QString platform = QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
        // Only the first letter is a capital, as in the other names.
        const QString platform = QStringLiteral("Macos");
#else
        const QString platform = QStringLiteral("Linux");
#endif
        // Repeats the trimming and cutting that the rows above expect: "6.1.0-18-amd64 #1 SMP"
        // gives "6.1.0-18-amd64".
        const QString version = QSysInfo::kernelVersion().trimmed().section(QLatin1Char(' '), 0, 0);
        // With an empty version the expected name below would end in a blank, which the built name
        // does not.
        QVERIFY(!version.isEmpty());
        QCOMPARE(identity.deviceName, platform + QLatin1Char(' ') + version);
    }
};

// The .moc include below supplies the meta-object code for the Q_OBJECT class defined in this
// source file.
KESTOVA_TEST(DeviceIdentityServiceTest)
#include "device_identity_service_test.moc"
