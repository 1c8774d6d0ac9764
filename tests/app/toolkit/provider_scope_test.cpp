/*
 * Exercises ProviderScope, which makes its entries on demand and owns them. Each test declares
 * factories for a few entry types or attaches the scope to a widget tree, then looks things up.
 * The entries write their names to a Log as they are made and destroyed, so both orders can be
 * compared with the order of declaration. Misuse has to surface as a ProviderScopeError with a
 * telling message. The Log is declared ahead of the scope in each test, because entries still
 * write to it while the scope is being torn down.
 */
#include "support/test_registry.h"
#include "toolkit/provider_scope.h"

#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Records when each entry is made and destroyed.
struct Log
{
    std::vector<QString> made;
    std::vector<QString> destroyed;
};

// The number only makes each instantiation a separate base class, so that First, Second and Third
// stay unrelated types. An entry keeps the log by reference and writes to it from its destructor,
// so the log has to outlive the entry.
template<int N> struct Entry
{
    Entry(Log &log, QString name)
        : log(log)
        , name(std::move(name))
    {
        // The parameter hides the member here and has already been moved from, so the name is read
        // through this.
        log.made.push_back(this->name);
    }
    ~Entry() { log.destroyed.push_back(name); }
    Log &log;
    QString name;
};

struct First : Entry<1>
{
    using Entry::Entry;
};
struct Second : Entry<2>
{
    using Entry::Entry;
};
struct Third : Entry<3>
{
    using Entry::Entry;
};

struct Value
{
    int answer = 42;
};

} // namespace

class ProviderScopeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesAreMadeAtFirstLookupAndOnlyOnce()
    {
        Log log;
        ProviderScope scope;
        int secondCreations = 0;
        scope.declare<First>([&log](ProviderScope &) { return std::make_unique<First>(log, u"first"_s); });
        scope.declare<Second>([&](ProviderScope &p) {
            ++secondCreations;
            // Looked up before the Second below is constructed, so First reaches the log ahead of
            // it.
            p.read<First>();
            return std::make_unique<Second>(log, u"second"_s);
        });
        scope.declare<Third>([&log](ProviderScope &) { return std::make_unique<Third>(log, u"third"_s); });

        QVERIFY(log.made.empty());
        QVERIFY(!scope.isCreated<Second>());

        Second &a = scope.read<Second>();
        Second &b = scope.read<Second>();
        QCOMPARE(&a, &b);
        QCOMPARE(secondCreations, 1);
        // Second's creation made First; Third, which nobody looked up, is never made.
        QCOMPARE(log.made, (std::vector<QString> { u"first"_s, u"second"_s }));
        QCOMPARE(&scope.read<First>(), &scope.read<First>());
        QVERIFY(!scope.isCreated<Third>());
    }

    // The wiring number picks the case in the test's switch; expected is a fragment that the error
    // message must contain.
    void lookupsOutsideTheDeclaredOrderAreCaught_data()
    {
        QTest::addColumn<int>("wiring");
        QTest::addColumn<QString>("expected");
        QTest::newRow("an entry declared later") << 0 << u"looks up"_s;
        QTest::newRow("the entry itself") << 1 << u"looks itself up"_s;
        QTest::newRow("a type never declared") << 2 << u"does not declare"_s;
        QTest::newRow("a type declared twice") << 3 << u"declared twice"_s;
        QTest::newRow("a lookup with nothing declared") << 4 << u"is not declared"_s;
    }

    void lookupsOutsideTheDeclaredOrderAreCaught()
    {
        QFETCH(int, wiring);
        QFETCH(QString, expected);
        Log log;
        ProviderScope scope;
        QString message;
        // The declarations stand inside the try as well: case 3 looks nothing up, so the error has
        // to come from the second declare itself.
        try {
            switch (wiring) {
            case 0:
                scope.declare<First>([&log](ProviderScope &p) {
                    p.read<Second>();
                    return std::make_unique<First>(log, u"first"_s);
                });
                scope.declare<Second>(
                    [&log](ProviderScope &) { return std::make_unique<Second>(log, u"second"_s); });
                scope.read<First>();
                break;
            case 1:
                scope.declare<First>([&log](ProviderScope &p) {
                    p.read<First>();
                    return std::make_unique<First>(log, u"first"_s);
                });
                scope.read<First>();
                break;
            case 2:
                scope.declare<First>([&log](ProviderScope &p) {
                    p.read<Value>();
                    return std::make_unique<First>(log, u"first"_s);
                });
                scope.read<First>();
                break;
            case 3:
                scope.declare<First>(
                    [&log](ProviderScope &) { return std::make_unique<First>(log, u"a"_s); });
                scope.declare<First>(
                    [&log](ProviderScope &) { return std::make_unique<First>(log, u"b"_s); });
                break;
            case 4:
                scope.read<Value>();
                break;
            }
        } catch (const ProviderScopeError &error) {
            message = QString::fromUtf8(error.what());
        }
        // Without an exception the message stays empty and this check fails, so a misuse that goes
        // unnoticed is caught here too.
        QVERIFY2(message.contains(expected), qPrintable(message));
        // In cases 0 to 2 the factory's lookup throws before its make_unique is reached, so no
        // entry may have been logged.
        QVERIFY(log.made.empty());
        if (wiring == 0) {
            QVERIFY(message.contains(u"First"_s) && message.contains(u"Second"_s));
            // The failed creation left nothing behind and fails the same way again.
            QVERIFY(!scope.isCreated<First>());
            QVERIFY_THROWS_EXCEPTION(ProviderScopeError, scope.read<First>());
        }
    }

    void entriesAreDestroyedInReverseDeclarationOrder()
    {
        // The log and the value stand outside the block because both are examined after the scope
        // has ended.
        Log log;
        Value value;
        {
            ProviderScope scope;
            scope.provide<Value>(value);
            scope.declare<First>([&log](ProviderScope &p) {
                p.read<Value>();
                return std::make_unique<First>(log, u"first"_s);
            });
            scope.declare<Second>(
                [&log](ProviderScope &) { return std::make_unique<Second>(log, u"second"_s); });
            scope.declare<Third>([&log](ProviderScope &p) {
                p.read<First>();
                return std::make_unique<Third>(log, u"third"_s);
            });
            // Made in another order than declared.
            scope.read<Second>();
            scope.read<Third>();
            QCOMPARE(&scope.read<Value>(), &value);
            QCOMPARE(log.made, (std::vector<QString> { u"second"_s, u"first"_s, u"third"_s }));
        }
        // This is the reverse of the declarations First, Second, Third. Undoing the order of
        // creation (second, first, third) would give third, first, second, so the result tells the
        // two rules apart.
        QCOMPARE(log.destroyed, (std::vector<QString> { u"third"_s, u"second"_s, u"first"_s }));
        QCOMPARE(value.answer, 42); // a value belongs to its owner and is left alone
    }

    // The scope is attached to the root alone and has to be found from two levels below it, while
    // the outsider has no parent to lead to a scope. Where there is none, of() throws and find()
    // returns null. The scope's block ends before the widgets do, so the last lookup runs on a
    // tree that is still alive.
    void widgetsFindTheScopeOfTheirAncestry()
    {
        Log log;
        QWidget root;
        auto *middle = new QWidget(&root);
        auto *leaf = new QWidget(middle);
        QWidget outsider;
        {
            ProviderScope scope;
            scope.declare<First>(
                [&log](ProviderScope &) { return std::make_unique<First>(log, u"first"_s); });
            scope.attach(&root);
            QCOMPARE(&ProviderScope::of(leaf), &scope);
            QCOMPARE(&ProviderScope::of(&root), &scope);
            QCOMPARE(&ProviderScope::of(leaf).read<First>(), &scope.read<First>());
            QVERIFY_THROWS_EXCEPTION(ProviderScopeError, ProviderScope::of(&outsider));
        }
        // A scope that has ended is no longer found.
        QCOMPARE(ProviderScope::find(leaf), nullptr);
    }
};

KESTOVA_TEST(ProviderScopeTest)
#include "provider_scope_test.moc"
