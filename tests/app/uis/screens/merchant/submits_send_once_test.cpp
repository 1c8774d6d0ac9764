/*
 * Checks that a submit pressed several times before its answer sends a single request, for forms
 * and actions of the merchant, order company and driver workspaces. A case builds its own app,
 * scripts the answers, fills in a form up to its last button, and hands that button and the
 * expected request to one shared routine. The routine holds the answer back, presses repeatedly,
 * counts, then releases the answer and counts again. The cases sit in a table that a single
 * data-driven test walks through by index, so a new submit needs a function and a table row.
 */
#include "services/network/api_client.h"
#include "services/network/http_client.h"
#include "support/test_registry.h"
#include "toolkit/bottom_sheet.h"
#include "uis/screens/driver/driver_fixture.h"
#include "uis/screens/driver/driver_shipment_sheet.h"
#include "uis/screens/merchant/merchant_ads_screen.h"
#include "uis/screens/merchant/merchant_drivers_screen.h"
#include "uis/screens/merchant/merchant_kyc_screen.h"
#include "uis/screens/merchant/merchant_order_detail_screen.h"
#include "uis/screens/merchant/merchant_order_requests_screen.h"
#include "uis/screens/merchant/merchant_registration_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/merchant/merchant_store_fixture.h"
#include "uis/screens/merchant/merchant_wallet_screen.h"
#include "uis/screens/order_company/create_driver_sheet.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/tap_row.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace submitssendoncetest {

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::click;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

// What a form's submit sends and the button that sends it.
struct Submit
{
    // Borrowed from the case's app, as is the harness below; both must outlive the call, which
    // they do since the app is a local of the calling case.
    testsupport::FakeBackend *backend = nullptr;
    AppHarness *harness = nullptr;
    QString method;
    QString path;
    // A lookup and not a pointer, because the button may be rebuilt or go away with its sheet
    // between two presses; it returns null once there is no such widget.
    std::function<QWidget *()> button;
};

// The button pressed twice at once, and again once the event loop turned, all before
// the answer: the request goes once, and once answered nothing more goes.
void pressTwiceBeforeTheAnswer(const Submit &submit)
{
    // Held before the first press, so the answer cannot slip in between the presses and make the
    // second one a legitimate new submit.
    submit.backend->hold(submit.method, submit.path);
    QWidget *button = submit.button();
    QVERIFY(button);
    click(button);
    // Comes before the wait and the settling below, so the form must already refuse it by the
    // state the first press left behind, not by a later update of the button.
    click(button);
    // Waits for the request to arrive, since counting straight after the presses could find 0 and
    // prove nothing.
    QVERIFY(submit.backend->waitForRequests(submit.method, submit.path, 1));
    submit.harness->settle();
    // Looked up again after the event loop has turned. A page that has hidden or removed its
    // button by then also passes, as there is nothing left to press.
    if (QWidget *again = submit.button(); again && again->isVisible())
        click(again);
    submit.harness->settle();
    // Nothing more is on its way: the client has the one exchange the backend holds.
    QCOMPARE(submit.harness->read<ApiClient>().httpClient().runningExchanges(), 1);
    // The log shows what has arrived, the check above what is still running; together they rule
    // out a second request that is sent but not yet logged.
    QCOMPARE(submit.backend->requestCount(submit.method, submit.path), 1);
    // Only now may the answer arrive, with the form's reaction to it, such as closing a sheet or
    // reloading a list.
    submit.backend->stopHolding(submit.method, submit.path);
    // The answer, and whatever it leads to, has come back.
    QVERIFY(submit.harness->drain());
    // Counted again after the answer, because a press that was merely put off would be sent only
    // now. Reloads with another method or path do not count.
    QCOMPARE(submit.backend->requestCount(submit.method, submit.path), 1);
}

using merchantstore::StoreApp;
using merchanttest::merged;
using merchanttest::storeOrder;

// The identity form with its two text fields and three pictures filled in, for a user who has no
// store yet.
void identityDocuments()
{
    StoreApp app;
    app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s,
                     Reply::json(QJsonObject { { "merchant_exists", false } }));
    app.backend().on(u"POST"_s, u"merchant/onboarding/kyc/"_s,
                     Reply::json(QJsonObject { { "status", "pending" } }));
    QVERIFY(app.open<MerchantKycScreen>(u"/merchant-kyc"_s));
    app.type(u"merchantKycLegalName"_s, u"Sara Trading"_s);
    app.type(u"merchantKycNationalId"_s, u"199012345678"_s);
    // The file picker hands over queued paths, so each picture is queued right before its own row
    // is pressed. Waiting until the row's subtitle contains "front" for front.png, for example,
    // makes sure that the picture is in place before the next one is queued.
    for (const QString &kind : { u"front"_s, u"back"_s, u"license"_s }) {
        app.queuePicture(kind + u".png"_s);
        app.press(u"merchantKycDoc_"_s + kind);
        QVERIFY(waitUntil([&] {
            return app.part<TapRow>(u"merchantKycDoc_"_s + kind)->subtitleLabel()->text().contains(kind);
        }));
    }
    pressTwiceBeforeTheAnswer({ &app.backend(), &app.harness, u"POST"_s, u"merchant/onboarding/kyc/"_s,
                                [&] { return app.window()->findChild<QWidget *>(u"merchantKycSubmit"_s); } });
}

// An ad created from the sheet on the ads page. Listing and creating share one path, so the method
// is what tells the counted POST from a reload of the list.
void adCampaign()
{
    StoreApp app;
    app.backend().on(u"GET"_s, u"merchant/ads/"_s, Reply::json(QJsonArray {}));
    app.backend().on(u"POST"_s, u"merchant/ads/"_s, Reply::json(QJsonObject { { "data", QJsonObject {} } }));
    QVERIFY(app.open<MerchantAdsScreen>(u"/merchant-ads"_s));
    app.press(u"merchantAdsCreate"_s);
    app.type(u"merchantAdSheetTitle"_s, u"Winter silk"_s);
    app.type(u"merchantAdSheetBody"_s, u"Warm silks"_s);
    app.queuePicture(u"banner.png"_s);
    app.press(u"merchantAdSheetImage"_s);
    // The file is picked as banner.png but shown as banner.jpg, so waiting for the new name means
    // waiting until the form has taken the picture in, not just until the picker has closed.
    QVERIFY(
        waitUntil([&] { return app.part<QPushButton>(u"merchantAdSheetImage"_s)->text() == u"banner.jpg"; }));
    pressTwiceBeforeTheAnswer({ &app.backend(), &app.harness, u"POST"_s, u"merchant/ads/"_s, [&] {
                                   return app.window()->findChild<QWidget *>(u"merchantAdSheetSave"_s);
                               } });
}

// A merchant's reply to one quote request. The id "q-1" in the quote is what makes the PATCH go to
// the path that is held and counted.
void quoteReply()
{
    StoreApp app;
    const QJsonObject quote {
        { "id", "q-1" },        { "customer_name", "Zainab Ali" },
        { "quantity", 2 },      { "status", "pending" },
        { "notes", "For Eid" }, { "product", QJsonObject { { "title_en", "Red silk" } } }
    };
    app.backend().on(u"GET"_s, u"merchant/order-requests/"_s, Reply::json(QJsonArray { quote }));
    app.backend().on(u"PATCH"_s, u"merchant/order-requests/q-1/"_s,
                     Reply::json(merged(quote, { { "status", "responded" } })));
    QVERIFY(app.open<MerchantOrderRequestsScreen>(u"/merchant-order-requests"_s));
    // The list holds a single quote, so the lookup by name can find only this quote's reply
    // button.
    click(app.window()->findChild<QPushButton *>(u"quoteReply"_s));
    app.harness.settle();
    app.type(u"merchantQuoteSheetText"_s, u"45,000 IQD"_s);
    pressTwiceBeforeTheAnswer(
        { &app.backend(), &app.harness, u"PATCH"_s, u"merchant/order-requests/q-1/"_s,
          [&] { return app.window()->findChild<QWidget *>(u"merchantQuoteSheetSend"_s); } });
}

// The payout sheet opened from the wallet tab, filled with an amount the form accepts.
void payoutRequest()
{
    StoreApp app;
    app.backend().on(u"POST"_s, u"merchant/payouts/request/"_s,
                     Reply::json(QJsonObject { { "amount_minor", 9000 }, { "status", "requested" } }));
    app.startOn(3);
    QVERIFY(app.shell());
    // The routine later expects exactly one running exchange in the whole client, so the loads of
    // the start must be over before the sheet is sent.
    QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
    app.harness.settle();
    app.press(u"merchantWalletRequest"_s);
    app.type(u"merchantPayoutSheetAmount"_s, u"9000"_s);
    pressTwiceBeforeTheAnswer({ &app.backend(), &app.harness, u"POST"_s, u"merchant/payouts/request/"_s, [&] {
                                   return app.window()->findChild<QWidget *>(u"merchantPayoutSheetSend"_s);
                               } });
}

// Registering a new store. The status answer says that no store exists, and an Arabic name and a
// phone number are all this case fills in before saving.
void registration()
{
    StoreApp app;
    app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s,
                     Reply::json(QJsonObject { { "merchant_exists", false } }));
    app.backend().on(u"POST"_s, u"merchant/onboarding/register/"_s,
                     Reply::json(QJsonObject { { "data", QJsonObject { { "id", "s-9" } } } }));
    QVERIFY(app.open<MerchantRegistrationScreen>(u"/merchant-registration"_s));
    app.type(u"merchantRegistrationNameAr"_s, u"متجر سارا"_s);
    app.type(u"merchantRegistrationPhone"_s, u"07701234567"_s);
    pressTwiceBeforeTheAnswer(
        { &app.backend(), &app.harness, u"POST"_s, u"merchant/onboarding/register/"_s,
          [&] { return app.window()->findChild<QWidget *>(u"merchantRegistrationSave"_s); } });
}

// Adding a driver to the store. Both lists the page may read, drivers and applications, are
// scripted as empty, so the only name in play is the one typed into the sheet.
void storeDriver()
{
    StoreApp app;
    app.backend().on(u"GET"_s, u"merchant/drivers/manage/"_s, Reply::json(QJsonArray {}));
    app.backend().on(u"GET"_s, u"merchant/driver-applications/"_s, Reply::json(QJsonArray {}));
    app.backend().on(u"POST"_s, u"merchant/drivers/manage/"_s,
                     Reply::json(QJsonObject { { "id", "d-9" }, { "full_name", "Sara Kareem" } }));
    QVERIFY(app.open<MerchantDriversScreen>(u"/merchant-drivers"_s));
    app.press(u"merchantDriversAdd"_s);
    app.type(u"merchantDriverSheetName"_s, u"Sara Kareem"_s);
    app.type(u"merchantDriverSheetPhone"_s, u"07701234567"_s);
    app.type(u"merchantDriverSheetVehicle"_s, u"Car"_s);
    pressTwiceBeforeTheAnswer({ &app.backend(), &app.harness, u"POST"_s, u"merchant/drivers/manage/"_s, [&] {
                                   return app.window()->findChild<QWidget *>(u"merchantDriverSheetSave"_s);
                               } });
}

// Adding a driver as an order company. It runs on the driver fixture with a user of another role,
// so it starts the app by hand instead of going through the store app's open.
void companyDriver()
{
    drivertest::DriverApp app(u"en"_s, AppHarness::user(u"order_company"_s));
    app.backend().on(u"GET"_s, u"order-company/shipments/"_s, Reply::json(QJsonArray {}));
    app.backend().on(u"GET"_s, u"order-company/drivers/"_s, Reply::json(QJsonArray {}));
    app.backend().on(u"POST"_s, u"order-company/drivers/"_s,
                     Reply::json(QJsonObject { { "id", "drv-9" }, { "full_name", "Ali Hassan" } }, 201));
    app.harness.start();
    // Not being busy is also true before the first load has begun, so the wait asks for a driver
    // list request as well; only both together mean that the load has run and ended.
    QVERIFY(waitUntil([&] {
        return app.backend().requestCount(u"GET"_s, u"order-company/drivers/"_s) > 0
            && !app.logistics().isBusy();
    }));
    app.harness.settle();
    click(app.window(), u"shellDestination1"_s);
    app.harness.settle();
    click(app.window(), u"orderCompanyAddDriver"_s);
    QVERIFY(waitUntil([&] { return app.window()->findChild<CreateDriverSheet *>() != nullptr; }));
    QWidget *sheet = app.window()->findChild<CreateDriverSheet *>();
    // Searches inside the sheet and not the whole window, so a field of the same name on the page
    // behind it could not be typed into by mistake.
    const auto type = [&](const QString &name, const QString &text) {
        testsupport::typeText(testsupport::findChild<AppTextField>(sheet, name)->editor(), text);
    };
    type(u"createDriverName"_s, u"Ali Hassan"_s);
    type(u"createDriverPhone"_s, u"07701234567"_s);
    type(u"createDriverPassword"_s, u"secret1"_s);
    type(u"createDriverVehicle"_s, u"van"_s);
    pressTwiceBeforeTheAnswer({ &app.backend(), &app.harness, u"POST"_s, u"order-company/drivers/"_s,
                                [&] { return app.window()->findChild<QWidget *>(u"createDriverSave"_s); } });
}

// An order page whose next step or cash confirmation asks for a note first: the note's
// button and the page's button, each pressed twice.
void orderAction(const QString &status, const QJsonObject &extra, const QString &buttonName,
                 const QString &method, const QString &path, const QJsonObject &answer)
{
    merchanttest::MerchantApp app;
    app.setOrders({ storeOrder(u"o-1"_s, status, extra) });
    app.backend().on(method, path, Reply::json(answer));
    app.start();
    app.backend().clearRequests();
    app.harness.navigator().pushNamed(u"/merchant-order-detail"_s, u"o-1"_s);
    app.harness.settle();
    QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
    app.harness.settle();
    // Held this early because confirming the note is what sends the request, and that happens
    // before the shared routine sets its own hold.
    app.backend().hold(method, path);
    click(app.harness.window(), buttonName);
    QVERIFY(waitUntil([&] { return app.harness.window()->findChild<NotesSheet *>() != nullptr; }));
    auto *notes = app.harness.window()->findChild<NotesSheet *>();
    // Two presses on the note's button come first, with the request held. The routine then finds
    // that request already sent, and its presses on the page's button must add nothing, so the
    // count stays at 1 through both sets of presses.
    click(notes->confirmButton());
    click(notes->confirmButton());
    pressTwiceBeforeTheAnswer({ &app.backend(), &app.harness, method, path,
                                [&] { return app.harness.window()->findChild<QWidget *>(buttonName); } });
}

// The step from "out_for_delivery" to "delivered", on an order paid by debt. The answer is the
// bare order in its new state.
void orderStep()
{
    orderAction(u"out_for_delivery"_s, { { "payment_method", "debt" } }, u"merchantOrderStep"_s, u"PATCH"_s,
                u"merchant/orders/o-1/status/"_s, storeOrder(u"o-1"_s, u"delivered"_s));
}

// Confirming the cash of an order in "handover_pending". Unlike the status step, this endpoint's
// answer carries the order under an "order" key.
void cashConfirmation()
{
    orderAction(u"handover_pending"_s, { { "cash_collection", merchanttest::confirmedCash() } },
                u"merchantOrderCash"_s, u"POST"_s, u"merchant/orders/o-1/confirm-cash-collected/"_s,
                QJsonObject { { "order", storeOrder(u"o-1"_s, u"completed"_s) } });
}

// A driver accepting a shipment. The sheet is built from a shipment in "assigned" and opened
// directly on the root content, so the case does not depend on the list page leading to it.
void shipmentStep()
{
    drivertest::DriverApp app;
    app.script(drivertest::overview(), QJsonArray {});
    app.start();
    // The requests of the start are dropped, so the log begins with what the sheet sends.
    app.backend().clearRequests();
    app.backend().on(u"PATCH"_s, u"driver/shipments/s1/accept/"_s,
                     Reply::json(drivertest::shipment(u"s1"_s, u"accepted"_s)));
    auto *sheet = new DriverShipmentSheet(
        DriverShipmentModel::fromJson(drivertest::shipment(u"s1"_s, u"assigned"_s)));
    BottomSheet::Options options;
    options.fullHeight = true;
    BottomSheet::open(app.harness.rootContent(), sheet, options);
    app.harness.settle();
    pressTwiceBeforeTheAnswer(
        { &app.backend(), &app.harness, u"PATCH"_s, u"driver/shipments/s1/accept/"_s,
          [&] { return app.window()->findChild<QWidget *>(u"shipmentAction_accept"_s); } });
}

// One row of the table: the name that the test output shows and the function that runs the case. A
// plain function pointer is enough because the cases capture nothing.
struct Case
{
    const char *name;
    void (*run)();
};

// The order here gives the index the test runs by; rows can be added or moved freely, as the loop
// takes its length from the array and the names travel with the functions.
const Case cases[] = {
    { "identity documents", identityDocuments },
    { "ad campaign", adCampaign },
    { "quote reply", quoteReply },
    { "payout request", payoutRequest },
    { "registration", registration },
    { "store driver", storeDriver },
    { "company driver", companyDriver },
    { "order step", orderStep },
    { "cash confirmation", cashConfirmation },
    { "shipment step", shipmentStep },
};

} // namespace

// Runs the table as separate data rows, so a failure is reported under its case's name and the
// other cases still run.
class SubmitsSendOnceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every submit of the merchant, order company and driver workspaces, pressed twice
    // before its answer, sends one request.
    void pressedTwiceSendsOnce_data()
    {
        // Only the index goes through the test data, as a test column needs a type known to Qt's
        // meta-type system; an int is one already, while the case struct would have to be
        // declared.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(cases)); ++i)
            QTest::newRow(cases[i].name) << i;
    }
    void pressedTwiceSendsOnce()
    {
        QFETCH(int, index);
        // Nothing follows this call: a failed check inside a case returns from the case early, and
        // the row then ends with that failure recorded.
        cases[index].run();
    }
};

KESTOVA_TEST(SubmitsSendOnceTest)

} // namespace submitssendoncetest
#include "submits_send_once_test.moc"
