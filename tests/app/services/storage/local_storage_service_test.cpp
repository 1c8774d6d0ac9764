/*
 * Checks the settings service by reading and writing through it and looking at the key-value store
 * underneath. Most tests use a memory store that stays reachable, either planting raw values to
 * see how the service reads them or reading what the service wrote. The rest run the service on an
 * INI file in a temporary folder, where values come back as text and the file's mode matters.
 * Together they fix the defaults, the accepted value forms, what survives clearing the session and
 * who may read the file.
 */
#include "services/storage/local_storage_service.h"
#include "services/storage/memory_key_value_store.h"
#include "services/storage/settings_key_value_store.h"
#include "services/storage/storage_error.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A memory store that the test can still reach after handing it to the service.
struct MemoryStorage
{
    // The service owns the store through the unique_ptr; this pointer only looks on and must not
    // be used once the service is gone. It has to be declared before the service, whose
    // initialiser reads it, since members are set up in the order of declaration.
    MemoryKeyValueStore *store = new MemoryKeyValueStore;
    LocalStorageService service { std::unique_ptr<KeyValueStore>(store) };
};

} // namespace

namespace {

// What a file's mode gives its owner, its group and everybody.
QFileDevice::Permissions preferencesFileMode(const QString &path)
{
    // QFile also reports flags for the current user, which would break a plain comparison with
    // owner flags; the mask leaves just the nine owner, group and other bits.
    return QFile(path).permissions()
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
           | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
           | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

} // namespace

class LocalStorageServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void freshDeviceReadsDefaults()
    {
        // An empty store gives no error: the texts come back as nullopt, the collections empty,
        // and dark mode is on by default.
        MemoryStorage storage;
        QCOMPARE(runSync(storage.service.getLocale()), std::nullopt);
        QCOMPARE(runSync(storage.service.getIsDarkMode()), true);
        QCOMPARE(runSync(storage.service.getHasSeenOnboarding()), false);
        QCOMPARE(runSync(storage.service.getDeviceId()), std::nullopt);
        QCOMPARE(runSync(storage.service.getCmsSettings()), QJsonObject());
        QCOMPARE(runSync(storage.service.getWishlist()), QStringList());
    }

    // Only the exact text light turns dark mode off. Case counts, so Light is dark, as are an
    // empty text and an unknown word; none of these rows raises an error.
    void themeMode_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << QVariant(QStringLiteral("light")) << false;
        QTest::newRow("dark") << QVariant(QStringLiteral("dark")) << true;
        QTest::newRow("Light with a capital") << QVariant(QStringLiteral("Light")) << true;
        QTest::newRow("empty text") << QVariant(QString("")) << true;
        QTest::newRow("other word") << QVariant(QStringLiteral("system")) << true;
    }

    void themeMode()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, dark);
        MemoryStorage storage;
        // Written past the service, whose own setter stores only the words light and dark.
        storage.store->setValue(QStringLiteral("theme_mode"), stored);
        QCOMPARE(runSync(storage.service.getIsDarkMode()), dark);
    }

    // Checks the stored word as well as the answer, because a service that wrote and read the same
    // wrong word would still agree with itself.
    void themeModeRoundTrip()
    {
        MemoryStorage storage;
        runSync(storage.service.persistThemeMode(false));
        QCOMPARE(storage.store->value(QStringLiteral("theme_mode")), QVariant(QStringLiteral("light")));
        QCOMPARE(runSync(storage.service.getIsDarkMode()), false);
        runSync(storage.service.persistThemeMode(true));
        QCOMPARE(storage.store->value(QStringLiteral("theme_mode")), QVariant(QStringLiteral("dark")));
        QCOMPARE(runSync(storage.service.getIsDarkMode()), true);
    }

    // An invalid QVariant stands for no value. A device id is trimmed, so abc with blanks around
    // it reads as abc and one made of blanks reads as none; for the locale the rows cover only a
    // plain and an empty text.
    void textReads_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected"); // invalid for none

        QTest::newRow("locale") << "selected_locale" << QVariant(QStringLiteral("ckb"))
                                << QVariant(QStringLiteral("ckb"));
        QTest::newRow("empty locale") << "selected_locale" << QVariant(QString("")) << QVariant();
        QTest::newRow("device id") << "device_id" << QVariant(QStringLiteral("abc"))
                                   << QVariant(QStringLiteral("abc"));
        QTest::newRow("device id with blanks")
            << "device_id" << QVariant(QStringLiteral("  abc \t")) << QVariant(QStringLiteral("abc"));
        QTest::newRow("device id of blanks") << "device_id" << QVariant(QStringLiteral("   ")) << QVariant();
    }

    void textReads()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        MemoryStorage storage;
        storage.store->setValue(key, stored);
        // The key picks the getter, and any key but device_id goes to getLocale, so a row for
        // another key needs its own branch here.
        const std::optional<QString> read = key == QLatin1String("device_id")
            ? runSync(storage.service.getDeviceId())
            : runSync(storage.service.getLocale());
        QCOMPARE(read.has_value(), expected.isValid());
        if (read)
            QCOMPARE(*read, expected.toString());
    }

    void valueOfAnotherTypeFailsTheRead()
    {
        // A value of the wrong kind is reported, not replaced by the default, unlike an odd theme
        // word. The text maybe fails for a boolean, whereas the file test below needs the text
        // true to be accepted.
        MemoryStorage storage;
        storage.store->setValue(QStringLiteral("selected_locale"), 5);
        QVERIFY_THROWS_EXCEPTION(StorageError, runSync(storage.service.getLocale()));
        storage.store->setValue(QStringLiteral("has_seen_onboarding"), QStringLiteral("maybe"));
        QVERIFY_THROWS_EXCEPTION(StorageError, runSync(storage.service.getHasSeenOnboarding()));
        storage.store->setValue(QStringLiteral("wishlist_product_slugs"), 3);
        QVERIFY_THROWS_EXCEPTION(StorageError, runSync(storage.service.getWishlist()));
    }

    void cmsSettings_data()
    {
        // Only a JSON object is taken. A list, a number, broken text and an empty text each give
        // an empty object without an error, so bad settings look the same to the caller as none.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("object") << R"({"a":1,"b":{"c":"d"}})"
                                << QJsonObject { { "a", 1 }, { "b", QJsonObject { { "c", "d" } } } };
        QTest::newRow("list") << "[1,2]" << QJsonObject();
        QTest::newRow("number") << "3" << QJsonObject();
        QTest::newRow("broken JSON") << "{\"a\":" << QJsonObject();
        QTest::newRow("empty") << "" << QJsonObject();
    }

    void cmsSettings()
    {
        QFETCH(QString, stored);
        QFETCH(QJsonObject, expected);
        MemoryStorage storage;
        storage.store->setValue(QStringLiteral("cms_settings"), stored);
        QCOMPARE(runSync(storage.service.getCmsSettings()), expected);
    }

    void writesKeepTheirTypes()
    {
        MemoryStorage storage;
        runSync(storage.service.persistLocale(QStringLiteral("en")));
        runSync(storage.service.persistHasSeenOnboarding());
        runSync(storage.service.persistDeviceId(QStringLiteral("id-1")));
        runSync(storage.service.persistWishlist({ QStringLiteral("a"), QStringLiteral("b") }));
        const QJsonObject cms { { "banner", QJsonArray { "x" } } };
        runSync(storage.service.persistCmsSettings(cms));

        // Looks into the store itself: the boolean and the list keep their own types, while the
        // settings object is stored as JSON text, which the getter parses again.
        QCOMPARE(storage.store->value(QStringLiteral("selected_locale")), QVariant(QStringLiteral("en")));
        QCOMPARE(storage.store->value(QStringLiteral("has_seen_onboarding")), QVariant(true));
        QCOMPARE(storage.store->value(QStringLiteral("wishlist_product_slugs")),
                 QVariant(QStringList { QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(storage.store->value(QStringLiteral("cms_settings")).typeId(), QMetaType::QString);
        QCOMPARE(runSync(storage.service.getCmsSettings()), cms);
        QCOMPARE(runSync(storage.service.getLocale()), QStringLiteral("en"));
        QCOMPARE(runSync(storage.service.getHasSeenOnboarding()), true);
    }

    void clearSessionDataKeepsTheDevicesPreferences()
    {
        MemoryStorage storage;
        runSync(storage.service.persistLocale(QStringLiteral("ckb")));
        runSync(storage.service.persistThemeMode(false));
        runSync(storage.service.persistHasSeenOnboarding());
        runSync(storage.service.persistDeviceId(QStringLiteral("device")));
        runSync(storage.service.persistCmsSettings({ { "k", "v" } }));
        runSync(storage.service.persistWishlist({ QStringLiteral("slug") }));
        storage.store->setValue(QStringLiteral("driver_is_online"), true);

        runSync(storage.service.clearSessionData());

        QCOMPARE(runSync(storage.service.getWishlist()), QStringList());
        // The expected value is an explicit false, which the file test also finds written out as
        // driver_is_online=false.
        QCOMPARE(storage.store->value(QStringLiteral("driver_is_online")), QVariant(false));
        QCOMPARE(runSync(storage.service.getLocale()), QStringLiteral("ckb"));
        QCOMPARE(runSync(storage.service.getIsDarkMode()), false);
        QCOMPARE(runSync(storage.service.getHasSeenOnboarding()), true);
        QCOMPARE(runSync(storage.service.getDeviceId()), QStringLiteral("device"));
        QCOMPARE(runSync(storage.service.getCmsSettings()), (QJsonObject { { "k", "v" } }));
    }

    // The INI file keeps only text: what one run writes, the next run reads back in
    // text form (a boolean as "true", a one-element list as its element).
    void settingsFileSurvivesARestart_data()
    {
        // The lists are those a text format could confuse: an empty one, a single element that
        // comes back as plain text, and a slug with a comma, where "a,b" and "c" must return as
        // two slugs and not three.
        QTest::addColumn<QStringList>("wishlist");
        QTest::newRow("empty wishlist") << QStringList();
        QTest::newRow("one slug") << QStringList { QStringLiteral("only") };
        QTest::newRow("slugs with a comma") << QStringList { QStringLiteral("a,b"), QStringLiteral("c") };
    }

    void settingsFileSurvivesARestart()
    {
        QFETCH(QStringList, wishlist);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("prefs.ini"));
        {
            // The block ends the first service before the file is copied, as the end of a run
            // would.
            LocalStorageService first(std::make_unique<SettingsKeyValueStore>(file));
            runSync(first.persistLocale(QStringLiteral("en")));
            runSync(first.persistThemeMode(false));
            runSync(first.persistHasSeenOnboarding());
            runSync(first.persistDeviceId(QStringLiteral("dev")));
            runSync(first.persistCmsSettings({ { "a", 1 } }));
            runSync(first.persistWishlist(wishlist));
            // Clearing writes driver_is_online=false, which is looked for below, but also empties
            // the wishlist; that is why the wishlist is written a second time.
            runSync(first.clearSessionData());
            runSync(first.persistWishlist(wishlist));
        }
        // QSettings caches what this process wrote; a copy of the file is read from
        // disk as a new run would read it.
        const QString copy = folder.filePath(QStringLiteral("next-run.ini"));
        QVERIFY(QFile::copy(file, copy));
        QFile raw(copy);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray text = raw.readAll();
        // The raw text shows that booleans are kept as words, so the second service has to turn
        // the text true back into a boolean.
        QVERIFY(text.contains("has_seen_onboarding=true"));
        QVERIFY(text.contains("driver_is_online=false"));

        // Only its owner may read the file, after every write.
        QCOMPARE(preferencesFileMode(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        LocalStorageService second(std::make_unique<SettingsKeyValueStore>(copy));
        QCOMPARE(runSync(second.getLocale()), QStringLiteral("en"));
        QCOMPARE(runSync(second.getIsDarkMode()), false);
        QCOMPARE(runSync(second.getHasSeenOnboarding()), true);
        QCOMPARE(runSync(second.getDeviceId()), QStringLiteral("dev"));
        QCOMPARE(runSync(second.getCmsSettings()), (QJsonObject { { "a", 1 } }));
        QCOMPARE(runSync(second.getWishlist()), wishlist);
    }

    // A preferences file left readable by others (an earlier run wrote it so) is made
    // the owner's alone when it is opened, and stays so after a write.
    void anExistingFileIsMadePrivate()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("prefs.ini"));
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("[General]\nselected_locale=ar\n");
            old.close();
            // Corresponds to mode 0644, set explicitly so that the test does not depend on the
            // umask of the machine.
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        LocalStorageService storage(std::make_unique<SettingsKeyValueStore>(file));
        // Nothing has been written through the service yet, so the tighter mode must come from
        // opening the file alone.
        QCOMPARE(preferencesFileMode(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        runSync(storage.persistLocale(QStringLiteral("en")));
        QCOMPARE(preferencesFileMode(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(runSync(storage.getLocale()), QStringLiteral("en"));
    }
};

KESTOVA_TEST(LocalStorageServiceTest)
#include "local_storage_service_test.moc"
