/*
 * Runs the chat provider, repository and api together against a fake backend and checks both the
 * HTTP requests they make and the state they leave. Each test builds its own Chat, scripts the
 * backend's answers before the call that needs them, and runs the coroutine to its end with
 * runSync. It then compares recorded requests, the room list, the active room and the notification
 * log. Message trimming and the marked count are tested on the api directly, since these are
 * settled below the provider.
 */
#include "apis/chat_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/base/per_user_providers.h"
#include "providers/chat_provider.h"
#include "repositories/chat_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

using namespace testsupport;

namespace {

// The members are built in this order, each from the ones above it, with `client` coming from
// ServiceBackend. `log` stays last: it watches the provider, so it has to be built after it and
// destroyed before it.
struct Chat : ServiceBackend
{
    ChatApi api { client };
    ChatRepository repository { api };
    PerUserProviders perUser;
    ChatProvider provider { repository, perUser };
    // Each notification is logged as the flags raised at that moment, joined by spaces, with the
    // error text last. An empty string therefore means that nothing was loading and no error was
    // held, which is how a successful load ends.
    NotificationLog log { &provider, [this] {
                             QStringList flags;
                             if (provider.isLoadingRooms())
                                 flags << QStringLiteral("rooms");
                             if (provider.isLoadingRoom())
                                 flags << QStringLiteral("room");
                             if (provider.isSending())
                                 flags << QStringLiteral("sending");
                             if (provider.isOpeningRoom())
                                 flags << QStringLiteral("opening");
                             if (provider.errorMessage())
                                 flags << QStringLiteral("error: ") + *provider.errorMessage();
                             return flags.join(u' ');
                         } };
};

// The defaults give a room with nothing unread and no preview, so a test spells out only the
// values it compares.
QJsonObject room(const QString &id, int unread = 0, const QString &lastMessage = {})
{
    return withId(id, { { "unread_count", unread }, { "last_message_preview", lastMessage } });
}

// "method path" of every request, in arrival order.
QStringList requestLines(const FakeBackend &backend)
{
    QStringList lines;
    // Each path is taken to begin with /api/v1/, whose eight characters are cut off.
    // Percent-encoding stays as sent, so an id with a slash is seen as r%2F1.
    for (const RecordedRequest &request : backend.requests(QStringLiteral("*"), QStringLiteral("/**")))
        lines.append(request.method + u' ' + request.path.mid(QStringLiteral("/api/v1/").size()));
    return lines;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once for each row. Columns are fetched by name and exact type, so both slots have to change
// together.
class ChatServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadRoomMarkingItRead_data()
    {
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QStringList>("requests");
        // Three requests are expected in this order: the read, the mark, and a second read that
        // fetches the count as it stands after the mark.
        QTest::newRow("customer") << false
                                  << QStringList { "GET chat/rooms/r%2F1/", "POST chat/rooms/r%2F1/read/",
                                                   "GET chat/rooms/r%2F1/" };
        // Administrators read under their own path but mark read under the customer's.
        QTest::newRow("administrator")
            << true
            << QStringList { "GET admin/chat/rooms/r%2F1/", "POST chat/rooms/r%2F1/read/",
                             "GET admin/chat/rooms/r%2F1/" };
    }

    void loadRoomMarkingItRead()
    {
        QFETCH(bool, isAdmin);
        QFETCH(QStringList, requests);
        Chat f;
        // The slash in the id shows that it is encoded as one path segment; sent raw, it would
        // split the path into two.
        const QString id = QStringLiteral("r/1");
        // The first read answers 3 unread and the later one 0, so a load that skipped the second
        // read would still show 3 below. The leading ** lets the same two rules answer the
        // customer's and the administrator's path.
        f.backend.once("GET", "**/rooms/r%2F1/", Reply::json(room(id, 3)));
        f.backend.on("GET", "**/rooms/r%2F1/", Reply::json(room(id, 0)));
        f.backend.on("POST", "chat/rooms/r%2F1/read/", Reply::json(QJsonObject { { "marked_count", 3 } }));
        const std::optional<ChatRoomModel> loaded = runSync(f.provider.loadRoom(id, isAdmin, true));
        QCOMPARE(requestLines(f.backend), requests);
        QCOMPARE(loaded->unreadCount, 0);
        QCOMPARE(f.provider.activeRoom()->unreadCount, 0);
        QCOMPARE(idsOf(f.provider.rooms()), id);
        // Listeners see the three requests as one load: the flag goes up once and down once, with
        // no notification for the steps in between.
        QCOMPARE(f.log.seen(), (QStringList { "room", "" }));
    }

    void roomListPaths()
    {
        Chat f;
        f.backend.on("GET", "chat/rooms/", Reply::json(QJsonArray { room("r1", 2), room("r2", 1) }));
        // The customer's list comes as a bare array and this one inside a "data" object, so both
        // shapes have to be readable.
        f.backend.on("GET", "admin/chat/rooms/",
                     Reply::json(QJsonObject { { "data", QJsonArray { room("r9") } } }));
        runSync(f.provider.loadRooms(false));
        QCOMPARE(idsOf(f.provider.rooms()), QStringLiteral("r1 r2"));
        // The count is the sum over the listed rooms, 2 + 1 = 3, not the number of rooms with
        // unread messages.
        QCOMPARE(f.provider.unreadMessagesCount(), 3);
        QVERIFY(f.provider.hasUnreadChats());
        runSync(f.provider.loadRooms(true));
        QCOMPARE(idsOf(f.provider.rooms()), QStringLiteral("r9"));
        // The second load replaces the list instead of merging into it: r9 has 0 unread, and the 3
        // from before are gone with r1 and r2.
        QVERIFY(!f.provider.hasUnreadChats());
    }

    void emptyListKeepsTheActiveRoom()
    {
        Chat f;
        f.backend.on("GET", "chat/rooms/r1/", Reply::json(room("r1", 4)));
        // Loading a single room also puts it in the list, so r1 is in both places before the empty
        // list arrives.
        runSync(f.provider.loadRoom(QStringLiteral("r1"), false));
        f.backend.on("GET", "chat/rooms/", Reply::json(QJsonArray {}));
        runSync(f.provider.loadRooms(false));
        QVERIFY(f.provider.rooms().isEmpty());
        // The total counts the list alone: it is 0 here although the active room still has 4
        // unread.
        QCOMPARE(f.provider.unreadMessagesCount(), 0);
        QCOMPARE(f.provider.activeRoom()->id, QStringLiteral("r1"));
        // Only the active room has it now.
        QCOMPARE(f.provider.roomById(QStringLiteral("r1"))->unreadCount, 4);
        QVERIFY(!f.provider.roomById(QStringLiteral("r2")));
    }

    // When a new list contains the active room, the active room takes the list's entry, so the
    // preview goes from "old" to "new" without another read of r2.
    void listedActiveRoomIsTakenFromTheList()
    {
        Chat f;
        f.backend.on("GET", "chat/rooms/r2/", Reply::json(room("r2", 0, "old")));
        runSync(f.provider.loadRoom(QStringLiteral("r2"), false));
        f.backend.on("GET", "chat/rooms/", Reply::json(QJsonArray { room("r1"), room("r2", 1, "new") }));
        runSync(f.provider.loadRooms(false));
        QCOMPARE(f.provider.activeRoom()->lastMessagePreview, QStringLiteral("new"));
    }

    void openRoomBodies_data()
    {
        QTest::addColumn<QString>("productId"); // "-": none
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("no product") << "-" << QStringList { "merchant_id" };
        // An empty id is passed on as a present but empty optional, and must give the same body as
        // no id at all.
        QTest::newRow("empty product") << "" << QStringList { "merchant_id" };
        QTest::newRow("product") << "p1" << QStringList { "merchant_id", "product_id" };
    }

    void openRoomBodies()
    {
        QFETCH(QString, productId);
        QFETCH(QStringList, keys);
        Chat f;
        // One room is listed beforehand, so that the check at the end can tell putting r2 in front
        // from adding it at the end.
        f.backend.on("GET", "chat/rooms/", Reply::json(QJsonArray { room("r1") }));
        runSync(f.provider.loadRooms(false));
        f.backend.on("POST", "chat/rooms/", Reply::json(room("r2")));
        const ChatRoomModel opened = runSync(f.provider.openRoom(
            QStringLiteral("m1"), productId == u"-" ? std::nullopt : std::optional<QString>(productId)));
        const QJsonObject body = f.backend.lastRequest().jsonObject();
        // QJsonObject returns its keys sorted, so the expected lists are in alphabetical order.
        // Comparing the whole list also proves that no further key, such as initial_message, was
        // sent.
        QCOMPARE(body.keys(), keys);
        QCOMPARE(body.value(QStringLiteral("merchant_id")).toString(), QStringLiteral("m1"));
        QCOMPARE(opened.id, QStringLiteral("r2"));
        QCOMPARE(f.provider.activeRoom()->id, QStringLiteral("r2"));
        QCOMPARE(idsOf(f.provider.rooms()), QStringLiteral("r2 r1"));
    }

    void initialMessageIsTrimmed()
    {
        Chat f;
        f.backend.on("POST", "chat/rooms/", Reply::json(room("r2")));
        runSync(f.api.openRoom(QStringLiteral("m1"), std::nullopt, QStringLiteral("  Is it in stock? ")));
        QCOMPARE(f.backend.lastRequest().jsonObject().value(QStringLiteral("initial_message")).toString(),
                 QStringLiteral("Is it in stock?"));
        // Three spaces trim to nothing, and then the key is left out of the body, not sent as an
        // empty string.
        runSync(f.api.openRoom(QStringLiteral("m1"), std::nullopt, QStringLiteral("   ")));
        QVERIFY(!f.backend.lastRequest().jsonObject().contains(QStringLiteral("initial_message")));
    }

    void sentRoomGoesFirstUntilTheNextList()
    {
        Chat f;
        f.backend.once("GET", "chat/rooms/", Reply::json(QJsonArray { room("r1"), room("r2"), room("r3") }));
        runSync(f.provider.loadRooms(false));
        f.backend.on("POST", "chat/rooms/r2/messages/", Reply::json(QJsonObject { { "text", "Hi" } }));
        // The `true` passed to sendMessage affects only this read after the send: the message
        // itself is posted under the customer's path for an administrator too.
        f.backend.on("GET", "admin/chat/rooms/r2/", Reply::json(room("r2", 0, "Hi")));
        const ChatMessageModel sent
            = runSync(f.provider.sendMessage(QStringLiteral("r2"), QStringLiteral("Hi"), true));
        QCOMPARE(sent.text, QStringLiteral("Hi"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/api/v1/admin/chat/rooms/r2/"));
        QCOMPARE(f.backend.requests("POST", "chat/rooms/r2/messages/").first().jsonObject(),
                 (QJsonObject { { "text", "Hi" } }));
        // Only the room written to moves; r1 and r3 keep their order behind it.
        QCOMPARE(idsOf(f.provider.rooms()), QStringLiteral("r2 r1 r3"));
        QCOMPARE(f.provider.activeRoom()->lastMessagePreview, QStringLiteral("Hi"));

        // The server's order has not changed, so the next list puts r2 back in second place: the
        // move to the front is local and lasts until then.
        f.backend.once("GET", "chat/rooms/", Reply::json(QJsonArray { room("r1"), room("r2"), room("r3") }));
        runSync(f.provider.loadRooms(false));
        QCOMPARE(idsOf(f.provider.rooms()), QStringLiteral("r1 r2 r3"));
    }

    // The message is stored; the room just could not be read again.
    void failedReloadAfterASentMessageIsRecordedOnly()
    {
        Chat f;
        f.backend.on("POST", "chat/rooms/r1/messages/", Reply::json(QJsonObject { { "text", "Hi" } }));
        f.backend.on("GET", "chat/rooms/r1/", Reply::error(503, QStringLiteral("Busy, try again")));
        const ChatMessageModel sent
            = runSync(f.provider.sendMessage(QStringLiteral("r1"), QStringLiteral("Hi"), false));
        QCOMPARE(sent.text, QStringLiteral("Hi"));
        // The send still returns its message. The failed read shows only as an error, in the same
        // notification that drops the "sending" flag.
        QCOMPARE(f.log.seen(), (QStringList { "sending", "error: Busy, try again" }));
    }

    void failedSendIsRecordedAndRaised()
    {
        Chat f;
        f.backend.on("POST", "chat/rooms/r1/messages/", Reply::error(400, QStringLiteral("Room closed")));
        // The exception is caught and kept here, so that its type can be checked first and the
        // provider's state after it.
        const std::exception_ptr failure
            = failureOf(f.provider.sendMessage(QStringLiteral("r1"), QStringLiteral("Hi"), false));
        QVERIFY_THROWS_EXCEPTION(ApiException, std::rethrow_exception(failure));
        QCOMPARE(f.log.seen(), (QStringList { "sending", "error: Room closed" }));
        // A refused message ends the work at once, with no read of the room after it.
        QCOMPARE(f.backend.requestCount("GET", "chat/rooms/r1/"), 0);
    }

    void failedRoomLoad_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<bool>("activeKept");
        QTest::newRow("the active room") << "r1" << true;
        // After a failure the active room stays only if it is the one asked for; asking for r2
        // means leaving r1, so r1 is not left standing in its place.
        QTest::newRow("another room") << "r2" << false;
    }

    void failedRoomLoad()
    {
        QFETCH(QString, requested);
        QFETCH(bool, activeKept);
        Chat f;
        f.backend.once("GET", "chat/rooms/r1/", Reply::json(room("r1")));
        runSync(f.provider.loadRoom(QStringLiteral("r1"), false));
        // Drops the notifications of the successful load, so that the log below holds the failed
        // one alone.
        f.log.clear();
        f.backend.on("GET", "chat/rooms/*/", Reply::error(500, QStringLiteral("down")));
        // A failed load raises nothing: the caller gets an empty optional and the reason is in
        // errorMessage().
        QVERIFY(!runSync(f.provider.loadRoom(requested, false)));
        QCOMPARE(f.provider.activeRoom().has_value(), activeKept);
        QCOMPARE(f.log.seen(), (QStringList { "room", "error: down" }));
    }

    void failedMarkReadKeepsTheFirstRead()
    {
        Chat f;
        f.backend.on("GET", "chat/rooms/r1/", Reply::json(room("r1", 2)));
        f.backend.on("POST", "chat/rooms/r1/read/", Reply::error(500, QStringLiteral("down")));
        // The result is empty because marking failed, yet the room from the first read, with its 2
        // unread, stays active and listed.
        QVERIFY(!runSync(f.provider.loadRoom(QStringLiteral("r1"), false, true)));
        QCOMPARE(f.provider.activeRoom()->unreadCount, 2);
        QCOMPARE(idsOf(f.provider.rooms()), QStringLiteral("r1"));
        QCOMPARE(f.provider.errorMessage().value_or(QString()), QStringLiteral("down"));
    }

    void markedCounts_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count"); // -1: the read fails
        QTest::newRow("number") << QByteArray(R"({"marked_count":4})") << 4;
        QTest::newRow("absent") << QByteArray(R"({"success":true})") << 0;
        QTest::newRow("null") << QByteArray(R"({"marked_count":null})") << 0;
        // A missing or null count is read as 0, but a number sent as text is an error and is not
        // converted.
        QTest::newRow("text") << QByteArray(R"({"marked_count":"4"})") << -1;
    }

    void markedCounts()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        Chat f;
        f.backend.on("POST", "chat/rooms/r1/read/", Reply::jsonText(answer));
        // Both ways out are checked: a value returned in the "text" row fails against -1, and an
        // exception in another row fails against that row's count.
        try {
            QCOMPARE(runSync(f.api.markRead(QStringLiteral("r1"))), count);
        } catch (const JsonReadError &) {
            QCOMPARE(count, -1);
        }
    }

    void emptyRoomIdIsRefusedBeforeSending()
    {
        Chat f;
        QVERIFY(!runSync(f.provider.loadRoom(QString(), false)));
        // The id is checked before any request is made, and the refusal is reported like a failed
        // load: an empty result and an error message.
        QCOMPARE(f.backend.requestCount(), 0);
        QVERIFY(f.provider.errorMessage());
    }
};

KESTOVA_TEST(ChatServiceTest)
#include "chat_service_test.moc"
