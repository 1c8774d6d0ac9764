/*
 * Drives one order through the running app's widgets, first as merchant and then as customer, in a
 * single test slot. Each stage builds on the state left by the one before: the confirmed order
 * gets a driver, the invoice is printed from that same order page, and the customer's page must
 * show both changes. Screens fill in asynchronously, so the steps poll with waitUntil until a
 * widget or text appears before acting on it. The two local helpers find an order's card in the
 * scrolling list and turn the printed PDF into searchable text.
 */
#include "journey_harness.h"
#include "journey_steps.h"
#include "support/test_registry.h"
#include "toolkit/dialog.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "uis/screens/merchant/merchant_order_detail_screen.h"
#include "uis/screens/merchant/merchant_orders_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace journeys;
using namespace Qt::Literals::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The card of the order numbered `number` on the orders list, scrolled into sight.
QWidget *orderCard(MerchantOrdersScreen *screen, const QString &number)
{
    auto *list = testsupport::findChild<RecordList>(screen, u"merchantOrdersList"_s);
    for (int i = 0; i < list->count(); ++i) {
        // A row may have no widget until it is scrolled to, and the event loop has to run for it
        // to appear. It can still be null afterwards, hence the second check below.
        if (!list->rowWidget(i)) {
            list->scrollToIndex(i);
            QCoreApplication::processEvents();
        }
        QWidget *row = list->rowWidget(i);
        if (row
            && shownText(testsupport::findChild<QLabel>(row, u"merchantOrderCardNumber"_s)->text()) == number)
            return row;
    }
    // Null also covers a list that is still empty, so polling callers treat it as not there yet.
    return nullptr;
}

// Extracts the text by running pdftotext on a temporary copy; the "-" argument sends the result to
// standard output. The process must finish before returning, because the directory and its file
// are deleted with dir. If the tool can't be started the result is empty, and the caller's text
// checks fail.
QString pdfText(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"invoice.pdf"_s));
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    // Closing flushes buffered bytes, so the other process reads the whole document.
    file.close();
    QProcess process;
    process.start(QStandardPaths::findExecutable(u"pdftotext"_s),
                  { u"-enc"_s, u"UTF-8"_s, file.fileName(), u"-"_s });
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The demo merchant confirms a new order, hands its delivery to the demo driver with a
// payout and prints its invoice; the customer then sees the order confirmed.
class MerchantJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void confirmAssignAndPrint()
    {
        JourneyApp app;
        // QVERIFY returns from the slot on failure, which is why later lines can use the pointers
        // checked this way.
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        QVERIFY(app.signIn(demoaccounts::merchant));
        auto *shell = app.waitFor<MerchantShellScreen>();
        QVERIFY(shell);
        QWidget *window = app.harness().window();

        // The orders tab, and the customer's new order on it.
        click(shell, u"shellDestination2"_s);
        app.harness().settle();
        auto *orders = shell->findChild<MerchantOrdersScreen *>();
        QVERIFY(orders);
        // Its step button; it takes no press while the orders load, as its spinner shows.
        PrimaryButton *step = nullptr;
        // The card is looked up afresh on each poll rather than held while the list loads; step
        // keeps the button from the last, successful poll.
        QVERIFY(waitUntil(
            [&] {
                QWidget *card = orderCard(orders, u"#O-001"_s);
                step = card ? card->findChild<PrimaryButton *>(u"merchantOrderCardStep"_s) : nullptr;
                return step && !step->isLoading();
            },
            std::chrono::seconds(10)));
        // The button is labelled with the status it leads to, not the current one: "confirmed"
        // now, "ready_for_pickup" once the order is confirmed.
        QCOMPARE(step->label(), AppLocalizations(u"en"_s).orderStatusLabel(u"confirmed"_s));
        click(step);
        QVERIFY(waitUntil([&] { return window->findChild<NotesSheet *>() != nullptr; }));
        auto *notes = window->findChild<NotesSheet *>();
        testsupport::typeText(notes, u"appTextFieldInput"_s, u"Packed, ready soon"_s);
        click(notes->confirmButton());
        QVERIFY(waitUntil(
            [&] {
                QWidget *current = orderCard(orders, u"#O-001"_s);
                return current
                    && testsupport::findChild<PrimaryButton>(current, u"merchantOrderCardStep"_s)->label()
                    == AppLocalizations(u"en"_s).orderStatusLabel(u"ready_for_pickup"_s);
            },
            std::chrono::seconds(10)));

        // The order page: hand the delivery to the demo driver with a payout of 3,000.
        QWidget *card = orderCard(orders, u"#O-001"_s);
        click(card->findChild<QWidget *>(u"appCard"_s));
        auto *page = app.waitFor<MerchantOrderDetailScreen>();
        QVERIFY(page);
        QVERIFY(pressWhenReady(page, u"merchantOrderAssign"_s));
        QWidget *sheet = nullptr;
        // The assignment inside the condition keeps the sheet that ended the wait.
        QVERIFY(waitUntil(
            [&] { return (sheet = window->findChild<QWidget *>(u"merchantAssignSheet"_s)) != nullptr; },
            std::chrono::seconds(10)));
        app.harness().settle();
        // The payout goes in first, because pressing a driver's row is the last action on the
        // sheet.
        testsupport::typeText(
            testsupport::findChild<AppTextField>(sheet, u"merchantAssignSheetFee"_s)->lineEdit(), u"3000"_s);
        // The driver rows share one object name, so the title picks the right one; with no match
        // the pointer stays null and the test stops before the click.
        TapRow *karwan = nullptr;
        for (TapRow *row : sheet->findChildren<TapRow *>(u"merchantAssignDriver"_s))
            if (row->titleLabel()->text() == u"Karwan Aziz"_s)
                karwan = row;
        QVERIFY(karwan);
        click(karwan);
        QVERIFY(waitUntil(
            [&] {
                return testsupport::findChild<QLabel>(page, u"merchantOrderPickup_assigned_driver"_s)
                    ->isVisible();
            },
            std::chrono::seconds(10)));
        QVERIFY(testsupport::readText(
                    testsupport::findChild<QLabel>(page, u"merchantOrderPickup_assigned_driver"_s)->text())
                    .endsWith(u"Karwan Aziz"_s));
        // Only the ending is compared, leaving the caption before it free; the typed 3000 must
        // come back as "IQD 3,000".
        QVERIFY(testsupport::readText(
                    testsupport::findChild<QLabel>(page, u"merchantOrderPickup_driver_payout"_s)->text())
                    .endsWith(u"IQD 3,000"_s));

        // The invoice goes to the print dialog.
        click(page, u"merchantOrderPrint"_s);
        auto &printing = app.harness().channels().printing;
        // Waiting for exactly one job also makes constFirst valid below.
        QVERIFY(waitUntil([&] { return printing.jobs().size() == 1; }, std::chrono::seconds(10)));
        QCOMPARE(printing.jobs().constFirst().name, u"invoice_o-001.pdf"_s);
        const QString text = pdfText(printing.jobs().constFirst().bytes);
        QVERIFY2(text.contains(u"Order ID: #O-001"_s), qPrintable(text));
        QVERIFY(text.contains(u"INVOICE"_s));
        QVERIFY(text.contains(u"Thank you for using KESTOVA"_s));

        // Sign out from the workspace; the customer signs in and finds the order confirmed
        // on its page, with the driver it was handed to.
        QVERIFY(nextUser(app, demoaccounts::customer));
        app.setLanguage(u"en"_s);
        OrderDetailScreen *customerPage = openCustomerOrder(app, u"o-001"_s);
        QVERIFY(customerPage);
        // This compares the status key, not its translated label. Assigning a driver must leave
        // the order at "confirmed".
        QVERIFY(
            waitUntil([&] { return chipStatus(customerPage, u"orderDetailStatus"_s) == u"confirmed"_s; }));
        auto *driver = testsupport::findChild<QLabel>(customerPage, u"orderDetailTrackingDriver"_s);
        QVERIFY(waitUntil([&] { return driver->isVisible(); }));
        QCOMPARE(valueAfterColon(shownText(driver->text())), u"Karwan Aziz"_s);
        testsupport::grabToPng(window, u"journey-merchant-customer-sees-confirmed"_s, u"en"_s);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a source file,
// not a header.
KESTOVA_TEST(MerchantJourneyTest)
#include "merchant_journey_test.moc"
