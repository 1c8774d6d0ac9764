/*
 * Tests the chat inbox for each role: loading, failure, the empty view, the content of the rows
 * and the signed-out case. The Inbox fixture starts the application, clears the requests made so
 * far and then pushes the screen, which loads its rooms by itself. Answers are therefore scripted
 * between start() and open(). Rows are built some time after the list appears, so tests wait for a
 * row before they read its parts. Request counts show which address was read and how often.
 */
#include "providers/chat_provider.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/record_list.h"
#include "uis/screens/chat/chat_avatar.h"
#include "uis/screens/chat/chat_fixture.h"
#include "uis/screens/chat/chat_inbox_screen.h"
#include "uis/screens/chat/chat_room_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace chatinboxscreentest {

using namespace chattest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Administrators read their rooms from an address of their own, the other roles from the common
// one. The tests count requests on each to show that the right one is used.
const QString roomsPath = u"chat/rooms/"_s;
const QString adminRoomsPath = u"admin/chat/rooms/"_s;

// Adds the inbox screen and access to its rows to the signed-in application. The order is start(),
// then the scripted answers, then open(); the row helpers need an opened screen.
struct Inbox : ChatApp
{
    // Null until open().
    ChatInboxScreen *screen = nullptr;

    using ChatApp::ChatApp;

    // The screen's own requests are counted from here.
    void start()
    {
        // The base start waits until the dashboards of administrators and merchants have read the
        // inbox. Clearing afterwards removes that read, so a count of 1 later means the screen's
        // own first load.
        ChatApp::start();
        backend().clearRequests();
    }

    void open()
    {
        // Loading begins once the screen is shown, so an answer scripted after this call could
        // come too late.
        screen = new ChatInboxScreen;
        push(screen);
    }

    RecordList *list() { return testsupport::findChild<RecordList>(screen, u"chatInboxList"_s); }
    // Null as long as the row has not been built; the tests poll for this.
    QWidget *row(int index) { return list()->rowWidget(index); }
    QString rowText(int index, const QString &part)
    {
        QWidget *tile = row(index);
        // Some parts of a row are eliding labels, others plain ones. The eliding kind is tried
        // first with a lookup that may fail, and only then the plain kind. The row itself must
        // exist already.
        if (auto *label = tile->findChild<ElidedTextLabel *>(part))
            return testsupport::readText(label->text());
        return testsupport::readText(testsupport::findChild<QLabel>(tile, part)->text());
    }
    bool rowPartShown(int index, const QString &part)
    {
        // Visibility is asked relative to the row, so the answer depends on the part and its
        // parents within the row, not on whether the window is on screen.
        return testsupport::findChild<QWidget>(row(index), part)->isVisibleTo(row(index));
    }
};

// A widget that does not exist counts as not visible, since a view may never have been created.
bool hasVisible(QWidget *screen, const QString &name)
{
    auto *widget = screen->findChild<QWidget *>(name);
    return widget && widget->isVisibleTo(screen);
}

} // namespace

class ChatInboxScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadingThenRooms()
    {
        Inbox f;
        f.start();
        f.backend().on(u"GET"_s, roomsPath, Reply::json(QJsonArray { room(u"r-1"_s), room(u"r-2"_s) }));
        // The held answer keeps the loading view up long enough to be looked at.
        f.backend().hold(u"GET"_s, roomsPath);
        f.open();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, roomsPath, 1));
        QVERIFY(f.shows(u"chatInboxLoading"_s));
        // There is nothing to refresh while the first load runs, so the button has to be hidden
        // until the rooms are there.
        QVERIFY(!testsupport::findChild<QToolButton>(f.screen, u"chatInboxRefresh"_s)->isVisible());
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), u"Conversations"_s);

        f.backend().stopHolding(u"GET"_s, roomsPath);
        QVERIFY(waitUntil([&] { return f.shows(u"chatInboxList"_s); }));
        // The list view comes up before its rows do; the second row stands for both rooms having
        // been built.
        QVERIFY(waitUntil([&] { return f.list()->rowWidget(1) != nullptr; }));
        QVERIFY(testsupport::findChild<QToolButton>(f.screen, u"chatInboxRefresh"_s)->isVisible());
        // Exactly one load so far, so opening the screen must not ask twice.
        QCOMPARE(f.backend().requestCount(u"GET"_s, roomsPath), 1);

        // The refresh button loads again, with the same answer.
        click(f.screen, u"chatInboxRefresh"_s);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, roomsPath, 2));
    }

    void errorViewRetries()
    {
        Inbox f;
        f.start();
        f.backend().on(u"GET"_s, roomsPath, Reply::json(QJsonArray { room(u"r-1"_s) }));
        // The single failure goes ahead of the standing answer: the first request gets the 503,
        // the retry gets the room.
        f.backend().once(u"GET"_s, roomsPath, Reply::error(503, u"Chat is resting."_s));
        f.open();
        QVERIFY(waitUntil([&] { return f.shows(u"chatInboxError"_s); }));
        auto *error = testsupport::findChild<NetworkErrorWidget>(f.screen, u"chatInboxError"_s);
        QCOMPARE(error->messageLabel()->text(), u"Chat is resting."_s);

        click(error->retryButton());
        QVERIFY(waitUntil([&] { return f.shows(u"chatInboxList"_s) && f.row(0); }));
        // One failed load and one retry; the screen must not try again on its own in between.
        QCOMPARE(f.backend().requestCount(u"GET"_s, roomsPath), 2);
    }

    // The reverse of the case above: a failure with rooms already loaded must not replace them
    // with the error view.
    void failedReloadKeepsTheRooms()
    {
        Inbox f;
        f.start();
        f.backend().on(u"GET"_s, roomsPath, Reply::error(500, u"Down."_s));
        // The first load succeeds from this single answer; the refresh then meets the standing
        // failure.
        f.backend().once(u"GET"_s, roomsPath, Reply::json(QJsonArray { room(u"r-1"_s) }));
        f.open();
        QVERIFY(waitUntil([&] { return f.shows(u"chatInboxList"_s) && f.row(0); }));
        click(f.screen, u"chatInboxRefresh"_s);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, roomsPath, 2));
        // A recorded request does not mean that its answer has been handled. Without this wait the
        // checks below could pass before the failure arrives.
        QVERIFY(waitUntil([&] { return !f.harness.read<ChatProvider>().isLoadingRooms(); }));
        f.harness.settle();
        QVERIFY(f.shows(u"chatInboxList"_s));
        QVERIFY(!f.shows(u"chatInboxError"_s));
        QVERIFY(f.row(0));
    }

    void emptyStateByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("messageKey");

        QTest::newRow("customer") << "customer" << roomsPath << "conversations"
                                  << "customer_chat_empty_message";
        QTest::newRow("merchant") << "merchant" << roomsPath << "conversations"
                                  << "merchant_chat_empty_message";
        QTest::newRow("admin") << "admin" << adminRoomsPath << "admin_chat_rooms"
                               << "admin_chat_empty_message";
        // Drivers are told that chat is unavailable, yet their inbox is still read from the common
        // address.
        QTest::newRow("driver") << "driver" << roomsPath << "conversations"
                                << "chat_unavailable_message";
    }

    void emptyStateByRole()
    {
        QFETCH(QString, role);
        QFETCH(QString, path);
        QFETCH(QString, titleKey);
        QFETCH(QString, messageKey);
        Inbox f(role);
        f.start();
        // Set after the start, so the empty list answers the screen and not the dashboard's
        // earlier read.
        f.backend().on(u"GET"_s, path, Reply::json(QJsonArray {}));
        f.open();
        QVERIFY(waitUntil([&] { return f.shows(u"chatInboxEmpty"_s); }));
        QCOMPARE(f.backend().requestCount(u"GET"_s, path), 1);
        auto *empty = testsupport::findChild<EmptyState>(f.screen, u"chatInboxEmpty"_s);
        QCOMPARE(empty->title(), f.t(u"no_chat_rooms"_s));
        QCOMPARE(empty->message(), f.t(messageKey));
        // A missing translation that came back as the bare key would satisfy the comparison above,
        // so the text must also differ from its key.
        QVERIFY(f.t(messageKey) != messageKey);
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), f.t(titleKey));
        // The refresh stays at hand on an empty inbox: the button and F5.
        QVERIFY(testsupport::findChild<QToolButton>(f.screen, u"chatInboxRefresh"_s)->isVisible());
        // The key is sent to the empty view, so it has to work while no list is there to take it.
        QTest::keyClick(empty, Qt::Key_F5);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, path, 2));
    }

    void rows()
    {
        Inbox f(u"customer"_s);
        f.start();
        // The first room has all its texts and unread messages. The second lacks what the row
        // normally shows, so each of its parts must fall back to something else.
        f.backend().on(
            u"GET"_s, roomsPath,
            Reply::json(QJsonArray {
                room(u"r-1"_s, { { "unread_count", 3 }, { "conversation_title", "Scarf question" } }),
                room(u"r-2"_s,
                     { { "last_message_preview", "" },
                       { "last_message_at", QJsonValue::Null },
                       { "status", "archived" },
                       { "product_title", "" } }),
            }));
        f.open();
        QVERIFY(waitUntil([&] { return f.row(0) && f.row(1); }));

        // A room with unread messages: the count instead of the status; local time.
        QCOMPARE(f.rowText(0, u"chatRoomTileTitle"_s), u"Scarf question"_s);
        QCOMPARE(f.rowText(0, u"chatRoomTilePreview"_s), u"Is it still available?"_s);
        QCOMPARE(f.rowText(0, u"chatRoomTileSubtitle"_s), u"Silk scarf"_s);
        // The server's 09:07 UTC appears as 12:07 PM, so the expected text rests on a local time
        // three hours ahead.
        QCOMPARE(f.rowText(0, u"chatRoomTileTime"_s), u"Mar 5, 12:07 PM"_s);
        QVERIFY(f.rowPartShown(0, u"chatRoomTileBadge"_s));
        QVERIFY(!f.rowPartShown(0, u"chatRoomTileStatus"_s));
        // The avatar follows the title shown in the row: "Scarf question" gives "SQ", where the
        // merchant's name would give "BF".
        QCOMPARE(testsupport::findChild<ChatRoomAvatar>(f.row(0), u"chatRoomAvatar"_s)->initials(), u"SQ"_s);

        // No last message: the prompt and the creation time; unread 0: the status.
        QCOMPARE(f.rowText(1, u"chatRoomTileTitle"_s), u"Baghdad Fabrics"_s);
        QCOMPARE(f.rowText(1, u"chatRoomTilePreview"_s), f.t(u"no_messages_yet"_s));
        // With no last message the creation time steps in: 18:30 UTC on March 1 becomes 9:30 PM.
        QCOMPARE(f.rowText(1, u"chatRoomTileTime"_s), u"Mar 1, 9:30 PM"_s);
        // The room has no product title, so the merchant's name is used here as well as in the
        // title.
        QCOMPARE(f.rowText(1, u"chatRoomTileSubtitle"_s), u"Baghdad Fabrics"_s);
        QVERIFY(!f.rowPartShown(1, u"chatRoomTileBadge"_s));
        QVERIFY(f.rowPartShown(1, u"chatRoomTileStatus"_s));
        // The status by its label in the interface's language, never the bare code.
        QCOMPARE(f.rowText(1, u"chatRoomTileStatus"_s), f.t(u"chat_status_archived"_s));

        // A tap opens the room.
        click(testsupport::findChild<AppCard>(f.row(1), u"appCard"_s));
        f.harness.settle();
        auto *opened = f.harness.currentPage<ChatRoomScreen>();
        QVERIFY(opened);
        // The second row was tapped, so the page must carry that row's id and not the first one's.
        QCOMPARE(opened->roomId(), u"r-2"_s);
    }

    // The subtitle joins the customer and the merchant with a bullet. The phone number stands in
    // for a missing customer name, and an empty side takes the bullet with it.
    void adminSubtitle_data()
    {
        QTest::addColumn<QString>("customerName");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("merchantName");
        QTest::addColumn<QString>("expected");

        QTest::newRow("both names") << "Ali Hassan"
                                    << "+9647701112222"
                                    << "Baghdad Fabrics"
                                    << "Ali Hassan • Baghdad Fabrics";
        QTest::newRow("phone for a missing name") << ""
                                                  << "+9647701112222"
                                                  << "Baghdad Fabrics"
                                                  << "+9647701112222 • Baghdad Fabrics";
        QTest::newRow("no merchant") << "Ali Hassan"
                                     << ""
                                     << ""
                                     << "Ali Hassan";
        // With neither name nor phone for the customer, the merchant stands alone, without a
        // leading bullet.
        QTest::newRow("only the merchant") << ""
                                           << ""
                                           << "Baghdad Fabrics"
                                           << "Baghdad Fabrics";
    }

    void adminSubtitle()
    {
        QFETCH(QString, customerName);
        QFETCH(QString, phone);
        QFETCH(QString, merchantName);
        QFETCH(QString, expected);
        Inbox f(u"admin"_s);
        f.start();
        f.backend().on(u"GET"_s, adminRoomsPath,
                       Reply::json(QJsonArray { room(u"r-1"_s,
                                                     { { "customer_name", customerName },
                                                       { "customer_phone_number", phone },
                                                       { "merchant_name", merchantName },
                                                       { "conversation_title", "Room" } }) }));
        f.open();
        QVERIFY(waitUntil([&] { return f.row(0) != nullptr; }));
        QCOMPARE(f.rowText(0, u"chatRoomTileSubtitle"_s), expected);
        // The common address must stay untouched: an administrator's inbox may not fall back to
        // it.
        QCOMPARE(f.backend().requestCount(u"GET"_s, roomsPath), 0);
    }

    // Covers the inbox and a single room in one go, since both can be pushed while no user is
    // there.
    void signedOutShowsNothingAndLoadsNothing()
    {
        testsupport::RoleApp app(u"en"_s);
        // Without a user the start page is chosen from this mark, so it is set before the start.
        app.harness.markOnboardingSeen();
        app.harness.start();
        app.backend().clearRequests();
        auto *inbox = new ChatInboxScreen;
        app.push(inbox);
        app.harness.settle(5);
        auto *room = new ChatRoomScreen(u"r-1"_s);
        app.push(room);
        app.harness.settle(5);
        // The pattern takes in both inbox addresses and anything below them, so a load of the
        // single room would be counted too.
        QCOMPARE(app.backend().requestCount(u"GET"_s, u"**chat/rooms/**"_s), 0);
        QVERIFY(!hasVisible(inbox, u"chatInboxLoading"_s) && !hasVisible(inbox, u"chatInboxError"_s)
                && !hasVisible(inbox, u"chatInboxList"_s));
        QVERIFY(!hasVisible(room, u"chatRoomLoading"_s) && !hasVisible(room, u"chatRoomError"_s)
                && !hasVisible(room, u"chatComposerField"_s));
        // The room refreshes itself by a timer; a running one would ask the server later, after
        // the count above was taken.
        QVERIFY(!testsupport::findChild<QTimer>(room, u"chatRoomRefreshTimer"_s)->isActive());
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // Opened in the other language and look, then switched while open.
        Inbox f(u"admin"_s, locale == u"ar"_s ? u"en"_s : u"ar"_s);
        f.setDark(!dark);
        f.start();
        f.backend().on(
            u"GET"_s, adminRoomsPath,
            Reply::json(QJsonArray {
                room(u"r-1"_s, { { "unread_count", 2 }, { "conversation_title", "Silk scarf, blue" } }),
                room(u"r-2"_s,
                     { { "customer_name", "زينب كريم" },
                       { "merchant_name", "أقمشة بغداد" },
                       { "last_message_preview", "هل القطعة متوفرة باللون الأحمر؟" } }),
                room(u"r-3"_s,
                     { { "last_message_preview", "" },
                       { "last_message_at", QJsonValue::Null },
                       { "status", "archived" } }),
            }));
        f.open();
        // The third row must exist before the switch; rows built afterwards would start with the
        // new look and prove nothing.
        QVERIFY(waitUntil([&] { return f.row(2) != nullptr; }));
        f.setLocale(locale);
        f.setDark(dark);
        // The cards follow the look (after their short colour animation).
        auto *card = testsupport::findChild<AppCard>(f.row(0), u"appCard"_s);
        // The colour reaches its final value only when the animation ends, so it is polled for
        // before the picture is taken.
        QVERIFY(waitUntil([&] { return card->background() == AppPalette::current().surface; }));
        f.harness.settle();
        const QString path = testsupport::grabLook(f.harness.window(), u"chat_inbox"_s, locale, dark);
        // An empty path means that no picture was written.
        QVERIFY(!path.isEmpty());
        QCOMPARE(f.screen->layoutDirection(),
                 AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(),
                 f.t(u"admin_chat_rooms"_s));
        // The avatar stands at the start edge of the row.
        QWidget *tile = f.row(0);
        auto *avatar = testsupport::findChild<ChatRoomAvatar>(tile, u"chatRoomAvatar"_s);
        // The avatar's centre is brought into the row's coordinates to compare it with the row's
        // middle. In a row 400 wide it must lie below 200 from left to right, and not below 200
        // from right to left.
        const int avatarCentre = avatar->mapTo(tile, avatar->rect().center()).x();
        QCOMPARE(avatarCentre < tile->width() / 2, !AppLocalizations::isRtl(locale));
    }
};

KESTOVA_TEST(ChatInboxScreenTest)

} // namespace chatinboxscreentest
#include "chat_inbox_screen_test.moc"
