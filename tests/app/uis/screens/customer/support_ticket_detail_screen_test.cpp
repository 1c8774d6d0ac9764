#include "providers/support_provider.h"
#include "support/test_registry.h"
#include "support_app/private_picture_route.h"
#include "support_fixture.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "uis/screens/customer/support_ticket_detail_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/picked_file_tile.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"

#include <QLabel>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace supportticketdetailscreentest {

using namespace supporttest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The app with one ticket page open. Its helpers search below screen, so they are usable only
// after open() or begin().
struct Detail : SupportApp
{
    SupportTicketDetailScreen *screen = nullptr;

    using SupportApp::SupportApp;

    // The ticket's id is the route's argument. The screen is looked up anew on each call, because
    // the pointer to a page popped before is of no more use.
    void open(const QString &id)
    {
        harness.navigator().pushNamed(routenames::supportTicketDetail, id);
        harness.settle();
        screen = harness.currentPage<SupportTicketDetailScreen>();
    }
    // Requests made while starting are forgotten before the page opens, so a later count of one
    // GET is the page's own. The registered answers stay. A test that needs work between start and
    // page calls start() and open() itself.
    void begin(const QString &id)
    {
        if (!harness.isStarted())
            start();
        backend().clearRequests();
        open(id);
    }

    QString label(const QString &name)
    {
        return testsupport::readText(testsupport::findChild<QLabel>(screen, name)->text());
    }
    // A pill's text sits in a label named after it: ticketMetaPriority is read from
    // ticketMetaPriorityLabel.
    QString pill(const QString &name) { return label(name + u"Label"_s); }
    // A pill without content is hidden, not absent, so it is found either way and asked whether it
    // is hidden within the screen.
    bool pillShown(const QString &name)
    {
        return testsupport::findChild<QWidget>(screen, name)->isVisibleTo(screen);
    }
    // These are the rows across the conversation, taken in the order of the messages; the coloured
    // bubble is a child of its row, named ticketMessageBubble.
    QList<QWidget *> bubbles() { return screen->findChildren<QWidget *>(u"ticketMessage"_s); }
    AppTextField *field() { return testsupport::findChild<AppTextField>(screen, u"ticketReplyField"_s); }
    void type(const QString &text) { testsupport::typeText(field()->editor(), text); }
    // The header shows only with a ticket, which tells this state from the loading and the empty
    // one.
    bool loaded() { return shows(u"ticketHeader"_s); }
};

} // namespace

class SupportTicketDetailScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A message's attachment is private on the server: the page shows it, fetched with the
    // session's token.
    void privateAttachmentShows()
    {
        Detail f;
        const QString path = u"/media/uploads/private-torn.png"_s;
        // Has to be served before the page opens, as the image starts to load along with the
        // conversation.
        testsupport::servePrivatePicture(f.backend(), path);
        f.backend().on(
            u"GET"_s, ticketPath(u"t1"_s),
            Reply::json(ticket(
                u"t1"_s,
                { { "messages",
                    QJsonArray { ticketMessage(u"Zainab Ali"_s, u"The roll is torn."_s, true, path) } } })));
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        auto *image = testsupport::findChild<NetworkImage>(f.screen, u"ticketMessageImage"_s);
        // Waits for the end of loading, good or bad, so a failed download is reported by the next
        // line as a wrong state and not as a timeout. The longer limit leaves room for fetching
        // and decoding.
        QVERIFY(waitUntil([&] { return image->state() != NetworkImage::State::loading; },
                          std::chrono::seconds(10)));
        QCOMPARE(image->state(), NetworkImage::State::loaded);
        // A loaded picture alone would not prove that the token went with the request, so the
        // recorded request is checked too.
        QVERIFY(testsupport::servedWithToken(f.backend(), path));
    }

    void headerAndConversation()
    {
        Detail f;
        // The count of 5 differs from the two messages on purpose, and the second message has an
        // empty attachment, to check that it gets no image.
        f.backend().on(
            u"GET"_s, ticketPath(u"t1"_s),
            Reply::json(
                ticket(u"t1"_s,
                       { { "priority", "high" },
                         { "related_order_id", "abcdef123456" },
                         { "message_count", 5 },
                         { "messages",
                           QJsonArray { ticketMessage(u"Zainab Ali"_s, u"The roll is torn."_s, true,
                                                      u"/media/uploads/x/torn.jpg"_s),
                                        ticketMessage(u"Sara"_s, u"We will send another."_s, false) } } })));
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(),
                 u"Support ticket details"_s);
        QCOMPARE(f.label(u"ticketSubject"_s), u"Subject t1"_s);
        auto *status = testsupport::findChild<Pill>(f.screen, u"ticketStatus"_s);
        QCOMPARE(status->text(), u"open"_s);
        QCOMPARE(status->color(), toneColor(Tone::warning));
        QCOMPARE(f.pill(u"ticketMetaPriority"_s), u"Priority: high"_s);
        QVERIFY(f.pillShown(u"ticketMetaOrder"_s));
        // The first eight characters of the order's id in capitals: "abcdef123456" becomes
        // #ABCDEF12. The isolate marks around it keep the # in front on a right-to-left page.
        QCOMPARE(f.pill(u"ticketMetaOrder"_s), u"\u2066#ABCDEF12\u2069"_s);
        // The server's count, not the number of messages sent along.
        QCOMPARE(f.pill(u"ticketMetaMessages"_s), u"5 messages"_s);
        // Times are shown three hours ahead of the server's UTC: 18:30 becomes 9:30 PM, and the
        // message of 09:07 below becomes 12:07 PM.
        QCOMPARE(f.pill(u"ticketMetaTime"_s), u"Mar 4, 2026 • 9:30 PM"_s);
        QCOMPARE(f.label(u"ticketConversationTitle"_s), u"Conversation"_s);

        const QList<QWidget *> bubbles = f.bubbles();
        QCOMPARE(bubbles.size(), 2);
        QCOMPARE(testsupport::findChild<QLabel>(bubbles.at(0), u"ticketMessageText"_s)->text(),
                 u"The roll is torn."_s);
        QCOMPARE(testsupport::findChild<QLabel>(bubbles.at(0), u"ticketMessageTime"_s)->text(),
                 u"Mar 5, 12:07 PM"_s);
        auto *image = testsupport::findChild<NetworkImage>(bubbles.at(0), u"ticketMessageImage"_s);
        // The server sends a bare path; the page has to complete it to a full address, so both the
        // end and the scheme are checked.
        QVERIFY(image->url().toString().endsWith(u"/media/uploads/x/torn.jpg"_s));
        QVERIFY(image->url().scheme().startsWith(u"http"_s));
        QVERIFY(!bubbles.at(1)->findChild<NetworkImage *>());
        // Own at the trailing side (right in English), the other's at the leading side.
        QWidget *own = testsupport::findChild<QWidget>(bubbles.at(0), u"ticketMessageBubble"_s);
        // Positions are relative to the row. QRect::right() is left + width - 1, so a bubble flush
        // with the edge of a row 600 wide ends at 599, hence the - 1 in the check.
        QWidget *other = testsupport::findChild<QWidget>(bubbles.at(1), u"ticketMessageBubble"_s);
        QVERIFY(own->geometry().right() >= bubbles.at(0)->width() - 1);
        QCOMPARE(other->geometry().left(), 0);
        // A bubble never grows beyond 360, however wide the row is.
        QVERIFY(own->width() <= 360 && other->width() <= 360);
        QVERIFY(f.shows(u"ticketComposer"_s));
        // Showing the ticket takes one request; building the conversation must not load it again.
        QCOMPARE(f.backend().requestCount(u"GET"_s, ticketPath(u"t1"_s)), 1);
    }

    // A reply is laid out as a paragraph of its own direction, whatever the page's, and
    // a direction control it leaves open is closed at its end.
    void replyKeepsItsDirectionControlsToItself_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("direction");
        // An override is closed by U+202C and an isolate by U+2069, so the rows expect a different
        // closing mark for each kind.
        QTest::newRow("Latin reply, right-to-left override, Arabic page")
            << u"ar"_s << u"Sent \u202Eagain"_s << u"Sent \u202Eagain\u202C"_s << int(Qt::LeftToRight);
        QTest::newRow("Arabic reply, left-to-right override, English page")
            << u"en"_s << u"أرسلناه \u202Dمرة"_s << u"أرسلناه \u202Dمرة\u202C"_s << int(Qt::RightToLeft);
        // The opening mark comes after the Latin letters, so the paragraph still counts as
        // left-to-right although the isolate is a right-to-left one.
        QTest::newRow("Latin reply, isolate left open, Arabic page")
            << u"ar"_s << u"Sent \u2067again"_s << u"Sent \u2067again\u2069"_s << int(Qt::LeftToRight);
    }

    void replyKeepsItsDirectionControlsToItself()
    {
        QFETCH(QString, locale);
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        QFETCH(int, direction);
        Detail f(u"customer"_s, locale);
        f.backend().on(
            u"GET"_s, ticketPath(u"t1"_s),
            Reply::json(
                ticket(u"t1"_s, { { "messages", QJsonArray { ticketMessage(u"Sara"_s, reply, false) } } })));
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        const QList<QWidget *> bubbles = f.bubbles();
        QCOMPARE(bubbles.size(), 1);
        // Compared as the label's raw text, because the closing mark is invisible and would be
        // missed in what the eye sees.
        auto *text = testsupport::findChild<QLabel>(bubbles.at(0), u"ticketMessageText"_s);
        QCOMPARE(text->text(), shown);
        // A paragraph of its own direction (a label reads it from the first strong
        // letter), in a label that keeps the page's direction.
        QCOMPARE(int(text->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight), direction);
        // The label keeps the page's direction while its paragraph has its own; in each row the
        // two differ, so mixing them up would fail.
        QCOMPARE(text->layoutDirection(), locale == u"en"_s ? Qt::LeftToRight : Qt::RightToLeft);
    }

    void pillsAndLabels_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("status");
        // The tone travels as an int through the table and is cast back to Tone before its colour
        // is compared.
        QTest::addColumn<int>("statusTone");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<bool>("orderPill");
        QTest::addColumn<bool>("composer");

        // The order id is null here, as the fixture's ticket has it, so the order pill must be
        // hidden.
        QTest::newRow("in progress, low")
            << QJsonObject { { "status", "in_progress" }, { "priority", "low" } } << "in progress"
            << int(Tone::accentStrong) << "Priority: low" << false << true;
        // Only closed takes the composer away; a resolved ticket still accepts a reply.
        QTest::newRow("resolved can be answered")
            << QJsonObject { { "status", "resolved" }, { "related_order_id", "o-1234567890" } } << "resolved"
            << int(Tone::success) << "Priority: medium" << true << true;
        // An empty order id must hide the pill just as null does.
        QTest::newRow("closed has no composer")
            << QJsonObject { { "status", "closed" }, { "related_order_id", "" } } << "closed"
            << int(Tone::muted) << "Priority: medium" << false << false;
        // A code the app has no words for is shown as it came, so a new status on the server does
        // not leave the pill blank.
        QTest::newRow("unknown codes raw, in gold")
            << QJsonObject { { "status", "escalated" }, { "priority", "urgent" } } << "escalated"
            << int(Tone::accentStrong) << "Priority: urgent" << false << true;
    }

    void pillsAndLabels()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, status);
        QFETCH(int, statusTone);
        QFETCH(QString, priority);
        QFETCH(bool, orderPill);
        QFETCH(bool, composer);
        Detail f;
        // The row's fields are laid over the fixture's open ticket of medium priority, so a row
        // names only what it changes.
        f.backend().on(u"GET"_s, ticketPath(u"t1"_s), Reply::json(ticket(u"t1"_s, fields)));
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        auto *pill = testsupport::findChild<Pill>(f.screen, u"ticketStatus"_s);
        QCOMPARE(pill->text(), status);
        QCOMPARE(pill->color(), toneColor(Tone(statusTone)));
        QCOMPARE(f.pill(u"ticketMetaPriority"_s), priority);
        QCOMPARE(f.pillShown(u"ticketMetaOrder"_s), orderPill);
        // These two pills do not depend on the status or the order, so they must show in each row.
        QVERIFY(f.pillShown(u"ticketMetaMessages"_s) && f.pillShown(u"ticketMetaTime"_s));
        QCOMPARE(f.shows(u"ticketComposer"_s), composer);
    }

    // With and without a picture: what is sent, and the conversation afterwards.
    void reply_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("text") << false;
        QTest::newRow("text and picture") << true;
    }

    void reply()
    {
        QFETCH(bool, picture);
        Detail f;
        // t1 is second in this list, so finding it first at the end proves that the answer moved
        // it.
        f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket(u"t0"_s), ticket(u"t1"_s) }));
        f.backend().on(u"GET"_s, ticketPath(u"t1"_s), Reply::json(ticket(u"t1"_s)));
        const QJsonObject answered = ticket(
            u"t1"_s,
            { { "message_count", 2 },
              { "messages",
                QJsonArray { ticketMessage(u"Zainab Ali"_s, u"Hello t1"_s, true),
                             ticketMessage(u"Zainab Ali"_s, u"Any news?"_s, true,
                                           picture ? u"/media/uploads/y/shelf.jpg"_s : QString()) } } });
        // The picture row wraps the ticket in "data" and the text row sends it bare, so both
        // shapes of answer have to be understood.
        f.backend().on(u"POST"_s, ticketPath(u"t1"_s),
                       Reply::json(picture ? QJsonObject { { "data", answered } } : answered));
        // Not begin(): the provider's list must be loaded between the start and the opening of the
        // page.
        f.start();
        runSync(f.harness.read<SupportProvider>().loadTickets());
        f.backend().clearRequests();
        f.open(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        if (picture) {
            // The answer is queued before the click, because the file picker takes it from the
            // queue when it opens.
            f.queuePick(f.picture(u"shelf photo.png"_s));
            click(f.screen, u"ticketAttach"_s);
            auto *tile = testsupport::findChild<PickedFileTile>(f.screen, u"ticketAttachment"_s);
            // Picking is asynchronous, and the picture is taken on under a .jpg name whatever it
            // was before, here .png.
            QVERIFY(waitUntil([&] { return tile->isVisible() && tile->fileName() == u"shelf photo.jpg"_s; }));
        } else {
            QVERIFY(!f.shows(u"ticketAttachment"_s));
        }
        // The blanks around the text must be gone from what is sent.
        f.type(u"  Any news?  "_s);
        click(f.screen, u"ticketSend"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, ticketPath(u"t1"_s), 1));
        const testsupport::RecordedRequest sent
            = f.backend().requests(u"POST"_s, ticketPath(u"t1"_s)).first();
        // With a picture the reply goes out as a form of parts, without one as plain JSON; the
        // text is trimmed in both.
        if (picture) {
            QCOMPARE(sent.part(u"message"_s)->text(), u"Any news?"_s);
            QCOMPARE(sent.part(u"attachment"_s)->fileName, u"shelf photo.jpg"_s);
        } else {
            // The extra parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(sent.jsonObject(), (QJsonObject { { "message", "Any news?" } }));
        }
        // The conversation grows from one message to the two in the server's answer; this marks
        // the reply as done, so the input can be checked next.
        QVERIFY(waitUntil([&] { return f.bubbles().size() == 2; }));
        QCOMPARE(f.field()->text(), QString());
        QVERIFY(!f.shows(u"ticketAttachment"_s));
        QCOMPARE(f.pill(u"ticketMetaMessages"_s), u"2 messages"_s);
        // The answered ticket leads the provider's list.
        QCOMPARE(f.harness.read<SupportProvider>().tickets().first().id, u"t1"_s);
    }

    // Only spaces, even with a picture: nothing is sent, nothing is said.
    void blankReplySendsNothing()
    {
        Detail f;
        f.backend().on(u"GET"_s, ticketPath(u"t1"_s), Reply::json(ticket(u"t1"_s)));
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        // The picture is attached first, so the test shows that a picture alone does not make a
        // reply.
        f.queuePick(f.picture(u"alone.png"_s));
        click(f.screen, u"ticketAttach"_s);
        QVERIFY(waitUntil([&] { return f.shows(u"ticketAttachment"_s); }));
        f.type(u"    "_s);
        click(f.screen, u"ticketSend"_s);
        // Nothing announces that a request was not sent, so the app is given several rounds to
        // send one before the count.
        f.harness.settle(5);
        QCOMPARE(f.backend().requestCount(u"POST"_s, ticketPath(u"t1"_s)), 0);
        QVERIFY(!f.messageShowing());
        // The picture stays, so the customer can still add a text and send both.
        QVERIFY(f.shows(u"ticketAttachment"_s));
    }

    // A refused reply says why and keeps the text and the picture; the send is busy (and
    // sends once) while it runs.
    void refusedReplyKeepsTheInput()
    {
        Detail f;
        f.backend().on(u"GET"_s, ticketPath(u"t1"_s), Reply::json(ticket(u"t1"_s)));
        f.backend().on(u"POST"_s, ticketPath(u"t1"_s), Reply::error(400, u"This ticket is closed."_s));
        // Held back so that the busy state can be seen before the refusal arrives.
        f.backend().hold(u"POST"_s, ticketPath(u"t1"_s));
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        f.queuePick(f.picture(u"proof.png"_s));
        click(f.screen, u"ticketAttach"_s);
        QVERIFY(waitUntil([&] { return f.shows(u"ticketAttachment"_s); }));
        f.type(u"Please reopen"_s);
        click(f.screen, u"ticketSend"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, ticketPath(u"t1"_s), 1));
        f.harness.settle();
        auto *send = testsupport::findChild<PrimaryButton>(f.screen, u"ticketSend"_s);
        QVERIFY(send->isLoading());
        QVERIFY(!send->isEnabled());
        // The picture cannot be changed either while the reply that carries it is under way.
        QVERIFY(!testsupport::findChild<QToolButton>(f.screen, u"ticketAttach"_s)->isEnabled());
        // The second press happens while the first reply is still held; the count of 1 further
        // down shows that it sent nothing.
        click(send);
        f.harness.settle();
        f.backend().stopHolding(u"POST"_s, ticketPath(u"t1"_s));
        // The server's own words are shown, not a general text, and their arrival tells that the
        // refusal has been handled.
        QVERIFY(waitUntil([&] { return f.message() == u"This ticket is closed."_s; }));
        QCOMPARE(f.backend().requestCount(u"POST"_s, ticketPath(u"t1"_s)), 1);
        QCOMPARE(f.field()->text(), u"Please reopen"_s);
        QCOMPARE(testsupport::findChild<PickedFileTile>(f.screen, u"ticketAttachment"_s)->fileName(),
                 u"proof.jpg"_s);
        // Waited for on its own, as the message may appear before the button is released. Only
        // then can the customer try again.
        QVERIFY(waitUntil(
            [&] { return testsupport::findChild<PrimaryButton>(f.screen, u"ticketSend"_s)->isEnabled(); }));
    }

    void oversizedPictureIsRefused()
    {
        Detail f;
        f.backend().on(u"GET"_s, ticketPath(u"t1"_s), Reply::json(ticket(u"t1"_s)));
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        // The file has 5 * 1024 * 1024 + 1 = 5242881 bytes. It is no real picture either, so the
        // exact message shows that the size is what refused it.
        f.queuePick(f.oversizedPicture(u"huge.png"_s));
        click(f.screen, u"ticketAttach"_s);
        QVERIFY(waitUntil([&] { return f.message() == u"Image is too large (max 5MB)"_s; }));
        QVERIFY(!f.shows(u"ticketAttachment"_s));
    }

    // A pick that is cancelled, or refused for its size, keeps the picture chosen before.
    void laterPickKeepsTheEarlierPicture_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancelled") << true;
        QTest::newRow("too large") << false;
    }

    void laterPickKeepsTheEarlierPicture()
    {
        QFETCH(bool, cancelled);
        Detail f;
        f.backend().on(u"GET"_s, ticketPath(u"t1"_s), Reply::json(ticket(u"t1"_s)));
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        // Both widgets exist from the moment the ticket is loaded, the tile hidden, so these
        // pointers serve for both picks.
        auto *tile = testsupport::findChild<PickedFileTile>(f.screen, u"ticketAttachment"_s);
        auto *attach = testsupport::findChild<QToolButton>(f.screen, u"ticketAttach"_s);
        f.queuePick(f.picture(u"proof.png"_s));
        click(attach);
        QVERIFY(waitUntil([&] { return tile->isVisible() && tile->fileName() == u"proof.jpg"_s; }));
        // A cancelled pick leaves no trace on the page, so it is queued as an answer of its own
        // that can be seen to be used up.
        if (cancelled)
            f.harness.channels().fileSelector.queueCancel();
        else
            f.queuePick(f.oversizedPicture(u"huge.png"_s));
        click(attach);
        // Without this the checks below could pass before the second pick has happened, as the
        // first picture is still there anyway.
        QVERIFY(waitUntil([&] { return f.harness.channels().fileSelector.pendingAnswers() == 0; }));
        // Only the oversized file brings up a message, and waiting for it makes sure that the
        // refusal is over.
        if (!cancelled)
            QVERIFY(waitUntil([&] { return f.message() == u"Image is too large (max 5MB)"_s; }));
        f.harness.settle(5);
        // An enabled button means that the second pick has ended and that another one is possible.
        QVERIFY(attach->isEnabled());
        QVERIFY(tile->isVisible());
        QCOMPARE(tile->fileName(), u"proof.jpg"_s);
    }

    // A ticket that cannot be loaded is not found, even when the provider still holds
    // another ticket opened before; a failed refresh keeps the ticket shown.
    void failedLoads()
    {
        Detail f;
        f.backend().on(u"GET"_s, ticketPath(u"t1"_s), Reply::json(ticket(u"t1"_s)));
        f.backend().on(u"GET"_s, ticketPath(u"t2"_s), Reply::error(404, u"Ticket not found."_s));
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));

        // Replaces the good answer only after the first load, so the ticket is on the page when
        // the refresh fails.
        f.backend().on(u"GET"_s, ticketPath(u"t1"_s), Reply::error(500, u"Down."_s));
        QTest::keyClick(f.screen->findChild<QWidget *>(u"ticketPage"_s), Qt::Key_F5);
        // Two in all: the first load and the refresh by F5.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, ticketPath(u"t1"_s), 2));
        // The request being recorded does not mean that its failure was handled; the provider is
        // idle only after that.
        QVERIFY(waitUntil([&] { return !f.harness.read<SupportProvider>().isBusy(); }));
        f.harness.settle();
        QVERIFY(f.loaded());
        QCOMPARE(f.label(u"ticketSubject"_s), u"Subject t1"_s);

        // The page is closed but the provider still holds t1, which the page for t2 must not show
        // in its place.
        f.harness.navigator().pop();
        f.harness.settle();
        // Also points f.screen to the new page, so the checks below do not look at the closed one.
        f.open(u"t2"_s);
        QVERIFY(waitUntil([&] { return f.shows(u"ticketEmpty"_s); }));
        auto *empty = testsupport::findChild<EmptyState>(f.screen, u"ticketEmpty"_s);
        QCOMPARE(empty->title(), u"Ticket not found"_s);
        QCOMPARE(empty->message(), u"This ticket is not available right now."_s);
        // Guards against the old ticket's header showing beside the empty state.
        QVERIFY(!f.loaded());
    }

    void loadingFirst()
    {
        Detail f;
        f.backend().on(u"GET"_s, ticketPath(u"t1"_s), Reply::json(ticket(u"t1"_s)));
        // Without the hold the answer could arrive before the loading state is ever seen.
        f.backend().hold(u"GET"_s, ticketPath(u"t1"_s));
        f.begin(u"t1"_s);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, ticketPath(u"t1"_s), 1));
        QVERIFY(waitUntil([&] { return f.shows(u"ticketLoading"_s); }));
        f.backend().stopHolding(u"GET"_s, ticketPath(u"t1"_s));
        // The same page moves on to the ticket once the answer is let through, with no second
        // opening.
        QVERIFY(waitUntil([&] { return f.loaded(); }));
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // Starts in another language and, below, in the opposite theme, then switches while the
        // ticket is shown: the picture proves that an open page follows both changes.
        Detail f(u"customer"_s, locale == u"en"_s ? u"ar"_s : u"en"_s);
        f.backend().on(
            u"GET"_s, ticketPath(u"t1"_s),
            Reply::json(
                ticket(u"t1"_s,
                       { { "subject", "تأخر توصيل الطلب" },
                         { "status", "in_progress" },
                         { "priority", "high" },
                         { "related_order_id", "o-004abcdef" },
                         { "message_count", 2 },
                         { "messages",
                           QJsonArray {
                               ticketMessage(u"زينب علي"_s, u"طلبي خرج للتوصيل منذ يوم ولم يصل بعد."_s, true),
                               ticketMessage(u"Sara Admin"_s,
                                             u"We are sorry for the delay; the driver will arrive today."_s,
                                             false) } } })));
        f.setDark(!dark);
        // start() comes first by hand, and begin() then only clears the requests and opens the
        // ticket.
        f.start();
        f.begin(u"t1"_s);
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        // The ticket was loaded before the switch, so its texts must be translated again in place,
        // without a reload by the test.
        f.setLocale(locale);
        f.setDark(dark);
        f.type(u"Thank you"_s);
        f.harness.settle(3);
        QVERIFY(
            !testsupport::grabLook(f.harness.window(), u"support_ticket_detail"_s, locale, dark).isEmpty());
        // Put together from the translations of the new language, so a label left in the old one
        // fails here.
        QCOMPARE(f.pill(u"ticketMetaPriority"_s), f.t(u"priority"_s) + u": "_s + f.t(u"priority_high"_s));
        // Own messages at the trailing side: the left in Arabic and Kurdish.
        QWidget *row = f.bubbles().at(0);
        QWidget *own = testsupport::findChild<QWidget>(row, u"ticketMessageBubble"_s);
        // True for English only. In a row 600 wide, a bubble of 360 has its centre at 419 when
        // flush right and at 179 when flush left, on either side of the middle at 300.
        QCOMPARE(own->geometry().center().x() > row->width() / 2, locale == u"en"_s);
    }
};

KESTOVA_TEST(SupportTicketDetailScreenTest)

} // namespace supportticketdetailscreentest
#include "support_ticket_detail_screen_test.moc"
