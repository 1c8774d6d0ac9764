/*
 * Drives the running application through the admin console with clicks and typing, then checks the
 * outcome outside the widgets: in the text of the printed PDF and in what the backend answers to a
 * separate request. The helpers sign in, reach a tab's list, wait for a sheet to open or go, and
 * read the backend with a token of their own. A logistics step opens a form, fills it, saves,
 * waits for the form to vanish and then asks the backend. That order matters: the backend is read
 * once, without polling, so the vanished form is the sign that the save is over.
 */
#include "journey_harness.h"
#include "providers/admin_provider.h"
#include "support/channel_fakes.h"
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/message_bar.h"
#include "toolkit/record_list.h"
#include "toolkit/tab_bar.h"
#include "toolkit/tap_widget.h"
#include "uis/screens/admin/admin_driver_applications_tab.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_logistics_sheets.h"
#include "uis/screens/admin/admin_order_detail_sheet.h"
#include "uis/screens/admin/admin_orders_screen.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/widgets/common/app_text_field.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The journey's helpers are seen in this file only, also where it shares a unity batch.
namespace adminconsolejourney {

using namespace journeys;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The demo administrator, signed in, the dashboard's loads over.
AdminShellScreen *signedInAdmin(JourneyApp &app)
{
    // English is set first because later checks compare English text, such as "Order ID: #" on the
    // invoice.
    app.setLanguage(u"en"_s);
    // Failures come back as nullptr for the caller to check: QVERIFY leaves its function with a
    // plain return, so it does not fit a helper that returns a value.
    if (!app.signIn(demoaccounts::admin))
        return nullptr;
    auto *shell = app.waitFor<AdminShellScreen>();
    auto &admin = app.harness().read<AdminProvider>();
    // The shell is tested before the wait, so a console that did not appear fails at once instead
    // of using up the 15 seconds.
    if (!shell || !waitUntil([&] { return !admin.isLoading(); }, 15s))
        return nullptr;
    app.harness().settle();
    return shell;
}

// What the demo backend holds under `path` now, read beside the application.
QJsonArray heldList(JourneyApp &app, const QString &path)
{
    // A fresh token is fetched for each read, so the helper depends neither on the application's
    // own session nor on an earlier call. An answer that is not a JSON array turns into an empty
    // list here.
    const QString token = backendToken(app.backend().baseUrl(), demoaccounts::admin);
    return backendCall(app.backend().baseUrl(), "GET", path, token).toArray();
}

// Finds the first entry whose `key` equals `value` exactly, and gives an empty object when there
// is none. Callers use isEmpty() to tell the two apart. With duplicates the earliest in the
// backend's order wins, so the tests look for names they have just typed themselves, or for a
// known applicant.
QJsonObject heldWith(JourneyApp &app, const QString &path, const QString &key, const QString &value)
{
    for (const QJsonValue &each : heldList(app, path)) {
        if (each.toObject().value(key).toString() == value)
            return each.toObject();
    }
    return {};
}

// The file the printed invoice went to, read back as text.
QString invoiceFileText(const QByteArray &pdf, const QString &name)
{
    // Static, so the folder outlives the call and is removed when the program ends. A second call
    // with the same name overwrites the earlier file.
    static QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    // Closed before the reader starts, so that buffered bytes are on disk; otherwise pdftotext
    // could meet a cut-off document.
    file.close();
    QProcess process;
    // The last argument "-" makes pdftotext write to standard output, which is collected below, so
    // no second file is needed. The encoding is fixed to UTF-8 to match the fromUtf8 decoding.
    process.start(QStandardPaths::findExecutable(u"pdftotext"_s),
                  { u"-enc"_s, u"UTF-8"_s, file.fileName(), u"-"_s });
    // Waits up to 20 seconds. If the tool does not start, the result is an empty text, and the
    // caller's search for the order number fails on it.
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text read back from a PDF compared as letters: the reader gives Arabic in its shaped
// (presentation) forms, with direction marks and spaces between the glyph runs of a word.
QString invoiceLetters(const QString &text)
{
    // Form KC folds a shaped letter back to its plain one: U+FE91, the initial form of beh,
    // becomes U+0628. Spaces and format characters are then dropped, so "A b" and "Ab" both give
    // "Ab". Upper and lower case stay distinct. Both sides of a comparison have to pass through
    // here, since the result is no longer the text as shown.
    QString letters;
    for (const QChar c : text.normalized(QString::NormalizationForm_KC))
        if (!c.isSpace() && c.category() != QChar::Other_Format)
            letters.append(c);
    return letters;
}

// The message the window shows, or nothing.
QString shownMessage(const QWidget *window)
{
    // Used as the failure text where a sheet should have closed: if the save was refused, the
    // bar's message tells why.
    const MessageBar &bar = MessageBar::of(window);
    return bar.isShowing() ? bar.text() : QString();
}

// Waits for the logistics tab `tab` to show its list with at least one row.
RecordList *logisticsList(QWidget *window, int tab, const QString &name)
{
    // The tab is clicked before the wait, and the list is looked up again on each poll, since it
    // may not exist yet or may still be hidden. A list without rows does not satisfy the wait, so
    // this suits just those tabs for which the demo data holds something.
    auto *tabs = testsupport::findChild<TabBar>(window, u"adminLogisticsTabs"_s);
    click(tabs->tab(tab));
    RecordList *list = nullptr;
    testsupport::expectInTime(waitUntil(
                                  [&] {
                                      list = window->findChild<RecordList *>(name);
                                      return list && list->isVisible() && list->count() > 0;
                                  },
                                  15s),
                              "the tab's list to load");
    return list;
}

// Finds the sheet by its type and hands it out once it is visible, or nullptr after 10 seconds.
// The pointer is assigned inside the condition, so the one returned is the one seen visible. An
// older sheet of the same type must be gone first, or it could be found in place of the new one.
template<class Sheet> Sheet *openedSheet(QWidget *window)
{
    Sheet *sheet = nullptr;
    return waitUntil([&] { return (sheet = window->findChild<Sheet *>()) && sheet->isVisible(); }, 10s)
        ? sheet
        : nullptr;
}

// Closed means that the window no longer has such a child; a sheet that is merely hidden does not
// count. This is what lets a following openedSheet() of the same type find the new sheet.
template<class Sheet> bool sheetClosed(QWidget *window)
{
    return waitUntil([&] { return !window->findChild<Sheet *>(); }, 10s);
}

// Presses the confirmation's answer.
bool answerYes(QWidget *window)
{
    // Both halves are waited for: the button must be visible before the click, and gone after it,
    // so that the next step does not act on a window still covered by the question. False means
    // that one of the two did not happen in time.
    QWidget *yes = nullptr;
    if (!waitUntil([&] { return (yes = window->findChild<QWidget *>(u"confirmYes"_s)) && yes->isVisible(); }))
        return false;
    click(yes);
    return waitUntil([&] { return !window->findChild<QWidget *>(u"confirmYes"_s); });
}

} // namespace

// The demo administrator goes through the sections the other journeys leave: an order's
// page with its invoice printed, and the logistics sheets for drivers, delivery companies
// and zones, and a driver application; the demo backend holds every change.
class AdminConsoleJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Prints the invoice of the first order in the list, takes the order's id from the name of the
    // printed file, and compares the PDF's text with the order the provider holds under that id.
    void orderInvoicePrintedAndReadBack()
    {
        JourneyApp app({ 1280, 1000 });
        QVERIFY2(app.isReady(), app.error().constData());
        AdminShellScreen *shell = signedInAdmin(app);
        QVERIFY(shell);
        QWidget *window = app.harness().window();

        // The button's name is built from the section constant, so it follows the constant if the
        // sections are renumbered.
        click(shell, u"shellDestination%1"_s.arg(AdminShellScreen::ordersSection));
        RecordList *list = nullptr;
        // A count above zero does not yet mean that the row has a widget, so rowWidget(0) is part
        // of the condition; the card is taken from it below.
        QVERIFY(waitUntil(
            [&] {
                list = window->findChild<RecordList *>(u"adminOrdersList"_s);
                return list && list->isVisible() && list->count() > 0 && list->rowWidget(0);
            },
            15s));
        app.harness().settle();
        // Taken after settling rather than kept from the wait, because a row may have been rebuilt
        // in between.
        QWidget *card = list->rowWidget(0);
        QVERIFY(pressWhenReady(card, u"adminOrderCardView"_s));
        auto *sheet = openedSheet<AdminOrderDetailSheet>(window);
        QVERIFY(sheet);

        // Printed: the document goes to the printer as a file, read back here.
        QVERIFY(pressWhenReady(sheet, u"adminOrderSheetPrint"_s));
        auto &printing = app.harness().channels().printing;
        // Exactly one job is expected: a second print from the same press would fail here too.
        QVERIFY(waitUntil([&] { return printing.jobs().size() == 1; }, 15s));
        const auto &job = printing.jobs().constFirst();
        QVERIFY2(job.name.startsWith(u"invoice_"_s) && job.name.endsWith(u".pdf"_s), qPrintable(job.name));
        // Cuts off "invoice_" (8 characters) and ".pdf" (4), 12 together. For "invoice_ab12.pdf",
        // 16 characters long, mid(8, 4) gives "ab12". The prefix and suffix are verified just
        // before, which makes the fixed numbers valid.
        const QString orderId = job.name.mid(8, job.name.size() - 12);
        const auto &orders = app.harness().read<AdminProvider>().orders();
        const auto order = std::find_if(orders.begin(), orders.end(),
                                        [&](const AdminOrderModel &each) { return each.id == orderId; });
        // Must hold before `order` is dereferenced below.
        QVERIFY2(order != orders.end(), qPrintable(orderId));
        const QString text = invoiceFileText(job.bytes, job.name);
        // The invoice prints the id in upper case, while the file name and the provider carry it
        // as it is stored, hence toUpper().
        QVERIFY2(text.contains(u"Order ID: #"_s + orderId.toUpper()), qPrintable(text));
        // An empty name is contained in every text, so without this check the next comparison
        // would prove nothing.
        QVERIFY(!order->merchantName.isEmpty());
        QVERIFY2(invoiceLetters(text).contains(invoiceLetters(order->merchantName)), qPrintable(text));
    }

    // Walks through the logistics tabs in one session: a driver is added and edited, a company
    // added and deleted, a zone added, an application approved. The parts run in one function, so
    // a failed check ends the test and the later ones are not reached.
    void logisticsSheetsAndADriverApplication()
    {
        JourneyApp app({ 1280, 1000 });
        QVERIFY2(app.isReady(), app.error().constData());
        AdminShellScreen *shell = signedInAdmin(app);
        QVERIFY(shell);
        QWidget *window = app.harness().window();
        click(shell, u"shellDestination%1"_s.arg(AdminShellScreen::logisticsSection));
        QVERIFY(waitUntil([&] { return window->findChild<AdminLogisticsScreen *>() != nullptr; }));
        auto &admin = app.harness().read<AdminProvider>();
        // Zones that have arrived show that a load really delivered something, which isLoading()
        // being false would not show by itself.
        QVERIFY(waitUntil([&] { return !admin.isLoading() && !admin.deliveryZones().isEmpty(); }, 15s));

        // A driver: added through the form, then edited; the login phone is shown, not edited.
        QVERIFY(logisticsList(window, AdminLogisticsScreen::driversTab, u"adminDriversList"_s));
        QVERIFY(pressWhenReady(window, u"adminDriversAdd"_s));
        auto *driverSheet = openedSheet<AdminDriverSheet>(window);
        QVERIFY(driverSheet);
        // The name serves as the key for the backend lookup and for the card below, so it must
        // differ from the names in the demo data.
        typeInto(driverSheet, u"adminDriverSheetName"_s, u"Rebaz Journey"_s);
        typeInto(driverSheet, u"adminDriverSheetLoginPhone"_s, u"0750 444 1212"_s);
        typeInto(driverSheet, u"adminDriverSheetPassword"_s, u"journey-pass"_s);
        typeInto(driverSheet, u"adminDriverSheetVehicle"_s, u"motorbike"_s);
        typeInto(driverSheet, u"adminDriverSheetArea"_s, u"Sulaymaniyah"_s);
        QVERIFY(pressWhenReady(driverSheet, u"adminDriverSheetSave"_s));
        QVERIFY(sheetClosed<AdminDriverSheet>(window));
        // A missing driver gives an empty object, whose service_area reads as an empty string, so
        // the comparison below covers that case as well.
        QJsonObject driver = heldWith(app, u"admin/drivers/"_s, u"full_name"_s, u"Rebaz Journey"_s);
        QCOMPARE(driver.value(u"service_area"_s).toString(), u"Sulaymaniyah"_s);
        RecordList *drivers = window->findChild<RecordList *>(u"adminDriversList"_s);
        // The new driver is expected in the first row. The row and its label are looked up anew on
        // each poll, because the list refreshes after the save and a row may be without a widget
        // for a moment.
        QVERIFY(waitUntil([&] {
            QWidget *first = drivers->rowWidget(0);
            auto *name = first ? first->findChild<QLabel *>(u"adminDriverCardName"_s) : nullptr;
            return name && name->text() == u"Rebaz Journey"_s;
        }));
        QVERIFY(pressWhenReady(drivers->rowWidget(0), u"adminDriverCardEdit"_s));
        // The pointer from the first sheet is stale by now and is replaced here; sheetClosed() has
        // already seen that sheet go.
        driverSheet = openedSheet<AdminDriverSheet>(window);
        QVERIFY(driverSheet);
        auto *login = testsupport::findChild<AppTextField>(driverSheet, u"adminDriverSheetLoginPhone"_s);
        QVERIFY(login->lineEdit()->isReadOnly());
        // The field already holds "Sulaymaniyah". The backend is compared with exactly "Erbil"
        // afterwards, so this step relies on typeText replacing the old content instead of adding
        // to it.
        testsupport::typeText(
            testsupport::findChild<AppTextField>(driverSheet, u"adminDriverSheetArea"_s)->editor(),
            u"Erbil"_s);
        QVERIFY(pressWhenReady(driverSheet, u"adminDriverSheetSave"_s));
        QVERIFY(sheetClosed<AdminDriverSheet>(window));
        driver = heldWith(app, u"admin/drivers/"_s, u"full_name"_s, u"Rebaz Journey"_s);
        QCOMPARE(driver.value(u"service_area"_s).toString(), u"Erbil"_s);

        // A delivery company: added, then deleted after the question.
        QVERIFY(logisticsList(window, AdminLogisticsScreen::companiesTab, u"adminOrderCompaniesList"_s));
        QVERIFY(pressWhenReady(window, u"adminOrderCompaniesAdd"_s));
        auto *companySheet = openedSheet<AdminOrderCompanySheet>(window);
        QVERIFY(companySheet);
        // Two phone numbers are typed, one for the login and one for the company itself. They
        // differ, as does the login from the driver's above.
        typeInto(companySheet, u"adminOrderCompanySheetOwner"_s, u"Aram Journey"_s);
        typeInto(companySheet, u"adminOrderCompanySheetLoginPhone"_s, u"0750 444 3434"_s);
        typeInto(companySheet, u"adminOrderCompanySheetPassword"_s, u"journey-pass"_s);
        typeInto(companySheet, u"adminOrderCompanySheetName"_s, u"Journey Couriers"_s);
        typeInto(companySheet, u"adminOrderCompanySheetPhone"_s, u"0750 444 5656"_s);
        typeInto(companySheet, u"adminOrderCompanySheetArea"_s, u"Duhok"_s);
        QVERIFY(pressWhenReady(companySheet, u"adminOrderCompanySheetSave"_s));
        QVERIFY2(sheetClosed<AdminOrderCompanySheet>(window), qPrintable(shownMessage(window)));
        // This also shows that the lookup can find the company, which gives weight to the same
        // lookup coming back empty after the deletion.
        QVERIFY(!heldWith(app, u"admin/order-companies/"_s, u"name"_s, u"Journey Couriers"_s).isEmpty());
        RecordList *companies = window->findChild<RecordList *>(u"adminOrderCompaniesList"_s);
        // The edit button pressed next belongs to row 0, so the wait makes sure that this row is
        // the new company. Otherwise a company from the demo data would be deleted.
        QVERIFY(waitUntil([&] {
            QWidget *first = companies->rowWidget(0);
            auto *name = first ? first->findChild<QLabel *>(u"adminOrderCompanyCardName"_s) : nullptr;
            return name && name->text() == u"Journey Couriers"_s;
        }));
        QVERIFY(pressWhenReady(companies->rowWidget(0), u"adminOrderCompanyCardEdit"_s));
        companySheet = openedSheet<AdminOrderCompanySheet>(window);
        QVERIFY(companySheet);
        QVERIFY(pressWhenReady(companySheet, u"adminOrderCompanySheetDelete"_s));
        // The question has to be answered before the sheet is waited for, since the deletion hangs
        // on that answer.
        QVERIFY(answerYes(window));
        QVERIFY2(sheetClosed<AdminOrderCompanySheet>(window), qPrintable(shownMessage(window)));
        QVERIFY(heldWith(app, u"admin/order-companies/"_s, u"name"_s, u"Journey Couriers"_s).isEmpty());

        // A delivery zone.
        QVERIFY(logisticsList(window, AdminLogisticsScreen::zonesTab, u"adminZonesList"_s));
        QVERIFY(pressWhenReady(window, u"adminZonesAdd"_s));
        auto *zoneSheet = openedSheet<AdminZoneSheet>(window);
        QVERIFY(zoneSheet);
        typeInto(zoneSheet, u"adminZoneSheetCity"_s, u"Halabja"_s);
        typeInto(zoneSheet, u"adminZoneSheetDistrict"_s, u"Centre"_s);
        typeInto(zoneSheet, u"adminZoneSheetBaseFee"_s, u"4000"_s);
        typeInto(zoneSheet, u"adminZoneSheetDays"_s, u"2"_s);
        QVERIFY(pressWhenReady(zoneSheet, u"adminZoneSheetSave"_s));
        QVERIFY(sheetClosed<AdminZoneSheet>(window));
        // Found by city alone; the district is then compared separately, so "Halabja" must not be
        // among the zones of the demo data.
        const QJsonObject zone = heldWith(app, u"admin/delivery-zones/"_s, u"city"_s, u"Halabja"_s);
        QCOMPARE(zone.value(u"district"_s).toString(), u"Centre"_s);
        // The days are typed as text but must reach the backend as a number: toInt() gives 0 for a
        // JSON string, so "2" in quotes would fail here.
        QCOMPARE(zone.value(u"estimated_days"_s).toInt(), 2);

        // The application waiting for the administration: approved with a note.
        RecordList *applications
            = logisticsList(window, AdminLogisticsScreen::applicationsTab, u"adminDriverApplicationsList"_s);
        QVERIFY(applications);
        QWidget *waiting = nullptr;
        // Goes through the rows until the applicant's card with a visible approve button turns up,
        // and starts again from the top on the next poll. Scrolling comes before rowWidget(), so
        // that a row out of sight gets its widget. isVisibleTo(row) asks about the button's state
        // within its card, whether or not the card itself is on screen.
        QVERIFY(waitUntil([&] {
            for (int i = 0; i < applications->count(); ++i) {
                applications->scrollToIndex(i);
                QWidget *row = applications->rowWidget(i);
                auto *approve
                    = row ? row->findChild<QPushButton *>(u"adminDriverApplicationCardApprove"_s) : nullptr;
                auto *name = row ? row->findChild<QLabel *>(u"adminDriverApplicationCardName"_s) : nullptr;
                if (approve && approve->isVisibleTo(row) && name && name->text() == u"Mustafa Kareem"_s) {
                    // Set on a match only, with the list left scrolled to that row, so the press
                    // below meets a card in view.
                    waiting = row;
                    return true;
                }
            }
            return false;
        }));
        QVERIFY(pressWhenReady(waiting, u"adminDriverApplicationCardApprove"_s));
        QWidget *review = nullptr;
        // The name lookup is part of the condition, so `review` holds the visible form when the
        // wait succeeds.
        QVERIFY(waitUntil([&] {
            return (review = window->findChild<QWidget *>(u"adminDriverApplicationReview"_s))
                && review->isVisible();
        }));
        typeInto(review, u"adminDriverApplicationReviewNotes"_s, u"Documents checked"_s);
        QVERIFY(pressWhenReady(review, u"adminDriverApplicationReviewSave"_s));
        QVERIFY(
            waitUntil([&] { return !window->findChild<QWidget *>(u"adminDriverApplicationReview"_s); }, 10s));
        // Status and note are both read from the backend, so a note that stayed behind in the form
        // would be noticed.
        const QJsonObject decided
            = heldWith(app, u"admin/driver-applications/"_s, u"applicant_name"_s, u"Mustafa Kareem"_s);
        QCOMPARE(decided.value(u"status"_s).toString(), u"approved"_s);
        QCOMPARE(decided.value(u"admin_decision_notes"_s).toString(), u"Documents checked"_s);
    }
};

// The Q_OBJECT class stands in a source file and not in a header, which is why the output of moc
// is included after it.
KESTOVA_TEST(AdminConsoleJourneyTest)

} // namespace adminconsolejourney
#include "admin_console_journey_test.moc"
