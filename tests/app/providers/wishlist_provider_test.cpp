/*
 * Checks the wishlist provider against a store that can interrupt a read or refuse access. The
 * fixture seeds the store, a case then calls initialize(), toggle(), clear() or updateSignedIn(),
 * and the results are compared in three places: the slugs held, the lists written and the slugs
 * seen at each notification. Held slugs follow the order of adding, while written lists are
 * sorted, so the two often differ. Changes made while the start-up read is running are merged with
 * what it brings, or the read is dropped on sign-out.
 */
#include "fixtures/customer_services_fixture.h"
#include "providers/wishlist_provider.h"
#include "services/storage/key_value_store.h"
#include "services/storage/storage_error.h"
#include "support/test_registry.h"
#include "utils/constants/storage_keys.h"

#include <functional>

using namespace testsupport;

namespace {

// A preferences store that records every wishlist written, can run something in the
// middle of a read, after the stored value was taken (what an action taken while a slow
// read is on its way looks like to the provider), and can refuse reads and writes as a
// locked or broken settings file does.
class WishlistStore : public KeyValueStore
{
public:
    QVariant value(const QString &key) const override
    {
        if (refuseReads)
            throw StorageError(QStringLiteral("cannot read ") + key);
        // Copied before the hook runs, so whatever the hook writes is missing from the value
        // returned and the provider receives an outdated list.
        const QVariant stored = values.value(key);
        // The hook is emptied before it is called, so it runs for one read only, and a read made
        // from inside it cannot start it again.
        if (duringRead)
            std::exchange(duringRead, nullptr)();
        return stored;
    }
    void setValue(const QString &key, const QVariant &value) override
    {
        if (refuseWrites)
            throw StorageError(QStringLiteral("cannot write ") + key);
        // Other keys are stored without being recorded. An emptied wishlist is recorded as "", so
        // clearing still leaves an entry.
        if (key == storagekeys::wishlistProductSlugs)
            written.append(value.toStringList().join(u','));
        values.insert(key, value);
    }
    void remove(const QString &key) override { values.remove(key); }

    QHash<QString, QVariant> values;
    QStringList written;
    // Mutable because value() is const and still has to empty it.
    mutable std::function<void()> duringRead;
    bool refuseReads = false;
    bool refuseWrites = false;
};

// The message of a StorageError, or what else was raised.
QString storageFailure(const std::exception_ptr &failure)
{
    // std::rethrow_exception() must not be given a null pointer, so this case is handled first.
    if (!failure)
        return QStringLiteral("nothing raised");
    try {
        std::rethrow_exception(failure);
    } catch (const StorageError &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("another failure");
    }
}

struct Wishlist
{
    // The provider is already built when the body seeds the store. That is early enough, because
    // the stored list is read in initialize().
    explicit Wishlist(bool signedIn = true, QStringList stored = {})
        : provider(localStorage, signedIn)
    {
        if (!stored.isEmpty())
            store->values.insert(storagekeys::wishlistProductSlugs, stored);
    }

    // Owned by `localStorage` through the unique_ptr; the raw pointer is for the tests. The order
    // of the members counts, as each one is built from those above it.
    WishlistStore *store = new WishlistStore;
    LocalStorageService localStorage { std::unique_ptr<KeyValueStore>(store) };
    WishlistProvider provider;
    NotificationLog log { &provider, [this] { return provider.slugs().join(u','); } };
};

} // namespace

class WishlistProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingStoredGivesAnEmptySetAndOneNotification()
    {
        Wishlist f;
        runSync(f.provider.initialize());
        QVERIFY(f.provider.slugs().isEmpty());
        // An empty start is announced too, with one entry for the empty list.
        QCOMPARE(f.log.seen(), (QStringList { "" }));
    }

    void togglesKeepInsertionOrderAndStoreSorted()
    {
        Wishlist f;
        runSync(f.provider.toggle(QStringLiteral("b-shirt")));
        runSync(f.provider.toggle(QStringLiteral("a-scarf")));
        QCOMPARE(f.provider.slugs(), (QStringList { "b-shirt", "a-scarf" }));
        QVERIFY(f.provider.contains(QStringLiteral("a-scarf")));
        // The second write is sorted, "a-scarf,b-shirt", although the provider holds b-shirt
        // first.
        QCOMPARE(f.store->written, (QStringList { "b-shirt", "a-scarf,b-shirt" }));
        // Each change is shown before it is written.
        QCOMPARE(f.log.seen(), (QStringList { "b-shirt", "b-shirt,a-scarf" }));

        runSync(f.provider.toggle(QStringLiteral("a-scarf")));
        runSync(f.provider.toggle(QStringLiteral("a-scarf")));
        QCOMPARE(f.provider.slugs(), (QStringList { "b-shirt", "a-scarf" }));
        // Skips the two writes checked above; the first toggle here removes a-scarf and the second
        // adds it back.
        QCOMPARE(f.store->written.mid(2), (QStringList { "b-shirt", "a-scarf,b-shirt" }));

        // The next start reads the stored order back.
        WishlistProvider restarted(f.localStorage, true);
        runSync(restarted.initialize());
        // The order of adding does not survive a restart: b-shirt was first and is now second.
        QCOMPARE(restarted.slugs(), (QStringList { "a-scarf", "b-shirt" }));
    }

    void signingOutDuringTheStartUpReadDropsTheRead()
    {
        Wishlist f(true, { QStringLiteral("a"), QStringLiteral("b") });
        // Signs out after the store has taken "a" and "b" but before the provider gets them.
        // Applying the read afterwards would bring the list back for a signed-out user.
        f.store->duringRead = [&f] { f.provider.updateSignedIn(false); };
        runSync(f.provider.initialize());
        QVERIFY(f.provider.slugs().isEmpty());
        // The sole write is the empty list from signing out, and the finished read adds neither a
        // write nor a notification.
        QCOMPARE(f.store->written, (QStringList { "" }));
        QCOMPARE(f.log.seen(), (QStringList { "" }));
    }

    void toggleDuringTheStartUpReadIsKept()
    {
        Wishlist f(true, { QStringLiteral("b"), QStringLiteral("c") });
        // The provider does not hold b and c yet when this runs, so toggling c can only be
        // understood as a removal once the read arrives: c drops out, b stays, and a goes behind
        // it.
        f.store->duringRead = [&f] {
            runSync(f.provider.toggle(QStringLiteral("a")));
            runSync(f.provider.toggle(QStringLiteral("c")));
        };
        runSync(f.provider.initialize());
        // The read brought b and c; a was added and c removed meanwhile.
        QCOMPARE(f.provider.slugs(), (QStringList { "b", "a" }));
        // The merged result is stored as well, sorted, while the screens get "b,a".
        QCOMPARE(f.store->written.last(), QStringLiteral("a,b"));
        QCOMPARE(f.log.seen().last(), QStringLiteral("b,a"));
    }

    // The store's failure reaches the operation that read or wrote, with the store's own
    // message, whatever the screens already show.
    void storeFailureReachesTheOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("slugs"); // what the screens show afterwards

        const QString unreadable = QStringLiteral("cannot read ") + storagekeys::wishlistProductSlugs;
        const QString unwritable = QStringLiteral("cannot write ") + storagekeys::wishlistProductSlugs;
        QTest::newRow("start-up read refused") << "initialize" << unreadable << QStringList {};
        // The number 42 is a readable value of the wrong type, so the error speaks of its content
        // instead of the access.
        QTest::newRow("start-up read of a number")
            << "initialize number"
            << "The stored value of \"wishlist_product_slugs\" is not a list of texts" << QStringList {};
        // The change is on screen before it is stored.
        QTest::newRow("toggle's write refused") << "toggle" << unwritable << QStringList { "kept", "new" };
        // The list is already empty on screen, although the store could not be changed.
        QTest::newRow("clearing's write refused") << "clear" << unwritable << QStringList {};
        // The read itself succeeds, so "kept" and the toggled "new" are both shown; what fails is
        // writing the merged list.
        QTest::newRow("storing a toggle made during the read refused")
            << "initialize toggled" << unwritable << QStringList { "kept", "new" };
    }

    void storeFailureReachesTheOperation()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        QFETCH(QStringList, slugs);
        Wishlist f(true, { QStringLiteral("kept") });
        std::exception_ptr failure;
        if (operation == u"initialize") {
            f.store->refuseReads = true;
            failure = failureOf(f.provider.initialize());
        } else if (operation == u"initialize number") {
            // Replaces the seeded list, so the read finds a value it cannot use.
            f.store->values.insert(storagekeys::wishlistProductSlugs, 42);
            failure = failureOf(f.provider.initialize());
        } else if (operation == u"initialize toggled") {
            // The toggle's own write still goes through, and only then are writes refused. The
            // failure therefore comes from initialize() storing the merge, not from the toggle.
            f.store->duringRead = [&f] {
                runSync(f.provider.toggle(QStringLiteral("new")));
                f.store->refuseWrites = true;
            };
            failure = failureOf(f.provider.initialize());
        } else {
            // Start-up has to finish with a working store, so that "kept" is held before the write
            // under test fails.
            runSync(f.provider.initialize());
            f.store->refuseWrites = true;
            failure = operation == u"toggle" ? failureOf(f.provider.toggle(QStringLiteral("new")))
                                             : failureOf(f.provider.clear());
        }
        QCOMPARE(storageFailure(failure), message);
        QCOMPARE(f.provider.slugs(), slugs);
    }

    void followsTheSession_data()
    {
        QTest::addColumn<bool>("signedInAtStart");
        QTest::addColumn<QList<bool>>("sessionChanges");
        // True only when a session that was signed in ends.
        QTest::addColumn<bool>("emptied");

        QTest::newRow("sign-out") << true << QList<bool> { false } << true;
        // Being told again of the same state must not clear anything.
        QTest::newRow("other notifications while signed in") << true << QList<bool> { true, true } << false;
        // What a guest collected is kept on signing in.
        QTest::newRow("guest signs in") << false << QList<bool> { true } << false;
        QTest::newRow("guest notifications") << false << QList<bool> { false, false } << false;
        // The provider has to remember the latest state and not just the one it was built with, or
        // this sign-out would look like another guest notification.
        QTest::newRow("sign-in, then sign-out") << false << QList<bool> { true, false } << true;
    }

    void followsTheSession()
    {
        QFETCH(bool, signedInAtStart);
        QFETCH(QList<bool>, sessionChanges);
        QFETCH(bool, emptied);
        Wishlist f(signedInAtStart);
        // Works for guests as well, and leaves "shirt" as the latest write until something is
        // cleared.
        runSync(f.provider.toggle(QStringLiteral("shirt")));
        for (bool signedIn : std::as_const(sessionChanges))
            f.provider.updateSignedIn(signedIn);
        QCOMPARE(f.provider.slugs().isEmpty(), emptied);
        // Signing out also stores the empty list; without a sign-out the toggle's write remains
        // the last one.
        QCOMPARE(f.store->written.last(), emptied ? QString() : QStringLiteral("shirt"));
    }
};

KESTOVA_TEST(WishlistProviderTest)
#include "wishlist_provider_test.moc"
