/*
 * Drives the return request page in a running app against scripted replies, and checks what it
 * shows, when it lets a request be sent and what it posts. A test builds a Form, calls start,
 * often puts an order into OrdersProvider with holdOrder, then calls open, which stores the page
 * the other helpers search in. Replies the page needs while loading are scripted before open,
 * those for sending before the click. After a click the tests wait for the resulting state,
 * because the answers arrive later.
 */
#include "providers/orders_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "toolkit/drop_down.h"
#include "uis/screens/customer/orders_fixture.h"
#include "uis/screens/customer/return_request_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace returnrequestscreentest {

using namespace orderstest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The o1 here has to agree with the id in twoLineOrder and the argument open passes, or the
// scripted answer would not meet the page's POST.
const QString refundPath = u"orders/o1/request-refund/"_s;

// Gives a delivered, paid order whose refund requests are the only thing that varies between
// tests. The order of the lines counts: the page lists the entire order as choice 0, so la is
// choice 1 and lb is choice 2.
QJsonObject twoLineOrder(const QJsonArray &refunds = {})
{
    return orderJson(
        u"o1"_s,
        { { "status", "delivered" },
          { "payment_status", "paid" },
          { "items", QJsonArray { line(u"la"_s), line(u"lb"_s, { { "line_total_minor", 9500 } }) } },
          { "refund_requests", refunds } });
}

struct Form : OrdersApp
{
    // Null until open has run, and not updated afterwards. Once a successful send has left the
    // page, ask the harness for the current page instead of using this pointer.
    ReturnRequestScreen *screen = nullptr;

    using OrdersApp::OrdersApp;

    // Puts the order into the provider as the order page would have.
    void holdOrder(const QJsonObject &json)
    {
        backend().on(u"GET"_s, u"orders/o1/tracking/"_s, Reply::json(json));
        runSync(harness.read<OrdersProvider>().refreshOrder(u"o1"_s));
        // Drops the tracking request made just above, so later counts hold only what the page
        // itself asks for. heldOrderShowsAtOnce needs this to expect 0.
        backend().clearRequests();
    }
    void open()
    {
        harness.navigator().pushNamed(routenames::returnRequest, u"o1"_s);
        harness.settle();
        screen = harness.currentPage<ReturnRequestScreen>();
    }
    DropDown *items() { return testsupport::findChild<DropDown>(screen, u"returnRequestItem"_s); }
    DropDown *reasons() { return testsupport::findChild<DropDown>(screen, u"returnRequestReason"_s); }
    PrimaryButton *submit()
    {
        return testsupport::findChild<PrimaryButton>(screen, u"returnRequestSubmit"_s);
    }
    // QComboBox emits activated only when a user picks an entry, so setting the index is followed
    // by the signal itself. It is sent even when the index was already current, as with choice 0
    // on a fresh page.
    void choose(DropDown *field, int index)
    {
        field->box()->setCurrentIndex(index);
        field->box()->activated(index);
        harness.settle();
    }
    // A part that was never built counts as not shown, the same as a hidden one. isVisibleTo looks
    // only at the widgets between the part and the page, so the answer does not depend on the
    // window being on screen.
    bool shown(const QString &part)
    {
        auto *widget = screen->findChild<QWidget *>(part);
        return widget && widget->isVisibleTo(screen);
    }
};

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, running it once per row. Every run makes its own Form, so no order or request is carried
// over.
class ReturnRequestScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heldOrderShowsAtOnce()
    {
        Form f;
        f.start();
        f.holdOrder(twoLineOrder());
        f.open();
        QVERIFY(f.shown(u"returnRequestForm"_s));
        // The order held is shown without asking the server for it again.
        QCOMPARE(f.backend().requestCount(u"GET"_s, u"orders/**"_s), 0);
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"returnRequestOrder"_s)->text(),
                 u"Order "_s + themedlabel::isolatedLtr(u"#O1"_s));
        // Nothing has been chosen yet, so this is the preselected reason, index 0 in the sending
        // test.
        QCOMPARE(f.reasons()->value().toString(), u"Damaged item"_s);
        QCOMPARE(f.reasons()->box()->count(), 4);
        // The entire order first, then each line with its total (always in the Arabic pattern).
        QCOMPARE(f.items()->box()->count(), 3);
        QCOMPARE(f.items()->box()->itemText(0), f.t(u"entire_order"_s));
        // Index 2 is lb, after the entire order and la. Only the start is compared, which leaves
        // the digits of the amount out of this check.
        QVERIFY(f.items()->box()->itemText(2).startsWith(u"Silk scarf lb • IQD "_s));
        QVERIFY(!f.shown(u"returnRequestExisting"_s));
        QVERIFY(f.submit()->isEnabled());
    }

    void missingOrderIsFetched_data()
    {
        QTest::addColumn<bool>("found");
        QTest::newRow("fetched") << true;
        QTest::newRow("fetch fails") << false;
    }
    void missingOrderIsFetched()
    {
        QFETCH(bool, found);
        Form f;
        f.start();
        f.backend().on(u"GET"_s, u"orders/o1/tracking/"_s,
                       found ? Reply::json(twoLineOrder()) : Reply::error(500, u"Down."_s));
        // Keeps the reply back so that the loading part can be checked while the request is still
        // open. Without it the answer could arrive first and the check would depend on timing.
        f.backend().hold(u"GET"_s, u"orders/o1/tracking/"_s);
        f.open();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, u"orders/o1/tracking/"_s, 1));
        QVERIFY(f.shown(u"returnRequestLoading"_s));
        f.backend().stopHolding(u"GET"_s, u"orders/o1/tracking/"_s);
        QVERIFY(waitUntil([&] { return f.shown(found ? u"returnRequestForm"_s : u"returnRequestError"_s); }));
        if (found)
            return;
        // The failure is said, and its retry asks for the order again.
        auto *failure = testsupport::findChild<NetworkErrorWidget>(f.screen, u"returnRequestError"_s);
        QCOMPARE(failure->message(), u"Down."_s);
        // Replaces the 500 reply before the click, otherwise the retry would meet the same
        // failure.
        f.backend().on(u"GET"_s, u"orders/o1/tracking/"_s, Reply::json(twoLineOrder()));
        testsupport::click(failure->retryButton());
        QVERIFY(waitUntil([&] { return f.shown(u"returnRequestForm"_s); }));
    }

    // An order the server does not know says so, in the page's words.
    void unknownOrderIsSaid()
    {
        Form f;
        f.start();
        f.backend().on(u"GET"_s, u"orders/o1/tracking/"_s, Reply::error(404, u"Not found."_s));
        f.open();
        QVERIFY(waitUntil([&] { return f.shown(u"returnRequestError"_s); }));
        // With a 500 the server's own text is shown, but here its "Not found." must not reach the
        // customer.
        QCOMPARE(testsupport::findChild<NetworkErrorWidget>(f.screen, u"returnRequestError"_s)->message(),
                 u"Order not loaded."_s);
    }

    void blockedChoices_data()
    {
        QTest::addColumn<QJsonArray>("refunds");
        QTest::addColumn<QList<bool>>("enabled"); // entire order, line A, line B

        QTest::newRow("none") << QJsonArray {} << QList<bool> { true, true, true };
        // A refund with an empty line id covers the entire order, so once approved it blocks both
        // lines as well.
        QTest::newRow("whole order approved")
            << QJsonArray { refund(u""_s, u"approved"_s) } << QList<bool> { false, false, false };
        // An open request for one line blocks that line alone; the entire order and the other line
        // can still be sent.
        QTest::newRow("line A requested")
            << QJsonArray { refund(u"la"_s, u"requested"_s, u"Silk scarf la"_s) }
            << QList<bool> { true, false, true };
        // A rejected request blocks nothing, yet it is still listed among the earlier ones.
        QTest::newRow("line A rejected") << QJsonArray { refund(u"la"_s, u"rejected"_s, u"Silk scarf la"_s) }
                                         << QList<bool> { true, true, true };
    }
    void blockedChoices()
    {
        QFETCH(QJsonArray, refunds);
        QFETCH(QList<bool>, enabled);
        Form f;
        f.start();
        f.holdOrder(twoLineOrder(refunds));
        f.open();
        QCOMPARE(f.shown(u"returnRequestExisting"_s), !refunds.isEmpty());
        for (int choice = 0; choice < 3; ++choice) {
            f.choose(f.items(), choice);
            QCOMPARE(f.submit()->isEnabled(), enabled.at(choice));
            // The notice and the button are opposites: for each choice either the button is
            // enabled or the blocked notice explains why not.
            QCOMPARE(f.shown(u"returnRequestBlocked"_s), !enabled.at(choice));
        }
    }

    void sending_data()
    {
        QTest::addColumn<int>("lineChoice");
        QTest::addColumn<int>("reasonChoice");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QJsonObject>("body");

        // Three blanks are trimmed to an empty string, but the details key is still sent. For the
        // entire order there is no order_item_id key at all, and the exact comparison of the body
        // would fail if one appeared.
        QTest::newRow("entire order, blank details")
            << 0 << 0 << u"   "_s << QJsonObject { { "reason", "Damaged item" }, { "details", "" } };
        // Choice 2 gives lb and reason 3 is the last of the four. Blanks around the details are
        // trimmed, those between the words stay.
        QTest::newRow("one line, another reason") << 2 << 3 << u"  Torn at the seam. "_s
                                                  << QJsonObject { { "reason", "Product not as described" },
                                                                   { "details", "Torn at the seam." },
                                                                   { "order_item_id", "lb" } };
    }
    void sending()
    {
        QFETCH(int, lineChoice);
        QFETCH(int, reasonChoice);
        QFETCH(QString, details);
        QFETCH(QJsonObject, body);
        Form f;
        f.start();
        f.holdOrder(twoLineOrder());
        f.open();
        f.choose(f.items(), lineChoice);
        f.choose(f.reasons(), reasonChoice);
        testsupport::typeText(testsupport::findChild<AppTextField>(f.screen, u"returnRequestDetails"_s)
                                  ->findChild<QWidget *>(u"appTextFieldInput"_s),
                              details);
        // The body for the entire order has no order_item_id, so value gives undefined and
        // toString an empty string, which is how refund marks a request for the whole order.
        QJsonObject answer = refund(body.value(u"order_item_id"_s).toString(), u"requested"_s);
        answer.insert(u"id"_s, u"rf-new"_s);
        f.backend().on(u"POST"_s, refundPath, Reply::json(answer));
        click(f.submit());
        // Success closes the page, so from here on the test reads the backend, the message and the
        // provider, not the form's helpers.
        QVERIFY(waitUntil([&] { return f.harness.currentPage<ReturnRequestScreen>() == nullptr; }));
        QCOMPARE(f.backend().requests(u"POST"_s, refundPath).constFirst().json.toObject(), body);
        QCOMPARE(f.messageText(), u"Return request submitted with status REQUESTED."_s);
        // The provider's copy lists the new request first.
        QCOMPARE(f.harness.read<OrdersProvider>().orderById(u"o1"_s)->refundRequests.constFirst().id,
                 u"rf-new"_s);
    }

    void refusalKeepsTheEntries()
    {
        Form f;
        f.start();
        f.holdOrder(twoLineOrder());
        f.open();
        f.choose(f.items(), 1);
        f.backend().on(u"POST"_s, refundPath,
                       Reply::error(400, u"A request for this line is already open."_s));
        click(f.submit());
        QVERIFY(waitUntil([&] { return f.messageShowing(); }));
        QCOMPARE(f.messageText(), u"A request for this line is already open."_s);
        // The same pointer shows that the page was neither closed nor replaced by a new one; the
        // chosen line is checked next.
        QCOMPARE(f.harness.currentPage<ReturnRequestScreen>(), f.screen);
        QCOMPARE(f.items()->value().toString(), u"la"_s);
    }

    void earlierRequestsReadInThePageDirection_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Qt::Alignment>("side");
        QTest::newRow("Arabic page, Latin product name") << u"ar"_s << Qt::Alignment(Qt::AlignRight);
        QTest::newRow("English page") << u"en"_s << Qt::Alignment(Qt::AlignLeft);
    }
    void earlierRequestsReadInThePageDirection()
    {
        QFETCH(QString, locale);
        QFETCH(Qt::Alignment, side);
        Form f(locale);
        f.start();
        f.holdOrder(twoLineOrder(QJsonArray { refund(u"la"_s, u"requested"_s, u"Silk scarf la"_s) }));
        f.open();
        auto *lines = testsupport::findChild<QLabel>(f.screen, u"returnRequestExistingLines"_s);
        // The mask keeps AlignAbsolute along with the side, so the label must carry that flag too.
        // It stops Qt from mirroring left and right on a right-to-left page, where a plain
        // AlignRight would end up on the left.
        QCOMPARE(lines->alignment() & Qt::AlignHorizontal_Mask, side | Qt::AlignAbsolute);
        // The line's paragraph takes the page's direction, not the name's first letter.
        QCOMPARE(lines->text().isRightToLeft(), locale == u"ar"_s);
    }

    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Form f(locale);
        f.setDark(dark);
        f.start();
        // The open request for la brings the list of earlier requests into the picture.
        f.holdOrder(twoLineOrder(QJsonArray { refund(u"la"_s, u"requested"_s, u"Silk scarf la"_s) }));
        f.open();
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"return_request"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(ReturnRequestScreenTest)

} // namespace returnrequestscreentest
#include "return_request_screen_test.moc"
