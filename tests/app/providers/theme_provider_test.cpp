/*
 * Checks that the theme provider keeps its own mode, the program-wide darkModeActive flag and the
 * stored "theme_mode" entry in step. Each case builds a fixture whose store it can seed or make
 * fail, runs initialize() or toggle(), and counts the change signals with a spy. The flag outlives
 * every fixture, so it is reset before each case.
 */
#include "fixtures/recording_store.h"
#include "providers/theme_provider.h"
#include "services/storage/local_storage_service.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "utils/constants/dark_mode.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

class ThemeProviderTest : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Ownership passes to `storage` through the unique_ptr, and this pointer remains only for
        // seeding and inspection. It must be declared before `storage`, which is built from it.
        RecordingStore *store = new RecordingStore;
        LocalStorageService storage { std::unique_ptr<KeyValueStore>(store) };
        ThemeProvider provider { storage };
        QSignalSpy changed { &provider, &ChangeNotifier::changed };
    };

private Q_SLOTS:
    // Before anything has set it.
    void initTestCase() { QVERIFY(darkModeActive); }

    // The flag is a program-wide value; each case starts from the program's start value.
    void init() { darkModeActive = true; }

    void nothingStoredIsDarkAndStillNotifies()
    {
        Fixture f;
        QCOMPARE(f.provider.themeMode(), ThemeMode::dark);
        testsupport::runSync(f.provider.initialize());
        QCOMPARE(f.provider.themeMode(), ThemeMode::dark);
        QVERIFY(darkModeActive);
        // Listeners are told once even though the mode was dark before and after.
        QCOMPARE(f.changed.count(), 1);
        // The default is used but not written back.
        QVERIFY(f.store->writes.isEmpty());
    }

    void storedMode_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << QVariant(QStringLiteral("light")) << false;
        QTest::newRow("dark") << QVariant(QStringLiteral("dark")) << true;
        // The match is case-sensitive: "Light" is not "light", so it falls back to dark like other
        // unknown text.
        QTest::newRow("Light in capitals") << QVariant(QStringLiteral("Light")) << true;
        QTest::newRow("empty text") << QVariant(QString()) << true;
    }

    // The flag has its new value by the time listeners hear of the change.
    void storedMode()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, dark);
        Fixture f;
        f.store->values.insert(QStringLiteral("theme_mode"), stored);
        // Starts as the opposite of the expected value, so the check passes only if the listener
        // ran and saw the new flag.
        bool flagWhenNotified = !dark;
        connect(&f.provider, &ChangeNotifier::changed, this, [&] { flagWhenNotified = darkModeActive; });
        testsupport::runSync(f.provider.initialize());
        QCOMPARE(f.provider.isDark(), dark);
        QCOMPARE(darkModeActive, dark);
        QCOMPARE(flagWhenNotified, dark);
        QCOMPARE(f.changed.count(), 1);
    }

    void twoTogglesReturnAndStore()
    {
        Fixture f;
        testsupport::runSync(f.provider.initialize());
        // Drops the start-up signal, so the count of 2 below is one per toggle.
        f.changed.clear();

        f.provider.toggle();
        QCOMPARE(f.provider.themeMode(), ThemeMode::light);
        QVERIFY(!darkModeActive);
        QCOMPARE(f.store->values.value(QStringLiteral("theme_mode")).toString(), QStringLiteral("light"));

        f.provider.toggle();
        QCOMPARE(f.provider.themeMode(), ThemeMode::dark);
        QVERIFY(darkModeActive);
        QCOMPARE(f.changed.count(), 2);
        QCOMPARE(f.store->writes,
                 QStringList({ QStringLiteral("theme_mode=light"), QStringLiteral("theme_mode=dark") }));
    }

    void failedWriteOnToggleGoesUnnoticed()
    {
        Fixture f;
        f.store->failWrites = true;
        // Goes from dark to light. The store throws, but toggle() lets nothing out, and the mode,
        // flag and signal stand.
        f.provider.toggle();
        QCOMPARE(f.provider.themeMode(), ThemeMode::light);
        QVERIFY(!darkModeActive);
        QCOMPARE(f.changed.count(), 1);
    }

    void failedReadChangesNothing()
    {
        Fixture f;
        // Moves to light first, because a failed read that fell back to the dark default would
        // otherwise go unseen.
        f.provider.toggle();
        f.changed.clear();
        f.store->failReads = true;
        QVERIFY_THROWS_EXCEPTION(StorageError, testsupport::runSync(f.provider.initialize()));
        QCOMPARE(f.provider.themeMode(), ThemeMode::light);
        QVERIFY(!darkModeActive);
        QCOMPARE(f.changed.count(), 0);
    }
};

KESTOVA_TEST(ThemeProviderTest)
#include "theme_provider_test.moc"
