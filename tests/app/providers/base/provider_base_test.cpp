// The steps of the providers of the signed-in user's data, on a provider of one value:
// the reload after a change, a chain of requests cut short by a change of user, and an
// operation that outlives its session.

#include "fixtures/app_metatypes.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/base/busy_flag.h"
#include "providers/base/per_user_providers.h"
#include "providers/base/provider_base.h"
#include "support/test_registry.h"

using namespace testsupport;

namespace {

// One value read from "value/", changed at "change/", read again at "reload/"; the chain
// reads "first/" and "second/" and stores both together.
class Shelf : public ProviderBase
{
public:
    Shelf(ApiClient &client, PerUserProviders &perUser)
        : ProviderBase(perUser, nullptr)
        , _client(client)
    { }

    QString value;
    QString reloaded;
    BusyFlag busy { *this, BusyFlag::Notify::everyCall };
    std::optional<QString> errorMessage;

    QCoro::Task<> load(OnFailure rule)
    {
        return _load({ busy, errorMessage }, &value, rule,
                     [this] { return _read(QStringLiteral("value/")); });
    }

    QCoro::Task<> change(OnFailure reloadRule)
    {
        Operation operation(*this, { busy, errorMessage });
        try {
            QString changed = co_await _read(QStringLiteral("change/"));
            if (operation.stale())
                co_return;
            value = changed;
            _changed(&value);
        } catch (...) {
            operation.fail(OnFailure::recordAndPass);
        }
        co_await operation.reloadAfterChange(
            &reloaded, [this] { return _read(QStringLiteral("reload/")); }, reloadRule);
    }

    QCoro::Task<> chain()
    {
        Operation operation(*this, { busy, errorMessage });
        try {
            const QString first = co_await operation.answer(_read(QStringLiteral("first/")));
            const QString second = co_await operation.answer(_read(QStringLiteral("second/")));
            value = first + second;
        } catch (...) {
            operation.fail(OnFailure::recordAndPass);
        }
    }

    // The answer goes to the caller only; nothing is stored.
    QCoro::Task<QString> lookup()
    {
        Operation operation(*this, { busy, errorMessage });
        try {
            const QString found = co_await _read(QStringLiteral("first/"));
            co_return found;
        } catch (...) {
            operation.fail(OnFailure::recordAndPass);
        }
        co_return QString();
    }

    QString snapshot() const
    {
        return QStringLiteral("%1|%2|%3|%4")
            .arg(value, reloaded, busy.value() ? QStringLiteral("busy") : QStringLiteral("-"),
                 errorMessage.value_or(QStringLiteral("-")));
    }

private:
    void _clearUserState() override
    {
        value.clear();
        reloaded.clear();
        busy.set(false);
        errorMessage.reset();
    }

    QCoro::Task<QString> _read(QString path)
    {
        const QJsonObject answer = co_await _client.getMap(path);
        co_return answer.value(QLatin1String("value")).toString();
    }

    ApiClient &_client;
};

struct ShelfFixture : ServiceBackend
{
    PerUserProviders perUser;
    Shelf shelf { client, perUser };
    NotificationLog log { &shelf, [this] { return shelf.snapshot(); } };

    void answer(const char *path, const char *value)
    {
        backend.on("GET", path, Reply::json(QJsonObject { { "value", value } }));
    }
};

QCoro::Task<> storeAnswer(QCoro::Task<QString> task, QString *answer)
{
    *answer = co_await std::move(task);
}

} // namespace

class ProviderBaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A change the server made stays a success whatever its reload does: the reload's
    // failure is dropped or recorded, never raised, also under a rule that would pass it.
    void reloadAfterChange_data()
    {
        QTest::addColumn<OnFailure>("rule");
        QTest::addColumn<bool>("reloadFails");
        QTest::addColumn<QString>("after");

        QTest::newRow("reloaded") << OnFailure::record << false << "changed|fresh|-|-";
        QTest::newRow("drop") << OnFailure::drop << true << "changed||-|-";
        QTest::newRow("record") << OnFailure::record << true << "changed||-|Reload refused";
        QTest::newRow("pass counts as drop") << OnFailure::pass << true << "changed||-|-";
        QTest::newRow("record and pass counts as record")
            << OnFailure::recordAndPass << true << "changed||-|Reload refused";
    }

    void reloadAfterChange()
    {
        QFETCH(OnFailure, rule);
        QFETCH(bool, reloadFails);
        QFETCH(QString, after);
        ShelfFixture f;
        f.answer("change/", "changed");
        if (reloadFails)
            f.backend.on("GET", "reload/", Reply::error(500, QStringLiteral("Reload refused")));
        else
            f.answer("reload/", "fresh");

        QVERIFY(!failureOf(f.shelf.change(rule)));
        QCOMPARE(f.log.seen(), (QStringList { "||busy|-", after }));
    }

    // A refused change raises and makes no reload.
    void refusedChangeMakesNoReload()
    {
        ShelfFixture f;
        f.backend.on("GET", "change/", Reply::error(409, QStringLiteral("Taken")));
        f.answer("reload/", "fresh");
        QVERIFY(failureOf(f.shelf.change(OnFailure::record)));
        QCOMPARE(f.shelf.snapshot(), QStringLiteral("||-|Taken"));
        QCOMPARE(f.backend.requestCount("GET", "reload/"), 0);
    }

    // The user changes while an operation's request is out: the operation asks nothing
    // more, stores nothing, notifies nobody and leaves the flag to the operation of the
    // next user that runs meanwhile. A late answer is no failure; the earlier user's
    // failure and a lookup's answer still reach their caller.
    void operationOutlivesItsSession_data()
    {
        QTest::addColumn<bool>("lookup"); // else the chain of two requests
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("chain answered") << false << false << "completed";
        QTest::newRow("chain refused") << false << true << "raised";
        QTest::newRow("lookup answered") << true << false << "a";
        QTest::newRow("lookup refused") << true << true << "raised";
    }

    void operationOutlivesItsSession()
    {
        QFETCH(bool, lookup);
        QFETCH(bool, refused);
        QFETCH(QString, outcome);
        ShelfFixture f;
        if (refused)
            f.backend.on("GET", "first/", Reply::error(500, QStringLiteral("Old failure")));
        else
            f.answer("first/", "a");
        f.answer("second/", "b");
        f.answer("value/", "next");
        f.backend.hold("GET", "first/");
        f.backend.hold("GET", "value/");
        QString answered = QStringLiteral("completed");
        QCoro::Task<> earlier = lookup ? storeAnswer(f.shelf.lookup(), &answered) : f.shelf.chain();
        QVERIFY(f.backend.waitForRequests(1));
        f.perUser.resetAll();
        QCoro::Task<> next = f.shelf.load(OnFailure::drop);
        QVERIFY(f.backend.waitForRequests(2));
        f.log.clear();

        f.backend.stopHolding("GET", "first/");
        QCOMPARE(failureOf(std::move(earlier)) ? QStringLiteral("raised") : answered, outcome);
        QCOMPARE(f.backend.requestCount("GET", "second/"), 0);
        QCOMPARE(f.shelf.snapshot(), QStringLiteral("||busy|-"));
        QCOMPARE(f.log.count(), 0);

        f.backend.stopHolding("GET", "value/");
        runSync(std::move(next));
        QCOMPARE(f.shelf.snapshot(), QStringLiteral("next||-|-"));
    }

    // A load asked before a change and answered after it would bring the old value back:
    // it asks again and writes the answer that has the change.
    void loadAnsweredAfterAChangeAsksAgain()
    {
        ShelfFixture f;
        f.answer("value/", "before the change");
        f.answer("change/", "changed");
        f.answer("reload/", "fresh");
        f.backend.hold("GET", "value/");
        QCoro::Task<> load = f.shelf.load(OnFailure::record);
        QVERIFY(f.backend.waitForRequests("GET", "value/", 1));
        QVERIFY(!failureOf(f.shelf.change(OnFailure::record)));
        QCOMPARE(f.shelf.value, QStringLiteral("changed"));

        f.answer("value/", "after the change");
        f.backend.stopHolding("GET", "value/");
        runSync(std::move(load));
        QCOMPARE(f.shelf.value, QStringLiteral("after the change"));
        QCOMPARE(f.backend.requestCount("GET", "value/"), 2);
    }

    void chainStoresBothAnswers()
    {
        ShelfFixture f;
        f.answer("first/", "a");
        f.answer("second/", "b");
        runSync(f.shelf.chain());
        QCOMPARE(f.log.seen(), (QStringList { "||busy|-", "ab||-|-" }));
    }
};

KESTOVA_TEST(ProviderBaseTest)
#include "provider_base_test.moc"
