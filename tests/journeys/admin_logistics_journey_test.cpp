/*
 * Works on two existing shipments in the admin's logistics section, going through the same sheet
 * both times. For each, the test notes the shipment's tracking code and the summary pill's text,
 * makes the change in the sheet, waits for the sheet to go, and then checks the backend's record
 * and the changed pill. The code read from the card is the link between what is on screen and what
 * the backend holds. The starting texts have to be read before the change, or there would be
 * nothing to compare with.
 */
#include "journey_harness.h"
#include "providers/admin_provider.h"
#include "support/test_registry.h"
#include "toolkit/drop_down.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/admin/admin_shipment_sheet.h"
#include "uis/widgets/common/app_text_field.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace journeys;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The shipment the demo backend holds under `trackingCode`.
QJsonObject heldShipment(JourneyApp &app, const QString &token, const QString &trackingCode)
{
    // Reads the whole list and picks the match, using one token passed in by the caller for all
    // reads. The code sought goes through shownText(), so a caller may hand over a pill's text as
    // it stands. With no match the object is empty and its fields read as empty strings.
    const QJsonArray all
        = backendCall(app.backend().baseUrl(), "GET", u"admin/shipments/"_s, token).toArray();
    for (const QJsonValue &each : all) {
        if (each.toObject().value(u"tracking_code"_s).toString() == shownText(trackingCode))
            return each.toObject();
    }
    return {};
}

// The first shipment card in sight whose part `part` is shown, or nullptr.
QWidget *cardShowing(RecordList *list, const QString &part)
{
    // Rows without a widget are skipped and the list is not scrolled, so just the cards that exist
    // at the moment are considered. isVisibleTo(card) tells whether the part is shown within its
    // card, since a hidden part is still found as a child.
    for (int i = 0; i < list->count(); ++i) {
        QWidget *card = list->rowWidget(i);
        if (!card)
            continue;
        auto *shown = card->findChild<QWidget *>(part);
        if (shown && shown->isVisibleTo(card))
            return card;
    }
    return nullptr;
}

} // namespace

// The demo administrator finds the failed shipment at the top of the logistics section,
// hands it to another driver, and settles the cash of a delivered cash-on-delivery
// shipment; the demo backend holds both changes.
class AdminLogisticsJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The reassignment comes first and takes row 0; the cash part then searches the refreshed list
    // for its own card.
    void reassignFailedAndSettleCash()
    {
        JourneyApp app({ 1280, 1000 });
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        QVERIFY(app.signIn(demoaccounts::admin));
        QWidget *window = app.harness().window();
        auto *shell = app.waitFor<AdminShellScreen>();
        QVERIFY(shell);
        auto &admin = app.harness().read<AdminProvider>();
        QVERIFY(waitUntil([&] { return !admin.isLoading(); }, std::chrono::seconds(15)));
        const QString token = backendToken(app.backend().baseUrl(), demoaccounts::admin);
        QVERIFY(!token.isEmpty());

        // Logistics: the shipments tab, the failed one first.
        click(shell, u"shellDestination5"_s);
        app.harness().settle();
        QVERIFY(waitUntil([&] { return window->findChild<AdminLogisticsScreen *>() != nullptr; }));
        RecordList *list = nullptr;
        // The list must have rows and the provider must be idle, because row 0 is taken below and
        // a late load could put another shipment there.
        QVERIFY(waitUntil(
            [&] {
                list = window->findChild<RecordList *>(u"adminShipmentsList"_s);
                return list && list->isVisible() && list->count() > 0 && !admin.isLoading();
            },
            std::chrono::seconds(15)));
        app.harness().settle();
        QWidget *failed = list->rowWidget(0);
        QVERIFY(failed);
        QVERIFY(testsupport::findChild<QWidget>(failed, u"adminShipmentCardNeedsRecovery"_s)->isVisible());
        const QString failedCode
            = shownText(testsupport::findChild<Pill>(failed, u"adminShipmentCardCode"_s)->text());
        // Status, driver and summary text are kept from before the change; the driver is needed to
        // choose a different one.
        const QJsonObject before = heldShipment(app, token, failedCode);
        const QString recoveryBefore
            = testsupport::findChild<Pill>(window, u"adminShipmentsSummaryRecovery"_s)->text();
        QCOMPARE(before.value(u"current_status"_s).toString(), u"failed"_s);

        // Another driver, then "Reassign shipment".
        click(failed, u"adminShipmentCardManage"_s);
        AdminShipmentSheet *sheet = nullptr;
        QVERIFY(waitUntil(
            [&] { return (sheet = window->findChild<AdminShipmentSheet *>()) && sheet->isVisible(); }));
        app.harness().settle();
        QString otherDriver;
        // Takes the first available driver who does not have the shipment already. If d1 has it,
        // d2 is busy and d3 is available, d3 is chosen. The id is copied into a string, so it
        // stays valid when the provider reloads its drivers after the save.
        for (const AdminDriverModel &driver : admin.drivers()) {
            if (driver.id != before.value(u"driver_id"_s).toString() && driver.status == u"available") {
                otherDriver = driver.id;
                break;
            }
        }
        // Without a second available driver in the demo data the test stops here, before it
        // touches the drop-down.
        QVERIFY(!otherDriver.isEmpty());
        QVERIFY(chooseByKeyboard(testsupport::findChild<DropDown>(sheet, u"adminShipmentSheetDriver"_s),
                                 otherDriver));
        app.harness().settle();
        testsupport::typeText(
            testsupport::findChild<AppTextField>(sheet, u"adminShipmentSheetNote"_s)->editor(),
            u"Customer reachable after 5 pm"_s);
        QVERIFY(pressWhenReady(sheet, u"adminShipmentSheetReassign"_s));
        QVERIFY(
            waitUntil([&] { return !window->findChild<AdminShipmentSheet *>(); }, std::chrono::seconds(10)));
        const QJsonObject after = heldShipment(app, token, failedCode);
        // The driver and the status are checked together: the reassignment must also move the
        // shipment from "failed" to "assigned".
        QCOMPARE(after.value(u"driver_id"_s).toString(), otherDriver);
        QCOMPARE(after.value(u"current_status"_s).toString(), u"assigned"_s);
        // One failed shipment fewer.
        QVERIFY(waitUntil([&] {
            return testsupport::findChild<Pill>(window, u"adminShipmentsSummaryRecovery"_s)->text()
                != recoveryBefore;
        }));

        // A delivered cash-on-delivery shipment whose cash is open: finalize it.
        app.harness().settle();
        // Searched for after the list has settled again. The `failed` card from before is not used
        // any more, as its row may have been rebuilt.
        QWidget *cod = nullptr;
        QVERIFY(
            waitUntil([&] { return (cod = cardShowing(list, u"adminShipmentCardNeedsCod"_s)) != nullptr; }));
        // Both texts are read before the sheet opens, while the card and the old summary are still
        // in place.
        const QString codCode = testsupport::findChild<Pill>(cod, u"adminShipmentCardCode"_s)->text();
        const QString codBefore = testsupport::findChild<Pill>(window, u"adminShipmentsSummaryCod"_s)->text();
        click(cod, u"adminShipmentCardManage"_s);
        // `sheet` still holds the address of the first sheet, which is gone; the condition assigns
        // the new one before it is used.
        QVERIFY(waitUntil(
            [&] { return (sheet = window->findChild<AdminShipmentSheet *>()) && sheet->isVisible(); }));
        app.harness().settle();
        testsupport::typeText(
            testsupport::findChild<AppTextField>(sheet, u"adminShipmentSheetNote"_s)->editor(),
            u"Cash counted at the shop"_s);
        click(sheet, u"adminShipmentSheetFinalize"_s);
        QVERIFY(
            waitUntil([&] { return !window->findChild<AdminShipmentSheet *>(); }, std::chrono::seconds(10)));
        // The text from the sheet's note field ends up in cod_admin_note here, so the note is
        // checked together with the completed status.
        const QJsonObject settled = heldShipment(app, token, codCode);
        QCOMPARE(settled.value(u"cod_collection_status"_s).toString(), u"completed"_s);
        QCOMPARE(settled.value(u"cod_admin_note"_s).toString(), u"Cash counted at the shop"_s);
        QVERIFY(waitUntil([&] {
            return testsupport::findChild<Pill>(window, u"adminShipmentsSummaryCod"_s)->text() != codBefore;
        }));
    }
};

KESTOVA_TEST(AdminLogisticsJourneyTest)
#include "admin_logistics_journey_test.moc"
