/*
 * Drives the support section of the admin console against a scripted backend and checks what its
 * ticket and refund tabs show and what their sheets send. A test sets the replies by method and
 * path, opens the section, which loads both lists, then reaches cards by row and sheets through a
 * card's button. Saves are judged by the body of the last PATCH and by the card afterwards. The
 * two JSON builders give a complete record, and a test overrides just the fields it is about.
 * Replies have to be in place before the load or press that asks for them.
 */
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_support_screen.h"
#include "uis/screens/admin/admin_support_sheets.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/network_error_widget.h"

#include <QAction>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminsupportscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Both paths end in a slash, so a record's own path is the list's path with its id and another
// slash: admin/support/tickets/ and t-1 give admin/support/tickets/t-1/.
const QString ticketsPath = u"admin/support/tickets/"_s;
const QString refundsPath = u"admin/refunds/"_s;

// Fields in `extra` win over the defaults, so a row can set a value to something odd or empty. It
// can't take a key away; that needs a remove() on the result.
QJsonObject ticket(const QString &id, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "customer_name", "Zainab Ali" },
                    { "subject", "Late delivery" },
                    { "status", "open" },
                    { "priority", "medium" },
                    { "related_order_id", "o-004" },
                    { "created_at", "2026-12-06T09:00:00Z" } },
                  extra);
}

QJsonObject refund(const QString &id, const QJsonObject &extra = {})
{
    // The amount reaches the card undivided: 27000 here is expected there as "IQD 27,000".
    return merged({ { "id", id },
                    { "customer_name", "Zainab Ali" },
                    { "merchant_name", "Baghdad Silk" },
                    { "reason", "damaged" },
                    { "details", "Torn at the edge" },
                    { "status", "requested" },
                    { "refund_amount_minor", 27000 },
                    { "created_at", "2026-11-28T10:00:00Z" } },
                  extra);
}

// Adds the section's cards, tabs and sheets to the console fixture. Cards are looked up anew on
// each call, so after a save or a refresh ask for the card again instead of keeping an old
// pointer.
struct Support : Console
{
    explicit Support(const QString &locale = u"en"_s, QSize size = { 1280, 1400 })
        : Console(locale, size)
    { }
    bool open(const std::function<void()> &prepare = {})
    {
        // The result has to be verified before a test goes on, because the helpers below
        // dereference the lists and labels they look up without a null check.
        return Console::open(AdminShellScreen::supportSection, prepare);
    }
    QWidget *ticketCard(int index = 0) { return list(u"adminSupportTicketsList"_s)->rowWidget(index); }
    QWidget *disputeCard(int index = 0) { return list(u"adminSupportRefundsList"_s)->rowWidget(index); }
    void showRefunds()
    {
        // Tab 0, the tickets, is the one in front after opening; tab 1 holds the refunds. Settling
        // before the return matters because later checks ask whether labels on this tab are really
        // visible.
        click(find<TabBar>(u"adminSupportTabs"_s)->tab(1));
        harness.settle();
    }
    AdminTicketSheet *moderate(int index = 0)
    {
        // Presses the button on the card, then waits for the sheet. A sheet that doesn't open
        // gives null instead of a crash here, so callers verify the pointer first.
        click(testsupport::findChild<QPushButton>(ticketCard(index), u"adminTicketCardModerate"_s));
        return sheetOpens<AdminTicketSheet>() ? sheet<AdminTicketSheet>() : nullptr;
    }
    AdminRefundDisputeSheet *resolve(int index = 0)
    {
        // Works like moderate(), but on a refund card. Callers switch to the refunds tab first,
        // since the section opens on the tickets.
        click(testsupport::findChild<QPushButton>(disputeCard(index), u"adminDisputeCardResolve"_s));
        return sheetOpens<AdminRefundDisputeSheet>() ? sheet<AdminRefundDisputeSheet>() : nullptr;
    }
    static Pill *pill(QWidget *root, const QString &name) { return testsupport::findChild<Pill>(root, name); }
    static bool shown(QWidget *root, const QString &name)
    {
        // isVisible() is true only if every ancestor is visible too, so ask while the label's tab
        // is in front: a false for a label on the other tab says nothing about the label itself.
        // The label must exist even where it is expected to be hidden, since the lookup's result
        // is dereferenced.
        return testsupport::findChild<QLabel>(root, name)->isVisible();
    }
};

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row. The QFETCH names and types must match the added columns exactly. A failing check returns
// from the current function, so a row stops at its first failure.
class AdminSupportScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticketCard_data()
    {
        QTest::addColumn<QJsonObject>("ticket");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QColor>("priorityColor");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("order"); // empty: no line
        QTest::addColumn<bool>("created");
        // The expected tone follows the priority: high is red, medium is amber, and a value the
        // console doesn't list, such as "urgent", gets the accent colour instead of an alarming
        // one.
        const QColor red = toneColor(Tone::danger);
        const QColor amber = toneColor(Tone::warning);
        const QColor gold = toneColor(Tone::accent);
        QTest::newRow("free subject") << ticket(u"t"_s) << u"Late delivery"_s << u"medium"_s << amber
                                      << u"Zainab Ali • open"_s << u"Order: o-004"_s << true;
        // Well-known subjects and the generic customer name are matched without regard to case or
        // outer spaces, then shown by their label: " HELP " becomes "Help" and "  Customer"
        // becomes "Customer". The status in_progress reads "in progress" on the line.
        QTest::newRow("known subject, generic customer, high")
            << ticket(u"t"_s,
                      { { "subject", " HELP " },
                        { "customer_name", "  Customer" },
                        { "priority", "high" },
                        { "status", "in_progress" } })
            << u"Help"_s << u"high"_s << red << u"Customer • in progress"_s << u"Order: o-004"_s << true;
        // Unlisted values must still appear as they were sent, so "escalated" and "urgent" come
        // through unchanged. An empty order id and an absent time each hide their own line.
        QTest::newRow("values outside the lists, no order, no time") <<
            [] {
                QJsonObject json = ticket(u"t"_s,
                                          { { "subject", "Damaged order" },
                                            { "priority", "urgent" },
                                            { "status", "escalated" },
                                            { "related_order_id", "" } });
                // The time is removed, not emptied, so this row covers a record without the key,
                // while the empty order id above covers a key without a value.
                json.remove("created_at");
                return json;
            }() << u"Damaged order"_s << u"urgent"_s << gold << u"Zainab Ali • escalated"_s
                                                                     << QString() << false;
    }
    void ticketCard()
    {
        QFETCH(QJsonObject, ticket);
        QFETCH(QString, subject);
        QFETCH(QString, priority);
        QFETCH(QColor, priorityColor);
        QFETCH(QString, line);
        QFETCH(QString, order);
        QFETCH(bool, created);
        Support f;
        // Only the tickets get a reply of their own here; the refunds are left to the backend's
        // default answer, which the last check of this test relies on.
        f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket }));
        QVERIFY(f.open());
        QWidget *card = f.ticketCard();
        QVERIFY(card);
        QCOMPARE(Console::text(card, u"adminTicketCardSubject"_s), subject);
        QCOMPARE(Support::pill(card, u"adminTicketCardPriority"_s)->text(), priority);
        QCOMPARE(Support::pill(card, u"adminTicketCardPriority"_s)->color(), priorityColor);
        QCOMPARE(Console::text(card, u"adminTicketCardLine"_s), line);
        // The order label's visibility is derived from the expected text, so an empty column means
        // hidden. The text is then compared only where it is shown, and what a hidden label holds
        // is left open.
        QCOMPARE(Support::shown(card, u"adminTicketCardOrder"_s), !order.isEmpty());
        if (!order.isEmpty())
            QCOMPARE(Console::text(card, u"adminTicketCardOrder"_s), order);
        QCOMPARE(Support::shown(card, u"adminTicketCardCreated"_s), created);
        // No refunds: that tab is empty, not failed.
        f.showRefunds();
        QCOMPARE(f.state(u"adminSupportRefunds"_s), PageStates::State::empty);
    }

    void moderation_data()
    {
        QTest::addColumn<QJsonObject>("ticket");
        QTest::addColumn<QString>("statusChoice"); // empty: none
        QTest::addColumn<QString>("priorityChoice");
        QTest::addColumn<QJsonObject>("sent");
        // Only the status is chosen, yet the untouched priority "medium" is expected in the body
        // as well.
        QTest::newRow("close it") << ticket(u"t-1"_s) << u"closed"_s << QString()
                                  << QJsonObject { { "status", "closed" }, { "priority", "medium" } };
        // The choice is named by its label, "in progress", while the body must carry the raw
        // value, in_progress. Mixing up the two would send a status with a space in it.
        QTest::newRow("raise it") << ticket(u"t-1"_s) << u"in progress"_s << u"high"_s
                                  << QJsonObject { { "status", "in_progress" }, { "priority", "high" } };
        // Neither value is among the sheet's options. Saving without a choice must send both back
        // as they came; falling back to a listed option would silently change the ticket.
        QTest::newRow("unlisted values, unchanged")
            << ticket(u"t-1"_s, { { "status", "escalated" }, { "priority", "urgent" } }) << QString()
            << QString() << QJsonObject { { "status", "escalated" }, { "priority", "urgent" } };
    }
    // The sheet sends its status and priority, even unchanged, and closes on success.
    void moderation()
    {
        QFETCH(QJsonObject, ticket);
        QFETCH(QString, statusChoice);
        QFETCH(QString, priorityChoice);
        QFETCH(QJsonObject, sent);
        Support f;
        const QString path = ticketsPath + u"t-1/"_s;
        f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket }));
        // The PATCH answers with the ticket as it stands after the change, while the list's GET
        // goes on answering with the old one. The last check of this test depends on that
        // difference.
        f.backend().on(u"PATCH"_s, path, Reply::json(merged(ticket, sent)));
        QVERIFY(f.open());
        AdminTicketSheet *sheet = f.moderate();
        QVERIFY(sheet);
        QCOMPARE(Console::text(sheet, u"adminTicketSheetTitle"_s), u"Late delivery"_s);
        // The options are the same for each row, so an unlisted current value such as "escalated"
        // must not be added to the list.
        QCOMPARE(Console::items(sheet, u"adminTicketSheetStatus"_s),
                 (QStringList { u"open"_s, u"in progress"_s, u"resolved"_s, u"closed"_s }));
        QCOMPARE(Console::items(sheet, u"adminTicketSheetPriority"_s),
                 (QStringList { u"low"_s, u"medium"_s, u"high"_s }));
        // An empty choice leaves the field untouched, which is how the rows cover values that are
        // sent without having been changed.
        if (!statusChoice.isEmpty())
            f.choose(sheet, u"adminTicketSheetStatus"_s, statusChoice);
        if (!priorityChoice.isEmpty())
            f.choose(sheet, u"adminTicketSheetPriority"_s, priorityChoice);
        // The reply is held before the press. Otherwise it could arrive at once and close the
        // sheet before the test sees the button disabled, the state that keeps a second press from
        // sending the change twice.
        f.backend().hold(u"PATCH"_s, path);
        auto *save = testsupport::findChild<PrimaryButton>(sheet, u"adminTicketSheetSave"_s);
        click(save);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, path, 1));
        f.harness.settle();
        QVERIFY(!save->isEnabled());
        // The sheet may close only after the reply is let go, so the release comes before the wait
        // for closing.
        f.backend().stopHolding(u"PATCH"_s, path);
        QVERIFY(f.sheetCloses<AdminTicketSheet>());
        // The whole body is compared, so a field sent in addition to status and priority fails the
        // test too.
        QCOMPARE(f.lastBody(u"PATCH"_s, path), sent);
        QVERIFY(f.idle());
        // The list's GET would still give the old status, so after "close it" a line ending in
        // "closed" shows that the card took its status from the save. Only the end is compared
        // because the line starts with the customer's name.
        const QString status = sent.value("status").toString();
        QVERIFY(Console::text(f.ticketCard(), u"adminTicketCardLine"_s)
                    .endsWith(AdminSupportScreen::statusLabel(AppLocalizations(u"en"_s), status)));
    }

    void disputeCard_data()
    {
        QTest::addColumn<QJsonObject>("refund");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("parties");
        QTest::addColumn<bool>("details");
        // The reason is trimmed and matched in any case, so " Damaged" finds the label "Damaged
        // item".
        QTest::newRow("damaged, any case")
            << refund(u"r"_s, { { "reason", " Damaged" } }) << u"Damaged item"_s << u"requested"_s
            << u"Zainab Ali vs Baghdad Silk"_s << true;
        // Placeholder names are swapped for labels of their own: "CUSTOMER" reads "Customer" and "
        // merchant " reads "Store", giving "Customer vs Store". An empty details text hides its
        // label.
        QTest::newRow("generic names, no details")
            << refund(u"r"_s,
                      { { "reason", "product not as described" },
                        { "customer_name", "CUSTOMER" },
                        { "merchant_name", " merchant " },
                        { "details", "" },
                        { "status", "processed" } })
            << u"Product not as described"_s << u"processed"_s << u"Customer vs Store"_s << false;
        // A reason that matches no known one is shown as written, and the unlisted status on_hold
        // keeps its underscore.
        QTest::newRow("free reason, unknown status")
            << refund(u"r"_s, { { "reason", "Wrong colour" }, { "status", "on_hold" } }) << u"Wrong colour"_s
            << u"on_hold"_s << u"Zainab Ali vs Baghdad Silk"_s << true;
    }
    void disputeCard()
    {
        QFETCH(QJsonObject, refund);
        QFETCH(QString, reason);
        QFETCH(QString, status);
        QFETCH(QString, parties);
        QFETCH(bool, details);
        Support f;
        f.backend().on(u"GET"_s, refundsPath, Reply::json(QJsonArray { refund }));
        QVERIFY(f.open());
        // No tickets: that tab is empty, the disputes are one tap away.
        QCOMPARE(f.state(u"adminSupportTickets"_s), PageStates::State::empty);
        f.showRefunds();
        QWidget *card = f.disputeCard();
        QVERIFY(card);
        QCOMPARE(Console::text(card, u"adminDisputeCardReason"_s), reason);
        QCOMPARE(Support::pill(card, u"adminDisputeCardStatus"_s)->text(), status);
        QCOMPARE(Console::text(card, u"adminDisputeCardParties"_s), parties);
        QCOMPARE(Console::text(card, u"adminDisputeCardAmount"_s), u"IQD 27,000"_s);
        QCOMPARE(Support::shown(card, u"adminDisputeCardDetails"_s), details);
        // The sheet repeats the card's reason, parties and details, so the same columns serve
        // both. A change to how the card words them has to reach the sheet as well.
        AdminRefundDisputeSheet *sheet = f.resolve();
        QVERIFY(sheet);
        QCOMPARE(Console::text(sheet, u"adminDisputeSheetTitle"_s), reason);
        QCOMPARE(Console::text(sheet, u"adminDisputeSheetParties"_s), parties);
        QCOMPARE(Support::shown(sheet, u"adminDisputeSheetDetails"_s), details);
    }

    // The resolution is sent even unchanged; a refusal keeps the sheet and its choice.
    void disputeResolution()
    {
        Support f;
        const QString path = refundsPath + u"rf-1/"_s;
        f.backend().on(u"GET"_s, refundsPath, Reply::json(QJsonArray { refund(u"rf-1"_s) }));
        // The one-time refusal answers the first PATCH and the standing reply below answers the
        // next, so a single path gives the failed save and then the successful one.
        f.backend().once(u"PATCH"_s, path,
                         Reply::error(400, u"Approve the refund before marking it processed."_s));
        f.backend().on(u"PATCH"_s, path, Reply::json(refund(u"rf-1"_s, { { "status", "approved" } })));
        QVERIFY(f.open());
        f.showRefunds();
        AdminRefundDisputeSheet *sheet = f.resolve();
        QVERIFY(sheet);
        QCOMPARE(Console::items(sheet, u"adminDisputeSheetResolution"_s),
                 (QStringList { u"requested"_s, u"approved"_s, u"rejected"_s, u"processed"_s }));
        f.choose(sheet, u"adminDisputeSheetResolution"_s, u"processed"_s);
        auto *save = testsupport::findChild<PrimaryButton>(sheet, u"adminDisputeSheetSave"_s);
        click(save);
        // The refusal's text is awaited in the message shown for the sheet. Once it is there the
        // answer has been handled, and the checks that follow look at a settled state.
        QVERIFY(waitUntil(
            [&] { return message(sheet) == u"Approve the refund before marking it processed."_s; }));
        QVERIFY(f.sheet<AdminRefundDisputeSheet>());
        // The choice must survive the refusal: the field still holds the raw value "processed", so
        // the user can correct it instead of starting from the refund's old status.
        QCOMPARE(
            testsupport::findChild<DropDown>(sheet, u"adminDisputeSheetResolution"_s)->value().toString(),
            u"processed"_s);
        QCOMPARE(f.lastBody(u"PATCH"_s, path), (QJsonObject { { "status", "processed" } }));
        // The button has to accept presses again after the failure, or the second try below would
        // send nothing.
        QVERIFY(f.pressable(save));
        f.choose(sheet, u"adminDisputeSheetResolution"_s, u"approved"_s);
        click(save);
        QVERIFY(f.sheetCloses<AdminRefundDisputeSheet>());
        QCOMPARE(f.lastBody(u"PATCH"_s, path), (QJsonObject { { "status", "approved" } }));
        // The list's GET still answers "requested", so the pill can turn to "approved" only
        // through the save. The card is fetched again on each try, in case its row is replaced
        // meanwhile.
        QVERIFY(waitUntil([&] {
            return Support::pill(f.disputeCard(), u"adminDisputeCardStatus"_s)->text() == u"approved"_s;
        }));
    }

    // A tab whose own load failed shows that error and a retry, never an empty list; the
    // page as a whole shows the error only while it holds nothing.
    void failedTabsShowTheirError()
    {
        Support f;
        QVERIFY(f.open([&] {
            // Both replies are for one load only. A later load of either list gets whatever is
            // registered by then, which lets the retry below succeed.
            f.backend().once(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket(u"t-1"_s) }));
            f.backend().once(u"GET"_s, refundsPath, Reply::error(503, u"Refunds are resting."_s));
        }));
        // One loaded list is enough for the page to count as content; the failure stays with the
        // refunds tab.
        QCOMPARE(f.state(u"adminSupport"_s), PageStates::State::content);
        QCOMPARE(f.state(u"adminSupportTickets"_s), PageStates::State::content);
        QCOMPARE(f.state(u"adminSupportRefunds"_s), PageStates::State::failed);
        f.showRefunds();
        auto *error = f.find<NetworkErrorWidget>(u"adminSupportRefundsError"_s);
        QVERIFY(error->isVisible());
        // The good reply has to be registered before the retry is pressed, as the press starts the
        // load.
        f.backend().on(u"GET"_s, refundsPath, Reply::json(QJsonArray { refund(u"rf-1"_s) }));
        click(error->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminSupportRefunds"_s) == PageStates::State::content; }));
        // The retry belongs to the refunds. The tickets' one reply is used up by now, so loading
        // both lists again would put this tab's content at risk.
        QCOMPARE(f.state(u"adminSupportTickets"_s), PageStates::State::content);
    }

    // A refresh that fails while tickets are shown keeps them and says so; another
    // operation's failure during a load is never shown as the list's.
    void failedRefreshSaysSo()
    {
        Support f;
        QVERIFY(f.open(
            [&] { f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket(u"t-1"_s) })); }));
        QCOMPARE(f.state(u"adminSupportTickets"_s), PageStates::State::content);
        // A one-time reply goes ahead of the standing one, so just the next ticket load fails.
        f.backend().once(u"GET"_s, ticketsPath, Reply::error(503, u"Tickets are resting."_s));
        f.list(u"adminSupportTicketsList"_s)->refreshAction()->trigger();
        QVERIFY(waitUntil([&] { return message(f.window()) == u"Tickets are resting."_s; }));
        QCOMPARE(f.state(u"adminSupportTickets"_s), PageStates::State::content);
        // The row count is checked besides the state, so the ticket from the first load must still
        // be in the list.
        QCOMPARE(f.rows(u"adminSupportTicketsList"_s).size(), 1);

        // Refunds load while a dashboard reload after a change fails.
        AdminProvider &admin = f.harness.read<AdminProvider>();
        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::error(500, u"Dashboard down"_s));
        f.backend().on(u"PATCH"_s, "admin/payouts/p1/", Reply::json(QJsonObject { { "id", "p1" } }));
        // Holding the refunds keeps their load under way while the payout change runs. Without the
        // hold it could finish first, and the two operations would never overlap.
        f.backend().hold(u"GET"_s, refundsPath);
        // Opening the section has already asked for the refunds once. Clearing the record makes
        // the wait below count only the request of this refresh.
        f.backend().clearRequests();
        f.list(u"adminSupportRefundsList"_s)->refreshAction()->trigger();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, refundsPath, 1));
        // The PATCH itself succeeds; it is the dashboard reload after it that fails. The
        // provider's message must hold that failure while the refunds are still pending, or the
        // final check would prove nothing.
        testsupport::runSync(admin.updatePayout(u"p1"_s, u"paid"_s, u"ref"_s, QString()));
        QCOMPARE(admin.errorMessage(), std::optional<QString>(u"Dashboard down"_s));
        f.backend().stopHolding(u"GET"_s, refundsPath);
        QVERIFY(f.idle());
        f.showRefunds();
        // The refunds' own answer was an empty list, so the tab reads empty. Reading failed would
        // mean it had taken over the dashboard's error.
        QCOMPARE(f.state(u"adminSupportRefunds"_s), PageStates::State::empty);
    }

    void nothingLoadedShowsThePageError()
    {
        Support f;
        QVERIFY(f.open([&] {
            f.backend().once(u"GET"_s, ticketsPath, Reply::error(503, u"Support is resting."_s));
            f.backend().once(u"GET"_s, refundsPath, Reply::error(503, u"Support is resting."_s));
        }));
        QCOMPARE(f.state(u"adminSupport"_s), PageStates::State::failed);
        // The failed first loads are dropped from the record, so the counts at the end cover the
        // retry alone.
        f.backend().clearRequests();
        f.backend().on(u"GET"_s, ticketsPath, Reply::json(QJsonArray { ticket(u"t-1"_s) }));
        click(f.find<NetworkErrorWidget>(u"adminSupportError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminSupport"_s) == PageStates::State::content; }));
        // Counting waits until the console is idle, so a late or doubled request would be
        // included.
        QVERIFY(f.idle());
        // The page's own two lists, nothing else of the console.
        QCOMPARE(f.backend().requests(u"GET"_s, ticketsPath).size(), 1);
        QCOMPARE(f.backend().requests(u"GET"_s, refundsPath).size(), 1);
        QCOMPARE(f.backend().requests(u"GET"_s, "admin/dashboard/").size(), 0);
        QCOMPARE(f.state(u"adminSupportRefunds"_s), PageStates::State::empty);
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Support f(locale, { 1280, 900 });
        // The two tickets differ on purpose: Arabic free text with high priority, and a known
        // subject with a generic customer, low priority and no order line. The grabs thus cover
        // both text directions in each locale.
        f.backend().on(
            u"GET"_s, ticketsPath,
            Reply::json(QJsonArray { ticket(u"t-1"_s, { { "subject", "قماش تالف" }, { "priority", "high" } }),
                                     ticket(u"t-2"_s,
                                            { { "subject", "help" },
                                              { "customer_name", "customer" },
                                              { "status", "resolved" },
                                              { "priority", "low" },
                                              { "related_order_id", "" } }) }));
        f.backend().on(
            u"GET"_s, refundsPath,
            Reply::json(QJsonArray { refund(u"rf-1"_s, { { "details", "القماش وصل ممزقاً من الطرف" } }),
                                     refund(u"rf-2"_s, { { "status", "approved" }, { "details", "" } }) }));
        // The look is set before the section opens, so its widgets are built in it from the start.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_support_tickets"_s, locale, dark).isEmpty());
        QVERIFY(f.moderate());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_support_ticket_sheet"_s, locale, dark).isEmpty());
        // The sheet lies over the page, so it is dismissed and its closing awaited before the tab
        // is switched. Otherwise it would also be in the next grab.
        ModalOverlay::of(f.sheet<AdminTicketSheet>())->dismiss();
        QVERIFY(f.sheetCloses<AdminTicketSheet>());
        f.showRefunds();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_support_disputes"_s, locale, dark).isEmpty());
        QVERIFY(f.resolve());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_support_dispute_sheet"_s, locale, dark).isEmpty());
    }
};

// A Q_OBJECT class declared in a .cpp needs its moc output included at the end of that file, or
// its meta-object would be undefined when linking. The include stands outside the namespace
// because moc writes qualified names.
KESTOVA_TEST(AdminSupportScreenTest)

} // namespace adminsupportscreentest
#include "admin_support_screen_test.moc"
