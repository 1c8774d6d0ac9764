/*
 * Drives the wallet tab of the merchant workspace against scripted backend answers and checks what
 * the merchant then sees: balances, payout history, the settings card and the payout sheet. A test
 * builds its own app, scripts the answers its first load needs, opens the tab, and may script new
 * answers for what follows. Order matters: an answer set before the tab opens shapes the first
 * load, one set afterwards shapes only the reload or the submit. Opening the tab also empties the
 * request log, so later request counts cover only what the test itself set off.
 */
#include "support/test_registry.h"
#include "uis/screens/merchant/merchant_payout_settings_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/merchant/merchant_store_fixture.h"
#include "uis/screens/merchant/merchant_wallet_screen.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/themed_label.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantwalletscreentest {

using namespace merchantstore;

namespace {

// Builds one payout as the backend would send it, with just an amount and a status unless more is
// passed. A test gets a payout without a date or a bank reference simply by leaving those keys out
// of the extra object.
QJsonObject payout(qint64 amount, const QString &status, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "amount_minor", amount }, { "status", status } }, extra);
}

// The store app with shortcuts for the wallet tab. The lookups search the live window again on
// each call, so they follow the page when rows are rebuilt or the sheet closes.
struct Wallet : StoreApp
{
    using StoreApp::StoreApp;

    // Null until openTab has found the screen in the shell; the shell's widget tree holds it, not
    // this struct.
    MerchantWalletScreen *screen = nullptr;

    // The workspace started on the wallet tab, its first load over.
    void openTab()
    {
        // Tab 3 is the wallet. The start runs its requests first, and only then is the log
        // cleared, so a count of 0 afterwards means that the tab asked for nothing again.
        startOn(3);
        backend().clearRequests();
        MerchantShellScreen *shell = this->shell();
        QVERIFY(shell);
        screen = shell->findChild<MerchantWalletScreen *>();
        QVERIFY(screen);
        // The balances and rows are read right after this helper, so the provider must be idle and
        // the window settled first; otherwise a test could read the page while it is still
        // loading.
        QVERIFY(waitUntil([&] { return !merchant().isBusy(); }));
        harness.settle();
    }
    // Reads a balance tile by its object name; the result is the formatted text, such as "IQD
    // 40,000", not the number.
    QString value(const QString &tile) { return part<StatTile>(tile)->value(); }
    // Null when no payout sheet is open, which is how the tests tell an open sheet from a closed
    // one.
    QWidget *sheet() { return window()->findChild<QWidget *>(u"merchantPayoutSheet"_s); }
    // The history cards in the order the window holds them, so the tests can match rows by index;
    // an empty list when there is no payout.
    QList<AppCard *> payoutRows() { return window()->findChildren<AppCard *>(u"merchantWalletPayout"_s); }
};

} // namespace

// The class is declared in a .cpp file with Q_OBJECT, so the .moc include at the end of the file
// is needed for its slots to be found and run.
class MerchantWalletScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The wallet tab replaces the "unavailable" page and shows the dashboard's lists that
    // the overview loaded moments before, without asking for them again.
    void showsBalancesAndHistory()
    {
        Wallet app;
        // Set before the tab opens, since the first load reads it. The amounts are shown as sent,
        // with no division into a smaller unit: 125000 becomes "IQD 125,000". The on-hold amount
        // is sent too, but no check below reads it.
        app.backend().on(u"GET"_s, u"**merchant/wallet/"_s,
                         Reply::json(QJsonObject { { "available_balance_minor", 125000 },
                                                   { "pending_balance_minor", 40000 },
                                                   { "on_hold_balance_minor", 9000 },
                                                   { "total_paid_out_minor", 310000 } }));
        // Three rows for three shapes: date and reference, date alone, reference alone. The first
        // is stamped 23:30 UTC on 7 March, which is already 02:30 on 8 March at UTC+3, so a
        // conversion to local time there would show the wrong day.
        app.backend().on(
            u"GET"_s, u"**merchant/payouts/"_s,
            Reply::json(QJsonArray {
                payout(150000, u"paid"_s,
                       { { "bank_reference", "TRX-77" }, { "created_at", "2024-03-07T23:30:00Z" } }),
                payout(20000, u"processing"_s, { { "created_at", "2024-03-09T10:00:00Z" } }),
                payout(5000, u"on_review"_s, { { "bank_reference", "NO-DATE" } }) }));
        app.openTab();
        // The log was emptied once the start was over, so 0 proves that opening the tab reused the
        // loaded store status.
        QCOMPARE(app.backend().requestCount(u"GET"_s, u"**merchant/onboarding/status/"_s), 0);
        QCOMPARE(app.value(u"merchantWalletAvailable"_s), u"IQD 125,000"_s);
        QCOMPARE(app.value(u"merchantWalletPending"_s), u"IQD 40,000"_s);
        QCOMPARE(app.value(u"merchantWalletPaidOut"_s), u"IQD 310,000"_s);
        QCOMPARE(app.text(u"merchantWalletAvailableNow"_s), u"IQD 125,000"_s);
        QCOMPARE(app.text(u"merchantWalletPayoutCount"_s), u"3"_s);
        // Approved and configured: no settings card.
        QVERIFY(!app.visible(u"merchantWalletSettingsCard"_s));
        QVERIFY(!app.visible(u"merchantWalletNoPayouts"_s));

        const QList<AppCard *> rows = app.payoutRows();
        QCOMPARE(rows.size(), 3);
        // Gives an empty string both for a label that does not exist and for one without text, so
        // the checks below accept either way of showing nothing.
        const auto rowText = [](AppCard *row, const QString &name) {
            auto *label = row->findChild<QLabel *>(name);
            return label ? testsupport::readText(label->text()) : QString();
        };
        QCOMPARE(rowText(rows[0], u"payoutAmount"_s), u"IQD 150,000"_s);
        QCOMPARE(rowText(rows[0], u"payoutStatus"_s), app.texts().payoutStatusLabel(u"paid"_s));
        // The date as sent, without conversion to local time.
        QCOMPARE(rowText(rows[0], u"payoutDate"_s), u"2024-03-07"_s);
        QCOMPARE(rowText(rows[0], u"payoutReference"_s), app.t(u"reference"_s) + u": TRX-77"_s);
        QCOMPARE(rowText(rows[1], u"payoutStatus"_s), app.texts().payoutStatusLabel(u"processing"_s));
        // This payout has a date but no bank reference, so the reference part stays empty instead
        // of showing a bare caption.
        QCOMPARE(rowText(rows[1], u"payoutReference"_s), QString());
        // Unknown status: said to be unknown, never the code; no date, so no reference either.
        QCOMPARE(rowText(rows[2], u"payoutStatus"_s), app.t(u"status_unknown"_s));
        QCOMPARE(rowText(rows[2], u"payoutDate"_s), QString());
        // The backend did send "NO-DATE" here; the row still leaves it out because there is no
        // date to go with it.
        QCOMPARE(rowText(rows[2], u"payoutReference"_s), QString());
    }

    void emptyHistoryAndLoading()
    {
        Wallet app;
        // An object without a single balance is a valid answer: the page must still come out of
        // loading and show its empty history.
        app.backend().on(u"GET"_s, u"**merchant/wallet/"_s, Reply::json(QJsonObject {}));
        app.start();
        // Held only after the start, so the start's own requests are answered and just the load
        // set off below is left waiting.
        app.backend().hold(u"GET"_s, u"**merchant/onboarding/status/"_s);
        MerchantShellScreen *shell = app.shell();
        // A fresh provider state: nothing loaded yet.
        app.merchant().reset();
        // After the reset nothing is loaded, so choosing the tab sets off a load. The first test
        // covers the opposite case, where loaded data is not asked for again.
        shell->select(3);
        app.harness.settle();
        QVERIFY(waitUntil([&] { return app.merchant().isBusy(); }));
        app.harness.settle();
        // The held status request keeps the provider busy, so the loading state stays put while it
        // is checked and does not depend on timing.
        QCOMPARE(shell->findChild<MerchantWalletScreen *>()->findChild<PageStates *>()->state(),
                 PageStates::State::loading);
        app.backend().stopHolding(u"GET"_s, u"**merchant/onboarding/status/"_s);
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        QVERIFY(app.visible(u"merchantWalletNoPayouts"_s));
        QCOMPARE(app.text(u"merchantWalletNoPayouts"_s), app.t(u"no_payouts_requested_yet"_s));
    }

    // What the settings card says, and what the request button does, per store.
    void preconditions_data()
    {
        // Each row pairs a store status with the text of the card, the message after pressing the
        // request button, and whether that press leads to the payout settings. A key starting with
        // "label:" names a store status; others are translation keys.
        QTest::addColumn<QJsonObject>("status");
        QTest::addColumn<QString>("cardKey"); // empty: no card
        QTest::addColumn<QString>("messageKey");
        QTest::addColumn<bool>("opensSettings");
        QTest::newRow("no settings") << onboarding(u"approved"_s, { { "payout_configured", false } })
                                     << u"payout_required_before_disbursement"_s
                                     << u"payout_required_before_disbursement"_s << true;
        // The two texts differ on purpose of the data: the card names the store's real status,
        // suspended, while the message after the press is the label for pending. The merchant
        // stays on the wallet.
        QTest::newRow("suspended") << onboarding(u"suspended"_s) << u"label:suspended"_s << u"label:pending"_s
                                   << false;
    }
    void preconditions()
    {
        QFETCH(QJsonObject, status);
        QFETCH(QString, cardKey);
        QFETCH(QString, messageKey);
        QFETCH(bool, opensSettings);
        Wallet app;
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(status));
        app.openTab();
        // Turns a key from the table into the text in the app's language. "label:" is six
        // characters long, so mid(6) makes "suspended" out of "label:suspended"; a key without the
        // prefix is translated as it is.
        const auto expected = [&](const QString &key) {
            return key.startsWith(u"label:") ? app.texts().merchantStatusLabel(key.mid(6)) : app.t(key);
        };
        QVERIFY(app.visible(u"merchantWalletSettingsCard"_s));
        QCOMPARE(app.text(u"merchantWalletSettingsText"_s), expected(cardKey));
        app.press(u"merchantWalletRequest"_s);
        QCOMPARE(app.message(), expected(messageKey));
        // In neither case may the sheet open, whether the press leads to the settings or only
        // shows a message.
        QVERIFY(!app.sheet());
        // currentPage gives null when the page on top is of another type, so this one comparison
        // covers both rows.
        QCOMPARE(app.harness.currentPage<MerchantPayoutSettingsScreen>() != nullptr, opensSettings);
    }

    // A store status that could not be read is no wallet of zeros: the failure shows with
    // a retry, and the retry brings the wallet.
    void refusedStatusShowsTheFailure()
    {
        Wallet app;
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::error(500, u"down"_s));
        app.openTab();
        QVERIFY(waitUntil([&] { return app.visible(u"merchantWalletError"_s); }));
        QVERIFY(!app.visible(u"merchantWalletSettingsCard"_s));
        // The good answer takes the place of the 500 before the retry is pressed, so the retry is
        // the first request to get it.
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s,
                         Reply::json(onboarding(u"approved"_s)));
        testsupport::click(testsupport::findChild<NetworkErrorWidget>(app.window(), u"merchantWalletError"_s)
                               ->retryButton());
        QVERIFY(waitUntil([&] { return app.visible(u"merchantWalletRequest"_s); }));
        QVERIFY(!app.visible(u"merchantWalletError"_s));
    }

    void requestsAPayoutAndSaysSo()
    {
        Wallet app;
        app.openTab();
        // Set after the tab is open: the page starts from the first balances, and the new wallet
        // answer can only come from a reload after the payout.
        app.backend().on(
            u"POST"_s, u"merchant/payouts/request/"_s,
            Reply::json(payout(150000, u"requested"_s, { { "created_at", "2026-12-10T09:00:00Z" } })));
        app.backend().on(u"GET"_s, u"**merchant/wallet/"_s,
                         Reply::json(QJsonObject { { "available_balance_minor", 0 },
                                                   { "pending_balance_minor", 150000 } }));
        app.press(u"merchantWalletRequest"_s);
        QVERIFY(app.sheet());
        // Not a positive whole number: nothing is sent, the sheet stays.
        for (const QString &amount : { u""_s, u"0"_s, u"-5"_s, u"12.5"_s, u"abc"_s }) {
            app.type(u"merchantPayoutSheetAmount"_s, amount);
            app.press(u"merchantPayoutSheetSend"_s);
            QVERIFY(app.sheet());
        }
        // Counted after all five refused inputs, so one request from any of them would fail the
        // test here.
        QCOMPARE(app.backend().requestCount(u"POST"_s, u"merchant/payouts/request/"_s), 0);
        app.type(u"merchantPayoutSheetAmount"_s, u"150000"_s);
        app.press(u"merchantPayoutSheetSend"_s);
        QVERIFY(waitUntil([&] { return !app.sheet(); }));
        // The log was cleared when the tab opened, so this one wallet request is the reload that
        // follows the payout.
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"**merchant/wallet/"_s, 1));
        const auto sent = app.backend().requests(u"POST"_s, u"merchant/payouts/request/"_s);
        QCOMPARE(sent.size(), 1);
        // Compares the whole body: the amount goes out as the number 150000, not as text, and no
        // other key goes with it.
        QCOMPARE(sent.first().jsonObject(), (QJsonObject { { "amount_minor", 150000 } }));
        QCOMPARE(app.message(), app.t(u"payout_request_sent"_s));
        QVERIFY(!app.messageIsError());
        app.harness.settle();
        // No new answer was set for the payout list, so the one row is expected to come from the
        // reply to the request itself.
        QCOMPARE(app.payoutRows().size(), 1);
        QCOMPARE(app.payoutRows().first()->findChild<QLabel *>(u"payoutStatus"_s)->text(),
                 app.texts().payoutStatusLabel(u"requested"_s));
        // This is the pending amount of the second wallet answer, so it shows that the reload
        // reached the tiles and not just the backend.
        QCOMPARE(app.value(u"merchantWalletPending"_s), u"IQD 150,000"_s);
        QVERIFY(!app.visible(u"merchantWalletReloadError"_s));
    }

    // The payout stands when the wallet cannot be read again: the sheet closes and says
    // so, and the reload's failure shows apart on the page.
    void reloadFailureIsShownApart()
    {
        Wallet app;
        app.openTab();
        app.backend().on(u"POST"_s, u"merchant/payouts/request/"_s,
                         Reply::json(payout(9000, u"requested"_s)));
        // The failure is set after the first load, so the page holds good balances when the reload
        // is refused.
        app.backend().on(u"GET"_s, u"**merchant/wallet/"_s, Reply::error(503, u"Wallet is resting."_s));
        app.press(u"merchantWalletRequest"_s);
        app.type(u"merchantPayoutSheetAmount"_s, u"9000"_s);
        app.press(u"merchantPayoutSheetSend"_s);
        QVERIFY(waitUntil([&] { return !app.sheet(); }));
        QCOMPARE(app.message(), app.t(u"payout_request_sent"_s));
        app.harness.settle();
        QVERIFY(app.visible(u"merchantWalletReloadError"_s));
        // The backend's own wording must reach the error box, so the check looks for it inside the
        // text and lets other words stand around it.
        QVERIFY(app.part<ErrorBox>(u"merchantWalletReloadError"_s)->text().contains(u"Wallet is resting."_s));
        QCOMPARE(app.payoutRows().size(), 1);
        // The balances are the old ones.
        QCOMPARE(app.value(u"merchantWalletAvailable"_s), u"IQD 125,000"_s);
    }

    void refusedRequestKeepsTheSheet()
    {
        Wallet app;
        app.openTab();
        // Keeping the answer back gives the test time to look at the sheet while the request is
        // still running.
        app.backend().hold(u"POST"_s, u"merchant/payouts/request/"_s);
        app.backend().on(u"POST"_s, u"merchant/payouts/request/"_s,
                         Reply::error(400, u"Amount exceeds the available balance."_s));
        app.press(u"merchantWalletRequest"_s);
        // Well above the loaded balance of 125,000, and it is sent all the same: the sheet checks
        // only for a positive whole number and leaves the limit to the backend.
        app.type(u"merchantPayoutSheetAmount"_s, u"999999"_s);
        app.press(u"merchantPayoutSheetSend"_s);
        QVERIFY(app.backend().waitForRequests(u"POST"_s, u"merchant/payouts/request/"_s, 1));
        app.harness.settle();
        // While it runs the button is disabled and a second press sends nothing.
        QVERIFY(!app.part<PrimaryButton>(u"merchantPayoutSheetSend"_s)->isEnabled());
        app.press(u"merchantPayoutSheetSend"_s);
        app.backend().stopHolding(u"POST"_s, u"merchant/payouts/request/"_s);
        QCOMPARE(app.message(), u"Amount exceeds the available balance."_s);
        QVERIFY(app.messageIsError());
        // A refusal leaves the sheet open with the typed amount in it, so the merchant can correct
        // the figure without starting over.
        QVERIFY(app.sheet());
        QCOMPARE(app.part<AppTextField>(u"merchantPayoutSheetAmount"_s)->text(), u"999999"_s);
        // Still one, although the button was pressed twice: the press on the disabled button was
        // not queued for later either.
        QCOMPARE(app.backend().requestCount(u"POST"_s, u"merchant/payouts/request/"_s), 1);
        QCOMPARE(app.payoutRows().size(), 0);
    }

    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Wallet app(locale);
        // Payout settings are left unconfigured so that the settings card is in the picture along
        // with the balances and the history.
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s,
                         Reply::json(onboarding(u"approved"_s, { { "payout_configured", false } })));
        app.backend().on(u"GET"_s, u"**merchant/wallet/"_s,
                         Reply::json(QJsonObject { { "available_balance_minor", 125000 },
                                                   { "pending_balance_minor", 40000 },
                                                   { "total_paid_out_minor", 310000 } }));
        app.backend().on(
            u"GET"_s, u"**merchant/payouts/"_s,
            Reply::json(QJsonArray {
                payout(150000, u"paid"_s,
                       { { "bank_reference", "TRX-77" }, { "created_at", "2026-12-07T10:00:00Z" } }),
                payout(20000, u"processing"_s, { { "created_at", "2026-12-09T10:00:00Z" } }) }));
        // The theme is set before the tab opens, so the page is built in the look it is grabbed
        // in.
        app.setDark(dark);
        app.openTab();
        testsupport::grabLook(app.window(), u"merchant_wallet"_s, locale, dark);
    }

    void sheetScreenshots_data() { testsupport::addLookRows(); }
    void sheetScreenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Wallet app(locale);
        app.setDark(dark);
        app.openTab();
        // The sheet opens here because the status is left at the fixture's default, which lets a
        // payout be requested; with unconfigured settings the press would lead to another page.
        app.press(u"merchantWalletRequest"_s);
        app.type(u"merchantPayoutSheetAmount"_s, u"50000"_s);
        testsupport::grabLook(app.window(), u"merchant_wallet_payout_sheet"_s, locale, dark);
    }
};

KESTOVA_TEST(MerchantWalletScreenTest)

} // namespace merchantwalletscreentest
#include "merchant_wallet_screen_test.moc"
