/*
 * Tests the sheet in which a driver moves a shipment from one step to the next. Sheet::begin()
 * starts the application with an empty list and forgets the requests made so far; openSheet() then
 * builds the sheet straight from JSON, so the shipment need not be in the provider's list. The
 * tests type and press through the helpers and compare what the backend recorded. A step that the
 * server took ends with the sheet deleted, which the guarded pointer shows, while a refused one
 * leaves the sheet and its form in place.
 */
#include "driver_fixture.h"
#include "support/test_registry.h"
#include "support_app/private_picture_route.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/drop_down.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/network_image.h"
#include "uis/screens/driver/driver_shipment_sheet.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "utils/localization/plural_forms.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace drivershipmentsheettest {

using namespace drivertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// For "s1" this is driver/shipments/s1/status/. Accepting has a path of its own and does not go
// through here.
QString statusPath(const QString &id)
{
    return u"driver/shipments/"_s + id + u"/status/"_s;
}

// Order matters: begin(), then openSheet(), then the helpers, which search below the sheet.
// Answers for a step can be scripted at any time before it is pressed.
struct Sheet : DriverApp
{
    // Turns null by itself when the sheet is deleted, which is how the tests see that it closed.
    // After a successful step it must be checked before it is used.
    QPointer<DriverShipmentSheet> sheet;

    using DriverApp::DriverApp;

    void begin()
    {
        script(overview(), QJsonArray {});
        start();
        // The loads of the start are dropped from the log, so a later count of one means a request
        // that the sheet caused.
        backend().clearRequests();
    }

    void openSheet(const QJsonObject &json)
    {
        sheet = new DriverShipmentSheet(DriverShipmentModel::fromJson(json));
        BottomSheet::Options options;
        options.fullHeight = true;
        BottomSheet::open(harness.rootContent(), sheet, options);
        harness.settle();
    }

    template<class T = QWidget> T *part(const QString &name)
    {
        return testsupport::findChild<T>(sheet, name);
    }
    // Takes the place of what the field holds: the item count comes filled in, and typing an empty
    // text leaves it empty.
    void type(const QString &field, const QString &text)
    {
        testsupport::typeText(part<AppTextField>(field)->editor(), text);
    }
    // The buttons are named after their action, so the names returned by actions() lead straight
    // to them.
    PrimaryButton *step(const QString &action) { return part<PrimaryButton>(u"shipmentAction_"_s + action); }
    void press(const QString &action)
    {
        click(step(action));
        harness.settle();
    }
    // The box is there even when nothing is wrong, so its visibility decides and a hidden one
    // counts as no error. Asking for visibility relative to the sheet leaves the state of the
    // window out of it.
    QString error()
    {
        return part<ErrorBox>(u"errorBox"_s)->isVisibleTo(sheet) ? part<ErrorBox>(u"errorBox"_s)->text()
                                                                 : QString();
    }
    QString detail(const QString &key)
    {
        return testsupport::readText(part<QLabel>(u"detail_"_s + key)->text());
    }
};

// Scripts an answer for the step: the shipment in its new status.
void answerSteps(testsupport::FakeBackend &backend, const QString &id, const QString &newStatus)
{
    // Both paths get the same answer, so a test need not say which one its step uses. The new
    // status is free and does not have to fit the step pressed.
    const QJsonObject moved = shipment(id, newStatus);
    backend.on(u"PATCH"_s, u"driver/shipments/"_s + id + u"/accept/"_s, Reply::json(moved));
    backend.on(u"PATCH"_s, statusPath(id), Reply::json(moved));
}

} // namespace

// The slots with _data hold the tables; the slot of the same name runs once for each row.
class DriverShipmentSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Which steps each status offers, in order (also on the sheet's buttons).
    void stepsByStatus_data()
    {
        // acceptedBefore becomes an accepted entry in the events. It makes the difference for
        // ready_for_pickup, a status that does not itself tell whether the driver has accepted.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("acceptedBefore");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("assigned") << u"assigned"_s << false << QStringList { u"accept"_s };
        // Accepting is on offer, but picking up does not have to wait for it.
        QTest::newRow("ready, not accepted")
            << u"ready_for_pickup"_s << false << QStringList { u"accept"_s, u"picked_up"_s };
        QTest::newRow("ready, accepted before")
            << u"ready_for_pickup"_s << true << QStringList { u"picked_up"_s };
        // No accepted event here: the status alone is enough to leave out the accept step.
        QTest::newRow("accepted") << u"accepted"_s << false << QStringList { u"picked_up"_s };
        QTest::newRow("picked up") << u"picked_up"_s << true
                                   << QStringList { u"in_transit"_s, u"delivered"_s, u"failed"_s };
        QTest::newRow("in transit") << u"in_transit"_s << true << QStringList { u"delivered"_s, u"failed"_s };
        QTest::newRow("delivered") << u"delivered"_s << true << QStringList {};
        // A status that the sheet does not know offers nothing, the same as a finished shipment.
        QTest::newRow("unknown") << u"parked"_s << false << QStringList {};
    }

    void stepsByStatus()
    {
        QFETCH(QString, status);
        QFETCH(bool, acceptedBefore);
        QFETCH(QStringList, steps);
        Sheet f;
        f.begin();
        const QJsonArray events
            = acceptedBefore ? QJsonArray { QJsonObject { { "status", "accepted" } } } : QJsonArray {};
        f.openSheet(shipment(u"s1"_s, status, { { "events", events } }));
        // The order counts too, since the lists are compared entry by entry.
        QCOMPARE(f.sheet->actions(), steps);
        QStringList labels;
        for (const QString &step : steps)
            labels.append(f.step(step)->label());
        // The wording is written out here instead of being taken from the translations, so a
        // change of text shows up as a failure.
        static const QMap<QString, QString> names { { u"accept"_s, u"Accept assignment"_s },
                                                    { u"picked_up"_s, u"Mark picked up"_s },
                                                    { u"in_transit"_s, u"Start delivery"_s },
                                                    { u"delivered"_s, u"Mark delivered"_s },
                                                    { u"failed"_s, u"Log exception"_s } };
        QStringList expected;
        for (const QString &step : steps)
            expected.append(names.value(step));
        QCOMPARE(labels, expected);
        // Counts the primary buttons of the whole sheet, which catches one that is shown but
        // missing from actions().
        QCOMPARE(f.sheet->findChildren<PrimaryButton *>().size(), steps.size());
        // The form sections follow the steps offered.
        QCOMPARE(testsupport::hasChild(f.sheet, u"shipmentSheetItemCount"_s), steps.contains(u"picked_up"_s));
        // Pickup needs the item count, delivery the receiver and failure the reason. A section
        // without its step would ask for something that is never sent.
        QCOMPARE(testsupport::hasChild(f.sheet, u"shipmentSheetReceiver"_s), steps.contains(u"delivered"_s));
        QCOMPARE(testsupport::hasChild(f.sheet, u"shipmentSheetReason"_s), steps.contains(u"failed"_s));
    }

    // A refused check shows its message in the sheet and sends nothing.
    void checksBeforeSending_data()
    {
        // The rows also fix the order of the checks. At pickup the code comes before the count; at
        // delivery it is the receiver, then the photo, then the cash. The first one to fail gives
        // the message.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("count"); // typed into the item count; "-" leaves it
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<QString>("messageKey");
        const QJsonObject none;
        QTest::newRow("count as a word") << u"accepted"_s << none << u"picked_up"_s << u"three"_s << QString()
                                         << u"item_count_must_match"_s;
        // The fixture's shipment has 3 items, so 4 is a proper number that still does not match.
        QTest::newRow("count too high")
            << u"accepted"_s << none << u"picked_up"_s << u"4"_s << QString() << u"item_count_must_match"_s;
        QTest::newRow("count empty") << u"accepted"_s << none << u"picked_up"_s << QString() << QString()
                                     << u"item_count_must_match"_s;
        // A tracking code of blanks counts as none. The count of 4 is wrong as well, yet the
        // message about the code is the one expected.
        QTest::newRow("no pickup code first")
            << u"accepted"_s << QJsonObject { { "tracking_code", "  " } } << u"picked_up"_s << u"4"_s
            << QString() << u"enter_merchant_qr_code"_s;
        // The photo and the cash are missing too, and the receiver is still named first. Two
        // blanks are not a name.
        QTest::newRow("no receiver") << u"in_transit"_s << none << u"delivered"_s << u"-"_s << u"  "_s
                                     << u"capture_receiver_name"_s;
        QTest::newRow("no photo") << u"in_transit"_s << none << u"delivered"_s << u"-"_s << u"Zainab"_s
                                  << u"capture_proof_photo"_s;
        // A proof photo that the server already holds satisfies that check, so the cash is the one
        // left to fail.
        QTest::newRow("cash not taken")
            << u"in_transit"_s << QJsonObject { { "proof_photo", "/media/p.jpg" } } << u"delivered"_s
            << u"-"_s << u"Zainab"_s << u"cod_cash_collected"_s;
    }

    void checksBeforeSending()
    {
        QFETCH(QString, status);
        QFETCH(QJsonObject, extra);
        QFETCH(QString, action);
        QFETCH(QString, count);
        QFETCH(QString, receiver);
        QFETCH(QString, messageKey);
        Sheet f;
        f.begin();
        f.openSheet(shipment(u"s1"_s, status, extra));
        // A dash stands for "do not type", because the empty text is itself a case for the count.
        if (count != u"-" && testsupport::hasChild(f.sheet, u"shipmentSheetItemCount"_s))
            f.type(u"shipmentSheetItemCount"_s, count);
        // The name of two blanks is not empty, so it does get typed.
        if (!receiver.isEmpty())
            f.type(u"shipmentSheetReceiver"_s, receiver);
        f.press(action);
        QCOMPARE(f.error(), f.t(messageKey));
        // Still set, so the sheet did not close over the refused check.
        QVERIFY(f.sheet);
        // The pattern covers any path, so neither the accept nor the status request may have gone
        // out.
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, u"**"_s), 0);
        // Typing clears the message.
        f.type(action == u"picked_up" ? u"shipmentSheetItemCount"_s : u"shipmentSheetReceiver"_s, u"x"_s);
        // The message went with the typing alone; nothing was pressed again.
        f.harness.settle();
        QCOMPARE(f.error(), QString());
    }

    // What each step sends; a step the server took closes the sheet.
    void stepsSend_data()
    {
        // The body column is compared as a whole, so a field too many fails just like a missing
        // one. In the count and receiver columns an empty text means that the field is left as it
        // is.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<bool>("switchCash");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body"); // empty: no body at all
        const QJsonObject none;
        const QString at = u"s1"_s;
        QTest::newRow("accept") << u"assigned"_s << none << u"accept"_s << QString() << QString() << false
                                << u"driver/shipments/s1/accept/"_s << QJsonObject {};
        // "3 " is trimmed and sent as the number 3. The pickup code is the shipment's tracking
        // code, and the position is the one in its address.
        QTest::newRow("pickup, count with a blank")
            << u"ready_for_pickup"_s
            << QJsonObject { { "events", QJsonArray { QJsonObject { { "status", "accepted" } } } } }
            << u"picked_up"_s << u"3 "_s << QString() << false << statusPath(at)
            << QJsonObject { { "status", "picked_up" },
                             { "pickup_code", "KST-S1" },
                             { "verified_item_count", 3 },
                             { "latitude", 33.3152 },
                             { "longitude", 44.3661 } };
        // Starting the delivery needs no form: the status and the position are all that is sent.
        QTest::newRow("start delivery")
            << u"picked_up"_s << none << u"in_transit"_s << QString() << QString() << false << statusPath(at)
            << QJsonObject { { "status", "in_transit" }, { "latitude", 33.3152 }, { "longitude", 44.3661 } };
        // A proof already on the server is enough; the form goes as JSON.
        QTest::newRow("delivered, cash taken")
            << u"in_transit"_s << QJsonObject { { "proof_photo", "/media/p.jpg" } } << u"delivered"_s
            << QString() << u" Zainab Ali "_s << true << statusPath(at)
            << QJsonObject { { "status", "delivered" },
                             { "receiver_name", "Zainab Ali" },
                             { "cod_cash_collected", true },
                             { "latitude", 33.3152 },
                             { "longitude", 44.3661 } };
        // Not cash on delivery: nothing is said about cash.
        QTest::newRow("delivered, paid online")
            << u"in_transit"_s
            << QJsonObject { { "proof_photo", "/media/p.jpg" },
                             { "payment_method", "fib" },
                             { "customer_address_snapshot", QJsonObject {} } }
            << u"delivered"_s << QString() << u"Zainab"_s << false << statusPath(at)
            << QJsonObject { { "status", "delivered" }, { "receiver_name", "Zainab" } };
        // Nothing is chosen in the form, so the reason it starts with is sent.
        QTest::newRow("failed, default reason")
            << u"in_transit"_s << none << u"failed"_s << QString() << QString() << false << statusPath(at)
            << QJsonObject { { "status", "failed" },
                             { "exception_code", "customer_not_home" },
                             { "latitude", 33.3152 },
                             { "longitude", 44.3661 } };
        // A reason that the shipment already carries is preselected in place of the usual one.
        QTest::newRow("failed, the shipment's reason")
            << u"picked_up"_s << QJsonObject { { "exception_code", "address_issue" } } << u"failed"_s
            << QString() << QString() << false << statusPath(at)
            << QJsonObject { { "status", "failed" },
                             { "exception_code", "address_issue" },
                             { "latitude", 33.3152 },
                             { "longitude", 44.3661 } };
    }

    void stepsSend()
    {
        QFETCH(QString, status);
        QFETCH(QJsonObject, extra);
        QFETCH(QString, action);
        QFETCH(QString, count);
        QFETCH(QString, receiver);
        QFETCH(bool, switchCash);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        Sheet f;
        f.begin();
        // The answer says delivered whatever the step was. The status checked at the end therefore
        // comes from the answer, even in the accept row, and not from what the sheet asked for.
        answerSteps(f.backend(), u"s1"_s, u"delivered"_s);
        f.openSheet(shipment(u"s1"_s, status, extra));
        if (!count.isEmpty())
            f.type(u"shipmentSheetItemCount"_s, count);
        if (!receiver.isEmpty())
            f.type(u"shipmentSheetReceiver"_s, receiver);
        if (switchCash)
            click(f.part(u"shipmentSheetCashCollected"_s));
        // For an order paid in another way the cash row exists but stays hidden. Rows that name no
        // payment method fall back to the fixture's cash on delivery, hence the default in the
        // comparison.
        if (f.sheet->findChild<TapRow *>(u"shipmentSheetCashCollected"_s))
            QCOMPARE(f.part(u"shipmentSheetCashCollected"_s)->isVisibleTo(f.sheet),
                     extra.value(u"payment_method"_s).toString(u"cash_on_delivery"_s) == u"cash_on_delivery");
        f.press(action);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, path, 1));
        const testsupport::RecordedRequest sent = f.backend().requests(u"PATCH"_s, path).first();
        // The accept step has to send no bytes at all; an empty JSON object would fail here.
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
        else
            QCOMPARE(sent.jsonObject(), body);
        // Done: the sheet closes, the figures are read again.
        QVERIFY(waitUntil([&] { return f.sheet.isNull(); }));
        // begin() cleared the log, so this one request is the reload after the step.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, overviewPath, 1));
        // The list was scripted empty, so its first entry can only come from the answer to the
        // step.
        QCOMPARE(f.logistics().shipments().first().currentStatus, u"delivered"_s);
    }

    void pickedPhotoGoesAsMultipart()
    {
        Sheet f;
        f.begin();
        answerSteps(f.backend(), u"s1"_s, u"delivered"_s);
        QTemporaryDir folder;
        // The blank in the name is deliberate input: it has to come through to the upload
        // unchanged.
        const QString original = folder.filePath(u"door step.png"_s);
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(original));
        // Queued before the click, because the pick button takes its file from here instead of
        // from a dialog.
        f.harness.channels().fileSelector.queuePath(original);
        f.openSheet(shipment(u"s1"_s, u"in_transit"_s));
        // Without a photo there is a text in place of the name and nothing to remove.
        QCOMPARE(f.part<QLabel>(u"shipmentSheetPhotoName"_s)->text(), f.t(u"proof_photo_missing"_s));
        QVERIFY(!f.part(u"shipmentSheetRemovePhoto"_s)->isVisibleTo(f.sheet));
        click(f.part(u"shipmentSheetPickPhoto"_s));
        // The name changes from .png to .jpg, so the wait ends when the converted copy is ready
        // and not merely when a file was chosen.
        QVERIFY(waitUntil(
            [&] { return f.part<QLabel>(u"shipmentSheetPhotoName"_s)->text() == u"door step.jpg"; }));
        QVERIFY(f.part(u"shipmentSheetRemovePhoto"_s)->isVisibleTo(f.sheet));
        f.type(u"shipmentSheetReceiver"_s, u"Zainab"_s);
        click(f.part(u"shipmentSheetCashCollected"_s));
        f.press(u"delivered"_s);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, statusPath(u"s1"_s), 1));
        const testsupport::RecordedRequest sent
            = f.backend().requests(u"PATCH"_s, statusPath(u"s1"_s)).first();
        const testsupport::MultipartPart *photo = sent.part(u"proof_photo"_s);
        // The part is null when the form lacks it, so this stands before the first use.
        QVERIFY(photo);
        // The re-encoded copy, under its bare name: no folder leaves the machine.
        QCOMPARE(photo->fileName, u"door step.jpg"_s);
        // FF D8 are the bytes a JPEG starts with. They prove that the content was converted and
        // not just the name.
        QVERIFY(photo->data.startsWith("\xFF\xD8"));
        QCOMPARE(sent.part(u"receiver_name"_s)->text(), u"Zainab"_s);
        // Parts of a form are text, so the cash flag is the word "true" here and not the JSON
        // boolean of the other deliveries.
        QCOMPARE(sent.part(u"cod_cash_collected"_s)->text(), u"true"_s);
        QVERIFY(waitUntil([&] { return f.sheet.isNull(); }));
    }

    void removingThePhotoBringsTheCheckBack()
    {
        Sheet f;
        f.begin();
        QTemporaryDir folder;
        const QString original = folder.filePath(u"proof.png"_s);
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QVERIFY(image.save(original));
        f.harness.channels().fileSelector.queuePath(original);
        f.openSheet(shipment(u"s1"_s, u"in_transit"_s));
        click(f.part(u"shipmentSheetPickPhoto"_s));
        // The remove button appears when the photo has been taken in. Clicking it earlier would
        // find nothing to remove.
        QVERIFY(waitUntil([&] { return f.part(u"shipmentSheetRemovePhoto"_s)->isVisibleTo(f.sheet); }));
        click(f.part(u"shipmentSheetRemovePhoto"_s));
        f.harness.settle();
        // The receiver is checked before the photo, so without a name the message would be a
        // different one.
        f.type(u"shipmentSheetReceiver"_s, u"Zainab"_s);
        f.press(u"delivered"_s);
        QCOMPARE(f.error(), f.t(u"capture_proof_photo"_s));
    }

    // A refused step keeps the sheet and its form, with the server's message; every
    // step is held while one runs.
    void refusedStepKeepsTheForm()
    {
        Sheet f;
        f.begin();
        f.backend().on(u"PATCH"_s, statusPath(u"s1"_s), Reply::error(400, u"The order has 5 items."_s));
        // The refusal is ready but kept back, so the buttons can be looked at while the step still
        // runs.
        f.backend().hold(u"PATCH"_s, statusPath(u"s1"_s));
        // Not accepted before, so the sheet has two buttons and one of them can be tried while the
        // other is busy.
        f.openSheet(shipment(u"s1"_s, u"ready_for_pickup"_s));
        f.type(u"shipmentSheetNote"_s, u"Counted twice"_s);
        f.press(u"picked_up"_s);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, statusPath(u"s1"_s), 1));
        f.harness.settle();
        QVERIFY(!f.step(u"accept"_s)->isEnabled());
        QVERIFY(!f.step(u"picked_up"_s)->isEnabled());
        // Both buttons are disabled, but it is the pressed one that shows the progress.
        QVERIFY(f.step(u"picked_up"_s)->isLoading());
        // A click on the disabled button must have no effect; the request counts at the end prove
        // it.
        click(f.step(u"accept"_s));
        f.backend().stopHolding(u"PATCH"_s, statusPath(u"s1"_s));
        QVERIFY(waitUntil([&] { return !f.error().isEmpty(); }));
        QCOMPARE(f.error(), u"The order has 5 items."_s);
        QVERIFY(f.sheet);
        QCOMPARE(f.part<AppTextField>(u"shipmentSheetNote"_s)->text(), u"Counted twice"_s);
        // Nothing was typed here: 3 is the shipment's own item count, which the field starts with
        // and keeps.
        QCOMPARE(f.part<AppTextField>(u"shipmentSheetItemCount"_s)->text(), u"3"_s);
        // The error and the release of the buttons need not come in the same moment, so this has
        // its own wait.
        QVERIFY(waitUntil([&] { return f.step(u"picked_up"_s)->isEnabled(); }));
        QVERIFY(f.step(u"accept"_s)->isEnabled());
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, u"**/accept/"_s), 0);
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, statusPath(u"s1"_s)), 1);
        // The note typed in the form travels with the step, under "note".
        QCOMPARE(f.backend().requests(u"PATCH"_s, statusPath(u"s1"_s)).first().jsonObject().value(u"note"_s),
                 QJsonValue(u"Counted twice"_s));
    }

    // The server took the step; only the figures could not be read again afterwards.
    void stepDoneDespiteAFailedReload()
    {
        Sheet f;
        f.begin();
        answerSteps(f.backend(), u"s1"_s, u"accepted"_s);
        // Has to come after begin(), whose start needs an overview that loads. From here on the
        // reload after the step fails.
        f.backend().on(u"GET"_s, overviewPath, Reply::error(500, u"Overview down."_s));
        f.openSheet(shipment(u"s1"_s, u"assigned"_s));
        f.press(u"accept"_s);
        // The sheet closes because of the answer to the step; the failed reload does not hold it
        // open.
        QVERIFY(waitUntil([&] { return f.sheet.isNull(); }));
        QVERIFY(f.backend().waitForRequests(u"GET"_s, overviewPath, 1));
        QCOMPARE(f.logistics().shipments().first().currentStatus, u"accepted"_s);
    }

    void details()
    {
        Sheet f;
        f.begin();
        // The verified count is 2 while the shipment has 3 items, so the confirmation line can be
        // told apart from the ordered number. The address has a city and a note but no
        // coordinates, which hides the map.
        f.openSheet(
            shipment(u"s1"_s, u"delivered"_s,
                     { { "pickup_verified_code", "KST-S1" },
                       { "pickup_item_count_verified", 2 },
                       { "receiver_name", "Ali" },
                       { "exception_code", "phone_unreachable" },
                       { "failed_reason", "Came back later" },
                       { "proof_photo", "media/proofs/p1.jpg" },
                       { "customer_address_snapshot",
                         QJsonObject { { "city", "Erbil" }, { "delivery_notes", "Ring twice" } } },
                       { "events",
                         QJsonArray { QJsonObject { { "status", "assigned" },
                                                    { "created_at", "2026-03-05T09:07:00Z" } },
                                      QJsonObject { { "status", "delivered" },
                                                    { "note", "Left with the guard" },
                                                    { "created_at", "2026-03-06T15:30:00Z" } } } } }));
        // U+2066 and U+2069 are the Unicode marks that isolate a left-to-right run, which keeps
        // the code in order inside Arabic text.
        QCOMPARE(f.part<QLabel>(u"shipmentSheetCode"_s)->text(), u"\u2066KST-S1\u2069"_s);
        // The first eight characters of the order id in capitals: ord-s1-9f3a2c becomes #ORD-S1-9.
        QCOMPARE(f.part<QLabel>(u"shipmentSheetOrder"_s)->text(), u"#ORD-S1-9"_s);
        QCOMPARE(f.detail(u"status"_s), u"Delivered"_s);
        // With the city alone there are no commas left over from the missing parts.
        QCOMPARE(f.detail(u"customer_address"_s), u"Erbil"_s);
        // The line's words (its direction is the grabs' to check).
        QCOMPARE(f.detail(u"pickup_confirmation"_s),
                 u"\u2066KST-S1\u2069 • "_s
                     + countText(AppLocalizations::of(f.window()), u"items_count"_s, 2));
        QCOMPARE(f.detail(u"delivery_notes"_s), u"Ring twice"_s);
        QCOMPARE(f.detail(u"receiver_name_signature"_s), u"Ali"_s);
        // The exception code is itself the translation key of its text.
        QCOMPARE(f.detail(u"delivery_exception"_s), f.t(u"phone_unreachable"_s));
        QCOMPARE(f.detail(u"driver_note"_s), u"Came back later"_s);
        // The server's path has no leading slash here, and the address must still join correctly.
        // Only the end is compared, since the host is not what this test is about.
        QVERIFY(f.part<NetworkImage>(u"shipmentSheetPhoto"_s)
                    ->url()
                    .toString()
                    .endsWith(u"/media/proofs/p1.jpg"_s));
        QCOMPARE(testsupport::readText(f.part<QLabel>(u"timelineLine0"_s)->text()),
                 u"Assigned • Mar 5, 12:07 PM"_s);
        QCOMPARE(testsupport::readText(f.part<QLabel>(u"timelineLine1"_s)->text()),
                 u"Delivered • Mar 6, 6:30 PM • Left with the guard"_s);
        // No coordinates: no map; a phone: the call button.
        QVERIFY(f.part(u"shipmentSheetCall"_s)->isVisibleTo(f.sheet));
        QVERIFY(!f.part(u"shipmentSheetMap"_s)->isVisibleTo(f.sheet));
        // Back closes the sheet as well, without a step being sent.
        click(f.part(u"shipmentSheetBack"_s));
        QVERIFY(waitUntil([&] { return f.sheet.isNull(); }));
    }

    // The proof photo is private on the server: the sheet shows it, fetched with the
    // session's token.
    void privateProofPhotoShows()
    {
        Sheet f;
        f.begin();
        const QString path = u"/media/proofs/private-door.png"_s;
        // Set up before the sheet opens, because the picture is asked for as soon as it is shown.
        testsupport::servePrivatePicture(f.backend(), path);
        f.openSheet(shipment(u"s1"_s, u"delivered"_s, { { "proof_photo", path } }));
        auto *photo = f.part<NetworkImage>(u"shipmentSheetPhoto"_s);
        // Waits for the end of loading, not for success. A picture that fails then shows as a
        // wrong state in the next check instead of as a timeout.
        QVERIFY(waitUntil([&] { return photo->state() != NetworkImage::State::loading; },
                          std::chrono::seconds(10)));
        QCOMPARE(photo->state(), NetworkImage::State::loaded);
        QVERIFY(testsupport::servedWithToken(f.backend(), path));
    }

    void contactLinks_data()
    {
        // The call and the map are decided separately from the dialling: a button can be shown and
        // still open nothing.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QJsonValue>("latitude");
        QTest::addColumn<bool>("callShown");
        QTest::addColumn<bool>("mapShown");
        QTest::addColumn<QString>("dialled"); // empty: nothing opened, a message instead
        // The blanks around and inside the number are left out of the tel: link.
        QTest::newRow("phone and position")
            << u" +964 770 111 2222 "_s << QJsonValue(33.3) << true << true << u"tel:+9647701112222"_s;
        // Without a phone neither button is expected, although the position is a valid one.
        QTest::newRow("no phone, position") << QString() << QJsonValue(33.3) << false << false << QString();
        // Text that is no number still gets its button; the message comes when it is pressed.
        QTest::newRow("phone that is no number")
            << u"call the shop"_s << QJsonValue(33.3) << true << true << QString();
        // The latitude is the text "nan" and not a number, so the map stays hidden while the call
        // works.
        QTest::newRow("position not a number")
            << u"07701112222"_s << QJsonValue(u"nan"_s) << true << false << u"tel:07701112222"_s;
    }

    void contactLinks()
    {
        QFETCH(QString, phone);
        QFETCH(QJsonValue, latitude);
        QFETCH(bool, callShown);
        QFETCH(bool, mapShown);
        QFETCH(QString, dialled);
        Sheet f;
        f.begin();
        // The address given here replaces the fixture's, so the longitude of 44 and the row's
        // latitude are the only position there is.
        f.openSheet(shipment(u"s1"_s, u"in_transit"_s,
                             { { "customer_phone_number", phone },
                               { "customer_address_snapshot",
                                 QJsonObject { { "latitude", latitude }, { "longitude", 44 } } } }));
        // The number as sent, kept left to right.
        QCOMPARE(f.detail(u"phone_number"_s),
                 phone.isEmpty() ? u"Unavailable"_s : u"\u2066"_s + phone + u"\u2069"_s);
        QCOMPARE(f.part(u"shipmentSheetCall"_s)->isVisibleTo(f.sheet), callShown);
        QCOMPARE(f.part(u"shipmentSheetMap"_s)->isVisibleTo(f.sheet), mapShown);
        // There is no button to press, and in this table no map without a phone either.
        if (!callShown)
            return;
        click(f.part(u"shipmentSheetCall"_s));
        auto &launcher = f.harness.channels().urlLauncher;
        if (dialled.isEmpty()) {
            // The refusal appears in the message bar, worded with the label of the phone field,
            // and the launcher must not have been called.
            QVERIFY(waitUntil([&] { return MessageBar::of(f.sheet).text() == f.t(u"phone_number"_s); }));
            QVERIFY(launcher.launched().isEmpty());
        } else {
            QVERIFY(waitUntil([&] { return launcher.launched().size() == 1; }));
            QCOMPARE(launcher.launched().first(), dialled);
        }
        if (mapShown) {
            click(f.part(u"shipmentSheetMap"_s));
            // The launcher keeps its list from the call above, so the map is the second entry
            // after a dialled number and the first when nothing was dialled.
            QVERIFY(waitUntil([&] { return launcher.launched().size() == (dialled.isEmpty() ? 1 : 2); }));
            // The longitude was given as the whole number 44 and is written with a decimal, as
            // 44.0.
            QCOMPARE(launcher.launched().last(),
                     u"https://www.google.com/maps/search/?api=1&query=33.3,44.0"_s);
        }
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Sheet f(locale);
        // Comes before begin(), which starts the application, so the sheet is built in the theme
        // of the row.
        f.setDark(dark);
        f.begin();
        f.openSheet(shipment(
            u"s1"_s, u"picked_up"_s,
            { { "pickup_verified_code", "KST-S1" },
              { "customer_address_snapshot",
                QJsonObject { { "city", "بغداد" },
                              { "district", "الكرادة" },
                              { "latitude", 33.31 },
                              { "longitude", 44.37 },
                              { "delivery_notes", "الطابق الثاني" } } },
              { "events",
                // Times of their own, so that the picture is the same in every run.
                QJsonArray {
                    QJsonObject { { "status", "assigned" }, { "created_at", "2026-03-05T09:07:00Z" } },
                    QJsonObject { { "status", "accepted" }, { "created_at", "2026-03-05T09:12:00Z" } },
                    QJsonObject { { "status", "picked_up" },
                                  { "note", "OK" },
                                  { "created_at", "2026-03-05T10:30:00Z" } } } } }));
        f.press(u"delivered"_s); // shows the error box too
        const QString path = testsupport::grabLook(f.window(), u"driver_shipment_sheet"_s, locale, dark);
        QVERIFY(!path.isEmpty());
        // The sheet sits in an overlay that may be of another type or have no scroll area. The
        // second picture is taken only when there is something to scroll.
        if (auto *sheet = qobject_cast<BottomSheet *>(ModalOverlay::of(f.sheet));
            sheet && sheet->scrollArea()) {
            // Logging an exception is the last step offered for a picked up shipment, so scrolling
            // to its button brings the form's lower end into the picture.
            sheet->scrollArea()->ensureWidgetVisible(f.step(u"failed"_s));
            f.harness.settle();
            QVERIFY(
                !testsupport::grabLook(f.window(), u"driver_shipment_sheet_form"_s, locale, dark).isEmpty());
        }
    }
};

// Placed inside the namespace so that the class is found by its bare name.
KESTOVA_TEST(DriverShipmentSheetTest)

} // namespace drivershipmentsheettest
#include "driver_shipment_sheet_test.moc"
