/*
 * Tests the admin's shipment sheet from outside: scripted server replies go in, the sheet is
 * worked through its named widgets, and what it shows and the PATCH body it sends are checked. A
 * test builds its own Logistics fixture, scripts the shipments reply in the callable passed to
 * open(), and opens the sheet with manage(). PATCH replies are scripted after open() and before
 * the press that needs them. After a press, the tests wait for the sheet to close before they read
 * the sent body or the request count.
 */
#include "support/test_registry.h"
#include "support_app/private_picture_route.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "uis/screens/admin/admin_logistics_fixture.h"
#include "utils/localization/app_localizations.h"

#include <QAccessible>
#include <QRegularExpression>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminshipmentsheettest {

using namespace logisticstest;

// Qt Test fills the table of a test from the slot with the same name plus _data, then runs the
// test once per row. Columns are fetched by name, so a name in addColumn and its QFETCH must
// change together. QVERIFY and QCOMPARE leave the test function on failure, which is why the check
// on a pointer stands before its first use.
class AdminShipmentSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What Save sends, from the form as opened or changed.
    void saveBody_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("chooseDriver"); // shown name; empty: untouched
        QTest::addColumn<QString>("chooseStatus"); // shown label; empty: untouched
        // The mark for untouched is "-" here and not the empty string, because an empty reason is
        // itself something the field can hold and send.
        QTest::addColumn<QString>("failedReason"); // "-": untouched
        QTest::addColumn<QJsonObject>("sent");

        // The driver key must be present with a null value. The whole object is compared in the
        // end, so a body that merely left assigned_driver_id out would fail this row.
        QTest::newRow("no driver: null, as opened")
            << shipment(u"s"_s, u"pending_assignment"_s) << QString() << QString() << u"-"_s
            << QJsonObject { { "note", "" },
                             { "assigned_driver_id", QJsonValue() },
                             { "current_status", "pending_assignment" },
                             { "failed_reason", "" } };
        // The drivers reply holds only d1 and d2, so the form has no entry for "ghost". Saving an
        // untouched form must still send that id, or opening and saving a shipment would take its
        // driver away.
        QTest::newRow("driver not in the list is kept")
            << shipment(u"s"_s, u"assigned"_s, { { "driver_id", "ghost" } }) << QString() << QString()
            << u"-"_s
            << QJsonObject { { "note", "" },
                             { "assigned_driver_id", "ghost" },
                             { "current_status", "assigned" },
                             { "failed_reason", "" } };
        // The same rule for the status: a code the app has no label for goes back as it came, and
        // is not replaced by some status the form does know.
        QTest::newRow("unknown status sent back unchanged")
            << shipment(u"s"_s, u"lost_in_space"_s, { { "driver_id", "d1" } }) << QString() << QString()
            << u"-"_s
            << QJsonObject { { "note", "" },
                             { "assigned_driver_id", "d1" },
                             { "current_status", "lost_in_space" },
                             { "failed_reason", "" } };
        // The form shows names and labels but sends codes: "Dilan" becomes d2 and "Failed" becomes
        // failed. The reason loses its outer spaces. The exception code has no step of its own in
        // this test; it is carried over from the record, and the rows whose record adds none
        // expect no such key.
        QTest::newRow("choices, reason trimmed, stored exception code")
            << shipment(u"s"_s, u"in_transit"_s, { { "driver_id", "d1" }, { "exception_code", "NO_ANSWER" } })
            << u"Dilan"_s << u"Failed"_s << u"  Nobody home "_s
            << QJsonObject { { "note", "" },
                             { "assigned_driver_id", "d2" },
                             { "current_status", "failed" },
                             { "failed_reason", "Nobody home" },
                             { "exception_code", "NO_ANSWER" } };
        // "Unassigned" is an entry of the driver list that stands for no driver, so choosing it
        // replaces the stored d1 with null rather than leaving the key out.
        QTest::newRow("unassigned chosen: null") << shipment(u"s"_s, u"assigned"_s, { { "driver_id", "d1" } })
                                                 << u"Unassigned"_s << QString() << u"-"_s
                                                 << QJsonObject { { "note", "" },
                                                                  { "assigned_driver_id", QJsonValue() },
                                                                  { "current_status", "assigned" },
                                                                  { "failed_reason", "" } };
    }
    void saveBody()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, chooseDriver);
        QFETCH(QString, chooseStatus);
        QFETCH(QString, failedReason);
        QFETCH(QJsonObject, sent);
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ record })));
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array({ driver(u"d1"_s, u"u1"_s, u"Karwan"_s),
                                               driver(u"d2"_s, u"u2"_s, u"Dilan"_s) })));
        }));
        // The address ends in the id of the record, "s", which every row gives its shipment. The
        // reply merely echoes the record; this test looks at the request alone.
        f.backend().on(u"PATCH"_s, shipmentsPath + u"s/"_s, Reply::json(record));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        if (!chooseDriver.isEmpty())
            f.choose(sheet, u"adminShipmentSheetDriver"_s, chooseDriver);
        if (!chooseStatus.isEmpty())
            f.choose(sheet, u"adminShipmentSheetStatus"_s, chooseStatus);
        if (failedReason != u"-")
            f.type(sheet, u"adminShipmentSheetFailedReason"_s, failedReason);
        click(f.in<PrimaryButton>(sheet, u"adminShipmentSheetSave"_s));
        // The sheet closes once the change has been accepted, so by then the request has been sent
        // and its body can be read. The sheet pointer must not be used after this.
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QCOMPARE(f.lastBody(u"PATCH"_s, shipmentsPath + u"s/"_s), sent);
    }

    // The recovery and cash actions each send their one key with the note.
    void actions_data()
    {
        QTest::addColumn<QJsonObject>("record");
        // Holds the end of the button's object name: "Finalize" is looked up as
        // adminShipmentSheetFinalize.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QJsonObject>("sent");
        const QJsonObject failed = shipment(u"s"_s, u"failed"_s, { { "driver_id", "d1" } });
        QTest::newRow("return to queue")
            << failed << u"ReturnToQueue"_s
            << QJsonObject { { "note", "Call first" }, { "recovery_action", "return_to_queue" } };
        QTest::newRow("ready for pickup")
            << failed << u"ReadyForPickup"_s
            << QJsonObject { { "note", "Call first" }, { "recovery_action", "ready_for_pickup" } };
        // Unlike the other recovery rows, this one carries a second key, the driver. The form is
        // not touched here, so d1 is the driver the record came with.
        QTest::newRow("reassign") << failed << u"Reassign"_s
                                  << QJsonObject { { "note", "Call first" },
                                                   { "assigned_driver_id", "d1" },
                                                   { "recovery_action", "reassign" } };
        QTest::newRow("cancel order")
            << failed << u"CancelOrder"_s
            << QJsonObject { { "note", "Call first" }, { "recovery_action", "cancel_order" } };
        // The three cash rows start from a shipment with nothing confirmed yet, the state in which
        // the sheet offers all three cash buttons. Once both sides are confirmed, only Finalize is
        // left to press.
        QTest::newRow("confirm customer")
            << codShipment(u"s"_s) << u"ConfirmCustomer"_s
            << QJsonObject { { "note", "Call first" }, { "cod_action", "confirm_customer_receipt" } };
        QTest::newRow("confirm merchant")
            << codShipment(u"s"_s) << u"ConfirmMerchant"_s
            << QJsonObject { { "note", "Call first" }, { "cod_action", "confirm_merchant_cash" } };
        QTest::newRow("finalize") << codShipment(u"s"_s) << u"Finalize"_s
                                  << QJsonObject { { "note", "Call first" },
                                                   { "cod_action", "finalize_cod" } };
    }
    void actions()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, button);
        QFETCH(QJsonObject, sent);
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ record })));
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array({ driver(u"d1"_s, u"u1"_s, u"Karwan"_s) })));
        }));
        // Every row gets the same reply, a delivered shipment, whatever the action was. For the
        // rows that start as failed, the card can therefore read "Delivered" only if the list took
        // over the server's answer.
        f.backend().on(
            u"PATCH"_s, shipmentsPath + u"s/"_s,
            Reply::json(shipment(u"s"_s, u"delivered"_s, { { "cod_collection_status", "completed" } })));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        // Typed with a space at each end, while the rows expect "Call first": the note is trimmed
        // before it is sent.
        f.type(sheet, u"adminShipmentSheetNote"_s, u" Call first "_s);
        click(f.in(sheet, u"adminShipmentSheet"_s + button));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QCOMPARE(f.lastBody(u"PATCH"_s, shipmentsPath + u"s/"_s), sent);
        // The server's record takes the shipment's place.
        QVERIFY(waitUntil([&] {
            // The card is looked up anew at each try, so the wait still works if the list puts a
            // new card in the old one's place.
            return testsupport::findChild<Pill>(f.card(u"adminShipmentsList"_s), u"adminShipmentCardStatus"_s)
                       ->text()
                == u"Delivered"_s;
        }));
    }

    // Which sections the sheet shows follows the shipment as loaded.
    void sheetSections_data()
    {
        // Both lists hold the ends of object names. A row names just the parts it is about; a part
        // in neither list is not checked.
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("failed") << shipment(u"s"_s, u"failed"_s)
                                << QStringList { u"Recovery"_s, u"RecoveryChip"_s }
                                << QStringList { u"Cod"_s, u"NoAction"_s, u"CodChip"_s };
        QTest::newRow("cash to settle, nothing confirmed")
            << codShipment(u"s"_s, { { "cod_admin_note", "Count twice" } })
            << QStringList { u"Cod"_s,      u"CodNote"_s, u"ConfirmCustomer"_s, u"ConfirmMerchant"_s,
                             u"Finalize"_s, u"CodChip"_s }
            << QStringList { u"Recovery"_s, u"NoAction"_s };
        // With both confirmations in the record there is nothing left to confirm, so both confirm
        // buttons go and Finalize stays. CodNote is hidden because this row adds no
        // cod_admin_note, unlike the row before it.
        QTest::newRow("both confirmed: finalize alone")
            << codShipment(u"s"_s,
                           { { "cod_customer_confirmed_at", "2026-12-11T10:00:00Z" },
                             { "cod_merchant_confirmed_at", "2026-12-11T11:00:00Z" } })
            << QStringList { u"Finalize"_s }
            << QStringList { u"ConfirmCustomer"_s, u"ConfirmMerchant"_s, u"CodNote"_s };
        // A completed collection takes the whole cash section away. As the shipment has not failed
        // either, no section with actions remains and the NoAction part stands in for them.
        QTest::newRow("cash settled")
            << codShipment(u"s"_s, { { "cod_collection_status", "completed" } })
            << QStringList { u"NoAction"_s } << QStringList { u"Cod"_s, u"Recovery"_s };
        // The picture's address is not scripted here, so the row says only that a proof photo and
        // an address each bring their part onto the sheet. That the picture really loads is the
        // matter of privateProofPhotoShows.
        QTest::newRow("proof and address") << shipment(
            u"s"_s, u"delivered"_s,
            { { "proof_photo", "/media/uploads/p.jpg" },
              { "customer_address_snapshot", QJsonObject { { "city", "Baghdad" }, { "street", "" } } } })
                                           << QStringList { u"Photo"_s, u"Snapshot"_s, u"NoAction"_s }
                                           << QStringList { u"Cod"_s };
    }
    void sheetSections()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        Logistics f;
        QVERIFY(f.open([&] { f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ record }))); }));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        // The part's name is passed as the failure message, since the row name alone would not
        // tell which of several parts was wrong.
        for (const QString &part : shown)
            QVERIFY2(visible(sheet, u"adminShipmentSheet"_s + part), qPrintable(part));
        for (const QString &part : hidden)
            QVERIFY2(!visible(sheet, u"adminShipmentSheet"_s + part), qPrintable(part));
    }

    // The delivery proof is private on the server: the sheet shows it, fetched with the
    // session's token.
    void privateProofPhotoShows()
    {
        const QString path = u"/media/proofs/private-admin.png"_s;
        Logistics f;
        QVERIFY(f.open([&] {
            // The picture is served at the same path that the record names as its proof_photo; the
            // two must agree, or the sheet asks for an address that has no picture.
            testsupport::servePrivatePicture(f.backend(), path);
            f.backend().on(
                u"GET"_s, shipmentsPath,
                Reply::json(array({ shipment(u"s"_s, u"delivered"_s, { { "proof_photo", path } }) })));
        }));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        auto *photo = testsupport::findChild<NetworkImage>(sheet, u"adminShipmentSheetPhoto"_s);
        // The wait is for loading to end, not for success. A failed fetch then stops the wait at
        // once, and the next line reports the state it ended in instead of a bare timeout.
        QVERIFY(testsupport::waitUntil([&] { return photo->state() != NetworkImage::State::loading; },
                                       std::chrono::seconds(10)));
        QCOMPARE(photo->state(), NetworkImage::State::loaded);
        QVERIFY(testsupport::servedWithToken(f.backend(), path));
    }

    // Every chip shows its whole label in every language and status: a chip is as wide as
    // its label, and the row wraps where a narrow sheet has no room for them all.
    void chipsShowTheirWholeLabels_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QJsonObject>("record");
        // Each language gets ten rows: one for each of these nine statuses and one with cash to
        // settle. A status added to the app has to be added here too, as the list is written out
        // by hand.
        const QStringList statuses { u"pending_assignment"_s, u"assigned"_s,  u"ready_for_pickup"_s,
                                     u"accepted"_s,           u"picked_up"_s, u"in_transit"_s,
                                     u"delivered"_s,          u"failed"_s,    u"canceled"_s };
        for (const QString &locale : testsupport::lookLanguages()) {
            for (const QString &status : statuses)
                QTest::addRow("%s %s", qPrintable(locale), qPrintable(status))
                    << locale << shipment(u"s"_s, status);
            QTest::addRow("%s cash to settle", qPrintable(locale)) << locale << codShipment(u"s"_s);
        }
    }
    void chipsShowTheirWholeLabels()
    {
        QFETCH(QString, locale);
        QFETCH(QJsonObject, record);
        // The window is only 560 wide, so that long labels compete for room and the chip row has
        // reason to wrap.
        Logistics f(locale, { 560, 900 });
        QVERIFY(f.open([&] { f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ record }))); }));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        // Widths mean something only after the layout has run, so pending layout work is let
        // through before measuring.
        f.harness.settle();
        const QList<Pill *> chips
            = sheet->findChildren<Pill *>(QRegularExpression(u"^adminShipmentSheet.*Chip$"_s));
        // Without this check the loop below would pass on an empty list, for instance after the
        // chips were renamed. The search also finds hidden chips, so at least three are expected
        // in every row, whichever of them the shipment shows.
        QVERIFY(chips.size() >= 3);
        for (const Pill *chip : chips) {
            // A hidden chip may never have been laid out, so its width says nothing.
            if (!chip->isVisible())
                continue;
            // The size hint is the width the chip asks for with its present text; anything less
            // would cut the label. On failure the message gives the chip's name, its text, and the
            // real width against the wanted one.
            QVERIFY2(chip->width() >= chip->sizeHint().width(),
                     qPrintable(u"%1 \"%2\": %3 of %4"_s.arg(chip->objectName(), chip->text())
                                    .arg(chip->width())
                                    .arg(chip->sizeHint().width())));
        }
    }

    // Details: items with values only; the last three always; an empty address value is
    // left out.
    void sheetDetails()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(
                u"GET"_s, shipmentsPath,
                Reply::json(array({ shipment(
                    u"s"_s, u"delivered"_s,
                    { { "receiver_name", "Zainab" },
                      { "pickup_item_count_verified", 3 },
                      { "customer_address_snapshot",
                        QJsonObject { { "city", "Baghdad" }, { "street", "" }, { "building", 12 } } } }) })));
        }));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        // Each read out as its label and its value, never as a raw key.
        QStringList readOut;
        // All items share one object name and come in the order they stand on the sheet, which the
        // checks by position below rely on. Name and description are what a screen reader is
        // given, so this covers the spoken form too.
        for (QWidget *item : sheet->findChildren<QWidget *>(u"adminShipmentSheetItem"_s)) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
            readOut.append(face->text(QAccessible::Name) + u": "_s + face->text(QAccessible::Description));
        }
        const AppLocalizations en(u"en"_s);
        // Receiver and verified items appear because the record gives them values. The cash line
        // comes although this record sets nothing for it, and then reads "no".
        QCOMPARE(readOut.mid(0, 3),
                 (QStringList { en.t(u"admin_receiver_name"_s) + u": Zainab"_s,
                                en.t(u"admin_verified_items"_s) + u": 3"_s,
                                en.t(u"admin_cod_collected"_s) + u": "_s + en.t(u"no"_s) }));
        // Two items with values and the three constant ones make five; a sixth would mean that an
        // item without a value got through. For the two times after this, only the label is
        // compared.
        QCOMPARE(readOut.size(), 5);
        QVERIFY(readOut.at(3).startsWith(en.t(u"created_at"_s) + u": "_s));
        QVERIFY(readOut.at(4).startsWith(en.t(u"updated_at"_s) + u": "_s));
        // Three address values go in and two lines come out: the city and the building, whose
        // number 12 counts as a value though it is not a string. The empty street gives no line.
        QCOMPARE(sheet->findChildren<QWidget *>(u"adminShipmentSheetSnapshotLine"_s).size(), 2);
        // Neither amount is set in this test. Both come from the defaults of the shipment helper,
        // so a change there has to be followed here.
        QCOMPARE(labelText(sheet, u"adminShipmentSheetTotalValue"_s), u"IQD 42,000"_s);
        QCOMPARE(labelText(sheet, u"adminShipmentSheetDeliveryFeeValue"_s), u"IQD 3,000"_s);
    }

    // A switch of language while the sheet is open: its texts follow at once, what was
    // chosen and typed stays, and Save sends it.
    void followsALanguageSwitch()
    {
        const QJsonObject record = shipment(u"s"_s, u"failed"_s, { { "driver_id", "d1" } });
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ record })));
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array({ driver(u"d1"_s, u"u1"_s, u"Karwan"_s) })));
        }));
        f.backend().on(u"PATCH"_s, shipmentsPath + u"s/"_s, Reply::json(record));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        f.choose(sheet, u"adminShipmentSheetStatus"_s,
                 AppLocalizations(u"en"_s).shipmentStatusLabel(u"in_transit"_s));
        f.type(sheet, u"adminShipmentSheetFailedReason"_s, u"Gate closed"_s);
        f.type(sheet, u"adminShipmentSheetNote"_s, u"Called twice"_s);

        // The guarded pointer turns null if the switch destroys the sheet. It is checked before
        // the plain pointer is used again, so a sheet that was rebuilt fails the test instead of
        // crashing it.
        const QPointer<AdminShipmentSheet> open(sheet);
        testsupport::setLanguage(f.harness, u"ar"_s);
        QVERIFY(open);
        const AppLocalizations arabic(u"ar"_s);
        QCOMPARE(f.in<PrimaryButton>(sheet, u"adminShipmentSheetSave"_s)->label(), arabic.t(u"save"_s));
        // The chip and the drop-down differ on purpose: the chip tells the stored status, still
        // failed, while the drop-down keeps the unsaved choice, in_transit. Both must be in the
        // new language.
        QCOMPARE(f.in<Pill>(sheet, u"adminShipmentSheetStatusChip"_s)->text(),
                 arabic.shipmentStatusLabel(u"failed"_s));
        QCOMPARE(f.in(sheet, u"adminShipmentSheetReturnToQueue"_s)->text(),
                 arabic.t(u"admin_return_to_queue"_s));
        QCOMPARE(f.in<DropDown>(sheet, u"adminShipmentSheetStatus"_s)->box()->currentText(),
                 arabic.shipmentStatusLabel(u"in_transit"_s));
        QCOMPARE(f.in<AppTextField>(sheet, u"adminShipmentSheetNote"_s)->text(), u"Called twice"_s);

        click(f.in<PrimaryButton>(sheet, u"adminShipmentSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        const QJsonObject sent = f.lastBody(u"PATCH"_s, shipmentsPath + u"s/"_s);
        // The choice was made by its English label and is shown in Arabic by now, yet the code
        // in_transit is sent. The choice must therefore not hang on the text shown when it was
        // made.
        QCOMPARE(sent.value(u"current_status"_s).toString(), u"in_transit"_s);
        QCOMPARE(sent.value(u"failed_reason"_s).toString(), u"Gate closed"_s);
        QCOMPARE(sent.value(u"note"_s).toString(), u"Called twice"_s);
    }

    // Reassign waits for a chosen driver; choosing "failed" shows no recovery section.
    void reassignNeedsADriver()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(
                u"GET"_s, shipmentsPath,
                Reply::json(array({ shipment(u"s"_s, u"failed"_s), shipment(u"t"_s, u"in_transit"_s) })));
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array({ driver(u"d1"_s, u"u1"_s, u"Karwan"_s) })));
        }));
        AdminShipmentSheet *sheet = f.manage(0);
        QVERIFY(sheet);
        // The failed shipment has no driver, so there is nobody to reassign it to and the button
        // starts disabled.
        QVERIFY(!f.in(sheet, u"adminShipmentSheetReassign"_s)->isEnabled());
        f.choose(sheet, u"adminShipmentSheetDriver"_s, u"Karwan"_s);
        QVERIFY(f.in(sheet, u"adminShipmentSheetReassign"_s)->isEnabled());
        click(f.in<QToolButton>(sheet, u"adminShipmentSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        // Closing the sheet drops the chosen driver: no request may have gone out for it.
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, shipmentsPath + u"s/"_s), 0);

        // The first sheet is gone, so the pointer is set anew, now to the sheet of the second
        // shipment. That one was loaded as in_transit, and the recovery section goes by the loaded
        // status, not by the one chosen in the form.
        sheet = f.manage(1);
        QVERIFY(sheet);
        f.choose(sheet, u"adminShipmentSheetStatus"_s, u"Failed"_s);
        QVERIFY(!visible(sheet, u"adminShipmentSheetRecovery"_s));
    }

    // A refusal keeps the sheet, its choices and texts, and says why; every action waits
    // while one runs, so a second press sends nothing.
    void refusalAndOneActionAtATime()
    {
        Logistics f;
        QVERIFY(f.open(
            [&] { f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ codShipment(u"s"_s) }))); }));
        // Answers one request only, so the refusal is used up by the first press and the reply
        // scripted further down serves the next one.
        f.backend().once(u"PATCH"_s, shipmentsPath + u"s/"_s, Reply::error(400, u"Cash not yet counted."_s));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        f.type(sheet, u"adminShipmentSheetNote"_s, u"Counted at the shop"_s);
        click(f.in(sheet, u"adminShipmentSheetFinalize"_s));
        QVERIFY(waitUntil([&] { return message(sheet) == u"Cash not yet counted."_s; }));
        QVERIFY(f.sheet<AdminShipmentSheet>());
        QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"adminShipmentSheetNote"_s)->text(),
                 u"Counted at the shop"_s);
        QVERIFY(f.pressable(f.in(sheet, u"adminShipmentSheetFinalize"_s)));

        // The delay keeps the action running long enough for the checks on the disabled buttons.
        // With an instant reply the sheet could be closed before they were made.
        f.backend().on(u"PATCH"_s, shipmentsPath + u"s/"_s,
                       Reply::json(codShipment(u"s"_s, { { "cod_collection_status", "completed" } }))
                           .withDelay(std::chrono::milliseconds(400)));
        click(f.in(sheet, u"adminShipmentSheetConfirmCustomer"_s));
        QVERIFY(waitUntil([&] { return !f.in(sheet, u"adminShipmentSheetFinalize"_s)->isEnabled(); }));
        QVERIFY(!f.in<PrimaryButton>(sheet, u"adminShipmentSheetSave"_s)->isEnabled());
        click(f.in(sheet, u"adminShipmentSheetFinalize"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        // Two requests: the refused Finalize and the accepted ConfirmCustomer. A third would mean
        // that the press on Finalize during the run had got through.
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, shipmentsPath + u"s/"_s), 2);
    }

    // The change went through but the dashboard reload after it failed: the change is
    // not reported as failed, the sheet closes and the list holds the new record.
    void reloadFailureAfterChangeIsNoFailure()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ shipment(u"s"_s, u"failed"_s) })));
        }));
        f.backend().on(u"PATCH"_s, shipmentsPath + u"s/"_s,
                       Reply::json(shipment(u"s"_s, u"pending_assignment"_s)));
        // Scripted after open(), so the first load of the dashboard is not touched and the error
        // meets the reload that follows the change.
        f.backend().once(u"GET"_s, u"admin/dashboard/"_s, Reply::error(500, u"Dashboard down."_s));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        click(f.in(sheet, u"adminShipmentSheetReturnToQueue"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        // The only shipment loaded was failed and the reply makes it pending, so none is left to
        // recover. The dashboard gave no new figures, which means the count has to come from the
        // updated record.
        QVERIFY(waitUntil([&] {
            return f.find<Pill>(u"adminShipmentsSummaryRecovery"_s)->text() == u"Needs recovery: 0"_s;
        }));
        QVERIFY(message(f.window()) != u"Dashboard down."_s);
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // User data that equals a table text: the city of a customer's address as it was typed.
        const testsupport::AllowShownTexts userData { { u"Baghdad"_s } };
        Logistics f(locale, { 1280, 900 });
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open([&] { scriptLooks(f); }));
        f.tab(AdminLogisticsScreen::shipmentsTab);
        // The script must hold at least two shipments: the first gives the plain picture, the
        // second the two with cash to settle.
        QVERIFY(f.manage(0));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_shipment_sheet"_s, locale, dark).isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminShipmentSheet>(), u"adminShipmentSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QVERIFY(f.manage(1));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_shipment_sheet_cod"_s, locale, dark).isEmpty());
        // Its form and the cash actions, at the sheet's end.
        auto *bottom = qobject_cast<BottomSheet *>(ModalOverlay::of(f.sheet<AdminShipmentSheet>()));
        QVERIFY(bottom && bottom->scrollArea());
        // The maximum is right only once the sheet has been laid out, hence after the settling
        // above. The scroll itself has to settle too before the next picture is taken.
        bottom->scrollArea()->verticalScrollBar()->setValue(
            bottom->scrollArea()->verticalScrollBar()->maximum());
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_shipment_sheet_cod_actions"_s, locale, dark)
                     .isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminShipmentSheet>(), u"adminShipmentSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
    }
};

// The class has Q_OBJECT in a source file, not a header, so the .moc include after the namespace
// has to stay: it brings in the meta-object code by which the slots are found and called.
KESTOVA_TEST(AdminShipmentSheetTest)

} // namespace adminshipmentsheettest
#include "admin_shipment_sheet_test.moc"
