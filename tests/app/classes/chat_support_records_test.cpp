/*
 * Checks how chat rooms, support tickets, in-app notifications and reviews are read from JSON.
 * Most tests pass one object to a fromJson reader and compare the fields, including nested
 * messages. The records differ in what they do with a missing or unreadable time: chat uses the
 * start of the epoch, tickets and notifications use the moment of reading, and optional times stay
 * empty. Lists, list entries and payloads of the wrong kind must throw JsonReadError, while a bad
 * single value falls back to a default. The tests keep no state between them.
 */
#include "classes/models/chat/chat_room_model.h"
#include "classes/models/notification/in_app_notification_model.h"
#include "classes/models/review/review_model.h"
#include "classes/models/support/support_ticket_model.h"
#include "fixtures/json_fixture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>
#include <functional>
#include <optional>

namespace {

using ChatReader = std::function<void(const QJsonObject &)>;

// The time a chat record gets when none can be read. QDateTime compares points in time, so this
// local value also equals the same moment given in UTC.
const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);

} // namespace

// Slots ending in _data supply the rows for the slot of the same name. A new column has to be
// added in both, with the same name and type, as QFETCH looks it up by name when the test runs.
class ChatSupportRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyObjectsGiveDefaults()
    {
        // The readers take the current time themselves, so no exact value can be expected. Taking
        // the time before and after the reads gives a range the result must fall in, and the reads
        // have to stay between the two lines.
        const QDateTime before = QDateTime::currentDateTime();
        const ChatRoomModel room = ChatRoomModel::fromJson({});
        const SupportTicketModel ticket = SupportTicketModel::fromJson({});
        const InAppNotificationModel notification = InAppNotificationModel::fromJson({});
        const QDateTime after = QDateTime::currentDateTime();

        QVERIFY(room.id.isEmpty() && room.status.isEmpty() && room.productCoverImage.isEmpty());
        // The time of the last message is optional and stays empty, so a room without messages is
        // not shown with an invented time. The creation time is not optional and becomes the
        // epoch.
        QVERIFY(!room.lastMessageAt);
        QCOMPARE(room.unreadCount, 0);
        QCOMPARE(room.createdAt, epoch);
        QVERIFY(room.messages.isEmpty());

        QVERIFY(ticket.subject.isEmpty() && ticket.status.isEmpty() && ticket.priority.isEmpty());
        QVERIFY(!ticket.relatedOrderId);
        QVERIFY(ticket.createdAt >= before && ticket.createdAt <= after);
        QCOMPARE(ticket.messageCount, 0);
        QVERIFY(ticket.messages.isEmpty());

        QVERIFY(notification.notificationType.isEmpty() && notification.payload.isEmpty());
        QVERIFY(!notification.isRead);
        QVERIFY(notification.createdAt >= before && notification.createdAt <= after);
        QVERIFY(!notification.readAt);

        const ReviewModel review = ReviewModel::fromJson({});
        QVERIFY(review.id.isEmpty() && review.customerName.isEmpty() && review.comment.isEmpty());
        QCOMPARE(review.rating, 0);
    }

    // The title is the first text that is not empty: conversation title, merchant name, customer
    // name, then the id. A room therefore has something to show as long as it has an id.
    void roomDisplayTitle_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("conversation title")
            << QByteArray(R"({"id": "r1", "conversation_title": "About shoes", "merchant_name": "Store"})")
            << "About shoes";
        QTest::newRow("empty title gives merchant") << QByteArray(
            R"({"id": "r1", "conversation_title": "", "merchant_name": "Store", "customer_name": "Ali"})")
                                                    << "Store";
        QTest::newRow("customer last") << QByteArray(R"({"id": "r1", "customer_name": "Ali"})") << "Ali";
        // The check is for an empty text, without trimming. A single space counts as a title and
        // wins over the merchant name "Store".
        QTest::newRow("blank is not empty")
            << QByteArray(R"({"id": "r1", "conversation_title": " ", "merchant_name": "Store"})") << " ";
        // Null reads as an empty name and is passed over. The last resort is the id, whose number
        // 77 has been turned into text.
        QTest::newRow("all empty gives id") << QByteArray(R"({"id": 77, "merchant_name": null})") << "77";
    }
    void roomDisplayTitle()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(ChatRoomModel::fromJson(parse(json)).displayTitle(), expected);
    }

    void roomFieldsAndMessages()
    {
        // The second message is broken in several ways: a number as text, a text as flag and an
        // unreadable date. None of these may refuse the room, since single values fall back on
        // their own.
        const ChatRoomModel room = ChatRoomModel::fromJson(parse(R"({
            "id": "r1", "status": "archived", "unread_count": "4", "product_title": "Kettle",
            "product_cover_image": "/media/p/1.jpg", "last_message_preview": "hi",
            "last_message_at": "2024-06-01T08:15:00.123456Z", "created_at": "2024-05-30T10:00:00+03:00",
            "messages": [
                {"sender_id": 5, "sender_name": "Ali", "text": "hi", "seen_by_recipient": true,
                 "created_at": "2024-06-01T08:15:00Z"},
                {"sender_id": "6", "text": 12, "seen_by_recipient": "true", "created_at": "not a date"}]})"));
        QCOMPARE(room.status, QStringLiteral("archived"));
        QCOMPARE(room.unreadCount, 4);
        // QDateTime holds milliseconds, so the six digits .123456 come out as 123 ms.
        QCOMPARE(*room.lastMessageAt, QDateTime(QDate(2024, 6, 1), QTime(8, 15, 0, 123), Qt::UTC));
        // The offset is taken into account: 10:00 at +03:00 is 07:00 UTC.
        QCOMPARE(room.createdAt, QDateTime(QDate(2024, 5, 30), QTime(7, 0), Qt::UTC));
        QCOMPARE(room.messages.size(), 2);
        QCOMPARE(room.messages[0].senderId, QStringLiteral("5"));
        QVERIFY(room.messages[0].seenByRecipient);
        QCOMPARE(room.messages[1].text, QStringLiteral("12"));
        QVERIFY(!room.messages[1].seenByRecipient);
        // A chat message without a readable time sorts at the start of the epoch.
        QCOMPARE(room.messages[1].createdAt, epoch);
    }

    // Cover images are resolved on the backend's origin; ticket attachments stay as sent.
    void mediaAddresses_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("resolvedToOrigin");
        QTest::newRow("path") << "/media/p/1.jpg" << true;
        // A path without a leading slash must also end up below the origin, with the separating
        // slash added.
        QTest::newRow("bare path") << "uploads/x.png" << true;
        QTest::newRow("absolute") << "https://cdn.example.com/x.png" << false;
        // An empty address stays empty. Turned into the bare origin, it would look like a picture
        // that exists.
        QTest::newRow("empty") << "" << false;
    }
    void mediaAddresses()
    {
        QFETCH(QString, sent);
        QFETCH(bool, resolvedToOrigin);
        QJsonObject room { { QStringLiteral("product_cover_image"), sent } };
        const QString cover = ChatRoomModel::fromJson(room).productCoverImage;
        if (resolvedToOrigin) {
            // Comparing with resolveMedia alone would still pass if that helper handed back its
            // input unchanged. These two checks make sure that the address really became absolute
            // and still ends with the path that was sent.
            QVERIFY2(!QUrl(cover).isRelative(), qPrintable(cover));
            QVERIFY(cover.endsWith(sent));
            QCOMPARE(cover, JsonRead::resolveMedia(sent));
        } else {
            QCOMPARE(cover, sent);
        }
        QJsonObject message { { QStringLiteral("attachment"), sent } };
        QCOMPARE(SupportTicketMessageModel::fromJson(message).attachment, sent);
    }

    // Missing and null both mean that the ticket has no related order. An empty text is different:
    // it counts as a value that was sent, so the optional is filled with an empty string.
    void ticketRelatedOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("absent") << QByteArray("{}") << std::optional<QString>();
        QTest::newRow("null") << QByteArray(R"({"related_order_id": null})") << std::optional<QString>();
        QTest::newRow("number") << QByteArray(R"({"related_order_id": 15})")
                                << std::optional<QString>(QStringLiteral("15"));
        QTest::newRow("empty text") << QByteArray(R"({"related_order_id": ""})")
                                    << std::optional<QString>(QStringLiteral(""));
    }
    void ticketRelatedOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(SupportTicketModel::fromJson(parse(json)).relatedOrderId, expected);
    }

    void ticketFieldsAndMessages()
    {
        const QDateTime before = QDateTime::currentDateTime();
        // The first message has no time and sends 1 as its flag, while the second has a time with
        // a space in place of the T. The count 2.0 is a whole number written as a real and must
        // give 2.
        const SupportTicketModel ticket = SupportTicketModel::fromJson(parse(R"({
            "id": 9, "subject": "Late", "status": "in_progress", "priority": "high", "message_count": 2.0,
            "created_at": "2024-02-10T09:00:00",
            "messages": [{"sender_name": "Support", "message": "On it", "is_mine": 1},
                         {"sender_name": "Me", "message": "ok", "is_mine": true,
                          "created_at": "2024-02-10 09:05:00Z"}]})"));
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(ticket.id, QStringLiteral("9"));
        QCOMPARE(ticket.messageCount, 2);
        // Without a zone the time is local (Baghdad in tests).
        QCOMPARE(ticket.createdAt, QDateTime(QDate(2024, 2, 10), QTime(9, 0), Qt::LocalTime));
        QCOMPARE(ticket.messages.size(), 2);
        QVERIFY(!ticket.messages[0].isMine);
        // Unlike a chat message, a ticket message without a time takes the moment of reading, so
        // it is checked against the range around the read.
        QVERIFY(ticket.messages[0].createdAt >= before && ticket.messages[0].createdAt <= after);
        QVERIFY(ticket.messages[1].isMine);
        QCOMPARE(ticket.messages[1].createdAt, QDateTime(QDate(2024, 2, 10), QTime(9, 5), Qt::UTC));
    }

    // Only a JSON true marks a notification as read. Other values leave it unread, so a malformed
    // flag cannot hide a notification from the user.
    void notificationIsRead_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("text true") << QByteArray(R"("true")") << false;
        QTest::newRow("one") << QByteArray("1") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void notificationIsRead()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        QCOMPARE(InAppNotificationModel::fromJson(parse(R"({"is_read": )" + value + "}")).isRead, expected);
    }

    void notificationFields()
    {
        const InAppNotificationModel notification = InAppNotificationModel::fromJson(parse(R"({
            "id": "n1", "notification_type": "something_new", "title": "T", "body": "B",
            "payload": {"order_id": 31, "status": "delivered", "extra": [1, 2]},
            "is_read": true, "created_at": "2024-07-01T12:00:00Z", "read_at": "2024-07-01T13:00:00Z"})"));
        // Kinds the client does not know are kept as they come.
        QCOMPARE(notification.notificationType, QStringLiteral("something_new"));
        // The payload is handed on as the JSON object that came, with its values unconverted. The
        // order id is still the number 31 here, while ids that are record fields become text.
        QCOMPARE(notification.payload.value(QStringLiteral("order_id")).toInt(), 31);
        QCOMPARE(notification.payload.value(QStringLiteral("extra")).toArray().size(), 2);
        QCOMPARE(notification.createdAt, QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC));
        QCOMPARE(*notification.readAt, QDateTime(QDate(2024, 7, 1), QTime(13, 0), Qt::UTC));
    }

    void reviewReadsTextsAndNumbersInTheOtherForm()
    {
        const ReviewModel review = ReviewModel::fromJson(
            parse(R"({"id": 42, "customer_name": "Sara", "rating": "4", "comment": true})"));
        QCOMPARE(review.id, QStringLiteral("42"));
        QCOMPARE(review.rating, 4);
        QCOMPARE(review.comment, QStringLiteral("true"));
        // A fraction is cut off and not rounded, so 4.9 gives 4. A text that is no number gives 0,
        // which is also the value for a missing rating, so the two cannot be told apart later.
        QCOMPARE(ReviewModel::fromJson(parse(R"({"rating": 4.9})")).rating, 4);
        QCOMPARE(ReviewModel::fromJson(parse(R"({"rating": "five"})")).rating, 0);
    }

    void wrongKindsFailTheWholeRead_data()
    {
        QTest::addColumn<ChatReader>("read");
        QTest::addColumn<QByteArray>("json");
        // The readers return different types, so each is wrapped in a function that drops the
        // result. That lets one table and one test body serve the three records.
        const ChatReader room = [](const QJsonObject &json) { ChatRoomModel::fromJson(json); };
        const ChatReader ticket = [](const QJsonObject &json) { SupportTicketModel::fromJson(json); };
        const ChatReader notification
            = [](const QJsonObject &json) { InAppNotificationModel::fromJson(json); };
        QTest::newRow("room messages as object") << room << QByteArray(R"({"messages": {}})");
        // The empty object before the text is a valid message. The read must still fail as a
        // whole, so no room is returned with part of its messages missing.
        QTest::newRow("room message as text") << room << QByteArray(R"({"messages": [{}, "hi"]})");
        QTest::newRow("ticket messages as text") << ticket << QByteArray(R"({"messages": "none"})");
        QTest::newRow("ticket message as list") << ticket << QByteArray(R"({"messages": [[]]})");
        QTest::newRow("payload as list") << notification << QByteArray(R"({"payload": []})");
        // The text holds valid JSON, but it is still a text. The reader must not parse it a second
        // time to get an object.
        QTest::newRow("payload as text") << notification << QByteArray(R"({"payload": "{}"})");
    }
    void wrongKindsFailTheWholeRead()
    {
        QFETCH(ChatReader, read);
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, read(parse(json)));
    }
};

KESTOVA_TEST(ChatSupportRecordsTest)
#include "chat_support_records_test.moc"
