/*
 * Exercises the admin console's refunds section against scripted replies. A Refunds fixture opens
 * the section, which loads the list, and finds labels and buttons by object name within a card.
 * Unlike a form, a decision is one press: the button sends a PATCH with just the new status to the
 * refund's own path, and the card then shows what the answer says. The tests check the labels made
 * from the raw values, the busy time of the buttons, refusals, a failed first load and the looks.
 */
#include "support/test_registry.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_refunds_screen.h"
#include "uis/widgets/common/network_error_widget.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminrefundsscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Path of the list; a decision goes to this path with the id and a slash added, such as
// admin/refunds/r-1/.
const QString refundsPath = u"admin/refunds/"_s;

// Builds one refund as the backend would send it, with extra laid over the defaults. The default
// reason, "Wrong size", is free text without a label of its own, so the card must show it
// unchanged.
QJsonObject refund(const QString &id, const QString &status, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "customer_name", "Zainab Ali" },
                    { "merchant_name", "Baghdad Silk" },
                    { "reason", "Wrong size" },
                    { "details", "Too small" },
                    { "status", status },
                    { "refund_amount_minor", 15000 },
                    { "created_at", "2026-12-01T09:30:00Z" } },
                  extra);
}

// Fixture for one window with the refunds section in it; its helpers address a card by its row in
// the list and look it up anew on each call.
struct Refunds : Console
{
    explicit Refunds(const QString &locale = u"en"_s, QSize size = { 1280, 1600 })
        : Console(locale, size)
    { }
    // The list is requested while the section opens. Replies are registered before this call or in
    // prepare.
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::refundsSection, prepare);
    }
    QWidget *card(int index = 0) { return list(u"adminRefundsList"_s)->rowWidget(index); }
    // Takes the last part of the object name, "Approve", "Reject" or "Processed", and not the text
    // on the button, so it works in any locale.
    QPushButton *button(const QString &part, int index = 0)
    {
        return testsupport::findChild<QPushButton>(card(index), u"adminRefundCard"_s + part);
    }
};

} // namespace

class AdminRefundsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardLabels_data()
    {
        QTest::addColumn<QJsonObject>("refund");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("parties");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("created");
        QTest::newRow("free reason") << refund(u"r"_s, u"requested"_s) << u"Wrong size"_s << u"requested"_s
                                     << u"Zainab Ali • Baghdad Silk"_s << true << true;
        // A known reason is recognised without regard to case or outer blanks: "  DAMAGED " is
        // shown as "Damaged item".
        QTest::newRow("damaged, any case")
            << refund(u"r"_s, u"approved"_s, { { "reason", "  DAMAGED " } }) << u"Damaged item"_s
            << u"approved"_s << u"Zainab Ali • Baghdad Silk"_s << true << true;
        // Names that are merely generic words are replaced by the screen's own labels, again
        // without outer blanks: "customer" and " Store" become "Customer • Store". The status
        // "on_hold" is unknown and gets the general label.
        QTest::newRow("generic names, unknown status")
            << refund(u"r"_s, u"on_hold"_s,
                      { { "customer_name", "customer" },
                        { "merchant_name", " Store" },
                        { "reason", "product not as described" } })
            << u"Product not as described"_s << u"Unknown status"_s << u"Customer • Store"_s << true << true;
        QTest::newRow("no details, no time") <<
            [] {
                // The keys are removed after building, since extra can replace a value but not
                // leave a key out. Both lines must then be hidden, not shown empty.
                QJsonObject json = refund(u"r"_s, u"processed"_s);
                json.remove("details");
                json.remove("created_at");
                return json;
            }() << u"Wrong size"_s << u"processed"_s
                                             << u"Zainab Ali • Baghdad Silk"_s << false << false;
    }
    void cardLabels()
    {
        // Hides the refund() helper within this method; the list reply below holds the row's
        // object.
        QFETCH(QJsonObject, refund);
        QFETCH(QString, reason);
        QFETCH(QString, status);
        QFETCH(QString, parties);
        QFETCH(bool, details);
        QFETCH(bool, created);
        Refunds f;
        f.backend().on(u"GET"_s, refundsPath, Reply::json(QJsonArray { refund }));
        QVERIFY(f.open());
        QWidget *card = f.card();
        QVERIFY(card);
        QCOMPARE(f.text(card, u"adminRefundCardReason"_s), reason);
        QCOMPARE(f.text(card, u"adminRefundCardStatus"_s), status);
        QCOMPARE(f.text(card, u"adminRefundCardParties"_s), parties);
        QCOMPARE(f.text(card, u"adminRefundCardAmount"_s), u"IQD 15,000"_s);
        // For these two lines only their presence is checked, not their text.
        QCOMPARE(testsupport::findChild<QLabel>(card, u"adminRefundCardDetails"_s)->isVisible(), details);
        QCOMPARE(testsupport::findChild<QLabel>(card, u"adminRefundCardCreated"_s)->isVisible(), created);
    }

    void decisions_data()
    {
        // button is the part of the object name that button() expects, status the code that has to
        // be sent for it.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("status");
        QTest::newRow("approve") << u"Approve"_s << u"approved"_s;
        QTest::newRow("reject") << u"Reject"_s << u"rejected"_s;
        QTest::newRow("mark processed") << u"Processed"_s << u"processed"_s;
    }
    // Every decision is offered whatever the status, sent at once, and the card follows the
    // answer; the buttons wait while it runs.
    void decisions()
    {
        QFETCH(QString, button);
        QFETCH(QString, status);
        Refunds f;
        // Starts from a refund that is already processed, to show that its status blocks none of
        // the three decisions. In the "mark processed" row the label stays the same, and the body
        // of the request shows that the decision went out.
        f.backend().on(u"GET"_s, refundsPath, Reply::json(QJsonArray { refund(u"r-1"_s, u"processed"_s) }));
        f.backend().on(u"PATCH"_s, refundsPath + u"r-1/"_s, Reply::json(refund(u"r-1"_s, status)));
        QVERIFY(f.open());
        // Set before the click, so that the answer cannot arrive before the buttons have been
        // looked at.
        f.backend().hold(u"PATCH"_s, refundsPath + u"r-1/"_s);
        click(f.button(button));
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, refundsPath + u"r-1/"_s, 1));
        f.harness.settle();
        // All three have to wait, not just the one pressed; otherwise a second, contrary decision
        // could be sent for the same refund while the first is under way.
        for (const QString &part : { u"Approve"_s, u"Reject"_s, u"Processed"_s })
            QVERIFY(!f.button(part)->isEnabled());
        f.backend().stopHolding(u"PATCH"_s, refundsPath + u"r-1/"_s);
        QVERIFY(f.idle());
        // The body holds the status and nothing else; a further key would fail the comparison.
        QCOMPARE(f.lastBody(u"PATCH"_s, refundsPath + u"r-1/"_s), (QJsonObject { { "status", status } }));
        // The label can be compared with the code directly, because in English these three
        // statuses read the same as their codes.
        QVERIFY(waitUntil([&] { return f.text(f.card(), u"adminRefundCardStatus"_s) == status; }));
        QVERIFY(f.button(button)->isEnabled());
        QVERIFY(message(f.window()).isEmpty());
    }

    // A refusal changes nothing and is shown; a change whose dashboard reload failed is
    // still a success.
    void failures()
    {
        Refunds f;
        f.backend().on(u"GET"_s, refundsPath, Reply::json(QJsonArray { refund(u"r-1"_s, u"requested"_s) }));
        // Answers the first PATCH only. The standing reply below then accepts the second press of
        // the same button.
        f.backend().once(u"PATCH"_s, refundsPath + u"r-1/"_s, Reply::error(409, u"Already paid back."_s));
        f.backend().on(u"PATCH"_s, refundsPath + u"r-1/"_s, Reply::json(refund(u"r-1"_s, u"approved"_s)));
        QVERIFY(f.open());
        click(f.button(u"Approve"_s));
        QVERIFY(waitUntil([&] { return message(f.window()) == u"Already paid back."_s; }));
        QCOMPARE(f.text(f.card(), u"adminRefundCardStatus"_s), u"requested"_s);

        // Comes after the refusal, so that it affects the dashboard reload that follows the
        // accepted change.
        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::error(500, u"Dashboard down."_s));
        // Waits for the end of the refused request. A click on a button that is still disabled
        // would be lost and the status below would never change.
        QVERIFY(waitUntil([&] { return f.button(u"Approve"_s)->isEnabled(); }));
        click(f.button(u"Approve"_s));
        QVERIFY(waitUntil([&] { return f.text(f.card(), u"adminRefundCardStatus"_s) == u"approved"_s; }));
        QVERIFY(f.idle());
        // The change itself succeeded, so the error of the reload must not be what the
        // administrator gets to read.
        QVERIFY(message(f.window()) != u"Dashboard down."_s);
    }

    void statesOfTheList()
    {
        Refunds f;
        // Nothing held yet: the section's own first load fails.
        QVERIFY(f.open(
            [&] { f.backend().once(u"GET"_s, refundsPath, Reply::error(503, u"Refunds are resting."_s)); }));
        QCOMPARE(f.state(u"adminRefunds"_s), PageStates::State::failed);
        click(f.find<NetworkErrorWidget>(u"adminRefundsError"_s)->retryButton());
        // The one-time error is used up, and the retry is answered with no refunds: the list
        // becomes empty, which is a state of its own beside failed.
        QVERIFY(waitUntil([&] { return f.state(u"adminRefunds"_s) == PageStates::State::empty; }));
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Refunds f(locale, { 1280, 900 });
        // Two cards in one picture, an open request with a known reason and a processed refund
        // with a free one.
        f.backend().on(
            u"GET"_s, refundsPath,
            Reply::json(QJsonArray { refund(u"r-1"_s, u"requested"_s, { { "reason", "Damaged item" } }),
                                     refund(u"r-2"_s, u"processed"_s) }));
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_refunds"_s, locale, dark).isEmpty());
    }
};

// The .moc include follows after the namespace has closed: moc writes the class with its full
// name, which would not resolve inside the namespace.
KESTOVA_TEST(AdminRefundsScreenTest)

} // namespace adminrefundsscreentest
#include "admin_refunds_screen_test.moc"
