/*
 * Exercises the admin console's payouts section against a backend whose replies are scripted per
 * path. A test builds a Payouts fixture, registers its replies, opens the section and reads the
 * cards by object name; the opening already loads the list, so the replies have to be there first.
 * Changes go through the sheet that a card's update button opens: its save is a PATCH to that
 * payout's own path, and the card must then follow the answer, not the older list reply. The
 * remaining tests cover refusals, failed loads with a retry, and pictures in each look.
 */
#include "support/test_registry.h"
#include "toolkit/pill.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_payout_sheet.h"
#include "uis/screens/admin/admin_payouts_screen.h"
#include "uis/widgets/common/network_error_widget.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminpayoutsscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Path of the list. A single payout adds its id and a slash, so "po-1/" gives admin/payouts/po-1/,
// the path that the sheet's save is sent to.
const QString payoutsPath = u"admin/payouts/"_s;

// Builds one payout as the backend would send it, both for the list and for the answer to a PATCH.
// Values in extra win over the defaults: a row that passes payout_method "qi_card" gets that in
// place of "bank_transfer". Merging can add or replace a key but not take one away, so a test that
// needs a missing key removes it afterwards.
QJsonObject payout(const QString &id, const QString &status, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "merchant_name", "Baghdad Silk" },
                    { "amount_minor", 40000 },
                    { "status", status },
                    { "payout_method", "bank_transfer" },
                    { "payout_verified", true },
                    { "bank_reference", "" },
                    { "notes", "" },
                    { "available_balance_minor", 185000 },
                    { "on_hold_balance_minor", 40000 },
                    { "pending_balance_minor", 12000 },
                    { "processed_by_name", "" },
                    { "created_at", "2026-12-11T09:00:00Z" } },
                  extra);
}

// Fixture for one window with the payouts section in it. Its helpers complete object names from a
// short part, so cardText("Amount") reads adminPayoutCardAmount and field(sheet, "Notes") reads
// adminPayoutSheetNotes.
struct Payouts : Console
{
    explicit Payouts(const QString &locale = u"en"_s, QSize size = { 1280, 1600 })
        : Console(locale, size)
    { }
    // The result tells whether the section opened and has to be verified before a card is used.
    // Tests whose first list load must fail register their one-time error inside prepare and not
    // before the call.
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::payoutsSection, prepare);
    }
    // Looks the row up on each call. Ask again after a save instead of keeping an old pointer,
    // since the list may have built the row anew by then.
    QWidget *card(int index = 0) { return list(u"adminPayoutsList"_s)->rowWidget(index); }
    QString cardText(const QString &part, int index = 0)
    {
        return text(card(index), u"adminPayoutCard"_s + part);
    }
    // The label has to exist even when it is hidden, because the result of the lookup is used at
    // once. isVisible() is also false while a parent is hidden, so the card itself must be on
    // screen for a true answer.
    bool cardShows(const QString &part, int index = 0)
    {
        return testsupport::findChild<QLabel>(card(index), u"adminPayoutCard"_s + part)->isVisible();
    }
    // Presses the update button of the card in that row and gives the sheet, or null when none
    // opened; callers verify the pointer before they touch a field.
    AdminPayoutSheet *openSheet(int index = 0)
    {
        click(testsupport::findChild<QPushButton>(card(index), u"adminPayoutCardUpdate"_s));
        return sheetOpens<AdminPayoutSheet>() ? sheet<AdminPayoutSheet>() : nullptr;
    }
    PrimaryButton *save(QWidget *sheet)
    {
        return testsupport::findChild<PrimaryButton>(sheet, u"adminPayoutSheetSave"_s);
    }
    QString field(QWidget *sheet, const QString &part)
    {
        return testsupport::readText(
            testsupport::findChild<AppTextField>(sheet, u"adminPayoutSheet"_s + part)->text());
    }
};

} // namespace

// Qt Test runs a slot X once for each row of X_data(). Each run makes its own Payouts with its own
// replies, so the tests do not depend on their order.
class AdminPayoutsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void card_data()
    {
        // QFETCH finds these columns by name and type, so a column that is renamed or given
        // another type here must change in card() too.
        QTest::addColumn<QJsonObject>("payout");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("verified");
        QTest::addColumn<QString>("reference"); // empty: no line
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("processedBy");
        QTest::addColumn<bool>("created");
        QTest::newRow("new request") << payout(u"p"_s, u"requested"_s) << u"requested"_s << u"Bank transfer"_s
                                     << u"Payout settings verified"_s << QString() << QString() << QString()
                                     << true;
        // Fills the three optional texts, which must then appear with their prefixes: "RAF-88211"
        // becomes "Ref: RAF-88211" and "Sara Admin" becomes "Processed by: Sara Admin". The notes
        // are shown without a prefix.
        QTest::newRow("paid, processed")
            << payout(u"p"_s, u"paid"_s,
                      { { "bank_reference", "RAF-88211" },
                        { "notes", "Sent to Rafidain" },
                        { "processed_by_name", "Sara Admin" },
                        { "payout_method", "qi_card" } })
            << u"Paid"_s << u"Qi Card"_s << u"Payout settings verified"_s << u"Ref: RAF-88211"_s
            << u"Sent to Rafidain"_s << u"Processed by: Sara Admin"_s << true;
        // Fallbacks for values the screen does not know. An unknown status gets a general label,
        // while an unknown method is shown by its own code with the underscore turned into a
        // space, "zain_cash" as "zain cash". The text "true" is not the boolean true, so the
        // payout counts as unverified.
        QTest::newRow("unknown codes, unverified, no time") <<
            [] {
                QJsonObject json
                    = payout(u"p"_s, u"on_hold_review"_s,
                             { { "payout_method", "zain_cash" }, { "payout_verified", "true" } });
                json.remove("created_at");
                return json;
            }() << u"Unknown status"_s << u"zain cash"_s << u"Payout settings unverified"_s
                                                            << QString() << QString() << QString() << false;
    }
    void card()
    {
        // From here on the fetched value hides the payout() helper of the same name, so the list
        // reply below holds the row's object itself.
        QFETCH(QJsonObject, payout);
        QFETCH(QString, status);
        QFETCH(QString, method);
        QFETCH(QString, verified);
        QFETCH(QString, reference);
        QFETCH(QString, notes);
        QFETCH(QString, processedBy);
        QFETCH(bool, created);
        Payouts f;
        f.backend().on(u"GET"_s, payoutsPath, Reply::json(QJsonArray { payout }));
        QVERIFY(f.open());
        QWidget *card = f.card();
        QVERIFY(card);
        QCOMPARE(f.cardText(u"Merchant"_s), u"Baghdad Silk"_s);
        QCOMPARE(f.cardText(u"Amount"_s), u"IQD 40,000"_s);
        QCOMPARE(testsupport::findChild<Pill>(card, u"payoutChipsStatus"_s)->text(), status);
        QCOMPARE(testsupport::findChild<Pill>(card, u"payoutChipsMethod"_s)->text(), method);
        QCOMPARE(testsupport::findChild<Pill>(card, u"payoutChipsVerified"_s)->text(), verified);
        // An empty expected text means that the line must be hidden. The text is compared only for
        // a line that should show; the notes and the processed-by line follow the same pattern.
        QCOMPARE(f.cardShows(u"Reference"_s), !reference.isEmpty());
        if (!reference.isEmpty())
            QCOMPARE(f.cardText(u"Reference"_s), reference);
        QCOMPARE(f.cardShows(u"Notes"_s), !notes.isEmpty());
        if (!notes.isEmpty())
            QCOMPARE(f.cardText(u"Notes"_s), notes);
        QCOMPARE(f.cardShows(u"ProcessedBy"_s), !processedBy.isEmpty());
        if (!processedBy.isEmpty())
            QCOMPARE(f.cardText(u"ProcessedBy"_s), processedBy);
        // The two balances come from different keys of the payout, on_hold_balance_minor 40000 and
        // available_balance_minor 185000, and are written with thousands separators and no
        // decimals.
        QCOMPARE(f.cardText(u"OnHold"_s), u"On-hold balance: IQD 40,000"_s);
        QCOMPARE(f.cardText(u"Available"_s), u"Available balance: IQD 185,000"_s);
        // Checks that the time is shown or hidden, not how it is written, so the result does not
        // hang on the format of a date.
        QCOMPARE(f.cardShows(u"Created"_s), created);
    }

    void transitions_data()
    {
        // from and to are the codes of the backend, choice is the label in the drop-down. They can
        // differ: the label "in progress" stands for the code "processing".
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("choice"); // the label picked
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("reference"); // typed
        QTest::addColumn<QString>("notes");
        // The blanks around the notes are there for the trimming: "  Bank asked  " has to be sent
        // as "Bank asked".
        QTest::newRow("requested to in progress")
            << u"requested"_s << u"in progress"_s << u"processing"_s << QString() << u"  Bank asked  "_s;
        QTest::newRow("in progress to paid")
            << u"processing"_s << u"Paid"_s << u"paid"_s << u"  RAF-9001 "_s << u"Sent"_s;
        QTest::newRow("requested to failed")
            << u"requested"_s << u"Failed"_s << u"failed"_s << QString() << u"Account closed"_s;
        QTest::newRow("requested to rejected")
            << u"requested"_s << u"rejected"_s << u"rejected"_s << QString() << u"Name differs"_s;
        // Leaves both texts empty. The list reply holds the reference "OLD-1", so this row shows
        // that a stored reference can be cleared: the body must carry "" for it.
        QTest::newRow("paid back to requested")
            << u"paid"_s << u"requested"_s << u"requested"_s << QString() << QString();
    }
    // Every status can be reached from every other, with the reference and the notes trimmed;
    // the save waits while it runs and the card shows the answer.
    void transitions()
    {
        QFETCH(QString, from);
        QFETCH(QString, choice);
        QFETCH(QString, to);
        QFETCH(QString, reference);
        QFETCH(QString, notes);
        Payouts f;
        const QString path = payoutsPath + u"po-1/"_s;
        // This reply stays the same for the whole test and keeps the old status and an empty
        // processed_by_name. A card that shows the new values after the save can therefore have
        // them from the PATCH answer alone.
        f.backend().on(
            u"GET"_s, payoutsPath,
            Reply::json(QJsonArray { payout(u"po-1"_s, from, { { "bank_reference", "OLD-1" } }) }));
        f.backend().on(u"PATCH"_s, path,
                       Reply::json(payout(u"po-1"_s, to,
                                          { { "bank_reference", reference.trimmed() },
                                            { "notes", notes.trimmed() },
                                            { "processed_by_name", "Sara Admin" } })));
        QVERIFY(f.open());
        AdminPayoutSheet *sheet = f.openSheet();
        QVERIFY(sheet);
        // Fixes the statuses offered, their labels and their order, whatever status the payout has
        // at the moment.
        QCOMPARE(Console::items(sheet, u"adminPayoutSheetStatus"_s),
                 (QStringList { u"requested"_s, u"in progress"_s, u"Paid"_s, u"Failed"_s, u"rejected"_s }));
        QCOMPARE(f.field(sheet, u"Reference"_s), u"OLD-1"_s);
        f.choose(sheet, u"adminPayoutSheetStatus"_s, choice);
        // Drops the prefilled "OLD-1" before typing, so that the field holds just the row's text
        // and the expected body can be worked out from the row.
        testsupport::findChild<AppTextField>(sheet, u"adminPayoutSheetReference"_s)->setText({});
        f.type(sheet, u"adminPayoutSheetReference"_s, reference);
        f.type(sheet, u"adminPayoutSheetNotes"_s, notes);
        // Has to come before the click: the answer is then kept back, and the sheet can be
        // examined while its save is still under way.
        f.backend().hold(u"PATCH"_s, path);
        click(f.save(sheet));
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, path, 1));
        f.harness.settle();
        // The second click falls on a disabled button and must send nothing. The request count of
        // 1 further down proves it, once the held answer has been let through.
        QVERIFY(!f.save(sheet)->isEnabled());
        click(f.save(sheet));
        f.backend().stopHolding(u"PATCH"_s, path);
        QVERIFY(f.sheetCloses<AdminPayoutSheet>());
        QVERIFY(f.idle());
        QCOMPARE(f.backend().requests(u"PATCH"_s, path).size(), 1);
        // Compares the whole object, so a further key in the body fails the test just as a wrong
        // value does.
        QCOMPARE(f.lastBody(u"PATCH"_s, path),
                 (QJsonObject { { "status", to },
                                { "bank_reference", reference.trimmed() },
                                { "notes", notes.trimmed() } }));
        // Fetches the card again after the save. The expected label is derived from the code, as
        // "processing" gives "in progress".
        QCOMPARE(testsupport::findChild<Pill>(f.card(), u"payoutChipsStatus"_s)->text(),
                 AppLocalizations(u"en"_s).payoutStatusLabel(to));
        QCOMPARE(f.cardText(u"ProcessedBy"_s), u"Processed by: Sara Admin"_s);
        QVERIFY(message(f.window()).isEmpty());
    }

    // A stored status the sheet does not offer is preselected nowhere and sent as it is; an
    // untouched form sends its texts as they are (empty).
    void unchangedFormSendsWhatItHolds()
    {
        Payouts f;
        const QString path = payoutsPath + u"po-2/"_s;
        f.backend().on(u"GET"_s, payoutsPath, Reply::json(QJsonArray { payout(u"po-2"_s, u"on_review"_s) }));
        f.backend().on(u"PATCH"_s, path, Reply::json(payout(u"po-2"_s, u"on_review"_s)));
        QVERIFY(f.open());
        AdminPayoutSheet *sheet = f.openSheet();
        QVERIFY(sheet);
        // "on_review" is none of the five codes on offer, so the drop-down has a value without a
        // matching entry. Saving must not replace it with the first entry.
        QVERIFY(!testsupport::findChild<DropDown>(sheet, u"adminPayoutSheetStatus"_s)->isListed());
        QCOMPARE(Console::text(sheet, u"adminPayoutSheetPending"_s), u"Pending balance: IQD 12,000"_s);
        // processed_by_name is empty in the default payout; the label exists in the sheet but
        // stays hidden.
        QVERIFY(!testsupport::findChild<QLabel>(sheet, u"adminPayoutSheetProcessedBy"_s)->isVisible());
        click(f.save(sheet));
        QVERIFY(f.sheetCloses<AdminPayoutSheet>());
        QCOMPARE(f.lastBody(u"PATCH"_s, path),
                 (QJsonObject { { "status", "on_review" }, { "bank_reference", "" }, { "notes", "" } }));
    }

    // A refusal keeps the sheet with what was typed; a change that the server took closes
    // it even when the dashboard's reload after it failed.
    void refusalKeepsTheSheetReloadFailureDoesNot()
    {
        Payouts f;
        const QString path = payoutsPath + u"po-1/"_s;
        f.backend().on(u"GET"_s, payoutsPath, Reply::json(QJsonArray { payout(u"po-1"_s, u"processing"_s) }));
        // The one-time refusal answers the first PATCH and the standing reply below answers the
        // next one, so the same sheet can be saved twice with different results.
        f.backend().once(u"PATCH"_s, path, Reply::error(400, u"Give the bank reference of the transfer."_s));
        f.backend().on(u"PATCH"_s, path,
                       Reply::json(payout(u"po-1"_s, u"paid"_s, { { "bank_reference", "RAF-1" } })));
        QVERIFY(f.open());
        AdminPayoutSheet *sheet = f.openSheet();
        QVERIFY(sheet);
        f.choose(sheet, u"adminPayoutSheetStatus"_s, u"Paid"_s);
        f.type(sheet, u"adminPayoutSheetNotes"_s, u"Transfer sent"_s);
        click(f.save(sheet));
        QVERIFY(waitUntil([&] { return message(sheet) == u"Give the bank reference of the transfer."_s; }));
        // The sheet is still the open one, which also keeps the pointer valid for the checks and
        // the second save that follow.
        QVERIFY(f.sheet<AdminPayoutSheet>());
        QCOMPARE(f.field(sheet, u"Notes"_s), u"Transfer sent"_s);
        QCOMPARE(testsupport::findChild<DropDown>(sheet, u"adminPayoutSheetStatus"_s)->value().toString(),
                 u"paid"_s);
        // The card goes on showing the stored status, "in progress" for "processing": a new status
        // must not appear before the server has accepted it.
        QCOMPARE(testsupport::findChild<Pill>(f.card(), u"payoutChipsStatus"_s)->text(), u"in progress"_s);

        // Registered after the section has opened, so the failure hits the reload that follows the
        // second save and not the loads of the opening.
        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::error(500, u"Dashboard down."_s));
        // The save was disabled while the refused request ran. It has to be usable again, or the
        // next click would send nothing.
        QVERIFY(f.pressable(f.save(sheet)));
        f.type(sheet, u"adminPayoutSheetReference"_s, u"RAF-1"_s);
        click(f.save(sheet));
        QVERIFY(f.sheetCloses<AdminPayoutSheet>());
        QVERIFY(f.idle());
        QCOMPARE(testsupport::findChild<Pill>(f.card(), u"payoutChipsStatus"_s)->text(), u"Paid"_s);
        // The failed reload must not be reported as if the save had failed. Just this one text is
        // ruled out.
        QVERIFY(message(f.window()) != u"Dashboard down."_s);
    }

    void statesOfTheList()
    {
        Payouts f;
        // The error is used up by the first load. The retry then gets an answer without payouts,
        // which takes the list from failed to empty.
        QVERIFY(f.open(
            [&] { f.backend().once(u"GET"_s, payoutsPath, Reply::error(503, u"Payouts are resting."_s)); }));
        QCOMPARE(f.state(u"adminPayouts"_s), PageStates::State::failed);
        QVERIFY(f.find<NetworkErrorWidget>(u"adminPayoutsError"_s)->isVisible());
        click(f.find<NetworkErrorWidget>(u"adminPayoutsError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminPayouts"_s) == PageStates::State::empty; }));
        // One request for the opening and one for the retry: the screen does not repeat a failed
        // load by itself.
        QCOMPARE(f.backend().requests(u"GET"_s, payoutsPath).size(), 2);
    }

    // An error that another console operation left, with no payouts held: the error and a
    // retry that loads the payouts.
    void errorOfAnotherOperationWithNothingHeld()
    {
        Payouts f;
        QVERIFY(f.open([&] { f.backend().once(u"GET"_s, payoutsPath, Reply::error(500, u"Down."_s)); }));
        QCOMPARE(f.state(u"adminPayouts"_s), PageStates::State::failed);
        // Loads the customers straight through the provider, without leaving the payouts section,
        // so that the provider's latest error belongs to another operation while the payouts are
        // still missing.
        f.backend().once(u"GET"_s, "admin/customers/", Reply::error(500, u"Customers down."_s));
        runSync(f.harness.read<AdminProvider>().loadCustomers());
        f.harness.settle();
        QCOMPARE(f.state(u"adminPayouts"_s), PageStates::State::failed);
        // The payouts become available only now. Reaching the content state therefore proves that
        // the retry button asked for the payouts, not for the customers whose load failed last.
        f.backend().on(u"GET"_s, payoutsPath, Reply::json(QJsonArray { payout(u"po-1"_s, u"requested"_s) }));
        click(f.find<NetworkErrorWidget>(u"adminPayoutsError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminPayouts"_s) == PageStates::State::content; }));
    }

    void looks_data() { testsupport::addLookRows(); }
    // Takes one picture of the list and one with the sheet open for each locale and theme. The
    // test itself asks only that a picture came out.
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Payouts f(locale, { 1280, 900 });
        // Two unlike cards: a bare request with an Arabic merchant name, and a paid, unverified
        // payout with reference, Arabic notes and the name of who processed it. The sheet is
        // opened on the second one, row 1, where its fields are filled.
        f.backend().on(
            u"GET"_s, payoutsPath,
            Reply::json(QJsonArray { payout(u"po-1"_s, u"requested"_s, { { "merchant_name", "حرير بغداد" } }),
                                     payout(u"po-2"_s, u"paid"_s,
                                            { { "bank_reference", "RAF-88211" },
                                              { "notes", "حُوّل إلى مصرف الرافدين" },
                                              { "processed_by_name", "Sara Admin" },
                                              { "payout_verified", false } }) }));
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_payouts"_s, locale, dark).isEmpty());
        QVERIFY(f.openSheet(1));
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_payout_sheet"_s, locale, dark).isEmpty());
    }
};

// A class with Q_OBJECT inside a .cpp file needs the .moc file included below it, or its meta
// object is missing when linking.
KESTOVA_TEST(AdminPayoutsScreenTest)

} // namespace adminpayoutsscreentest
#include "admin_payouts_screen_test.moc"
