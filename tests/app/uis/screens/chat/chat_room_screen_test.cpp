/*
 * Drives the chat room screen against a fake backend and checks both what it shows and which
 * requests it sends. Each test builds a Room, which registers canned replies, then starts the app,
 * opens the screen and compares widgets and request counts. Counts are the main measure: a
 * successful opening costs two GETs and one mark-read POST, and a timer tick costs one GET, so the
 * later numbers in a test build on that base. Replies that must differ for the first load are
 * registered after the Room is built and before the screen opens.
 */
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/message_bar.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/chat/chat_fixture.h"
#include "uis/screens/chat/chat_room_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace chatroomscreentest {

using namespace chattest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

const QString roomPath = u"chat/rooms/r-1/"_s;
const QString adminRoomPath = u"admin/chat/rooms/r-1/"_s;
const QString readPath = u"chat/rooms/r-1/read/"_s;
const QString sendPath = u"chat/rooms/r-1/messages/"_s;

// Row order matters to bubbleSides(): it expects rows 0 and 1 to come from others and rows 2 and
// 3, both from u-1, to be the signed-in user's own. The last argument is true for row 2 and false
// for row 3, which must show as two ticks and one. Row 2 is long enough to wrap, and the short row
// 3 gives the height to compare it with.
QJsonArray conversation()
{
    return QJsonArray {
        message(u"c-2"_s, u"Ali Hassan"_s, u"Hello, is the blue scarf still available?"_s),
        message(u"m-3"_s, u"Baghdad Fabrics"_s, u"نعم، متوفر بثلاثة ألوان."_s),
        message(u"u-1"_s, u"Zainab Kareem"_s,
                u"Thanks. I would like to know whether the price includes delivery to Erbil, and how many "
                u"days the "
                "delivery usually takes at this time of the year, since I need it before the holiday."_s,
                true),
        message(u"u-1"_s, u"Zainab Kareem"_s, u"Also: cash on delivery?"_s, false),
    };
}

// The finders search below `screen`, so open() or openLoaded() has to run before them. They look
// the widget up anew on each call and keep no pointer to it.
struct Room : ChatApp
{
    // Null until open(). Popping the screen deletes it, so closingStopsTheReloads() watches it
    // through a QPointer and doesn't use this pointer after the pop.
    ChatRoomScreen *screen = nullptr;

    // The same JSON answers each read of the room, so a message sent in a test doesn't turn up in
    // the reloaded list. Tests look at the request count and the posted text instead.
    explicit Room(const QString &role = u"customer"_s, const QString &locale = u"en"_s,
                  const QJsonObject &roomJson = room(u"r-1"_s, { { "messages", conversation() } }))
        : ChatApp(role, locale)
    {
        const bool admin = role == u"admin"_s;
        // Only the read has a path of its own for administrators; marking read and sending use the
        // same routes for each role.
        backend().on(u"GET"_s, admin ? adminRoomPath : roomPath, Reply::json(roomJson));
        backend().on(u"POST"_s, readPath, Reply::json(QJsonObject { { "marked_count", 1 } }));
        backend().on(u"POST"_s, sendPath, Reply::json(message(u"u-1"_s, u"Zainab Kareem"_s, u"hi"_s)));
    }

    void open()
    {
        screen = new ChatRoomScreen(u"r-1"_s);
        push(screen);
    }

    // Takes the role from the signed-in user, which is dereferenced here, so gets() can't be
    // called before there is one.
    QString getPath()
    {
        return harness.read<AuthProvider>().user()->role == AppRole::admin ? adminRoomPath : roomPath;
    }
    // Counts from the start of the test, including requests whose answer is still held back.
    int gets() { return backend().requestCount(u"GET"_s, getPath()); }
    bool loading() { return harness.read<ChatProvider>().isLoadingRoom(); }
    QTimer *timer() { return testsupport::findChild<QTimer>(screen, u"chatRoomRefreshTimer"_s); }
    // Emits the signal by name, so a tick needs no eight-second wait. It works on a stopped timer
    // too, which is why tests check isActive() separately.
    void fireTimer()
    {
        QVERIFY(QMetaObject::invokeMethod(timer(), "timeout"));
        // Lets the work started by the tick run, so that a count taken right afterwards would show
        // a request that should not have gone out.
        harness.settle();
    }
    // Opens the room and waits for the full first load (read, mark read, read again).
    void openLoaded()
    {
        open();
        // Both conditions are needed: the count reaches 2 as soon as the second GET is out, while
        // its answer may still be on the way, and loading() alone can't tell the first read from
        // the second.
        QVERIFY(waitUntil([&] { return gets() == 2 && !loading(); }));
        harness.settle();
    }
    RecordList *list() { return testsupport::findChild<RecordList>(screen, u"chatMessageList"_s); }
    AppTextField *composer() { return testsupport::findChild<AppTextField>(screen, u"chatComposerField"_s); }
    QPushButton *sendButton() { return testsupport::findChild<QPushButton>(screen, u"chatSendButton"_s); }
    void type(const QString &text) { testsupport::typeText(composer()->textEdit(), text); }
};

} // namespace

class ChatRoomScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Crosses role with direction because they decide different things: the role whether sender
    // names show, the locale which edge a bubble takes.
    void bubbleSides_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("locale");
        QTest::newRow("customer, en") << "customer"
                                      << "en";
        QTest::newRow("customer, ar") << "customer"
                                      << "ar";
        QTest::newRow("admin, en") << "admin"
                                   << "en";
        QTest::newRow("admin, ar") << "admin"
                                   << "ar";
    }

    void bubbleSides()
    {
        QFETCH(QString, role);
        QFETCH(QString, locale);
        const bool admin = role == u"admin"_s;
        Room f(role, locale);
        f.start();
        f.openLoaded();
        QCOMPARE(f.screen->layoutDirection(),
                 AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
        // The rows are dereferenced below, so wait until the last one has its widget.
        QVERIFY(waitUntil([&] { return f.list()->rowWidget(3) != nullptr; }));
        const int windowWidth = f.harness.window()->width();
        // Both arrays run parallel to conversation(). The empty names of the own rows are never
        // compared, since those labels must be hidden.
        const bool own[] = { false, false, true, true };
        const char *senders[] = { "Ali Hassan", "Baghdad Fabrics", "", "" };
        for (int i = 0; i < 4; ++i) {
            QWidget *row = f.list()->rowWidget(i);
            auto *bubble = testsupport::findChild<QWidget>(row, u"chatMessageBubble"_s);
            const QRect box = bubble->geometry();
            // Own messages at the end edge, as in the support tickets: the left in Arabic.
            const bool atRight = own[i] != AppLocalizations::isRtl(locale);
            // QRect::right() is left + width - 1, so a bubble touching the end of a 400 pixel row
            // has 399. An own message in English gives true != false and sits at the right; in
            // Arabic true != true puts it at the left, and another's message goes to the right.
            if (atRight)
                QCOMPARE(box.right(), row->width() - 1);
            else
                QCOMPARE(box.left(), 0);
            QVERIFY2(box.width() <= int(windowWidth * 0.78), qPrintable(QString::number(box.width())));
            auto *sender = testsupport::findChild<QLabel>(row, u"chatMessageSender"_s);
            // A customer sees no sender names at all; an administrator sees them on other people's
            // messages only.
            const bool named = admin && !own[i];
            QCOMPARE(sender->isVisibleTo(row), named);
            if (named)
                QCOMPARE(sender->text(), QString::fromUtf8(senders[i]));
            // Expected ticks by row: 0, 0, 2, 1.
            QCOMPARE(bubble->property("ticks").toInt(), own[i] ? (i == 2 ? 2 : 1) : 0);
        }
        // The long message wraps within the share of the window, not the whole row.
        auto *longBubble = testsupport::findChild<QWidget>(f.list()->rowWidget(2), u"chatMessageBubble"_s);
        // Together with the upper limit above, a 1000 pixel window allows the long bubble 601 to
        // 780 pixels. Being over 10 pixels taller than the short bubble shows that its text really
        // wrapped.
        QVERIFY(longBubble->width() > int(windowWidth * 0.6));
        QVERIFY(longBubble->height()
                > testsupport::findChild<QWidget>(f.list()->rowWidget(3), u"chatMessageBubble"_s)->height()
                    + 10);
        // Newest at the bottom: the last row is below the others.
        QVERIFY(f.list()->rowWidget(3)->y() > f.list()->rowWidget(0)->y());
        // An administrator reads the room on the administration path and marks it read on the customer path.
        QCOMPARE(f.backend().requestCount(u"GET"_s, adminRoomPath), admin ? 2 : 0);
        // Opening reads the room twice but marks it read once, for administrators too.
        QCOMPARE(f.backend().requestCount(u"POST"_s, readPath), 1);
    }

    // `fields` overrides the room's default values, and an empty object keeps them. An empty
    // string has to count as absent: without an owner name a customer sees the store name, and
    // without a customer name a merchant sees the phone number.
    void header_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("subtitle");

        QTest::newRow("customer: owner") << "customer" << QJsonObject {} << "Omar Saleh";
        QTest::newRow("customer: store without owner")
            << "customer" << QJsonObject { { "merchant_owner_name", "" } } << "Baghdad Fabrics";
        QTest::newRow("merchant: customer") << "merchant" << QJsonObject {} << "Ali Hassan";
        QTest::newRow("merchant: phone without name")
            << "merchant" << QJsonObject { { "customer_name", "" } } << "+9647701112222";
        QTest::newRow("driver: product") << "driver" << QJsonObject {} << "Silk scarf";
        QTest::newRow("admin: store without product")
            << "admin" << QJsonObject { { "product_title", "" } } << "Baghdad Fabrics";
    }

    void header()
    {
        QFETCH(QString, role);
        QFETCH(QJsonObject, fields);
        QFETCH(QString, subtitle);
        // conversation() is not passed here, so the same room also serves the check of the empty
        // state below.
        QJsonObject json = room(u"r-1"_s, fields);
        Room f(role, u"en"_s, json);
        f.start();
        f.openLoaded();
        QCOMPARE(testsupport::findChild<ElidedTextLabel>(f.screen, u"chatRoomHeaderSubtitle"_s)->text(),
                 subtitle);
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), u"Baghdad Fabrics"_s);
        QCOMPARE(testsupport::findChild<Pill>(f.screen, u"chatRoomStatus"_s)->text(), u"Open"_s);
        // No messages: the invitation to write the first one.
        QVERIFY(f.shows(u"chatRoomEmpty"_s));
        QCOMPARE(testsupport::findChild<EmptyState>(f.screen, u"chatRoomEmpty"_s)->message(),
                 f.t(u"start_conversation_prompt"_s));
    }

    void sendEnabling()
    {
        Room f;
        f.start();
        f.openLoaded();
        QVERIFY(!f.sendButton()->isEnabled());
        f.type(u"   \n  "_s);
        QVERIFY(!f.sendButton()->isEnabled());
        // Submitting blanks sends nothing.
        QTest::keyClick(f.composer()->textEdit(), Qt::Key_Return, Qt::ControlModifier);
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, sendPath), 0);

        // The spaces around the word matter to the request check below, where the posted text has
        // to be "hi".
        f.type(u"  hi  "_s);
        QVERIFY(f.sendButton()->isEnabled());

        // Holding the answer before the click keeps the screen in its sending state long enough to
        // check the button and try a second send.
        f.backend().hold(u"POST"_s, sendPath);
        click(f.sendButton());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, sendPath, 1));
        f.harness.settle();
        QVERIFY(!f.sendButton()->isEnabled());
        QVERIFY(f.sendButton()->property("loading").toBool());
        // A second try while sending sends nothing more.
        QTest::keyClick(f.composer()->textEdit(), Qt::Key_Return, Qt::ControlModifier);
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, sendPath), 1);
        QCOMPARE(f.backend().lastRequest().jsonObject().value("text").toString(), u"hi"_s);

        // Success: the room is read again and the composer is empty.
        const int before = f.gets();
        // `before` is taken while the answer is still held, so the reload that follows a
        // successful send is certain to be counted after it.
        f.backend().stopHolding(u"POST"_s, sendPath);
        QVERIFY(waitUntil([&] { return f.composer()->text().isEmpty(); }));
        QVERIFY(
            waitUntil([&] { return f.gets() == before + 1 && !f.harness.read<ChatProvider>().isSending(); }));
        f.harness.settle();
        // Disabled again, now because the composer is empty and no longer because a send is
        // running.
        QVERIFY(!f.sendButton()->isEnabled());
        QVERIFY(!f.sendButton()->property("loading").toBool());
    }

    // As in desktop chat: Shift+Enter breaks the line, Enter sends what is written.
    void enterSendsShiftEnterBreaksTheLine()
    {
        Room f;
        f.start();
        f.openLoaded();
        f.type(u"Two pieces"_s);
        QTest::keyClick(f.composer()->textEdit(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(f.composer()->textEdit(), u"of silk"_s);
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, sendPath), 0);
        QCOMPARE(f.composer()->text(), u"Two pieces\nof silk"_s);

        QTest::keyClick(f.composer()->textEdit(), Qt::Key_Return);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, sendPath, 1));
        QCOMPARE(f.backend().lastRequest().jsonObject().value("text").toString(), u"Two pieces\nof silk"_s);
        QVERIFY(waitUntil([&] { return f.composer()->text().isEmpty(); }));

        // Enter on blanks sends nothing.
        f.type(u"   "_s);
        // Key_Enter is the key on the number pad, unlike the Key_Return used above, so both keys
        // are covered.
        QTest::keyClick(f.composer()->textEdit(), Qt::Key_Enter);
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, sendPath), 1);
    }

    void failedSendKeepsTheText()
    {
        Room f;
        // Replaces the successful reply that the Room's constructor registered for the same route.
        f.backend().on(u"POST"_s, sendPath, Reply::error(400, u"This room is closed."_s));
        f.start();
        f.openLoaded();
        f.type(u"Are you there?"_s);
        QTest::keyClick(f.composer()->textEdit(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(waitUntil([&] { return MessageBar::of(f.screen).isShowing(); }));
        QCOMPARE(MessageBar::of(f.screen).text(), u"This room is closed."_s);
        QVERIFY(MessageBar::of(f.screen).isError());
        f.harness.settle();
        QCOMPARE(f.composer()->text(), u"Are you there?"_s);
        QVERIFY(f.sendButton()->isEnabled());
    }

    void timerStartsAfterTheFirstSuccessfulLoad()
    {
        Room f;
        f.start();
        f.open();
        // The timer exists as soon as the screen does, so only isActive() tells whether reloads
        // are running.
        QVERIFY(f.timer());
        QCOMPARE(f.timer()->interval(), 8000);
        QVERIFY(waitUntil([&] { return f.gets() == 2 && !f.loading(); }));
        f.harness.settle();
        QVERIFY(f.timer()->isActive());
        QCOMPARE(f.backend().requestCount(u"POST"_s, readPath), 1);

        // A tick reloads quietly, without marking read.
        f.fireTimer();
        QVERIFY(waitUntil([&] { return f.gets() == 3 && !f.loading(); }));
        QCOMPARE(f.backend().requestCount(u"POST"_s, readPath), 1);

        // The refresh button marks read; the timer stays the one running timer.
        click(f.screen, u"chatRoomRefresh"_s);
        // The button repeats the full sequence of read, mark read, read again: 3 + 2 = 5 GETs.
        QVERIFY(waitUntil([&] { return f.gets() == 5 && !f.loading(); }));
        QCOMPARE(f.backend().requestCount(u"POST"_s, readPath), 2);
        QCOMPARE(f.screen->findChildren<QTimer *>(u"chatRoomRefreshTimer"_s).size(), 1);
        QVERIFY(f.timer()->isActive());
    }

    void failedFirstLoadShowsTheErrorAndNoTimer()
    {
        Room f;
        // Only the first GET fails; later ones get the reply set by the constructor. The hold that
        // follows keeps even the failure back, so that the loading state can be seen.
        f.backend().once(u"GET"_s, roomPath, Reply::error(500, u"No such room."_s));
        f.backend().hold(u"GET"_s, roomPath);
        f.start();
        f.open();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, roomPath, 1));
        QVERIFY(f.shows(u"chatRoomLoading"_s));
        f.backend().stopHolding(u"GET"_s, roomPath);
        QVERIFY(waitUntil([&] { return f.shows(u"chatRoomError"_s); }));
        QCOMPARE(
            testsupport::findChild<NetworkErrorWidget>(f.screen, u"chatRoomError"_s)->messageLabel()->text(),
            u"No such room."_s);
        QVERIFY(!f.timer()->isActive());
        // No room has arrived to supply a store name, so the title is the general one.
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), f.t(u"chat_room"_s));

        // Retry (a customer marks read) finds the room and only then starts the reloads.
        click(testsupport::findChild<NetworkErrorWidget>(f.screen, u"chatRoomError"_s)->retryButton());
        // One failed GET plus the two of a full load make 3. The single mark-read below shows that
        // the failed load sent none.
        QVERIFY(waitUntil([&] { return f.gets() == 3 && !f.loading(); }));
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, readPath), 1);
        QVERIFY(f.timer()->isActive());
        QVERIFY(f.list()->isVisible());
    }

    void adminRetryDoesNotMarkRead()
    {
        Room f(u"admin"_s);
        f.backend().once(u"GET"_s, adminRoomPath, Reply::error(500, u"Down."_s));
        f.start();
        f.open();
        QVERIFY(waitUntil([&] { return f.shows(u"chatRoomError"_s); }));
        click(testsupport::findChild<NetworkErrorWidget>(f.screen, u"chatRoomError"_s)->retryButton());
        // One failed GET plus one retry make 2: without marking read there is no second read,
        // unlike the retry of a customer.
        QVERIFY(waitUntil([&] { return f.gets() == 2 && !f.loading(); }));
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, readPath), 0);
        QVERIFY(f.timer()->isActive());
    }

    void tickSkippedWhileAReloadIsOut()
    {
        Room f;
        f.start();
        f.openLoaded();
        QVERIFY(f.timer()->isActive());

        f.backend().hold(u"GET"_s, roomPath);
        f.fireTimer();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, roomPath, 3));
        // Two ticks while the third GET is unanswered; if they were not skipped, the count would
        // be 5.
        f.fireTimer();
        f.fireTimer();
        QCOMPARE(f.gets(), 3);

        // release() answers the waiting request but keeps holding later ones, which the fourth and
        // fifth GETs below rely on. stopHolding() at the end lifts the hold for good.
        f.backend().release(u"GET"_s, roomPath);
        QVERIFY(waitUntil([&] { return !f.loading(); }));
        f.fireTimer();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, roomPath, 4));

        // A load of the refresh button that is still out covers a tick as well.
        f.backend().release(u"GET"_s, roomPath);
        QVERIFY(waitUntil([&] { return !f.loading(); }));
        click(f.screen, u"chatRoomRefresh"_s);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, roomPath, 5));
        f.fireTimer();
        QCOMPARE(f.gets(), 5);
        f.backend().stopHolding(u"GET"_s, roomPath);
        // The fifth GET was the first read of the refresh button; the sixth is its second, after
        // marking read.
        QVERIFY(waitUntil([&] { return f.gets() == 6 && !f.loading(); }));
    }

    void closingStopsTheReloads()
    {
        Room f;
        f.start();
        f.openLoaded();
        // A QPointer turns null when its object is deleted, which is how the test sees that the
        // timer went with the screen.
        QPointer<QTimer> timer = f.timer();
        QVERIFY(timer->isActive());
        // A reload waits while the screen closes: its answer comes to a closed screen.
        f.backend().hold(u"GET"_s, roomPath);
        f.fireTimer();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, roomPath, 3));
        QPointer<ChatRoomScreen> screen = f.screen;
        f.harness.navigator().pop();
        QVERIFY(waitUntil([&] { return screen.isNull(); }));
        QVERIFY(timer.isNull());
        f.backend().stopHolding(u"GET"_s, roomPath);
        QVERIFY(waitUntil([&] { return !f.loading(); }));
        // Gives a stray reload time to show up before the final count, which must still be the 3
        // from before the pop.
        f.harness.settle(5);
        QCOMPARE(f.gets(), 3);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // Opened in the other language and look, then switched while open.
        Room f(u"admin"_s, locale == u"ar"_s ? u"en"_s : u"ar"_s);
        f.setDark(!dark);
        f.start();
        f.openLoaded();
        QVERIFY(waitUntil([&] { return f.list()->rowWidget(3) != nullptr; }));
        f.setLocale(locale);
        f.setDark(dark);
        QCOMPARE(f.sendButton()->text(), f.t(u"send"_s));
        auto *card = testsupport::findChild<AppCard>(f.screen, u"chatRoomHeader"_s);
        // The card may take on the new colours later than the call, so wait for them before
        // grabbing the picture.
        QVERIFY(waitUntil([&] { return card->background() == AppPalette::current().surface; }));
        f.type(locale == u"ar"_s ? u"مرحباً"_s : locale == u"ckb"_s ? u"سڵاو"_s : u"Hello"_s);
        f.harness.settle();
        const QString path = testsupport::grabLook(f.harness.window(), u"chat_room"_s, locale, dark);
        QVERIFY(!path.isEmpty());
        // The last message sits right above the composer.
        QWidget *last = f.list()->rowWidget(3);
        // The row and the composer have different parents, so both edges are mapped into the
        // screen's coordinates. A row ending at 500 with the composer starting at 540 leaves a gap
        // of 40, which passes.
        const int lastBottom = last->mapTo(f.screen, QPoint(0, last->height())).y();
        const int composerTop = f.composer()->mapTo(f.screen, QPoint(0, 0)).y();
        QVERIFY2(composerTop - lastBottom < 60, qPrintable(u"%1 %2"_s.arg(lastBottom).arg(composerTop)));
        QVERIFY(f.sendButton()->isEnabled());
    }
};

// The .moc include at the end belongs to the Q_OBJECT class declared in this source file; without
// it the class has no meta object through which QTest finds the slots.
KESTOVA_TEST(ChatRoomScreenTest)

} // namespace chatroomscreentest
#include "chat_room_screen_test.moc"
