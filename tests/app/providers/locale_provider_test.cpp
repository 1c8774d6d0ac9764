/*
 * Checks how a LocaleProvider reads, changes and stores the chosen language. Each test builds a
 * fresh Fixture whose provider sits on a LocalStorageService, which in turn sits on a
 * RecordingStore that the test can fill, watch or make fail. A signal spy counts notifications, so
 * the tests can pin the order of a change: new locale, notification, then the write. Provider
 * calls are coroutines and are run to their end with runSync before anything is compared.
 */
#include "fixtures/recording_store.h"
#include "providers/locale_provider.h"
#include "services/storage/local_storage_service.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "utils/localization/app_localizations.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

class LocaleProviderTest : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The unique_ptr built on the next line takes ownership; this raw pointer is kept just to
        // reach the store from a test. The members must stay in this order, since each initializer
        // uses the one before it.
        RecordingStore *store = new RecordingStore;
        LocalStorageService storage { std::unique_ptr<KeyValueStore>(store) };
        LocaleProvider provider { storage };
        QSignalSpy changed { &provider, &ChangeNotifier::changed };
    };

private Q_SLOTS:
    void nothingStoredStaysArabicAndSilent()
    {
        Fixture f;
        QCOMPARE(f.provider.locale(), QStringLiteral("ar"));
        testsupport::runSync(f.provider.initialize());
        QCOMPARE(f.provider.locale(), QStringLiteral("ar"));
        QVERIFY(AppLocalizations::isRtl(f.provider.locale()));
        QCOMPARE(f.changed.count(), 0);
        QVERIFY(f.store->writes.isEmpty());
    }

    void storedLanguageIsTakenWithOneNotification_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("en") << "en" << false;
        QTest::newRow("ckb") << "ckb" << true;
        // Stored and current agree: it still notifies, as any read of a stored choice does.
        QTest::newRow("ar") << "ar" << true;
    }

    void storedLanguageIsTakenWithOneNotification()
    {
        QFETCH(QString, stored);
        QFETCH(bool, rtl);
        Fixture f;
        // Put straight into the values, not through a write, so the empty write list below proves
        // that loading does not store the language again.
        f.store->values.insert(QStringLiteral("selected_locale"), stored);
        testsupport::runSync(f.provider.initialize());
        QCOMPARE(f.provider.locale(), stored);
        QCOMPARE(AppLocalizations::isRtl(f.provider.locale()), rtl);
        QCOMPARE(f.changed.count(), 1);
        QVERIFY(f.store->writes.isEmpty());
    }

    void sameLocaleNeitherNotifiesNorWrites()
    {
        Fixture f;
        testsupport::runSync(f.provider.setLocale(QStringLiteral("ar")));
        QCOMPARE(f.changed.count(), 0);
        QVERIFY(f.store->writes.isEmpty());

        // Two calls, one real change: the second finds "en" already current, so the count stays at
        // 1 and one write is recorded.
        testsupport::runSync(f.provider.setLocale(QStringLiteral("en")));
        testsupport::runSync(f.provider.setLocale(QStringLiteral("en")));
        QCOMPARE(f.changed.count(), 1);
        QCOMPARE(f.store->writes, QStringList { QStringLiteral("selected_locale=en") });
    }

    // Views turn to the new language before the choice is stored.
    void notifiesBeforeItWrites()
    {
        Fixture f;
        // Starts at -1 so that a hook that did not run cannot pass for a write made after zero
        // notifications.
        int notificationsBeforeWrite = -1;
        f.store->beforeWrite = [&] { notificationsBeforeWrite = int(f.changed.count()); };
        testsupport::runSync(f.provider.setLocale(QStringLiteral("ckb")));
        QCOMPARE(notificationsBeforeWrite, 1);
        QCOMPARE(f.provider.locale(), QStringLiteral("ckb"));
        QCOMPARE(f.store->values.value(QStringLiteral("selected_locale")).toString(), QStringLiteral("ckb"));
    }

    // The language is switched and announced before the write, so the write error reaches the
    // caller without undoing either.
    void failedWriteKeepsTheLanguageForThisRun()
    {
        Fixture f;
        f.store->failWrites = true;
        QVERIFY_THROWS_EXCEPTION(StorageError,
                                 testsupport::runSync(f.provider.setLocale(QStringLiteral("en"))));
        QCOMPARE(f.provider.locale(), QStringLiteral("en"));
        QCOMPARE(f.changed.count(), 1);
    }

    void failedReadLeavesTheLanguage()
    {
        Fixture f;
        f.store->failReads = true;
        QVERIFY_THROWS_EXCEPTION(StorageError, testsupport::runSync(f.provider.initialize()));
        QCOMPARE(f.provider.locale(), QStringLiteral("ar"));
        QCOMPARE(f.changed.count(), 0);
    }
};

KESTOVA_TEST(LocaleProviderTest)
#include "locale_provider_test.moc"
