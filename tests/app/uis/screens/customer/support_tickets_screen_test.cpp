/*
 * Drives the customer's ticket list and its new-ticket sheet through their widgets, while a
 * scripted backend gives the answers. The Tickets fixture starts the app, pushes the route and
 * keeps the page it lands on; its helpers then find cards and sheet parts by object name. A test
 * scripts the backend first, calls open(), waits for the cards or the empty state, and only then
 * acts and compares. The creation test follows one ticket from the sheet through the POST to its
 * conversation page and back to the list.
 */
#include "providers/support_provider.h"
#include "support/test_registry.h"
#include "support_fixture.h"
#include "toolkit/drop_down.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/support_ticket_detail_screen.h"
#include "uis/screens/customer/support_tickets_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/count_tile.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace supportticketsscreentest {

using namespace supporttest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The list, card and sheet helpers need open() to have run, as they look below the page or the
// window it brings up. They search anew on each call, so a result should not be kept across a step
// that rebuilds or closes what it points to.
struct Tickets : SupportApp
{
    // Null until open() has run. It is a borrowed pointer: the page stays alive beneath a pushed
    // conversation, which is why creation() can compare it again after going back.
    SupportTicketsScreen *screen = nullptr;

    using SupportApp::SupportApp;
    // A sheet left open is dismissed, so its opener ends with the test.
    ~Tickets()
    {
        // The started check comes first so that a test that ended before start() never searches
        // the window.
        if (harness.isStarted() && sheet())
            ModalOverlay::of(sheet())->dismiss();
    }

    // Opens the list by its route, with the order to link when given.
    void open(std::optional<QString> orderId = std::nullopt)
    {
        // A test may call start() itself beforehand, as screenshots() does to set the look first;
        // then this step is skipped.
        if (!harness.isStarted())
            start();
        // Requests made while the app started are dropped before the page is pushed, so the counts
        // in the tests begin with this page's own load.
        backend().clearRequests();
        if (orderId)
            harness.navigator().pushNamed(routenames::supportTickets, *orderId);
        else
            harness.navigator().pushNamed(routenames::supportTickets);
        // The page is read right after this, so the navigation has to be settled first.
        harness.settle();
        screen = harness.currentPage<SupportTicketsScreen>();
    }

    RecordList *list() { return testsupport::findChild<RecordList>(screen, u"supportList"_s); }
    // Null while the row has no widget, so tests wait for the last card they need before they read
    // its parts.
    QWidget *card(int index) { return list()->rowWidget(index); }
    template<class T = QWidget> T *cardPart(int index, const QString &name)
    {
        // The search starts at one card because all cards use the same object names for their
        // parts.
        return testsupport::findChild<T>(card(index), name);
    }
    // Visibility is measured up to the card, not the window, so the answer does not depend on
    // whether the page itself is on show. The part must exist even when it is hidden, since the
    // pointer is used directly.
    bool cardShows(int index, const QString &name) { return cardPart(index, name)->isVisibleTo(card(index)); }

    // Searched from the window because the sheet is shown in an overlay and not inside the list
    // page. Null means that no sheet is open, which creation() uses to check that it closed.
    SupportTicketSheet *sheet() { return harness.window()->findChild<SupportTicketSheet *>(); }
    template<class T = QWidget> T *sheetPart(const QString &name)
    {
        return testsupport::findChild<T>(sheet(), name);
    }
    // Returns false when the sheet does not become visible in time, so callers wrap it in QVERIFY
    // to end the test there.
    bool openSheet()
    {
        click(screen, u"supportNewTicket"_s);
        return waitUntil([&] { return sheet() && sheet()->isVisible(); });
    }
    void fill(const QString &subject, const QString &message)
    {
        testsupport::typeText(sheetPart<AppTextField>(u"supportSheetSubject"_s)->editor(), subject);
        testsupport::typeText(sheetPart<AppTextField>(u"supportSheetMessage"_s)->editor(), message);
    }
    // Picks a category by its place in the box, not by its label, so it works in each language:
    // "payment" is third in the list and gives index 2. An unknown code gives -1 and fails the
    // check below.
    void choose(const QString &category)
    {
        // In the order the sheet offers them.
        const int index
            = QStringList { u"delivery"_s, u"product_issue"_s, u"payment"_s, u"other"_s }.indexOf(category);
        QComboBox *box = sheetPart<DropDown>(u"supportSheetCategory"_s)->box();
        // QVERIFY returns from this helper only; the failure is recorded, but the calling test
        // goes on.
        QVERIFY(index >= 0 && box->count() > index);
        box->setCurrentIndex(index);
        // QComboBox sends activated for a user's choice and not for setCurrentIndex, so the signal
        // is sent by hand to stand for the click.
        Q_EMIT box->activated(index);
        harness.settle();
    }
    void submit() { click(sheetPart(u"supportSheetSubmit"_s)); }
};

// The server's answer to a creation: the ticket as it was sent.
testsupport::Handler created(const QString &id)
{
    // The id is captured by value because the handler is called long after created() has returned.
    return [id](const testsupport::RecordedRequest &request) {
        QString subject;
        // Stays null when the request names no order, so the answer then carries a null
        // related_order_id and not an empty text.
        QJsonValue orderId = QJsonValue::Null;
        if (request.isJson()) {
            subject = request.jsonObject().value(u"subject"_s).toString();
            if (request.jsonObject().contains(u"order_id"_s))
                orderId = request.jsonObject().value(u"order_id"_s);
        } else {
            // The subject part must be there, while the order part is optional and is tested
            // before use.
            subject = request.part(u"subject"_s)->text();
            if (const testsupport::MultipartPart *order = request.part(u"order_id"_s))
                orderId = order->text();
        }
        // The sent subject is echoed back, so the text later seen on the new card shows what
        // really left the sheet.
        const QJsonObject body = ticket(id, { { "subject", subject }, { "related_order_id", orderId } });
        // An upload's answer carries the ticket under "data".
        return Reply::json(request.isJson() ? body : QJsonObject { { "data", body } }, 201);
    };
}

} // namespace

// Each slot builds its own Tickets, so no app, backend script or page is shared between tests.
// Q_OBJECT stands in a .cpp file here, which is why the .moc file is included at the end.
class SupportTicketsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Four tickets cover the four status tones, and also a linked, an empty and an absent order
    // id, and three messages against none.
    void headerAndCards()
    {
        Tickets f;
        f.backend().on(
            u"GET"_s, ticketsPath,
            Reply::json(QJsonArray {
                ticket(u"t1"_s,
                       { { "priority", "high" },
                         { "related_order_id", "abcdef123456" },
                         { "messages",
                           QJsonArray { ticketMessage(u"Zainab"_s, u"First"_s, true),
                                        ticketMessage(u"Support"_s, u"Second, a rather long answer"_s, false),
                                        ticketMessage(u"Zainab"_s, u"Third"_s, true) } } }),
                ticket(u"t2"_s, { { "status", "in_progress" }, { "messages", QJsonArray {} } }),
                ticket(u"t3"_s, { { "status", "closed" }, { "related_order_id", "" } }),
                ticket(u"t4"_s, { { "status", "resolved" } }),
            }));
        f.open();
        // Index 3 is the last of the four rows; once it has a widget, the checks below can read
        // the cards.
        QVERIFY(waitUntil([&] { return f.shows(u"supportList"_s) && f.card(3); }));
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), u"Support Tickets"_s);
        // Only "open" counts as open; an order id present (even empty) counts as linked.
        QCOMPARE(testsupport::findChild<CountTile>(f.screen, u"supportOpen"_s)->value(), u"1"_s);
        QCOMPARE(testsupport::findChild<CountTile>(f.screen, u"supportOpen"_s)->label(), u"Open"_s);
        QCOMPARE(testsupport::findChild<CountTile>(f.screen, u"supportLinked"_s)->value(), u"2"_s);
        QCOMPARE(testsupport::findChild<CountTile>(f.screen, u"supportLinked"_s)->label(),
                 u"Linked orders"_s);
        QVERIFY(f.shows(u"supportNewTicket"_s));

        QCOMPARE(f.cardPart<QLabel>(0, u"supportTicketSubject"_s)->text(), u"Subject t1"_s);
        QCOMPARE(f.cardPart<Pill>(0, u"supportTicketStatus"_s)->color(), toneColor(Tone::warning));
        QVERIFY(f.cardShows(0, u"supportTicketOrder"_s));
        // The first eight characters of the id are shown in upper case, so "abcdef123456" becomes
        // ABCDEF12. The two escapes are the Unicode isolate marks that keep the number in
        // left-to-right order within right-to-left text.
        QCOMPARE(f.cardPart<QLabel>(0, u"supportTicketOrder"_s)->text(), u"Order: \u2066#ABCDEF12\u2069"_s);
        QCOMPARE(f.cardPart<QLabel>(0, u"supportTicketPriority"_s)->text(), u"Priority: high"_s);
        // Two of the three messages.
        int previews = 0;
        // findChildren also returns hidden boxes, so the visible ones are counted instead of
        // taking the size of the result.
        for (QWidget *box : f.card(0)->findChildren<QWidget *>(u"supportTicketMessage"_s))
            previews += box->isVisibleTo(f.card(0)) ? 1 : 0;
        QCOMPARE(previews, 2);

        // The raw code, upper-cased, in gold; no order, no messages.
        QCOMPARE(f.cardPart<QLabel>(1, u"supportTicketSubject"_s)->text(), u"Subject t2"_s);
        QCOMPARE(f.cardPart<Pill>(1, u"supportTicketStatus"_s)->color(), toneColor(Tone::accentStrong));
        QVERIFY(!f.cardShows(1, u"supportTicketOrder"_s));
        QVERIFY(!f.cardShows(1, u"supportTicketDivider"_s));
        QCOMPARE(f.cardPart<Pill>(2, u"supportTicketStatus"_s)->color(), toneColor(Tone::muted));
        // The empty order id of t3 counts in the tile above, yet its card has no order line to
        // show.
        QVERIFY(!f.cardShows(2, u"supportTicketOrder"_s));
        QCOMPARE(f.cardPart<Pill>(3, u"supportTicketStatus"_s)->color(), toneColor(Tone::success));

        // A card opens its conversation.
        f.backend().on(u"GET"_s, ticketPath(u"t2"_s), Reply::json(ticket(u"t2"_s)));
        click(f.cardPart<AppCard>(1, u"appCard"_s));
        QVERIFY(waitUntil([&] { return f.harness.currentPage<SupportTicketDetailScreen>() != nullptr; }));
        QCOMPARE(f.harness.currentPage<SupportTicketDetailScreen>()->ticketId(), u"t2"_s);
    }

    // The expected text comes from the translation key, so a changed wording does not break the
    // test.
    void statusPillReadsTheStatusInWords()
    {
        Tickets f;
        f.backend().on(u"GET"_s, ticketsPath,
                       Reply::json(QJsonArray { ticket(u"t1"_s, { { "status", "in_progress" } }) }));
        f.open();
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        auto *pill = f.cardPart<Pill>(0, u"supportTicketStatus"_s);
        QCOMPARE(pill->text(), f.t(u"status_in_progress"_s));
        // A ticket in progress is not counted as open.
        QCOMPARE(testsupport::findChild<CountTile>(f.screen, u"supportOpen"_s)->value(), u"0"_s);
    }

    // No tickets: the empty state, whose button opens the sheet.
    void emptyStateOpensTheSheet()
    {
        Tickets f;
        f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray {}));
        f.open();
        QVERIFY(waitUntil([&] { return f.shows(u"supportEmpty"_s); }));
        auto *empty = testsupport::findChild<EmptyState>(f.screen, u"supportEmpty"_s);
        QCOMPARE(empty->title(), u"No tickets"_s);
        QCOMPARE(empty->message(), u"Open a support ticket when you need help."_s);
        // An empty list is a normal answer, so no message may appear beside the empty state.
        QVERIFY(!f.messageShowing());
        click(f.screen, u"supportEmptyOpen"_s);
        QVERIFY(waitUntil([&] { return f.sheet() && f.sheet()->isVisible(); }));
        // Opened from the profile: no order box.
        QVERIFY(!f.sheet()->findChild<QWidget *>(u"supportSheetLinkedOrder"_s));
    }

    // What is sent, by category, language, linked order and picture; then the new
    // ticket's conversation opens, and the list has it first.
    void creation_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<bool>("picture");
        // This is the subject expected in the request, with the category label in front; the typed
        // text is the same in each row.
        QTest::addColumn<QString>("subject");

        QTest::newRow("payment, English, spaces trimmed") << "en"
                                                          << "payment"
                                                          << "" << false << "[Payment] Refund is late";
        // The label follows the app's language, while the typed words stay as they are.
        QTest::newRow("Arabic label") << "ar"
                                      << "delivery"
                                      << "" << false << "[التوصيل] Refund is late";
        // This is the one row with an order id, so it covers the order box and the order_id part
        // of an upload together.
        QTest::newRow("linked order with a picture")
            << "en"
            << "product_issue"
            << "ord12345678" << true << "[Product issue] Refund is late";
        QTest::newRow("Kurdish, other, picture") << "ckb"
                                                 << "other"
                                                 << "" << true << "[شتی تر] Refund is late";
    }

    void creation()
    {
        QFETCH(QString, locale);
        QFETCH(QString, category);
        QFETCH(QString, orderId);
        QFETCH(bool, picture);
        QFETCH(QString, subject);
        Tickets f(u"customer"_s, locale);
        // The older ticket gives the list a first card, so the end of the test can see the new one
        // placed above it.
        f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket(u"t-old"_s) }));
        f.backend().on(u"POST"_s, ticketsPath, created(u"t-new"_s));
        f.backend().on(u"GET"_s, ticketPath(u"t-new"_s),
                       Reply::json(ticket(u"t-new"_s, { { "subject", subject } })));
        // An empty column stands for no order at all: the route is then pushed without an
        // argument, not with an empty id.
        f.open(orderId.isEmpty() ? std::nullopt : std::optional<QString>(orderId));
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        QVERIFY(f.openSheet());
        auto *linked = f.sheet()->findChild<QWidget *>(u"supportSheetLinkedOrder"_s);
        // The order box must be there exactly when an order was handed to the route.
        QCOMPARE(linked != nullptr, !orderId.isEmpty());
        if (linked)
            QCOMPARE(f.sheetPart<QLabel>(u"supportSheetLinkedOrderText"_s)->text(),
                     u"Linked order: \u2066#ORD12345\u2069"_s);
        // Delivery is deliberately not chosen, so its row also checks that the sheet starts with
        // that category.
        if (category != u"delivery"_s)
            f.choose(category);
        if (picture) {
            // The pick is queued before the click because the click is what asks for a file.
            f.queuePick(f.picture(u"broken roll.png"_s));
            click(f.sheetPart(u"supportSheetAttach"_s));
            QVERIFY(waitUntil([&] {
                // A .png was picked and a .jpg name is shown. Waiting for that text also makes
                // sure that the picture is attached before the ticket is submitted.
                return f.sheetPart<QPushButton>(u"supportSheetAttach"_s)->text() == u"broken roll.jpg";
            }));
        } else {
            QCOMPARE(f.sheetPart<QPushButton>(u"supportSheetAttach"_s)->text(), f.t(u"attach_image"_s));
        }
        // The spaces around both texts must be gone in the request, for JSON and upload alike.
        f.fill(u"  Refund is late  "_s, u"  It has been two weeks. "_s);
        f.submit();
        QVERIFY(f.backend().waitForRequests(u"POST"_s, ticketsPath, 1));
        const testsupport::RecordedRequest sent = f.backend().requests(u"POST"_s, ticketsPath).first();
        if (picture) {
            // A picture turns the request into a multipart upload; without one it is plain JSON.
            QVERIFY(!sent.isJson());
            QCOMPARE(sent.part(u"subject"_s)->text(), subject);
            QCOMPARE(sent.part(u"message"_s)->text(), u"It has been two weeks."_s);
            const testsupport::MultipartPart *file = sent.part(u"attachment"_s);
            QVERIFY(file);
            // Under its bare name: no folder leaves the machine.
            QCOMPARE(file->fileName, u"broken roll.jpg"_s);
            // The part must be missing when there is no order, not sent with an empty text.
            QCOMPARE(sent.part(u"order_id"_s) != nullptr, !orderId.isEmpty());
            if (!orderId.isEmpty())
                QCOMPARE(sent.part(u"order_id"_s)->text(), orderId);
        } else {
            QJsonObject body { { "subject", subject }, { "message", "It has been two weeks." } };
            if (!orderId.isEmpty())
                body.insert(u"order_id"_s, orderId);
            // The whole object is compared, so an extra field in the request fails the test as
            // well.
            QCOMPARE(sent.jsonObject(), body);
        }
        // No priority is sent, and the category only inside the subject.
        QVERIFY(!sent.jsonObject().contains(u"priority"_s) && !sent.part(u"priority"_s));

        QVERIFY(waitUntil([&] { return f.harness.currentPage<SupportTicketDetailScreen>() != nullptr; }));
        QCOMPARE(f.harness.currentPage<SupportTicketDetailScreen>()->ticketId(), u"t-new"_s);
        // The sheet must have closed by the time the conversation is open, or it would still cover
        // the page.
        QVERIFY(!f.sheet());
        f.harness.navigator().pop();
        f.harness.settle(3);
        // The same pointer as before shows that the list page waited beneath the conversation and
        // was not built anew.
        QCOMPARE(f.harness.currentPage<SupportTicketsScreen>(), f.screen);
        // Two are the older ticket and the new one. With a single GET counted below, the new card
        // can only come from the answer to the creation.
        QVERIFY(waitUntil([&] { return f.list()->count() == 2; }));
        QCOMPARE(f.cardPart<QLabel>(0, u"supportTicketSubject"_s)->text(), subject);
        // Coming back does not load the list again.
        QCOMPARE(f.backend().requestCount(u"GET"_s, ticketsPath), 1);
    }

    void emptyFieldsBlockSilently_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::newRow("no subject") << ""
                                    << "Where is it?";
        // Three spaces must count as empty, so the text has to be trimmed before it is checked and
        // not just before it is sent.
        QTest::newRow("blank subject") << "   "
                                       << "Where is it?";
        QTest::newRow("message of spaces") << "Late"
                                           << "    ";
    }

    void emptyFieldsBlockSilently()
    {
        QFETCH(QString, subject);
        QFETCH(QString, message);
        Tickets f;
        f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket(u"t1"_s) }));
        f.open();
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        QVERIFY(f.openSheet());
        f.fill(subject, message);
        f.submit();
        // A request sent by mistake could arrive a little later, so the app is given time before
        // the count of zero means anything.
        f.harness.settle(5);
        QCOMPARE(f.backend().requestCount(u"POST"_s, ticketsPath), 0);
        QVERIFY(!f.messageShowing());
        // The sheet stays open, so the customer can go on filling it in.
        QVERIFY(f.sheet() && f.sheet()->isVisible());
    }

    // A refusal says why and keeps the sheet as it was; the submit runs once at a time.
    void refusalKeepsTheSheet()
    {
        Tickets f;
        f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket(u"t1"_s) }));
        f.backend().on(u"POST"_s, ticketsPath, Reply::error(400, u"This order is not one of yours."_s));
        // The answer is held back so that the state while sending can be looked at; without this
        // the refusal could arrive before the checks.
        f.backend().hold(u"POST"_s, ticketsPath);
        f.open(u"o-77777777"_s);
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        QVERIFY(f.openSheet());
        f.fill(u"Wrong colour"_s, u"The red is orange."_s);
        f.submit();
        QVERIFY(f.backend().waitForRequests(u"POST"_s, ticketsPath, 1));
        f.harness.settle();
        auto *submit = f.sheetPart<PrimaryButton>(u"supportSheetSubmit"_s);
        // While the request is out, the submit button shows its loading state, and neither it nor
        // the attach button can be used.
        QVERIFY(submit->isLoading());
        QVERIFY(!submit->isEnabled());
        QVERIFY(!f.sheetPart(u"supportSheetAttach"_s)->isEnabled());
        // A second submit while the first is still out; the count of one request below shows that
        // it had no effect.
        f.submit();
        f.harness.settle();
        f.backend().stopHolding(u"POST"_s, ticketsPath);
        QVERIFY(waitUntil([&] { return f.message() == u"This order is not one of yours."_s; }));
        QCOMPARE(f.backend().requestCount(u"POST"_s, ticketsPath), 1);
        QVERIFY(f.sheet() && f.sheet()->isVisible());
        QCOMPARE(f.sheetPart<AppTextField>(u"supportSheetSubject"_s)->text(), u"Wrong colour"_s);
        QCOMPARE(f.sheetPart<AppTextField>(u"supportSheetMessage"_s)->text(), u"The red is orange."_s);
        // The button must come back after the refusal, so that the customer can correct the ticket
        // and send it again.
        QVERIFY(waitUntil([&] { return f.sheetPart(u"supportSheetSubmit"_s)->isEnabled(); }));
        QCOMPARE(f.harness.currentPage<SupportTicketsScreen>(), f.screen);
    }

    // A picture over 5 MB is refused when picked, with a message; nothing is attached.
    void oversizedPictureIsRefused()
    {
        Tickets f;
        f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket(u"t1"_s) }));
        f.backend().on(u"POST"_s, ticketsPath, created(u"t-new"_s));
        f.open();
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        QVERIFY(f.openSheet());
        // Queued before the click, like each pick; the refusal comes from the size alone, before
        // anything is sent.
        f.queuePick(f.oversizedPicture(u"huge.png"_s));
        click(f.sheetPart(u"supportSheetAttach"_s));
        QVERIFY(waitUntil([&] { return f.message() == u"Image is too large (max 5MB)"_s; }));
        // The button keeps its first text, which is the sign that no picture is attached.
        QCOMPARE(f.sheetPart<QPushButton>(u"supportSheetAttach"_s)->text(), u"Attach image"_s);
        f.fill(u"Late"_s, u"Where is it?"_s);
        f.submit();
        QVERIFY(f.backend().waitForRequests(u"POST"_s, ticketsPath, 1));
        // A JSON body proves that the refused picture was not kept: with a picture the ticket
        // would go out as multipart.
        QVERIFY(f.backend().requests(u"POST"_s, ticketsPath).first().isJson());
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // The app starts in another language than the row asks for, and below in the other theme,
        // so the pictures are taken after a live switch and show whether the page follows it.
        Tickets f(u"customer"_s, locale == u"en"_s ? u"ar"_s : u"en"_s);
        f.backend().on(
            u"GET"_s, ticketsPath,
            Reply::json(QJsonArray {
                ticket(u"t1"_s,
                       { { "subject", "تأخر توصيل الطلب" },
                         { "status", "in_progress" },
                         { "priority", "high" },
                         { "related_order_id", "o-004abcdef" },
                         { "messages",
                           QJsonArray {
                               ticketMessage(u"زينب علي"_s, u"طلبي خرج للتوصيل منذ يوم ولم يصل بعد."_s, true),
                               ticketMessage(u"Sara Admin"_s,
                                             u"We are sorry for the delay; the driver will arrive today."_s,
                                             false) } } }),
                ticket(
                    u"t2"_s,
                    { { "subject", "Coupon WELCOME10" }, { "status", "resolved" }, { "priority", "low" } }),
            }));
        f.setDark(!dark);
        // Started here and not by open(), so the opposite look is in use before the page is built.
        f.start();
        f.open(u"o-004abcdef"_s);
        QVERIFY(waitUntil([&] { return f.card(1) != nullptr; }));
        // From here on the page and its cards exist, so each text and colour has to be updated in
        // place.
        f.setLocale(locale);
        f.setDark(dark);
        f.harness.settle(3);
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"support_tickets"_s, locale, dark).isEmpty());
        // The title must be in the row's language now, not in the one the page was opened with.
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(),
                 f.t(u"support_tickets"_s));
        // The new-ticket button stands at the end edge.
        QWidget *button = f.screen->findChild<QWidget *>(u"supportNewTicket"_s);
        // In English the end edge is on the right, so the button's centre lies beyond half the
        // width; the other rows expect it in the left half.
        QCOMPARE(button->geometry().center().x() > f.screen->width() / 2, locale == u"en"_s);

        QVERIFY(f.openSheet());
        f.fill(u"Wrong colour"_s, u"The fabric is orange, not red."_s);
        f.harness.settle(3);
        // The sheet is opened after the switch, so its title has to be in the new language from
        // the start.
        QCOMPARE(f.sheetPart<QLabel>(u"supportSheetTitle"_s)->text(), f.t(u"new_support_ticket"_s));
        QVERIFY(
            !testsupport::grabLook(f.harness.window(), u"support_ticket_sheet"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(SupportTicketsScreenTest)

} // namespace supportticketsscreentest
#include "support_tickets_screen_test.moc"
