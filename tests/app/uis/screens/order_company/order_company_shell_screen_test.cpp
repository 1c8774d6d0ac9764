/*
 * Runs the delivery company's console in an app harness with a scripted backend, and checks both
 * what the window shows and what requests the backend receives. Each test builds its own Console,
 * so no app state passes from one to the next. Replies are scripted before the app starts, because
 * the console loads its shipments and drivers right at the start; a test may script a path again
 * later to change what the next request gets. Clicks and typing find their widgets by object name,
 * and what follows is awaited with waitUntil, since replies and sheets arrive through the event
 * loop. Where a state in the middle of a request matters, the reply is held, the state checked,
 * and the reply let go.
 */
#include "../driver/driver_fixture.h"
#include "fixtures/pixel_checks.h"
#include "providers/auth_provider.h"
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "support_app/accessibility_walk.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/order_company/assign_driver_sheet.h"
#include "uis/screens/order_company/create_driver_sheet.h"
#include "uis/screens/order_company/order_company_shell_screen.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/password_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "utils/helpers/money_formatter.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace ordercompanyshellscreentest {

using namespace drivertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

const QString companyShipmentsPath = u"order-company/shipments/"_s;
// Serves two requests: a GET lists the drivers and a POST to the same path creates one, so tests
// script and count them by method.
const QString companyDriversPath = u"order-company/drivers/"_s;

// For the id "s1" this gives order-company/shipments/s1/assign-driver/, the path that takes the
// PATCH.
QString assignPath(const QString &id)
{
    return u"order-company/shipments/"_s + id + u"/assign-driver/"_s;
}

// The driver id decides the status: empty gives pending_assignment and no driver name, anything
// else gives assigned. The name is Haider Jasim whatever the id, so a test that needs another
// driver passes driver_name in extra. Extra is merged last for that reason, and the finished
// shipments set their current_status through it too.
QJsonObject companyShipment(const QString &id, const QString &driverId, const QJsonObject &extra = {})
{
    return shipment(id, driverId.isEmpty() ? u"pending_assignment"_s : u"assigned"_s,
                    merged({ { "driver_id", driverId },
                             { "driver_name", driverId.isEmpty() ? QString() : u"Haider Jasim"_s } },
                           extra));
}

// The older form: only the delivery fee.
QJsonObject withoutDriverFee(QJsonObject json)
{
    // The object came in by value, so the caller's copy keeps its fee.
    json.remove(u"driver_fee_minor"_s);
    return json;
}

// All drivers built here share one phone number and vehicle type; tests tell them apart by id,
// name and status.
QJsonObject driver(const QString &id, const QString &name, const QString &status = u"available"_s)
{
    return { { "id", id },         { "full_name", name },         { "vehicle_type", "car" },
             { "status", status }, { "phone", "+9647705000021" }, { "service_area", "" } };
}

// The app signed in as an order_company user, with shortcuts to the console's parts. The finders
// look the widgets up anew at each call, so a result should not be kept over a step that may
// rebuild a list or close a sheet.
struct Console : testsupport::RoleApp
{
    explicit Console(const QString &locale = u"en"_s)
        : RoleApp(locale, AppHarness::user(u"order_company"_s))
    { }

    LogisticsProvider &logistics() { return harness.read<LogisticsProvider>(); }

    // Sets the two lists the console asks for at the start. Call it before start(), which waits
    // for the drivers to be requested.
    void script(const QJsonArray &shipments, const QJsonArray &drivers)
    {
        backend().on(u"GET"_s, companyShipmentsPath, Reply::json(shipments));
        backend().on(u"GET"_s, companyDriversPath, Reply::json(drivers));
    }
    // Starts the app and returns once the first load is over. Tests that look at the loading or
    // the failed state call harness.start() themselves instead and wait for the widget they
    // expect.
    void start()
    {
        harness.start();
        // Both conditions are needed: before the first request the provider may not be busy yet,
        // and a counted request may still be waiting for its reply.
        testsupport::expectInTime(waitUntil([&] {
                                      return backend().requestCount(u"GET"_s, companyDriversPath) > 0
                                          && !logistics().isBusy();
                                  }),
                                  "the company's drivers to load");
        harness.settle();
    }
    // Null when the root content is another screen, which is how the sign-out test sees that the
    // console is gone.
    OrderCompanyShellScreen *console()
    {
        return qobject_cast<OrderCompanyShellScreen *>(harness.rootContent());
    }
    RecordList *shipments() { return find<RecordList>(u"orderCompanyShipmentsList"_s); }
    RecordList *drivers() { return find<RecordList>(u"orderCompanyDriversList"_s); }
    // Reads one named part of a card, trying a pill, then a button, then a label. A hidden button
    // or label reads as an empty string, so comparing with QString() checks that it is not
    // offered. Visibility is judged relative to the row, so a card outside the viewport still
    // reads normally. The row is used without a null check: wait for rowWidget(index) or scroll to
    // it first.
    QString cardText(RecordList *list, int index, const QString &part)
    {
        QWidget *row = list->rowWidget(index);
        if (auto *pill = row->findChild<Pill *>(part))
            return testsupport::readText(pill->text());
        if (auto *button = row->findChild<QPushButton *>(part))
            return button->isVisibleTo(row) ? testsupport::readText(button->text()) : QString();
        auto *label = testsupport::findChild<QLabel>(row, part);
        return label->isVisibleTo(row) ? testsupport::readText(label->text()) : QString();
    }
    // Needs the row to exist, as cardText does. The button is found even when hidden or disabled,
    // so callers check isEnabled() themselves.
    QPushButton *assignButton(int index)
    {
        return testsupport::findChild<QPushButton>(shipments()->rowWidget(index), u"companyShipmentAssign"_s);
    }
    // Null while no such sheet is in the window. Tests poll this to see the sheet open, and
    // createSheet() below also to see it close.
    AssignDriverSheet *assignSheet() { return window()->findChild<AssignDriverSheet *>(); }
    CreateDriverSheet *createSheet() { return window()->findChild<CreateDriverSheet *>(); }
    // The name belongs to the AppTextField, while the keys go to the editor inside it. Text
    // already there is replaced: the payout field starts at 2500, and a row that types 0 expects a
    // fee of 0.
    void type(QWidget *root, const QString &name, const QString &text)
    {
        testsupport::typeText(testsupport::findChild<AppTextField>(root, name)->editor(), text);
    }
    // Empty both when there is no message bar and when it is hidden, so one comparison with
    // QString() means that nothing is being told.
    QString message()
    {
        auto *bar = window()->findChild<QWidget *>(u"messageBar"_s);
        return bar && bar->isVisible() ? MessageBar::of(window()).text() : QString();
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class OrderCompanyShellScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Shipments that wait for a driver come first, and within both groups the backend's order
    // stays: a, b, c, d with drivers on a and c are shown as b, d, a, c.
    void shipmentsWithoutADriverFirst()
    {
        Console f;
        f.script(QJsonArray { companyShipment(u"a"_s, u"drv-2"_s), companyShipment(u"b"_s, QString()),
                              companyShipment(u"c"_s, u"drv-3"_s),
                              withoutDriverFee(
                                  companyShipment(u"d"_s, QString(), { { "delivery_fee_minor", 3000 } })) },
                 QJsonArray { driver(u"drv-2"_s, u"Haider Jasim"_s) });
        f.start();
        QVERIFY(f.console());
        QCOMPARE(f.find<QLabel>(u"shellTitle"_s)->text(), u"Delivery company console"_s);
        QVERIFY(waitUntil([&] { return f.shipments()->rowWidget(2) != nullptr; }));
        QStringList codes;
        // A row's widget may not exist until the list has scrolled near it, so each index is
        // brought into view before its code is read.
        for (int i = 0; i < 4; ++i) {
            f.shipments()->scrollToIndex(i);
            f.harness.settle(1);
            codes.append(
                testsupport::walk::plainShownText(f.cardText(f.shipments(), i, u"companyShipmentCode"_s)));
        }
        QCOMPARE(codes, (QStringList { u"KST-B"_s, u"KST-D"_s, u"KST-A"_s, u"KST-C"_s }));

        // The loop left the list at its last row; the cards read below are the first three.
        f.shipments()->scrollToIndex(0);
        f.harness.settle();
        // Row 0 is now shipment b, the first without a driver, although the backend sent it
        // second.
        QCOMPARE(f.cardText(f.shipments(), 0, u"companyShipmentStatus"_s),
                 f.t(u"shipment_status_pending_assignment"_s));
        QCOMPARE(f.cardText(f.shipments(), 0, u"companyShipmentOrder"_s),
                 f.t(u"orders"_s) + u": ord-b-9f3a2c"_s);
        QCOMPARE(f.cardText(f.shipments(), 0, u"companyShipmentDriver"_s),
                 f.t(u"assigned_driver"_s) + u": Unassigned"_s);
        QCOMPARE(f.cardText(f.shipments(), 0, u"companyShipmentAssign"_s), u"Assign driver"_s);
        // The fee of a shipment that has only the delivery fee, in the screen's language.
        QCOMPARE(f.cardText(f.shipments(), 1, u"companyShipmentFee"_s), u"IQD 3,000"_s);
        QCOMPARE(f.cardText(f.shipments(), 2, u"companyShipmentDriver"_s),
                 f.t(u"assigned_driver"_s) + u": Haider Jasim"_s);
        // The button's text follows the driver: row 0 has none and offers to assign, row 2 is
        // shipment a with a driver and offers to reassign.
        QCOMPARE(f.cardText(f.shipments(), 2, u"companyShipmentAssign"_s), u"Reassign driver"_s);
    }

    void emptyConsole()
    {
        Console f;
        f.script(QJsonArray {}, QJsonArray {});
        // Holding the shipments' reply keeps the console in its loading state long enough to be
        // seen. It has to be set before the app starts, or the reply could arrive first.
        f.backend().hold(u"GET"_s, companyShipmentsPath);
        f.harness.start();
        QVERIFY(waitUntil([&] { return f.shows(u"orderCompanyLoading"_s); }));
        f.backend().stopHolding(u"GET"_s, companyShipmentsPath);
        QVERIFY(waitUntil([&] { return f.shows(u"orderCompanyShipmentsEmpty"_s); }));
        QCOMPARE(f.find<EmptyState>(u"orderCompanyShipmentsEmpty"_s)->message(),
                 f.t(u"order_company_no_shipments"_s));
        // The add button belongs to the drivers tab, and the console opens on the shipments.
        QVERIFY(!f.shows(u"orderCompanyAddDriver"_s));
        click(f.window(), u"shellDestination1"_s);
        f.harness.settle();
        QVERIFY(f.shows(u"orderCompanyDriversEmpty"_s));
        QVERIFY(f.shows(u"orderCompanyAddDriver"_s));
        // Its icon is drawn in the button's ink, not in its gold fill.
        auto *add = f.find<QPushButton>(u"orderCompanyAddDriver"_s);
        QVERIFY(hasPixelNear(add->icon().pixmap(24, 24).toImage(), buttonink::of(add), 12));
        // Both the empty state's button and the floating one open the form.
        QPushButton *action = f.find<PageStates>(u"orderCompanyDrivers"_s)->emptyAction();
        QVERIFY(action && action->isVisible());
        click(action);
        QVERIFY(waitUntil([&] { return f.createSheet() != nullptr; }));
        // The first sheet must be gone before the floating button is clicked, otherwise the last
        // check would find the old sheet and pass without a new one.
        ModalOverlay::of(f.createSheet())->dismiss();
        QVERIFY(waitUntil([&] { return f.createSheet() == nullptr; }));
        click(f.window(), u"orderCompanyAddDriver"_s);
        QVERIFY(waitUntil([&] { return f.createSheet() != nullptr; }));
    }

    // A failed start load shows the failure with a retry, not empty tabs; the retry
    // loads again and the tabs follow what it brings.
    void failedStartShowsTheFailureAndARetry()
    {
        Console f;
        // One failed list is enough for the error page: the drivers load fine here and only the
        // shipments fail.
        f.backend().on(u"GET"_s, companyShipmentsPath, Reply::error(500, u"Down."_s));
        f.backend().on(u"GET"_s, companyDriversPath, Reply::json(QJsonArray {}));
        f.harness.start();
        QVERIFY(waitUntil([&] { return f.shows(u"orderCompanyError"_s); }));
        // An empty list and a failed load must look different, or the company would believe it has
        // no shipments.
        QVERIFY(!f.shows(u"orderCompanyShipmentsEmpty"_s));
        // Scripted before the retry is clicked, so that the second load gets the empty list in
        // place of the 500.
        f.backend().on(u"GET"_s, companyShipmentsPath, Reply::json(QJsonArray {}));
        click(f.find<NetworkErrorWidget>(u"orderCompanyError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.shows(u"orderCompanyShipmentsEmpty"_s); }));
    }

    // The company's user has an account page like every other workspace's: password,
    // language and a sign-out that asks first and then ends the session.
    void profileTabSignsOut()
    {
        Console f;
        f.script(QJsonArray {}, QJsonArray {});
        // The sign-out sends this request, so it needs a reply before the dialog is confirmed.
        f.backend().on(u"POST"_s, "auth/logout/", Reply::empty());
        f.start();
        click(f.window(), u"shellDestination2"_s);
        f.harness.settle();
        // Ties the third navigation entry, counted from 0, to the profileTab constant.
        QCOMPARE(f.console()->selectedIndex(), OrderCompanyShellScreen::profileTab);
        QVERIFY(f.shows(u"workspaceProfileScreen"_s));
        // The shipments and the add button must not stay visible over or beside the profile page.
        QVERIFY(!f.shows(u"orderCompanyShipments"_s));
        QVERIFY(!f.shows(u"orderCompanyAddDriver"_s));
        QCOMPARE(f.find<QLabel>(u"shellTitle"_s)->text(), f.t(u"profile"_s));
        QVERIFY(f.shows(u"workspaceProfileChangePassword"_s));
        QVERIFY(f.shows(u"browseMarketplaceButton"_s));

        click(f.window(), u"logoutButton"_s);
        f.harness.settle();
        QWidget *dialog = nullptr;
        QVERIFY(waitUntil([&] {
            // Looks through all dialogs of that name and keeps a visible one, because a hidden one
            // in the window would take no click.
            for (QWidget *each : f.window()->findChildren<QWidget *>(u"confirmDialog"_s))
                if (each->isVisible())
                    dialog = each;
            return dialog != nullptr;
        }));
        // Opening the dialog alone must not end the session; the request goes out once, after the
        // confirmation.
        QCOMPARE(f.backend().requestCount(u"POST"_s, "auth/logout/"), 0);
        click(dialog, u"confirmYes"_s);
        QVERIFY(waitUntil([&] { return !f.harness.read<AuthProvider>().user().has_value(); }));
        QCOMPARE(f.backend().requestCount(u"POST"_s, "auth/logout/"), 1);
        // With the user cleared, the app replaces the console as its root content.
        QVERIFY(waitUntil([&] { return f.console() == nullptr; }));
    }

    void assignAndReassign_data()
    {
        // An empty driverId makes a first assignment, a filled one a reassignment. Payout and note
        // are what is typed, fee is the number expected in the request.
        QTest::addColumn<QString>("driverId");
        QTest::addColumn<QString>("payout");
        QTest::addColumn<QString>("note");
        QTest::addColumn<qint64>("fee"); // -1: refused
        // Blanks around both texts are dropped: " 2500 " is sent as the number 2500 and " Fragile
        // " as "Fragile".
        QTest::newRow("assign with blanks around the fee")
            << QString() << u" 2500 "_s << u" Fragile "_s << qint64(2500);
        // Zero is a valid fee, the lowest one accepted; the next row, -1, is refused.
        QTest::newRow("reassign for nothing") << u"drv-2"_s << u"0"_s << QString() << qint64(0);
        QTest::newRow("negative") << QString() << u"-1"_s << QString() << qint64(-1);
        QTest::newRow("empty") << QString() << QString() << QString() << qint64(-1);
        // Fees are whole numbers, so 12.5 is refused and not rounded to 12 or 13.
        QTest::newRow("decimal") << QString() << u"12.5"_s << QString() << qint64(-1);
    }

    void assignAndReassign()
    {
        QFETCH(QString, driverId);
        QFETCH(QString, payout);
        QFETCH(QString, note);
        QFETCH(qint64, fee);
        Console f;
        f.script(
            QJsonArray { companyShipment(u"s1"_s, driverId) },
            QJsonArray { driver(u"drv-2"_s, u"Haider Jasim"_s), driver(u"drv-3"_s, u"Mustafa Nadhim"_s) });
        // The reply names the new driver, which the card is expected to show afterwards.
        f.backend().on(
            u"PATCH"_s, assignPath(u"s1"_s),
            Reply::json(companyShipment(u"s1"_s, u"drv-3"_s, { { "driver_name", "Mustafa Nadhim" } })));
        f.start();
        QVERIFY(waitUntil([&] { return f.shipments()->rowWidget(0) != nullptr; }));
        click(f.assignButton(0));
        QVERIFY(waitUntil([&] { return f.assignSheet() != nullptr; }));
        // The sheet is deleted when the assignment succeeds. The QPointer turns null then, so it
        // can be tested where a plain pointer would dangle.
        QPointer<AssignDriverSheet> sheet = f.assignSheet();
        QCOMPARE(testsupport::findChild<QLabel>(sheet, u"assignDriverTitle"_s)->text(), u"Assign driver"_s);
        // The field is filled in before anything is typed, so the company can accept the fee with
        // a single tap on a driver.
        QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"assignDriverPayout"_s)->text(), u"2500"_s);
        f.type(sheet, u"assignDriverPayout"_s, payout);
        if (!note.isEmpty())
            f.type(sheet, u"assignDriverNote"_s, note);
        // Row 1 is the second driver, drv-3. Tapping a driver sends the assignment at once, with
        // no separate save button, so payout and note have to be typed before.
        click(testsupport::findChild<TapRow>(sheet, u"assignDriverRow1"_s));
        f.harness.settle();
        // A refused fee is told in the message bar, the sheet stays open for a correction and no
        // PATCH leaves the app.
        if (fee < 0) {
            QCOMPARE(f.message(), f.t(u"enter_valid_number"_s));
            QVERIFY(sheet);
            QCOMPARE(f.backend().requestCount(u"PATCH"_s, u"**"_s), 0);
            return;
        }
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, assignPath(u"s1"_s), 1));
        // The whole body is compared, so a missing or an added field fails the test as well. A
        // note left blank is still sent, as an empty string.
        QCOMPARE(f.backend().requests(u"PATCH"_s, assignPath(u"s1"_s)).first().jsonObject(),
                 QJsonObject(
                     { { "driver_id", "drv-3" }, { "note", note.trimmed() }, { "driver_fee_minor", fee } }));
        // The card puts a label before the name, so only the end of its text is compared.
        QVERIFY(waitUntil([&] {
            return f.cardText(f.shipments(), 0, u"companyShipmentDriver"_s).endsWith(u"Mustafa Nadhim"_s);
        }));
        QVERIFY(waitUntil([&] { return sheet.isNull(); }));
        QCOMPARE(f.message(), QString());
        QVERIFY(f.assignButton(0)->isEnabled());
    }

    // A suspended or banned driver cannot be chosen; a finished shipment takes no driver;
    // no second assignment starts while one runs; a refusal is told.
    void assignmentGuards()
    {
        Console f;
        // The order given is the order shown: s1 and s2 have no driver and come first, the
        // delivered s3 and the canceled s4 follow. The drivers fill sheet rows 0 to 3 as
        // available, suspended, banned and offline.
        f.script(QJsonArray { companyShipment(u"s1"_s, QString()), companyShipment(u"s2"_s, QString()),
                              companyShipment(u"s3"_s, u"drv-2"_s, { { "current_status", "delivered" } }),
                              companyShipment(u"s4"_s, u"drv-2"_s, { { "current_status", "canceled" } }) },
                 QJsonArray { driver(u"drv-2"_s, u"Haider"_s),
                              driver(u"drv-4"_s, u"Suspended One"_s, u"suspended"_s),
                              driver(u"drv-5"_s, u"Banned One"_s, u"banned"_s),
                              driver(u"drv-6"_s, u"Offline One"_s, u"offline"_s) });
        f.backend().on(u"PATCH"_s, assignPath(u"s1"_s), Reply::error(400, u"Choose one of your drivers."_s));
        f.start();
        QVERIFY(waitUntil([&] { return f.shipments()->rowWidget(2) != nullptr; }));
        f.shipments()->scrollToIndex(3);
        f.harness.settle();
        // An empty text means that the button is hidden, not merely disabled.
        QCOMPARE(f.cardText(f.shipments(), 2, u"companyShipmentAssign"_s), QString());
        QCOMPARE(f.cardText(f.shipments(), 3, u"companyShipmentAssign"_s), QString());
        // Back to the top, so that the first row exists when its button is clicked.
        f.shipments()->scrollToIndex(0);
        f.harness.settle();

        click(f.assignButton(0));
        QVERIFY(waitUntil([&] { return f.assignSheet() != nullptr; }));
        AssignDriverSheet *sheet = f.assignSheet();
        QVERIFY(testsupport::findChild<TapRow>(sheet, u"assignDriverRow0"_s)->isEnabled());
        QVERIFY(!testsupport::findChild<TapRow>(sheet, u"assignDriverRow1"_s)->isEnabled());
        QVERIFY(!testsupport::findChild<TapRow>(sheet, u"assignDriverRow2"_s)->isEnabled());
        // Being offline does not rule a driver out; of the four, just the suspended and the banned
        // one are disabled.
        QVERIFY(testsupport::findChild<TapRow>(sheet, u"assignDriverRow3"_s)->isEnabled());
        // A tap on the disabled row must neither close the sheet nor choose the driver.
        click(testsupport::findChild<TapRow>(sheet, u"assignDriverRow1"_s));
        f.harness.settle();
        QVERIFY(f.assignSheet());

        // With the reply held the assignment stays under way, which gives time to see that the
        // other shipment's button is disabled.
        f.backend().hold(u"PATCH"_s, assignPath(u"s1"_s));
        click(testsupport::findChild<TapRow>(sheet, u"assignDriverRow0"_s));
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, assignPath(u"s1"_s), 1));
        f.harness.settle();
        QVERIFY(f.console()->isAssigning());
        QVERIFY(!f.assignButton(1)->isEnabled());
        // Lets the scripted 400 through. Its text is shown as the backend wrote it, and the
        // buttons come back.
        f.backend().stopHolding(u"PATCH"_s, assignPath(u"s1"_s));
        QVERIFY(waitUntil([&] { return f.message() == u"Choose one of your drivers."_s; }));
        QVERIFY(!f.console()->isAssigning());
        QVERIFY(waitUntil([&] { return f.assignButton(1)->isEnabled(); }));
        // The refused driver must not appear on the card.
        QCOMPARE(f.cardText(f.shipments(), 0, u"companyShipmentDriver"_s),
                 f.t(u"assigned_driver"_s) + u": Unassigned"_s);
    }

    // With no driver held the sheet loads them first; a failed load opens no sheet.
    void driversLoadedBeforeTheSheet()
    {
        Console f;
        f.script(QJsonArray { companyShipment(u"s1"_s, QString()) }, QJsonArray {});
        f.start();
        QVERIFY(waitUntil([&] { return f.shipments()->rowWidget(0) != nullptr; }));
        // Changed after the start has used up the empty list, so the failure meets the load that
        // the assign button triggers.
        f.backend().on(u"GET"_s, companyDriversPath, Reply::error(503, u"Drivers are resting."_s));
        click(f.assignButton(0));
        QVERIFY(waitUntil([&] { return f.message() == u"Drivers are resting."_s; }));
        QVERIFY(!f.assignSheet());

        f.backend().on(u"GET"_s, companyDriversPath, Reply::json(QJsonArray {}));
        // The button is disabled while an assignment runs, and a click before it is enabled again
        // would do nothing.
        QVERIFY(waitUntil([&] { return f.assignButton(0)->isEnabled(); }));
        click(f.assignButton(0));
        QVERIFY(waitUntil([&] { return f.assignSheet() != nullptr; }));
        // A load that succeeds with no drivers does open the sheet, which then says that there are
        // none.
        QVERIFY(testsupport::findChild<QLabel>(f.assignSheet(), u"assignDriverNone"_s)->isVisible());
        QCOMPARE(testsupport::findChild<QLabel>(f.assignSheet(), u"assignDriverNone"_s)->text(),
                 f.t(u"admin_no_drivers"_s));
    }

    // The form's phone number in the international form when it is one, as typed
    // otherwise; the password trimmed, as sign-in trims it; blanks count as missing.
    void createDriver_data()
    {
        // The sentPhone column has three meanings: a number is the one expected in the request,
        // the word "phone" means that the phone field shows an error, and an empty text means that
        // the message bar asks for the required fields.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("sentPhone"); // empty: refused before sending
        // The digits read 07701234567: they become Western digits, and the leading 0 gives way to
        // +964.
        QTest::newRow("arabic-indic local")
            << u"٠٧٧٠١٢٣٤٥٦٧"_s << u"secret1"_s << QString() << u"+9647701234567"_s;
        QTest::newRow("local with blanks")
            << u"0770 123 4567"_s << u"secret1"_s << u"Mansour"_s << u"+9647701234567"_s;
        // Without a leading 0 the ten digits 7701234567 are kept whole once the hyphens are gone,
        // and +964 goes in front.
        QTest::newRow("ten digits with hyphens")
            << u"770-123-4567"_s << u"secret1"_s << QString() << u"+9647701234567"_s;
        // The leading 00 stands for the plus sign, so 00964 becomes +964 and the country code is
        // not added twice.
        QTest::newRow("fifteen digits with 00")
            << u"009647701234567"_s << u"secret1"_s << QString() << u"+9647701234567"_s;
        QTest::newRow("+964 and blanks")
            << u"+964 770 123 4567"_s << u"secret1"_s << QString() << u"+9647701234567"_s;
        // The driver signs in with the number: one sign-in would refuse is refused on its field.
        QTest::newRow("five digits") << u" 12345 "_s << u"secret1"_s << QString() << u"phone"_s;
        // As long as a mobile number, but what follows +964 starts with 1, where the accepted
        // numbers have a 7.
        QTest::newRow("landline") << u"+964 123 456 7890"_s << u"secret1"_s << QString() << u"phone"_s;
        // Only the outer blanks go: " pass word " is sent as "pass word".
        QTest::newRow("password trimmed as at sign-in")
            << u"07701234567"_s << u" pass word "_s << QString() << u"+9647701234567"_s;
        QTest::newRow("blank phone") << u"   "_s << u"secret1"_s << QString() << QString();
        QTest::newRow("blank password") << u"07701234567"_s << u"   "_s << QString() << QString();
    }

    void createDriver()
    {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, area);
        QFETCH(QString, sentPhone);
        Console f;
        // One driver is there already, so that the place of the new one in the list can be
        // checked.
        f.script(QJsonArray {}, QJsonArray { driver(u"drv-2"_s, u"Haider"_s) });
        f.backend().on(u"POST"_s, companyDriversPath, Reply::json(driver(u"drv-9"_s, u"Ali Hassan"_s), 201));
        f.start();
        f.console()->selectTab(1);
        f.harness.settle();
        click(f.window(), u"orderCompanyAddDriver"_s);
        QVERIFY(waitUntil([&] { return f.createSheet() != nullptr; }));
        QPointer<CreateDriverSheet> sheet = f.createSheet();
        // The blanks around the name, and around the vehicle type below, must be gone from the
        // request.
        f.type(sheet, u"createDriverName"_s, u" Ali Hassan "_s);
        f.type(sheet, u"createDriverPhone"_s, phone);
        f.type(sheet, u"createDriverPassword"_s, password);
        f.type(sheet, u"createDriverVehicle"_s, u" motorcycle "_s);
        if (!area.isEmpty())
            f.type(sheet, u"createDriverArea"_s, area);
        // Saving may close the sheet and delete the field before its error is read, hence the
        // QPointer and the null check below.
        QPointer<AppTextField> phoneField
            = testsupport::findChild<AppTextField>(sheet, u"createDriverPhone"_s);
        click(testsupport::findChild<PrimaryButton>(sheet, u"createDriverSave"_s));
        f.harness.settle();
        if (sentPhone == u"phone") {
            QCOMPARE(phoneField->error(), f.t(u"enter_valid_iraqi_phone"_s));
            QVERIFY(sheet);
            // Gives a request sent by mistake time to arrive; without the wait a count of 0 could
            // pass too early.
            QTest::qWait(100);
            QCOMPARE(f.backend().requestCount(u"POST"_s, companyDriversPath), 0);
            return;
        }
        QVERIFY(!phoneField || phoneField->error().isEmpty());
        if (sentPhone.isEmpty()) {
            QCOMPARE(f.message(), u"Name, phone number, and vehicle type are required."_s);
            QVERIFY(sheet);
            QCOMPARE(f.backend().requestCount(u"POST"_s, companyDriversPath), 0);
            return;
        }
        QVERIFY(f.backend().waitForRequests(u"POST"_s, companyDriversPath, 1));
        // The name, password and vehicle type go out trimmed and the phone number in its
        // international form. An area left blank is sent as an empty string.
        QCOMPARE(f.backend().requests(u"POST"_s, companyDriversPath).first().jsonObject(),
                 QJsonObject({ { "full_name", "Ali Hassan" },
                               { "phone_number", sentPhone },
                               { "password", password.trimmed() },
                               { "vehicle_type", "motorcycle" },
                               { "service_area", area } }));
        QVERIFY(waitUntil([&] { return sheet.isNull(); }));
        // The new driver goes to the top of the list. Waiting for row 1 as well makes sure that
        // both cards are there before they are read.
        QVERIFY(waitUntil([&] {
            return f.drivers()->rowWidget(1)
                && f.cardText(f.drivers(), 0, u"companyDriverName"_s) == u"Ali Hassan";
        }));
        QCOMPARE(f.cardText(f.drivers(), 1, u"companyDriverName"_s), u"Haider"_s);
    }

    // When the backend refuses a new driver, the form stays open with all that was typed, so that
    // just the rejected entry has to be changed.
    void refusedDriverKeepsTheForm()
    {
        Console f;
        f.script(QJsonArray {}, QJsonArray {});
        f.backend().on(u"POST"_s, companyDriversPath,
                       Reply::error(400, u"An account with this phone number exists."_s));
        f.start();
        f.console()->selectTab(1);
        f.harness.settle();
        click(f.window(), u"orderCompanyAddDriver"_s);
        QVERIFY(waitUntil([&] { return f.createSheet() != nullptr; }));
        QPointer<CreateDriverSheet> sheet = f.createSheet();
        f.type(sheet, u"createDriverName"_s, u"Ali"_s);
        f.type(sheet, u"createDriverPhone"_s, u"07701234567"_s);
        f.type(sheet, u"createDriverPassword"_s, u"secret1"_s);
        f.type(sheet, u"createDriverVehicle"_s, u"van"_s);
        f.type(sheet, u"createDriverArea"_s, u"Karkh"_s);
        // Set before the click, so that the button can be seen in its loading state.
        f.backend().hold(u"POST"_s, companyDriversPath);
        auto *save = testsupport::findChild<PrimaryButton>(sheet, u"createDriverSave"_s);
        click(save);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, companyDriversPath, 1));
        f.harness.settle();
        QVERIFY(save->isLoading());
        // Disabled as well as loading, so a second click cannot send the driver twice.
        QVERIFY(!save->isEnabled());
        f.backend().stopHolding(u"POST"_s, companyDriversPath);
        QVERIFY(waitUntil([&] { return f.message() == u"An account with this phone number exists."_s; }));
        QVERIFY(sheet);
        // Waited for, since the button may recover slightly later than the message appears.
        QVERIFY(waitUntil([&] { return save->isEnabled() && !save->isLoading(); }));
        for (const auto &[name, text] : { std::pair { u"createDriverName"_s, u"Ali"_s },
                                          std::pair { u"createDriverPhone"_s, u"07701234567"_s },
                                          std::pair { u"createDriverPassword"_s, u"secret1"_s },
                                          std::pair { u"createDriverVehicle"_s, u"van"_s },
                                          std::pair { u"createDriverArea"_s, u"Karkh"_s } })
            QCOMPARE(testsupport::findChild<AppTextField>(sheet, name)->text(), text);
        // A refused driver must not be left in the provider's list either.
        QVERIFY(f.logistics().companyDrivers().isEmpty());
    }

    // Supplies the locale and dark columns that screenshots() fetches.
    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Console f(locale);
        // Arabic and Latin names side by side, an address, and a suspended driver, so that the
        // pictures include mixed scripts and a disabled row.
        f.script(QJsonArray { companyShipment(
                                  u"s1"_s, QString(),
                                  { { "customer_address_snapshot",
                                      QJsonObject { { "city", "بغداد" }, { "district", "المنصور" } } } }),
                              companyShipment(u"s2"_s, u"drv-2"_s) },
                 QJsonArray { driver(u"drv-2"_s, u"حيدر جاسم"_s),
                              driver(u"drv-3"_s, u"Dilan Sherko"_s, u"suspended"_s) });
        // The vehicle type is the driver's own words.
        const testsupport::AllowShownTexts userData { { u"car"_s } };
        // Set before the start, so that the screens are built with the right theme from the
        // beginning.
        testsupport::setDark(f.harness, dark);
        f.start();
        QVERIFY(waitUntil([&] { return f.shipments()->rowWidget(1) != nullptr; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"order_company_shipments"_s, locale, dark).isEmpty());
        click(f.assignButton(0));
        QVERIFY(waitUntil([&] { return f.assignSheet() != nullptr; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"order_company_assign"_s, locale, dark).isEmpty());
        // The sheet is closed without choosing a driver. The assignment counts as running until
        // that is noticed, so the test waits for isAssigning() to end before it moves to the next
        // tab.
        ModalOverlay::of(f.assignSheet())->dismiss();
        QVERIFY(waitUntil([&] { return !f.console()->isAssigning(); }));
        click(f.window(), u"shellDestination1"_s);
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"order_company_drivers"_s, locale, dark).isEmpty());
        click(f.window(), u"orderCompanyAddDriver"_s);
        QVERIFY(waitUntil([&] { return f.createSheet() != nullptr; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"order_company_create_driver"_s, locale, dark).isEmpty());
        // The form has to be gone before the navigation is clicked, or it would cover the profile
        // page in the last picture.
        ModalOverlay::of(f.createSheet())->dismiss();
        QVERIFY(waitUntil([&] { return f.createSheet() == nullptr; }));
        click(f.window(), u"shellDestination2"_s);
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"order_company_profile"_s, locale, dark).isEmpty());
    }
};

// The .moc file is included below because the class with Q_OBJECT is defined in a .cpp file, where
// its generated code needs to see the full class.
KESTOVA_TEST(OrderCompanyShellScreenTest)

} // namespace ordercompanyshellscreentest
#include "order_company_shell_screen_test.moc"
