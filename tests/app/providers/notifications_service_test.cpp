/*
 * Exercises the in-app notification list and its unread count against a scripted backend: loading,
 * pushes, marking some or all as read, and the rollback when the server refuses. Each test builds
 * its own fixture, usually loads a list, then holds or scripts answers so that requests overlap in
 * a chosen order. The provider's changes are logged as text, list plus count, so a test can
 * compare every intermediate state as well as the last one. The read time in that text tells where
 * a read mark came from: 9:00 is the server's, 12:00 the local clock's.
 */
#include "apis/notifications_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/base/per_user_providers.h"
#include "providers/notifications_provider.h"
#include "repositories/notifications_repository.h"
#include "services/network/api_exception.h"
#include "services/notifications/push_notification_service.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "utils/helpers/json_read.h"

using namespace testsupport;

namespace {

// Must differ from markedNow in the time of day, since describe prints only hours and minutes.
const QDateTime earlier(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
const QDateTime markedNow(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);

// The id doubles as the title. An unread notification carries no read_at key at all.
QJsonObject notification(const QString &id, bool read)
{
    QJsonObject json = withId(id, { { "title", id }, { "is_read", read } });
    if (read)
        json.insert(QStringLiteral("read_at"), earlier.toString(Qt::ISODate));
    return json;
}

// "n1 n2:read@9:00 n3:read@12:00", the read time in UTC.
QString describe(const QList<InAppNotificationModel> &list)
{
    QStringList entries;
    for (const InAppNotificationModel &each : list) {
        QString entry = each.id;
        // An unread entry is the bare id. A read one without a time ends in "-", so a lost read
        // time shows up in the comparison. Converting to UTC keeps the text independent of the
        // machine's time zone.
        if (each.isRead)
            entry += QStringLiteral(":read@")
                + (each.readAt ? each.readAt->toUTC().time().toString(QStringLiteral("H:mm"))
                               : QStringLiteral("-"));
        entries.append(entry);
    }
    return entries.join(u' ');
}

// Wires a real provider, repository and API to the fake backend, with both marking requests
// accepted by default. A test that wants a refusal replaces that answer with an error before the
// request is answered.
struct Notifications : ServiceBackend
{
    Notifications()
    {
        // The fixed clock stamps every local marking with 12:00.
        provider.setClock([] { return markedNow; });
        backend.on("POST", "notifications/read/", Reply::json(QJsonObject { { "marked_count", 1 } }));
        backend.on("POST", "notifications/read-all/", Reply::json(QJsonObject { { "marked_count", 3 } }));
    }

    // Puts a starting list in place and empties the log, so what a test sees there begins after
    // this load. The answer serves one request only, and a later load needs its own. This load
    // also counts as a request: the first POST after it is request 2.
    void loadList(const QJsonArray &list)
    {
        backend.once("GET", "notifications/", Reply::json(list));
        runSync(provider.load());
        log.clear();
    }

    // Members are built in this order and each takes earlier ones, so the provider has to follow
    // push, repository and perUser.
    PushNotificationService push;
    NotificationsApi api { client };
    NotificationsRepository repository { api };
    PerUserProviders perUser;
    NotificationsProvider provider { push, repository, perUser };
    // Last, because its callback reads the provider on every change.
    NotificationLog log { &provider, [this] {
                             return QStringLiteral("%1 (%2)")
                                 .arg(describe(provider.notifications()))
                                 .arg(provider.unreadCount());
                         } };
};

} // namespace

class NotificationsServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadCountsTheUnreadAndKeepsThemOnFailure()
    {
        Notifications f;
        f.loadList({ notification("n1", false), notification("n2", true), notification("n3", false) });
        QCOMPARE(describe(f.provider.unread()), QStringLiteral("n1 n3"));
        QCOMPARE(f.provider.unreadCount(), 2);

        f.backend.on("GET", "notifications/", Reply::error(500, QStringLiteral("down")));
        // The failed load does not reach the caller as an exception. The list and the count of 2
        // stay as they were, and both log entries, which differ in nothing shown here, prove that
        // no empty state came in between.
        QVERIFY(!failureOf(f.provider.load()));
        QCOMPARE(f.log.seen(), (QStringList { "n1 n2:read@9:00 n3 (2)", "n1 n2:read@9:00 n3 (2)" }));
        QVERIFY(!f.provider.isLoading());
    }

    // A push raises the count by one at once, and the server's number then replaces it: 0, 1, 7.
    // With no list loaded there is nothing to refresh, so the list itself is not requested.
    void pushWithAnEmptyListAsksOnlyForTheCount()
    {
        Notifications f;
        f.backend.on("GET", "notifications/unread-count/",
                     Reply::json(QJsonObject { { "unread_count", 7 } }));
        f.push.deliver(PushMessage {});
        QCOMPARE(f.provider.unreadCount(), 1);
        QVERIFY(waitUntil([&] { return f.provider.unreadCount() == 7; }));
        // The text before the blank is empty because the list is.
        QCOMPARE(f.log.seen(), (QStringList { " (1)", " (7)" }));
        QCOMPARE(f.backend.requestCount("GET", "notifications/"), 0);
    }

    void pushWithAListReloadsIt()
    {
        Notifications f;
        f.loadList({ notification("n1", true) });
        f.backend.on("GET", "notifications/unread-count/",
                     Reply::json(QJsonObject { { "unread_count", 2 } }));
        f.backend.on("GET", "notifications/",
                     Reply::json(QJsonArray { notification("n2", false), notification("n1", true) }));
        f.push.deliver(PushMessage {});
        // Two list requests are the initial load and the reload. Waiting for the count request and
        // all four log entries as well keeps the checks below from running while one of the
        // answers is still due.
        QVERIFY(waitUntil([&] {
            return f.backend.requestCount("GET", "notifications/") == 2 && !f.provider.isLoading()
                && f.backend.requestCount("GET", "notifications/unread-count/") == 1 && f.log.count() == 4;
        }));
        // The badge follows the reloaded list, whatever the server's count said.
        QCOMPARE(f.provider.unreadCount(), 1);
        QCOMPARE(describe(f.provider.notifications()), QStringLiteral("n2 n1:read@9:00"));
    }

    // After dispose a push changes neither the count nor the log.
    void disposedHolderIgnoresPushes()
    {
        Notifications f;
        f.provider.dispose();
        f.push.deliver(PushMessage {});
        QCOMPARE(f.provider.unreadCount(), 0);
        QCOMPARE(f.log.count(), 0);
    }

    void markReadIsOptimistic()
    {
        Notifications f;
        f.loadList({ notification("n1", false), notification("n2", false) });
        // Holding the answer leaves time to look at the state between the local change and the
        // server's reply.
        f.backend.hold("POST", "notifications/read/");
        // The id is given twice on purpose: the count must fall by one, from 2 to 1, and not by
        // two.
        auto marking = f.provider.markRead({ QStringLiteral("n1"), QStringLiteral("n1") });
        QCOMPARE(describe(f.provider.notifications()), QStringLiteral("n1:read@12:00 n2"));
        QCOMPARE(f.provider.unreadCount(), 1);
        QVERIFY(f.provider.isMarking(QStringLiteral("n1")));
        QVERIFY(!f.provider.isMarking(QStringLiteral("n2")));
        QVERIFY(f.backend.waitForRequests(2));
        f.backend.release("POST", "notifications/read/");
        runSync(std::move(marking));

        // The duplicate is dropped for the count only; the request carries the ids as they were
        // passed.
        QCOMPARE(f.backend.lastRequest().jsonObject().value(QStringLiteral("notification_ids")).toArray(),
                 (QJsonArray { "n1", "n1" }));
        QVERIFY(!f.provider.isMarking(QStringLiteral("n1")));
        // The texts are equal because the second change only ends the marking of n1, which the log
        // does not print.
        QCOMPARE(f.log.seen(), (QStringList { "n1:read@12:00 n2 (1)", "n1:read@12:00 n2 (1)" }));
    }

    // With an empty list the provider cannot know whether the id was unread, so it lowers the
    // stored count by one but never below 0: 2 becomes 1, and 0 stays 0.
    void markReadOfAnUnlistedIdLowersOnlyTheStoredCount_data()
    {
        QTest::addColumn<int>("pushes");
        QTest::addColumn<int>("countAfter");
        QTest::newRow("one unread") << 1 << 0;
        QTest::newRow("none unread") << 0 << 0;
        QTest::newRow("two unread") << 2 << 1;
    }

    void markReadOfAnUnlistedIdLowersOnlyTheStoredCount()
    {
        QFETCH(int, pushes);
        QFETCH(int, countAfter);
        Notifications f;
        // The count request fails, so the number raised by the pushes stands and each row can
        // choose its starting count.
        f.backend.on("GET", "notifications/unread-count/", Reply::error(503, QStringLiteral("down")));
        for (int i = 0; i < pushes; ++i)
            f.push.deliver(PushMessage {});
        QVERIFY(waitUntil(
            [&] { return f.backend.requestCount("GET", "notifications/unread-count/") == pushes; }));
        // Each push makes two log entries. Marking before both are in would let a late answer mix
        // with the change under test.
        QVERIFY(waitUntil([&] { return f.log.count() == 2 * pushes; }));
        runSync(f.provider.markRead({ QStringLiteral("elsewhere") }));
        QCOMPARE(f.provider.unreadCount(), countAfter);
        QVERIFY(f.provider.notifications().isEmpty());
    }

    // A refusal puts back what the marking changed: each notification's own earlier
    // state (one read before keeps its read time) and the count by what it was lowered.
    void refusedMarkReadRestoresEachNotification()
    {
        Notifications f;
        f.loadList({ notification("n1", false), notification("n2", true), notification("n3", false) });
        f.backend.on("POST", "notifications/read/", Reply::error(500, QStringLiteral("Try later")));
        const std::exception_ptr failure
            = failureOf(f.provider.markRead({ QStringLiteral("n1"), QStringLiteral("n2") }));
        // Has to come before the rethrow, as rethrowing a null exception_ptr is undefined
        // behaviour.
        QVERIFY(failure);
        QVERIFY_THROWS_EXCEPTION(ApiException, std::rethrow_exception(failure));
        // Marking stamps n2 with 12:00 although it was read already, but only n1 lowers the count,
        // from 2 to 1. The refusal therefore gives n2 its 9:00 back instead of making it unread,
        // and the count returns to 2.
        QCOMPARE(f.log.seen(),
                 (QStringList { "n1:read@12:00 n2:read@12:00 n3 (1)", "n1 n2:read@9:00 n3 (2)" }));
        QVERIFY(!f.provider.isMarking(QStringLiteral("n1")));
        QVERIFY(!f.provider.isMarking(QStringLiteral("n2")));
    }

    // The count stops at 0, so the amount lowered can be less than the number of ids. From 2 with
    // three ids it falls by 2; adding one back per id would end at 3, and from 0 with one id at 1.
    void refusedMarkReadRestoresTheStoredCountByWhatItLowered_data()
    {
        QTest::addColumn<int>("pushes");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("count 0, one id") << 0 << QStringList { "x" };
        QTest::newRow("count 2, three ids") << 2 << QStringList { "x", "y", "z" };
        QTest::newRow("count 3, one id") << 3 << QStringList { "x" };
    }

    void refusedMarkReadRestoresTheStoredCountByWhatItLowered()
    {
        QFETCH(int, pushes);
        QFETCH(QStringList, ids);
        Notifications f;
        f.backend.on("GET", "notifications/unread-count/", Reply::error(503, QStringLiteral("down")));
        for (int i = 0; i < pushes; ++i)
            f.push.deliver(PushMessage {});
        QVERIFY(waitUntil([&] { return f.log.count() == 2 * pushes; }));
        f.backend.on("POST", "notifications/read/", Reply::error(500, QStringLiteral("Try later")));
        QVERIFY(failureOf(f.provider.markRead(ids)));
        // The starting count equals the number of pushes, so a full restore means exactly that
        // number.
        QCOMPARE(f.provider.unreadCount(), pushes);
    }

    // The rollback must not overwrite newer data from the server. Restoring the state saved at
    // marking would make n1 unread and bring n2 back, though the load in between delivered n1 as
    // read and no n2.
    void rollbackKeepsWhatALoadBroughtMeanwhile()
    {
        Notifications f;
        f.loadList({ notification("n1", false), notification("n2", false) });
        f.backend.hold("POST", "notifications/read/");
        f.backend.on("POST", "notifications/read/", Reply::error(500, QStringLiteral("Try later")));
        auto marking = f.provider.markRead({ QStringLiteral("n1"), QStringLiteral("n2") });
        QVERIFY(f.backend.waitForRequests(2));
        // The server says n1 was read meanwhile (elsewhere); n2 is not in the new list.
        f.backend.once("GET", "notifications/", Reply::json(QJsonArray { notification("n1", true) }));
        // Runs to its end while the marking is still held, which puts the new list in place before
        // the refusal arrives.
        runSync(f.provider.load());
        f.backend.release("POST", "notifications/read/");
        QVERIFY(failureOf(std::move(marking)));
        QCOMPARE(describe(f.provider.notifications()), QStringLiteral("n1:read@9:00"));
    }

    // A list the server made before it saw a marking must not show the notification
    // unread again: while the marking is on its way it stays marked, and a refusal then
    // puts back the server's word.
    void aLoadWhileAMarkingIsOnItsWayKeepsItMarked_data()
    {
        // Decides only the answer to the held marking; the load in between is the same for both
        // rows.
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("after");
        QTest::newRow("accepted") << false << "n1:read@12:00 n2 n3 (2)";
        // The count of 3 comes from the new list, where n1, n2 and n3 are all unread. Going back
        // to the old list would give 2.
        QTest::newRow("refused") << true << "n1 n2 n3 (3)";
    }

    void aLoadWhileAMarkingIsOnItsWayKeepsItMarked()
    {
        QFETCH(bool, refused);
        QFETCH(QString, after);
        Notifications f;
        f.loadList({ notification("n1", false), notification("n2", false) });
        if (refused)
            f.backend.on("POST", "notifications/read/", Reply::error(500, QStringLiteral("Try later")));
        f.backend.hold("POST", "notifications/read/");
        auto marking = f.provider.markRead({ QStringLiteral("n1") });
        QVERIFY(f.backend.waitForRequests(2));
        f.backend.once("GET", "notifications/",
                       Reply::json(QJsonArray { notification("n1", false), notification("n2", false),
                                                notification("n3", false) }));
        runSync(f.provider.load());
        // The server's list says n1 is unread, yet it keeps its local 12:00 mark, and only n2 and
        // n3 count.
        QCOMPARE(describe(f.provider.notifications()), QStringLiteral("n1:read@12:00 n2 n3"));
        QCOMPARE(f.provider.unreadCount(), 2);

        f.backend.release("POST", "notifications/read/");
        QCOMPARE(bool(failureOf(std::move(marking))), refused);
        QCOMPARE(f.log.seen().constLast(), after);
    }

    // A list asked before the marking reached the server and answered after it is asked
    // again; so is one asked before a mark-all.
    void aLoadAskedBeforeAMarkingAsksAgain_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("mark read") << false;
        QTest::newRow("mark all read") << true;
    }

    void aLoadAskedBeforeAMarkingAsksAgain()
    {
        QFETCH(bool, all);
        Notifications f;
        f.loadList({ notification("n1", false), notification("n2", true) });
        f.backend.hold("GET", "notifications/");
        // This answer is out of date by the time it arrives: it still has n1 unread after the
        // marking has been accepted.
        f.backend.once("GET", "notifications/",
                       Reply::json(QJsonArray { notification("n1", false), notification("n2", true) }));
        auto loading = f.provider.load();
        // The load must have reached the backend before the marking starts, otherwise it would not
        // be the earlier of the two.
        QVERIFY(f.backend.waitForRequests("GET", "notifications/", 2));
        runSync(all ? f.provider.markAllRead() : f.provider.markRead({ QStringLiteral("n1") }));

        f.backend.on("GET", "notifications/",
                     Reply::json(QJsonArray { notification("n1", true), notification("n2", true) }));
        // Holding ends for good here, because the provider sends another list request after this
        // answer and that one has to get through as well.
        f.backend.stopHolding("GET", "notifications/");
        runSync(std::move(loading));
        // The initial load, the outdated one and its repeat. The future of the second load
        // finishes only after the repeat, so no further waiting is needed.
        QCOMPARE(f.backend.requestCount("GET", "notifications/"), 3);
        // The 9:00 on n1 proves that the repeated answer is shown; the local marking would have
        // left 12:00.
        QCOMPARE(describe(f.provider.notifications()), QStringLiteral("n1:read@9:00 n2:read@9:00"));
        QCOMPARE(f.provider.unreadCount(), 0);
    }

    // What a load brings while a mark-all is on its way shows read; a refusal makes it
    // unread again.
    void aLoadWhileMarkingAllKeepsEveryNotificationMarked()
    {
        Notifications f;
        f.loadList({ notification("n1", false) });
        f.backend.on("POST", "notifications/read-all/", Reply::error(500, QStringLiteral("Try later")));
        f.backend.hold("POST", "notifications/read-all/");
        auto marking = f.provider.markAllRead();
        QVERIFY(f.backend.waitForRequests(2));
        // Adds n3, which the list did not have when the mark-all began, so the mark has to cover
        // newcomers too.
        f.backend.once("GET", "notifications/",
                       Reply::json(QJsonArray { notification("n3", false), notification("n1", false),
                                                notification("n2", true) }));
        runSync(f.provider.load());
        QCOMPARE(describe(f.provider.notifications()),
                 QStringLiteral("n3:read@12:00 n1:read@12:00 n2:read@9:00"));
        QCOMPARE(f.provider.unreadCount(), 0);

        f.backend.release("POST", "notifications/read-all/");
        QVERIFY(failureOf(std::move(marking)));
        QCOMPARE(describe(f.provider.notifications()), QStringLiteral("n3 n1 n2:read@9:00"));
        // The count was 1 when the mark-all began. The refusal gives 2 because n3 and n1 are
        // unread in the list loaded since.
        QCOMPARE(f.provider.unreadCount(), 2);
    }

    void markAllRead()
    {
        Notifications f;
        f.loadList({ notification("n1", false), notification("n2", true) });
        runSync(f.provider.markAllRead());
        // Unlike markRead with an id that is read already, mark-all leaves the earlier read time
        // of n2 alone.
        QCOMPARE(describe(f.provider.notifications()), QStringLiteral("n1:read@12:00 n2:read@9:00"));
        QCOMPARE(f.provider.unreadCount(), 0);
        QCOMPARE(f.backend.requestCount("POST", "notifications/read-all/"), 1);
        QCOMPARE(f.log.count(), 2);

        // Nothing unread: no request, no notification.
        f.log.clear();
        runSync(f.provider.markAllRead());
        QCOMPARE(f.backend.requestCount("POST", "notifications/read-all/"), 1);
        QCOMPARE(f.log.count(), 0);
    }

    // The refusal restores each entry as it was: n1 and n3 become unread, n2 stays read at 9:00,
    // and the count goes from 0 back to 2.
    void refusedMarkAllReadBringsBackTheExactList()
    {
        Notifications f;
        f.loadList({ notification("n1", false), notification("n2", true), notification("n3", false) });
        f.backend.on("POST", "notifications/read-all/", Reply::error(500, QStringLiteral("Try later")));
        // Keeps the request open so that isMarkingAll can be seen as true before the refusal ends
        // it.
        f.backend.hold("POST", "notifications/read-all/");
        auto marking = f.provider.markAllRead();
        QVERIFY(f.provider.isMarkingAll());
        QCOMPARE(f.provider.unreadCount(), 0);
        QVERIFY(f.backend.waitForRequests(2));
        f.backend.release("POST", "notifications/read-all/");
        QVERIFY(failureOf(std::move(marking)));
        QVERIFY(!f.provider.isMarkingAll());
        QCOMPARE(f.log.seen(),
                 (QStringList { "n1:read@12:00 n2:read@9:00 n3:read@12:00 (0)", "n1 n2:read@9:00 n3 (2)" }));
    }

    // The list is empty but the count is 4, so the request still goes out: an unread count above 0
    // is enough, with or without loaded notifications.
    void markAllReadWithOnlyAPushedCount()
    {
        Notifications f;
        f.backend.on("GET", "notifications/unread-count/",
                     Reply::json(QJsonObject { { "unread_count", 4 } }));
        f.push.deliver(PushMessage {});
        QVERIFY(waitUntil([&] { return f.provider.unreadCount() == 4; }));
        runSync(f.provider.markAllRead());
        QCOMPARE(f.backend.requestCount("POST", "notifications/read-all/"), 1);
        QCOMPARE(f.provider.unreadCount(), 0);
    }

    // How the API reads the count: a fraction is cut off, not rounded, so 5.9 gives 5. A missing
    // or null value counts as 0, a surrounding "data" object is looked into, and a number written
    // as text is an error.
    void counts_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count"); // -1: the read fails
        QTest::newRow("number") << QByteArray(R"({"unread_count":5})") << 5;
        QTest::newRow("fraction") << QByteArray(R"({"unread_count":5.9})") << 5;
        QTest::newRow("absent") << QByteArray(R"({})") << 0;
        QTest::newRow("null") << QByteArray(R"({"unread_count":null})") << 0;
        QTest::newRow("in an envelope") << QByteArray(R"({"data":{"unread_count":3}})") << 3;
        QTest::newRow("text") << QByteArray(R"({"unread_count":"5"})") << -1;
    }

    void counts()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        Notifications f;
        f.backend.on("GET", "notifications/unread-count/", Reply::jsonText(answer));
        // runSync passes the failure on as an exception. A row expecting -1 must end in the catch,
        // and a row expecting a number fails there, since its count is not -1.
        try {
            QCOMPARE(runSync(f.api.unreadCount()), count);
        } catch (const JsonReadError &) {
            QCOMPARE(count, -1);
        }
    }
};

KESTOVA_TEST(NotificationsServiceTest)
#include "notifications_service_test.moc"
