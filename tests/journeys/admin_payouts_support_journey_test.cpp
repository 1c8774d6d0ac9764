/*
 * Plays one story through a single application window: the administrator pays a payout and closes
 * a ticket, then signs out so that the store's owner can sign in and see the result. What the
 * screen shows is checked against the backend, asked directly with tokens fetched before the
 * window signs in. The row helper returns null until its row exists, so the test polls it while
 * lists load. Each save has to finish, with its sheet gone and the provider idle, before the next
 * step reads a list.
 */
#include "journey_harness.h"
#include "providers/admin_provider.h"
#include "support/test_registry.h"
#include "toolkit/drop_down.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_payout_sheet.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/admin/admin_support_sheets.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace journeys;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The row of `list` whose label `label` reads `text` (and, when given, whose label `other`
// reads `otherText`).
QWidget *rowWith(QWidget *window, const QString &list, const QString &label, const QString &text,
                 const QString &other = {}, const QString &otherText = {})
{
    // A list that is not built yet gives null instead of a failure, which lets callers poll this
    // function from waitUntil.
    auto *records = window->findChild<RecordList *>(list);
    if (!records)
        return nullptr;
    for (int i = 0; i < records->count(); ++i) {
        // The row is scrolled to before its widget is requested, and a row that still has no
        // widget is skipped. The scan therefore leaves the list at the row it returned, ready to
        // be clicked.
        records->scrollToIndex(i);
        QWidget *row = records->rowWidget(i);
        auto *shown = row ? row->findChild<QLabel *>(label) : nullptr;
        if (!shown || shown->text() != text)
            continue;
        // With `other` empty the first match on `label` wins. Otherwise both labels must match
        // inside the same row, so two requests of one store are told apart by their amounts.
        auto *second = other.isEmpty() ? nullptr : row->findChild<QLabel *>(other);
        if (other.isEmpty() || (second && second->text() == otherText))
            return row;
    }
    return nullptr;
}

// The record of `id` in a list the backend answers at `path`.
QJsonObject recordOf(const QUrl &base, const QString &token, const QString &path, const QString &id)
{
    const QJsonValue answer = backendCall(base, "GET", path, token);
    // Accepts a bare array as well as an object that holds its records under "results". Any other
    // answer becomes an empty array, and the loop then finds nothing.
    const QJsonArray records
        = answer.isArray() ? answer.toArray() : answer.toObject().value(u"results"_s).toArray();
    for (const QJsonValue &record : records) {
        if (record.toObject().value(u"id"_s).toString() == id)
            return record.toObject();
    }
    // An empty object has no "status", so a missing record fails the caller's comparison instead
    // of needing a check of its own.
    return {};
}

} // namespace

// A single slot carries all three parts because the wallet check at the end depends on the payout
// saved in the first. A failed QVERIFY leaves the slot, so later parts do not run on a
// half-finished state.
class AdminPayoutsSupportJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The administrator pays a store's payout request with the bank's reference and closes
    // the ticket that the demo customer opened about damaged fabric; the store's owner then
    // finds the payout paid in the wallet.
    void payoutPaidAndTicketClosed()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        const QUrl base = app.backend().baseUrl();
        // With these tokens the test can ask the backend as the store and as the customer while
        // the window is signed in as someone else.
        const QString merchantToken = backendToken(base, demoaccounts::merchant);
        const QString customerToken = backendToken(base, demoaccounts::customer);
        QVERIFY(!merchantToken.isEmpty() && !customerToken.isEmpty());
        // What the store and the customer see before.
        QCOMPARE(recordOf(base, merchantToken, u"merchant/payouts/"_s, u"po-1"_s).value(u"status"_s),
                 u"requested"_s);
        // The state beforehand is pinned so that "closed" at the end proves a change made during
        // this run.
        const QJsonObject ticketBefore
            = backendCall(base, "GET", u"support/tickets/t-3/"_s, customerToken).toObject();
        QCOMPARE(ticketBefore.value(u"status"_s), u"open"_s);

        QVERIFY(app.signIn(demoaccounts::admin));
        QWidget *window = app.harness().window();
        auto *shell = app.waitFor<AdminShellScreen>();
        QVERIFY(shell);
        auto &admin = app.harness().read<AdminProvider>();
        // QVERIFY returns from the function it stands in, so this lambda hands its outcome back
        // and the slot does the verifying.
        const auto settled = [&] {
            const bool done = waitUntil([&] { return !admin.isLoading(); }, std::chrono::seconds(15));
            app.harness().settle();
            return done;
        };
        QVERIFY(settled());

        // 1. The payouts: the store's request of 40,000 dinars, paid with the bank's reference.
        click(shell, u"shellDestination8"_s);
        // The predicate stores the row it finds here, so the pointer is both the condition of the
        // wait and its result.
        QWidget *request = nullptr;
        QVERIFY(waitUntil(
            [&] {
                return (request = rowWith(window, u"adminPayoutsList"_s, u"adminPayoutCardMerchant"_s,
                                          u"حرير بغداد"_s, u"adminPayoutCardAmount"_s,
                                          MoneyFormatter::formatIqd(40000, u"ar"_s)));
            },
            std::chrono::seconds(15)));
        click(testsupport::findChild<QPushButton>(request, u"adminPayoutCardUpdate"_s));
        AdminPayoutSheet *sheet = nullptr;
        // findChild also returns hidden widgets, so the sheet must be visible as well as present
        // before it is used.
        QVERIFY(waitUntil(
            [&] { return (sheet = window->findChild<AdminPayoutSheet *>()) && sheet->isVisible(); }));
        app.harness().settle();
        QVERIFY(chooseByKeyboard(testsupport::findChild<DropDown>(sheet, u"adminPayoutSheetStatus"_s),
                                 u"paid"_s));
        // The spaces around the reference are deliberate input: " RAF-90417 " is typed, and the
        // card must later read exactly "Ref: RAF-90417".
        testsupport::typeText(
            testsupport::findChild<AppTextField>(sheet, u"adminPayoutSheetReference"_s)->editor(),
            u" RAF-90417 "_s);
        testsupport::typeText(
            testsupport::findChild<AppTextField>(sheet, u"adminPayoutSheetNotes"_s)->editor(),
            u"حُوّل إلى مصرف الرافدين"_s);
        click(sheet, u"adminPayoutSheetSave"_s);
        QVERIFY(
            waitUntil([&] { return !window->findChild<AdminPayoutSheet *>(); }, std::chrono::seconds(10)));
        QVERIFY(settled());
        // The row is looked up again by its new reference instead of through `request`, which may
        // point to a widget the refreshed list has replaced.
        QVERIFY(waitUntil([&] {
            return rowWith(window, u"adminPayoutsList"_s, u"adminPayoutCardReference"_s, u"Ref: RAF-90417"_s);
        }));

        // 2. Support: the demo customer's ticket about damaged fabric, closed.
        click(shell, u"shellDestination9"_s);
        QWidget *ticket = nullptr;
        QVERIFY(waitUntil(
            [&] {
                return (ticket = rowWith(window, u"adminSupportTicketsList"_s, u"adminTicketCardSubject"_s,
                                         u"قماش تالف"_s));
            },
            std::chrono::seconds(15)));
        click(testsupport::findChild<QPushButton>(ticket, u"adminTicketCardModerate"_s));
        AdminTicketSheet *moderation = nullptr;
        QVERIFY(waitUntil([&] {
            return (moderation = window->findChild<AdminTicketSheet *>()) && moderation->isVisible();
        }));
        app.harness().settle();
        QVERIFY(chooseByKeyboard(testsupport::findChild<DropDown>(moderation, u"adminTicketSheetStatus"_s),
                                 u"closed"_s));
        click(moderation, u"adminTicketSheetSave"_s);
        QVERIFY(
            waitUntil([&] { return !window->findChild<AdminTicketSheet *>(); }, std::chrono::seconds(10)));
        QVERIFY(settled());
        // The expected ending comes from the Arabic translations, so rewording the status there
        // does not break the test.
        const QString closed = AppLocalizations(u"ar"_s).t(u"status_closed"_s);
        QVERIFY(waitUntil([&] {
            QWidget *row
                = rowWith(window, u"adminSupportTicketsList"_s, u"adminTicketCardSubject"_s, u"قماش تالف"_s);
            auto *line = row ? row->findChild<QLabel *>(u"adminTicketCardLine"_s) : nullptr;
            return line && testsupport::readText(line->text()).endsWith(closed);
        }));
        // The customer's own ticket says closed.
        QVERIFY(waitUntil([&] {
            // Asks the backend again on each poll, with the customer's token, so the change is
            // shown to be stored and not just drawn in the administrator's list.
            return backendCall(base, "GET", u"support/tickets/t-3/"_s, customerToken)
                       .toObject()
                       .value(u"status"_s)
                == u"closed"_s;
        }));

        // 3. The store's owner signs in on the same desk: the wallet lists the payout as paid,
        // with the bank's reference.
        click(shell, u"adminShellLogout"_s);
        QWidget *confirm = nullptr;
        QVERIFY(waitUntil([&] { return (confirm = window->findChild<QWidget *>(u"confirmDialog"_s)); }));
        click(confirm, u"confirmYes"_s);
        auto &auth = app.harness().read<AuthProvider>();
        // Signing in again has to wait until the provider has dropped the administrator, otherwise
        // the two sessions would overlap.
        QVERIFY(waitUntil([&] { return !auth.user().has_value(); }, std::chrono::seconds(10)));
        QVERIFY(app.signIn(demoaccounts::merchant));
        auto *store = app.waitFor<MerchantShellScreen>();
        QVERIFY(store);
        click(store, u"shellDestination3"_s);
        const AppLocalizations arabic(u"ar"_s);
        // The administrator's card was matched with the fixed prefix "Ref: ", whereas the wallet's
        // line starts with the translated word.
        const QString reference = arabic.t(u"reference"_s) + u": RAF-90417"_s;
        QVERIFY(waitUntil(
            [&] {
                // Reference and status must match in the same row; a paid payout with another
                // reference is not enough.
                for (QWidget *row : window->findChildren<QWidget *>(u"merchantWalletPayout"_s)) {
                    auto *shown = row->findChild<QLabel *>(u"payoutReference"_s);
                    auto *state = row->findChild<QLabel *>(u"payoutStatus"_s);
                    if (shown && testsupport::readText(shown->text()) == reference && state
                        && state->text() == arabic.payoutStatusLabel(u"paid"_s))
                        return true;
                }
                return false;
            },
            std::chrono::seconds(15)));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
KESTOVA_TEST(AdminPayoutsSupportJourneyTest)
#include "admin_payouts_support_journey_test.moc"
