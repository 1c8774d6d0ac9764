/*
 * Runs the merchants section of the admin console against a scripted backend: its filters, cards,
 * one-tap approval and review sheet. Merchants opens the section and finds a card by the store
 * name it shows, and review goes on from the card to its sheet. A typical test scripts the list
 * and PATCH replies, opens the section, acts on a card or in the sheet, and compares the recorded
 * body with what is then shown. Replies have to be set before the step that asks for them, and a
 * wait has to come before the last body is read, because requests run asynchronously.
 */
#include "support/test_registry.h"
#include "toolkit/pill.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_merchant_detail_screen.h"
#include "uis/screens/admin/admin_merchant_sheet.h"
#include "uis/screens/admin/admin_merchants_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/tap_row.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminmerchantsscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Path of the list; path() and the PATCH tests add a store's id and a slash to it.
const QString merchantsPath = u"admin/merchants/"_s;

// Six stores covering the rules of the three filters.
QJsonArray sixStores()
{
    // The queue takes a store whose status is pending or whose review is pending or missing: a, b
    // and d. Approved goes by status alone: b and c. Flagged takes banned, rejected and suspended:
    // d, e and f. The filters overlap, as b is both queued and approved, and d both queued and
    // flagged.
    return {
        merchant(u"a"_s, u"pending"_s, { { "store_name_en", "Awaiting" } }),
        merchant(u"b"_s, u"approved"_s,
                 { { "store_name_en", "Unreviewed" } }), // no review: queue and approved
        merchant(u"c"_s, u"approved"_s,
                 { { "store_name_en", "Clean" }, { "kyc_review_status", "approved" } }),
        merchant(u"d"_s, u"banned"_s, { { "store_name_en", "Banned" }, { "kyc_review_status", "pending" } }),
        merchant(u"e"_s, u"rejected"_s,
                 { { "store_name_en", "Refused" }, { "kyc_review_status", "approved" } }),
        merchant(u"f"_s, u"suspended"_s,
                 { { "store_name_en", "Paused" }, { "kyc_review_status", "rejected" } }),
    };
}

// Cards are looked up by name at each call instead of being kept, so a test that asks again after
// a change gets the card now in the list.
struct Merchants : Console
{
    explicit Merchants(const QString &locale = u"en"_s, QSize size = { 1280, 2400 })
        : Console(locale, size)
    { }

    // `prepare` lets a test change the replies after the start-up and before the section makes its
    // own load; firstLoadFailure depends on that moment.
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::merchantsSection, prepare);
    }
    // Names come in the order of the rows, so comparing the list checks the sorting as well as the
    // selection.
    QStringList names()
    {
        QStringList shown;
        for (QWidget *row : rows(u"adminMerchantsList"_s))
            shown.append(text(row, u"adminMerchantCardName"_s));
        return shown;
    }
    // Gives null when no row has the name, which also happens when the chosen filter hides the
    // store.
    QWidget *card(const QString &name)
    {
        for (QWidget *row : rows(u"adminMerchantsList"_s)) {
            if (text(row, u"adminMerchantCardName"_s) == name)
                return row;
        }
        return nullptr;
    }
    // Gives null when the sheet does not open, so callers check the result before using it. The
    // card itself must be visible under the current filter.
    AdminMerchantSheet *review(const QString &name)
    {
        click(testsupport::findChild<QPushButton>(card(name), u"adminMerchantCardReview"_s));
        return sheetOpens<AdminMerchantSheet>() ? sheet<AdminMerchantSheet>() : nullptr;
    }
    QString path(const QString &id) { return merchantsPath + id + u"/"_s; }
};

} // namespace

class AdminMerchantsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        // The queue's filter value is "pending", though it holds more than pending stores:
        // Unreviewed is approved and Banned is banned, and both still await a review.
        QTest::newRow("queue") << u"pending"_s << QStringList { u"Awaiting"_s, u"Unreviewed"_s, u"Banned"_s };
        QTest::newRow("approved") << u"approved"_s << QStringList { u"Unreviewed"_s, u"Clean"_s };
        QTest::newRow("flagged") << u"flagged"_s << QStringList { u"Banned"_s, u"Refused"_s, u"Paused"_s };
        QTest::newRow("all") << u"all"_s << QStringList { u"Awaiting"_s, u"Unreviewed"_s, u"Clean"_s,
                                                          u"Banned"_s,   u"Refused"_s,    u"Paused"_s };
    }
    // Each filter keeps the server's order; the header counts the queue whatever is chosen.
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        Merchants f(u"en"_s, { 1280, 4200 });
        f.backend().on(u"GET"_s, merchantsPath, Reply::json(sixStores()));
        QVERIFY(f.open());
        QCOMPARE(f.state(u"adminMerchants"_s), PageStates::State::content);
        QCOMPARE(f.names(), (QStringList { u"Awaiting"_s, u"Unreviewed"_s, u"Banned"_s })); // the queue first
        // For the "queue" row this chooses the filter that is already on, which must leave the
        // list unchanged.
        f.segment(f.window(), u"adminMerchantsFilter"_s, filter);
        QCOMPARE(f.names(), names);
        // The three are Awaiting, Unreviewed and Banned. The same text is expected in each row,
        // also under "approved", where two cards are shown.
        QCOMPARE(f.find<QLabel>(u"adminMerchantsCount"_s)->text(),
                 u"3 merchants require review or commission calibration."_s);
        QVERIFY(!f.shows(u"adminMerchantsFilterEmpty"_s));
    }

    // One pending store is in the queue but not among the approved. The section has content, so it
    // shows the filter's own empty note under the header and not the empty state that emptyList
    // expects.
    void emptyFilterKeepsTheHeader()
    {
        Merchants f;
        f.backend().on(u"GET"_s, merchantsPath, Reply::json(QJsonArray { merchant(u"a"_s, u"pending"_s) }));
        QVERIFY(f.open());
        f.segment(f.window(), u"adminMerchantsFilter"_s, u"approved"_s);
        QVERIFY(f.names().isEmpty());
        QVERIFY(f.shows(u"adminMerchantsFilterEmpty"_s));
        QVERIFY(f.shows(u"adminMerchantsCount"_s));
    }

    void cardShowsTheStore()
    {
        Merchants f;
        f.backend().on(u"GET"_s, merchantsPath,
                       Reply::json(QJsonArray {
                           merchant(u"a"_s, u"banned"_s,
                                    { { "support_phone", "+9647509998877" },
                                      { "wallet_available_minor", 125000 },
                                      { "payout_method", "qi_card" },
                                      { "kyc_review_notes", "Blurry ID" },
                                      { "can_add_product", false },
                                      { "can_chat_with_customer", false } }),
                           merchant(u"b"_s, u"approved"_s, { { "kyc_review_status", "approved" } }) }));
        QVERIFY(f.open());
        // Store b is approved and reviewed, so the queue shown at first leaves it out; under "all"
        // both cards can be found.
        f.segment(f.window(), u"adminMerchantsFilter"_s, u"all"_s);
        QWidget *card = f.card(u"Store a"_s);
        QVERIFY(card);
        QCOMPARE(f.text(card, u"adminMerchantCardOwner"_s), u"Owner: Owner a"_s);
        QCOMPARE(f.text(card, u"adminMerchantCardSupport"_s), u"Support phone: \u2066+9647509998877\u2069"_s);
        // The store was given no review status, and the card says so in words instead of leaving
        // the line out.
        QCOMPARE(f.text(card, u"adminMerchantCardKyc"_s), u"KYC: not submitted"_s);
        QCOMPARE(f.text(card, u"adminMerchantCardPayout"_s), u"Payout method: Qi Card"_s);
        // The amount is not divided by 100, whatever the field name suggests: 125000 reads as IQD
        // 125,000.
        QCOMPARE(f.text(card, u"adminMerchantCardBalance"_s), u"Available balance: IQD 125,000"_s);
        // The server's words set apart, so that their full stop stays theirs.
        QCOMPARE(f.text(card, u"adminMerchantCardNotes"_s), u"Review notes: Blurry ID"_s);
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminMerchantCardStatus"_s)->text(),
                 f.t(u"status_banned"_s));
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminMerchantCardStatus"_s)->color(),
                 toneColor(Tone::danger));
        // The pill of a permission that is off stays on the card in the muted tone; it is not
        // removed.
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminMerchantCardCanAddProduct"_s)->color(),
                 toneColor(Tone::muted));
        // Selling on debt was not set for this store, and it is shown in the same way as a
        // permission that was turned off.
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminMerchantCardCanSellOnDebt"_s)->color(),
                 toneColor(Tone::muted));
        // A banned store can be approved; an approved one cannot be approved again.
        QVERIFY(testsupport::findChild<QPushButton>(card, u"adminMerchantCardApprove"_s)->isVisible());
        QVERIFY(!testsupport::findChild<QPushButton>(f.card(u"Store b"_s), u"adminMerchantCardApprove"_s)
                     ->isVisible());

        // A tap on the card opens the merchant's page.
        click(card->findChild<QWidget *>(u"appCard"_s));
        f.harness.settle();
        // The cast gives null for another kind of page, so this checks the route as well; the id
        // below shows that the tapped card's store was passed on.
        auto *page = qobject_cast<AdminMerchantDetailScreen *>(f.harness.navigator().currentPage());
        QVERIFY(page);
        QCOMPARE(page->merchantId(), u"a"_s);
    }

    // One tap sends exactly the two approvals; the button waits while the request runs. A
    // store that sent no identity documents is approved with its identity review left as
    // it is (the server takes no identity approval without documents).
    void approveOneTap_data()
    {
        QTest::addColumn<QString>("review"); // the store's identity review; empty: none sent
        QTest::addColumn<QString>("sent");
        QTest::newRow("documents sent") << u"pending"_s << u"approved"_s;
        QTest::newRow("no documents") << QString() << QString();
    }
    void approveOneTap()
    {
        QFETCH(QString, review);
        QFETCH(QString, sent);
        Merchants f;
        f.backend().on(
            u"GET"_s, merchantsPath,
            Reply::json(QJsonArray { merchant(u"a"_s, u"pending"_s, { { "kyc_review_status", review } }) }));
        // The reply has both the status and the review approved, in both rows. That is what takes
        // the store out of the queue at the end, even where no review approval was asked for.
        f.backend().on(u"PATCH"_s, merchantsPath + u"a/"_s,
                       Reply::json(merchant(u"a"_s, u"approved"_s, { { "kyc_review_status", "approved" } })));
        QVERIFY(f.open());
        // Held before the click, so that the request stays open long enough to see the button
        // locked and to try a second tap.
        f.backend().hold(u"PATCH"_s, merchantsPath + u"a/"_s);
        auto *approve
            = testsupport::findChild<QPushButton>(f.card(u"Store a"_s), u"adminMerchantCardApprove"_s);
        click(approve);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, merchantsPath + u"a/"_s, 1));
        f.harness.settle();
        QVERIFY(!approve->isEnabled());
        // A second tap during the request; the count of 1 further down shows that it sent nothing.
        click(approve);
        f.harness.settle();
        f.backend().stopHolding(u"PATCH"_s, merchantsPath + u"a/"_s);
        // The count and the body are read after the requests have ended, so a late second PATCH
        // would be counted too.
        QVERIFY(f.idle());
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, merchantsPath + u"a/"_s), 1);
        // Compared as a whole object: the review key is sent in both rows, and no further field
        // goes along.
        QCOMPARE(f.lastBody(u"PATCH"_s, merchantsPath + u"a/"_s),
                 (QJsonObject { { "status", "approved" }, { "kyc_review_status", sent } }));
        // Approved and reviewed: it leaves the queue.
        QVERIFY(waitUntil([&] { return f.names().isEmpty(); }));
    }

    // The server's refusal is shown in its own words, without a text in front. The button must
    // then be free again, or the approval could not be retried.
    void approveRefusalIsShown()
    {
        Merchants f;
        f.backend().on(u"GET"_s, merchantsPath, Reply::json(QJsonArray { merchant(u"a"_s, u"pending"_s) }));
        f.backend().on(u"PATCH"_s, merchantsPath + u"a/"_s, Reply::error(400, u"Documents missing."_s));
        QVERIFY(f.open());
        click(testsupport::findChild<QPushButton>(f.card(u"Store a"_s), u"adminMerchantCardApprove"_s));
        QVERIFY(waitUntil([&] { return message(f.window()) == u"Documents missing."_s; }));
        QVERIFY(f.pressable(
            testsupport::findChild<QPushButton>(f.card(u"Store a"_s), u"adminMerchantCardApprove"_s)));
        QVERIFY(testsupport::findChild<QPushButton>(f.card(u"Store a"_s), u"adminMerchantCardApprove"_s)
                    ->isEnabled());
    }

    // A banned store with no review: no status shown, the review at pending; everything is
    // sent as the sheet holds it, notes trimmed.
    void sheetSendsTheDecision()
    {
        Merchants f;
        // A banned store without a review falls into the queue, so its card is there without
        // changing the filter.
        f.backend().on(
            u"GET"_s, merchantsPath,
            Reply::json(QJsonArray { merchant(u"d"_s, u"banned"_s, { { "kyc_review_notes", "old" } }) }));
        f.backend().on(u"PATCH"_s, merchantsPath + u"d/"_s, Reply::json(merchant(u"d"_s, u"banned"_s)));
        QVERIFY(f.open());
        AdminMerchantSheet *sheet = f.review(u"Store d"_s);
        QVERIFY(sheet);
        // Index -1 means that nothing is selected. Saving must still send "banned", the status the
        // store came with, and not an empty or first choice.
        QCOMPARE(
            testsupport::findChild<DropDown>(sheet, u"adminMerchantSheetStatus"_s)->box()->currentIndex(),
            -1);
        // The store has no review status, so the sheet starts from "pending", and that value is
        // sent even though nobody chose it.
        QCOMPARE(testsupport::findChild<DropDown>(sheet, u"adminMerchantSheetKyc"_s)->value().toString(),
                 u"pending"_s);
        // No payout method: no payout line and a switch that cannot change.
        QVERIFY(!testsupport::findChild<QLabel>(sheet, u"adminMerchantSheetPayout"_s)->isVisible());
        QVERIFY(
            !testsupport::findChild<SwitchRow>(sheet, u"adminMerchantSheetPayoutVerified"_s)->isEnabled());
        // Replaces "old" with three spaces. Trimmed, that is an empty text, and it is sent as
        // such, so notes can be cleared.
        f.type(sheet, u"adminMerchantSheetNotes"_s, u"   "_s);
        // Each click flips a switch from the store's value: selling on debt goes from off to on,
        // chat from on to off. Adding products is left alone and goes out as it was.
        click(testsupport::findChild<SwitchRow>(sheet, u"adminMerchantSheetCanSellOnDebt"_s));
        click(testsupport::findChild<SwitchRow>(sheet, u"adminMerchantSheetCanChat"_s));
        f.harness.settle();
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminMerchantSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminMerchantSheet>());
        const QJsonObject sent = f.lastBody(u"PATCH"_s, merchantsPath + u"d/"_s);
        // The sheet sends its full set of fields and not just the changed ones. The comparison
        // fails on a missing or an extra key; the order of the keys does not matter.
        QCOMPARE(sent,
                 (QJsonObject { { "status", "banned" },
                                { "kyc_review_status", "pending" },
                                { "kyc_review_notes", "" },
                                { "payout_verified", false },
                                { "can_add_product", true },
                                { "can_chat_with_customer", false },
                                { "can_sell_on_debt", true } }));
    }

    // The two choices are independent, so the rows pair them differently: the review can be
    // approved, rejected or left pending whatever the status becomes.
    void sheetChoicesAreSent_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("review");
        QTest::newRow("approve both") << u"approved"_s << u"approved"_s;
        QTest::newRow("suspend, reject review") << u"suspended"_s << u"rejected"_s;
        QTest::newRow("reject, keep review pending") << u"rejected"_s << u"pending"_s;
    }
    void sheetChoicesAreSent()
    {
        QFETCH(QString, status);
        QFETCH(QString, review);
        Merchants f;
        f.backend().on(u"GET"_s, merchantsPath,
                       Reply::json(QJsonArray { merchant(
                           u"a"_s, u"pending"_s,
                           { { "payout_method", "bank_transfer" }, { "kyc_review_status", "pending" } }) }));
        f.backend().on(u"PATCH"_s, merchantsPath + u"a/"_s, Reply::json(merchant(u"a"_s, status)));
        QVERIFY(f.open());
        AdminMerchantSheet *sheet = f.review(u"Store a"_s);
        QVERIFY(sheet);
        // The drop-downs are operated by their translated labels. "suspended" gives the key
        // status_suspended, while "pending" has a key of its own that does not follow the pattern.
        const auto label = [&](const QString &value) {
            return f.t(value == u"pending" ? u"status_pending_generic"_s : u"status_"_s + value);
        };
        f.choose(sheet, u"adminMerchantSheetStatus"_s, label(status));
        f.choose(sheet, u"adminMerchantSheetKyc"_s, label(review));
        auto *payout = testsupport::findChild<SwitchRow>(sheet, u"adminMerchantSheetPayoutVerified"_s);
        // This store has a payout method, so the switch can be used, unlike the one in
        // sheetSendsTheDecision.
        QVERIFY(payout->isEnabled());
        click(payout);
        f.harness.settle();
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminMerchantSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminMerchantSheet>());
        const QJsonObject sent = f.lastBody(u"PATCH"_s, merchantsPath + u"a/"_s);
        QCOMPARE(sent.value("status").toString(), status);
        QCOMPARE(sent.value("kyc_review_status").toString(), review);
        // Compared as a JSON value, so a missing key or the text "true" would fail, not just a
        // false.
        QCOMPARE(sent.value("payout_verified"), QJsonValue(true));
    }

    // A refusal keeps the sheet and its choices; a change whose dashboard reload failed is
    // a success (the sheet closes, no failure is reported).
    void sheetFailures()
    {
        Merchants f;
        f.backend().on(u"GET"_s, merchantsPath, Reply::json(QJsonArray { merchant(u"a"_s, u"pending"_s) }));
        // The refusal answers the first save; the lasting reply below answers the second.
        f.backend().once(u"PATCH"_s, merchantsPath + u"a/"_s, Reply::error(400, u"Notes are too long."_s));
        f.backend().on(u"PATCH"_s, merchantsPath + u"a/"_s, Reply::json(merchant(u"a"_s, u"approved"_s)));
        QVERIFY(f.open());
        AdminMerchantSheet *sheet = f.review(u"Store a"_s);
        QVERIFY(sheet);
        f.type(sheet, u"adminMerchantSheetNotes"_s, u"Checked"_s);
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminMerchantSheetSave"_s));
        // The message is looked for in the sheet, where the choices still are, and not in the
        // window behind it.
        QVERIFY(waitUntil([&] { return message(sheet) == u"Notes are too long."_s; }));
        QVERIFY(f.sheet<AdminMerchantSheet>());
        QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"adminMerchantSheetNotes"_s)->text(),
                 u"Checked"_s);

        // Set after the refused save, so that it meets the dashboard reload that follows the
        // successful one.
        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::error(500, u"Dashboard down."_s));
        // The save button has to take a press again after the refusal; a click made too early
        // would send nothing.
        QVERIFY(f.pressable(testsupport::findChild<PrimaryButton>(sheet, u"adminMerchantSheetSave"_s)));
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminMerchantSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminMerchantSheet>());
        // The failing reload has to be over before the message is checked, or the check would pass
        // simply because the failure had not arrived yet.
        QVERIFY(f.idle());
        QVERIFY(message(f.window()) != u"Dashboard down."_s);
        // The scripted list still says pending, so "approved" can only have come from the PATCH
        // reply.
        QCOMPARE(f.harness.read<AdminProvider>().merchants().constFirst().status, u"approved"_s);
    }

    // A failed first load shows the error and a retry, never an empty list.
    void firstLoadFailure()
    {
        Merchants f;
        // The lasting reply is the good one; it answers the retry once the single failure is used
        // up.
        f.backend().on(u"GET"_s, merchantsPath, Reply::json(QJsonArray { merchant(u"a"_s, u"pending"_s) }));
        // Nothing held yet: the section's own first load fails.
        QVERIFY(f.open([&] {
            // It serves one request, so any earlier read of the list would use it up and the
            // section would load normally. That is why it is set from within open.
            f.backend().once(u"GET"_s, merchantsPath, Reply::error(503, u"Merchants are resting."_s));
        }));
        QCOMPARE(f.state(u"adminMerchants"_s), PageStates::State::failed);
        auto *error = f.find<NetworkErrorWidget>(u"adminMerchantsError"_s);
        // The section shows the server's own words for a failed load, where the page of a single
        // merchant has a fixed text.
        QCOMPARE(error->messageLabel()->text(), u"Merchants are resting."_s);
        click(error->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminMerchants"_s) == PageStates::State::content; }));
        QCOMPARE(f.names(), QStringList { u"Store a"_s });
    }

    // No list reply is set, and the backend then answers with no stores. The whole section turns
    // to its empty state, unlike a filter that matches nothing.
    void emptyList()
    {
        Merchants f;
        QVERIFY(f.open());
        QCOMPARE(f.state(u"adminMerchants"_s), PageStates::State::empty);
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Merchants f(locale, { 1280, 1100 });
        // Both stores belong to the queue, the first as pending and the second as having no
        // review, so both cards are in the picture under the starting filter.
        f.backend().on(
            u"GET"_s, merchantsPath,
            Reply::json(QJsonArray { merchant(u"a"_s, u"pending"_s,
                                              { { "store_name_ar", "أزياء بغداد" },
                                                { "payout_method", "qi_card" },
                                                { "wallet_available_minor", 450000 },
                                                { "kyc_review_status", "pending" },
                                                { "kyc_legal_name", "Baghdad Fashion LLC" },
                                                { "kyc_review_notes", "Please upload a clearer license." } }),
                                     merchant(u"b"_s, u"banned"_s, { { "can_add_product", false } }) }));
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_merchants"_s, locale, dark).isEmpty());
        // The first card is taken by the name it shows, because that name depends on the language:
        // the store also has an Arabic one.
        QVERIFY(f.review(f.names().constFirst()));
        // Lets the sheet finish opening before the second picture is taken.
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_merchant_sheet"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminMerchantsScreenTest)

} // namespace adminmerchantsscreentest
#include "admin_merchants_screen_test.moc"
