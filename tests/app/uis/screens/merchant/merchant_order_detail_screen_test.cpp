/*
 * Drives the merchant's order page against canned server replies and checks what it shows, which
 * actions it offers and which requests those send. A test seeds an OrderPage with orders and
 * replies, opens the page and then presses its buttons. Replies for the first load have to be set
 * before the page opens, while one that should only hit a later reload is set afterwards. Held
 * replies keep a request running so that the waiting state can be seen. The table-driven tests pin
 * down when assigning, stepping and taking cash are allowed.
 */
#include "engine/method_channel.h"
#include "services/network/error_text.h"
#include "support/test_registry.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/server_text.h"
#include "uis/screens/merchant/merchant_fixture.h"
#include "uis/screens/merchant/merchant_order_detail_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/order/order_status_chip.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantorderdetailscreentest {

using namespace merchanttest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The store as its own driver. It is told apart by "is_self", and its empty vehicle, phone and
// area leave only the title to check.
const QJsonObject driverSelf { { "id", "self" },    { "full_name", "Baghdad Silk" },
                               { "is_self", true }, { "vehicle_type", "" },
                               { "phone", "" },     { "service_area", "" } };
// All three details are filled, so the row's second line has every part: vehicle, phone and area,
// joined by bullets.
const QJsonObject driverKarwan { { "id", "d-7" },
                                 { "full_name", "Karwan Aziz" },
                                 { "vehicle_type", "Motorbike" },
                                 { "phone", "+9647504000004" },
                                 { "service_area", "Karrada" },
                                 { "status", "available" } };
// The empty area must leave no gap in the second line: it reads phone, bullet, then the driver
// count of 4.
const QJsonObject companyStar { { "id", "c-3" },
                                { "name", "Star Delivery" },
                                { "phone", "+9647801000003" },
                                { "service_area", "" },
                                { "driver_count", 4 } };

// Adds the opened page and its lookups to MerchantApp. state(), label() and visible() go through
// screen, so they can be used only after open(); the sheets are looked up from the window instead.
struct OrderPage : MerchantApp
{
    // Set by open(). The navigator's page is only borrowed here and never deleted.
    MerchantOrderDetailScreen *screen = nullptr;

    using MerchantApp::MerchantApp;

    // Starts the app first and then clears the recorded requests, so that what the start itself
    // sent does not count in a test. The id travels as the route's argument, the way the page
    // expects it.
    void open(const QString &id = u"o-1"_s)
    {
        start();
        backend().clearRequests();
        harness.navigator().pushNamed(u"/merchant-order-detail"_s, id);
        harness.settle();
        screen = qobject_cast<MerchantOrderDetailScreen *>(harness.navigator().currentPage());
        QVERIFY(screen);
        // Both conditions are needed: the page may have left its loading state while the provider
        // still runs a request, and a test that went on then would meet buttons in a passing
        // state.
        QVERIFY(waitUntil([&] { return state() != PageStates::State::loading && !merchant().isBusy(); }));
        harness.settle();
    }

    // Finds the page's state holder without a null check, so the screen has to be open.
    PageStates::State state() { return screen->findChild<PageStates *>()->state(); }
    // The text keeps its direction marks, which is why phone numbers are compared with
    // themedlabel::isolatedLtr() and not with the bare digits.
    QString label(const QString &name)
    {
        return testsupport::readText(testsupport::findChild<QLabel>(screen, name)->text());
    }
    bool visible(const QString &name) { return shown(screen, name); }
    QWidget *window() { return harness.window(); }

    // Fills in and confirms the sheet that comes between a press and its request. The note is
    // typed as given, so a test can pass outer spaces and check that they are not sent.
    void answerNotes(const QString &note)
    {
        QVERIFY(waitUntil([&] { return window()->findChild<NotesSheet *>() != nullptr; }));
        auto *sheet = window()->findChild<NotesSheet *>();
        testsupport::typeText(sheet, u"appTextFieldInput"_s, note);
        click(sheet->confirmButton());
        harness.settle();
    }

    // Looked up anew on each call and null when there is no sheet. Tests rely on that to see it
    // close, so a pointer kept from before must not be used for that check.
    QWidget *assignSheet() { return window()->findChild<QWidget *>(u"merchantAssignSheet"_s); }

    // The replies for both drivers and companies must be set before this call: the sheet opens
    // only when the two lists have loaded, and the wait here would otherwise fail.
    void openAssignSheet()
    {
        click(screen, u"merchantOrderAssign"_s);
        QVERIFY(waitUntil([&] { return assignSheet() != nullptr; }));
        harness.settle();
    }
};

} // namespace

// The tests share only the constants above. Each one builds its own OrderPage and seeds the orders
// and replies it needs, so they can be read and changed one at a time.
class MerchantOrderDetailScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A customer's name far too long for any person is cut to a line, ending in an
    // ellipsis: the page never lays out the server's whole text.
    void aLongCustomerNameIsCutToALine()
    {
        // Seven characters repeated 2000 times make a name of 14,000 characters.
        const QString name = u"Zainab "_s.repeated(2000);
        OrderPage app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s, { { "customer_name", name } }) });
        app.open(u"o-1"_s);
        QCOMPARE(app.state(), PageStates::State::content);
        const QString shown = app.label(u"merchantOrderCustomerName"_s);
        // The limit counts the ellipsis: the label holds lineLength - 1 characters of the name and
        // then U+2026. That is why the last character is chopped off before the comparison with
        // the start of the name.
        QCOMPARE(shown.size(), servertext::lineLength);
        QVERIFY(name.startsWith(shown.chopped(1)));
        QCOMPARE(shown.back(), QChar(0x2026));
    }

    // Seeds every optional part at once. Values that are expected below but not set here, such as
    // the total of 35,500 and the tracking number, come from the defaults of storeOrder() and
    // shipment().
    void everyCardShowsTheOrder()
    {
        OrderPage app;
        QJsonObject address { { "label", "Home" },
                              { "city", "Baghdad" },
                              { "district", "Karrada" },
                              { "street", "Street 62" },
                              { "building", "House 14" },
                              { "landmark", "Near the mosque" },
                              { "delivery_notes", "Call first" },
                              { "latitude", 33.3003 },
                              { "longitude", 44.4255 } };
        app.setOrders({ storeOrder(
            u"k3x9p2qz-77"_s, u"out_for_delivery"_s,
            { { "delivery_address_snapshot", address },
              { "notes", "Wrap it well" },
              { "payment_status", "pending" },
              { "delivery_status", "in_transit" },
              { "cash_collection", QJsonObject { { "status", "pending_handover" } } },
              { "shipment",
                shipment(QString(), QString(),
                         { { "order_company_name", "Star Delivery" }, { "current_status", "in_transit" } }) },
              { "status_events",
                QJsonArray { QJsonObject { { "to_status", "placed" },
                                           { "actor_name", "customer" },
                                           { "created_at", "2026-12-07T09:00:00+03:00" } } } },
              { "refund_requests", QJsonArray { refund(u"r-1"_s, u"k3x9p2qz-77"_s, u"approved"_s) } } }) });
        app.open(u"k3x9p2qz-77"_s);
        QCOMPARE(app.state(), PageStates::State::content);
        QCOMPARE(testsupport::findChild<QLabel>(app.screen, u"appBarTitle"_s)->text(),
                 app.t(u"merchant_order"_s));
        QCOMPARE(testsupport::findChild<QToolButton>(app.screen, u"merchantOrderPrint"_s)->toolTip(),
                 u"Print Invoice"_s);
        // The number is the id's part before the dash, in capitals: "k3x9p2qz-77" gives
        // "#K3X9P2QZ". Here that is also its first eight characters.
        QCOMPARE(app.label(u"merchantOrderNumber"_s), themedlabel::isolatedLtr(u"#K3X9P2QZ"_s));
        QCOMPARE(app.label(u"merchantOrderTotal"_s), u"IQD 35,500"_s);
        QCOMPARE(app.label(u"merchantOrderCreated"_s), u"2026-12-07 09:00"_s);
        QCOMPARE(app.label(u"merchantOrderCustomerName"_s), u"Zainab Ali"_s);
        QCOMPARE(app.label(u"merchantOrderCustomerPhone"_s), themedlabel::isolatedLtr(u"+9647701000001"_s));
        QCOMPARE(app.label(u"merchantOrderDetail_payment_method"_s), app.t(u"cash_on_delivery"_s));
        // Each status once: the payment's here, the delivery's on the hand-off.
        QVERIFY(!testsupport::hasChild<QWidget>(app.screen, u"merchantOrderDetail_shipment_status"_s));
        QCOMPARE(app.label(u"merchantOrderDetail_payment_status"_s),
                 app.texts().paymentStatusLabel(u"pending"_s));
        QCOMPARE(app.label(u"merchantOrderPickup_shipment_status"_s),
                 app.t(u"delivery"_s) + u": "_s + app.texts().shipmentStatusLabel(u"in_transit"_s));
        // The parcel is on its way: no code to show the driver any more.
        QVERIFY(!app.visible(u"merchantOrderPickupText"_s));
        // The cash line shows the state of the collection, not that of the payment above it. The
        // two are seeded with different values, so a mix-up would fail.
        QCOMPARE(app.label(u"merchantOrderDetail_cash_on_delivery"_s),
                 app.texts().cashCollectionStatusLabel(u"pending_handover"_s));
        // The pickup card: a company without a driver name keeps "Assign delivery".
        QVERIFY(app.visible(u"merchantOrderPickupCard"_s));
        QCOMPARE(app.label(u"merchantOrderPickup_tracking_number"_s),
                 app.t(u"tracking_number"_s) + u": KST-00042"_s);
        QVERIFY(!app.visible(u"merchantOrderPickup_assigned_driver"_s));
        QCOMPARE(app.label(u"merchantOrderPickup_order_company"_s),
                 app.t(u"order_company"_s) + u": Star Delivery"_s);
        QCOMPARE(app.label(u"merchantOrderPickup_driver_payout"_s),
                 app.t(u"driver_payout"_s) + u": IQD 2,500"_s);
        QCOMPARE(testsupport::findChild<QPushButton>(app.screen, u"merchantOrderAssign"_s)->text(),
                 u"Assign delivery"_s);
        // The address.
        QCOMPARE(app.label(u"merchantOrderAddressLabel"_s), u"Home"_s);
        // City and district are joined by a comma, street and building by a space only.
        QCOMPARE(app.label(u"merchantOrderAddressPlace"_s), u"Baghdad, Karrada"_s);
        QCOMPARE(app.label(u"merchantOrderAddressStreet"_s), u"Street 62 House 14"_s);
        QCOMPARE(app.label(u"merchantOrderAddressLandmark"_s), app.t(u"landmark"_s) + u": Near the mosque"_s);
        QCOMPARE(app.label(u"merchantOrderAddressNotes"_s), app.t(u"delivery_notes"_s) + u": Call first"_s);
        QCOMPARE(app.label(u"merchantOrderAddressCoordinates"_s), u"33.3003, 44.4255"_s);
        QCOMPARE(app.label(u"merchantOrderNotes"_s), u"Wrap it well"_s);
        // The lines.
        QCOMPARE(app.screen->findChildren<QWidget *>(u"merchantOrderItem"_s).size(), 2);
        // Two items but one variant label: an item without a variant gets no empty label.
        QCOMPARE(app.screen->findChildren<QLabel *>(u"merchantOrderItemVariant"_s).size(), 1);
        // The step, returns and history. A parcel a delivery company carries leaves with
        // its driver: the store has no step to take.
        QVERIFY(!app.visible(u"merchantOrderStep"_s));
        QVERIFY(!app.visible(u"merchantOrderLock"_s));
        QVERIFY(app.visible(u"merchantOrderReturnsCard"_s));
        // The returns card is shown for an approved return too, but only as a record: the decision
        // has been made, so there is no button for it.
        QVERIFY(!app.visible(u"merchantReturnCardApprove"_s));
        QVERIFY(app.visible(u"merchantOrderHistoryCard"_s));
    }

    // The counterpart of the full order: each field is missing, empty or blank, and its row or
    // card has to go rather than stand empty.
    void sparseAddressAndNoOptionalCards()
    {
        OrderPage app;
        // A latitude without a longitude is no place, so the coordinates stay hidden. The notes
        // are three spaces, which count as no notes.
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s,
                                   { { "delivery_address_snapshot", QJsonObject { { "latitude", 33.3 } } },
                                     { "notes", "   " },
                                     { "customer_phone_number", "" } }) });
        app.open();
        QCOMPARE(app.label(u"merchantOrderAddressPlace"_s), u", "_s);
        QVERIFY(!app.visible(u"merchantOrderAddressCoordinates"_s));
        QVERIFY(!app.visible(u"merchantOrderAddressLabel"_s));
        QVERIFY(!app.visible(u"merchantOrderNotesCard"_s));
        QVERIFY(!app.visible(u"merchantOrderCustomerPhone"_s));
        QVERIFY(!app.visible(u"merchantOrderDetailRow_cash_on_delivery"_s));
        QVERIFY(!app.visible(u"merchantOrderReturnsCard"_s));
        QVERIFY(!app.visible(u"merchantOrderHistoryCard"_s));
    }

    // A first load that failed shows its error with a retry, not an empty page.
    void failedLoadRetries()
    {
        OrderPage app;
        app.setOrders({});
        // The failure is used up by the first load and the lasting reply then answers the retry.
        // With a lasting failure the second half of the test could not pass.
        app.backend().once(u"GET"_s, u"merchant/orders/o-9/"_s, Reply::error(503, u"Orders are resting."_s));
        app.backend().on(u"GET"_s, u"merchant/orders/o-9/"_s, Reply::json(storeOrder(u"o-9"_s, u"placed"_s)));
        app.open(u"o-9"_s);
        QCOMPARE(app.state(), PageStates::State::failed);
        auto *error = testsupport::findChild<NetworkErrorWidget>(app.screen, u"merchantOrderError"_s);
        // The server's own words are shown, not a general text.
        QCOMPARE(error->messageLabel()->text(), u"Orders are resting."_s);
        // The page can still be left: the app bar stays.
        QVERIFY(testsupport::findChild<QToolButton>(app.screen, u"appBarBack"_s)->isVisible());
        click(error->retryButton());
        // The state alone is not enough: a page that found no order is in the content state as
        // well, so the order number has to be visible too.
        QVERIFY(waitUntil([&] {
            return app.state() == PageStates::State::content && app.visible(u"merchantOrderNumber"_s);
        }));
    }

    // A 404 is an answer, not a failed load. The page is in its content state with a not-found
    // text, where the 503 above gives the failed state and a retry.
    void unknownOrderIsNotFound()
    {
        OrderPage app;
        // The path is answered with and without its closing slash, so either form of the request
        // gets the same 404.
        app.backend().on(u"GET"_s, u"merchant/orders/o-404/"_s, Reply::error(404, u"Not found."_s));
        app.backend().on(u"GET"_s, u"merchant/orders/o-404"_s, Reply::error(404, u"Not found."_s));
        app.open(u"o-404"_s);
        QCOMPARE(app.state(), PageStates::State::content);
        QVERIFY(app.visible(u"merchantOrderNotFound"_s));
        QCOMPARE(app.label(u"merchantOrderNotFound"_s), u"Order not found"_s);
        QVERIFY(!app.visible(u"merchantOrderPrint"_s));
    }

    // The route is given a number where it expects the order's id as a string. open() cannot be
    // used here, because it requires that the order page appears.
    void wrongArgumentGivesTheNotFoundPage()
    {
        OrderPage app;
        app.start();
        app.harness.navigator().pushNamed(u"/merchant-order-detail"_s, 42);
        app.harness.settle();
        QVERIFY(!qobject_cast<MerchantOrderDetailScreen *>(app.harness.navigator().currentPage()));
    }

    // The columns tell whether the pickup card is shown, whether its assign button can be pressed,
    // and which text key the button carries. The last two count only in rows where the card is
    // shown.
    void pickupCardAndAssignButton_data()
    {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("label");
        QTest::newRow("open, no shipment")
            << storeOrder(u"o-1"_s, u"confirmed"_s) << true << true << u"assign_delivery"_s;
        QTest::newRow("driver assigned")
            << storeOrder(u"o-1"_s, u"confirmed"_s, { { "shipment", shipment(u"d-1"_s) } }) << true << true
            << u"reassign_driver"_s;
        // Button text and button state follow different rules: the assigned driver makes it
        // "reassign", while the store's own delivery switches it off.
        QTest::newRow("self delivery with shipment")
            << storeOrder(u"o-1"_s, u"confirmed"_s,
                          { { "delivery_method", "self_delivery" }, { "shipment", shipment(u"d-1"_s) } })
            << true << false << u"reassign_driver"_s;
        QTest::newRow("self delivery without shipment")
            << storeOrder(u"o-1"_s, u"confirmed"_s, { { "delivery_method", "self_delivery" } }) << false
            << false << QString();
        // A finished order keeps the card as a record of its shipment, but its driver can no
        // longer be changed.
        QTest::newRow("completed with shipment")
            << storeOrder(u"o-1"_s, u"completed"_s, { { "shipment", shipment(u"d-1"_s) } }) << true << false
            << u"reassign_driver"_s;
        // Neither a shipment to show nor one that could still be made, so there is no card.
        QTest::newRow("canceled without shipment")
            << storeOrder(u"o-1"_s, u"canceled"_s) << false << false << QString();
        // Where the server takes no assignment, none is offered: the parcel has left, or the
        // order waits for its online payment.
        QTest::newRow("parcel on its way") << storeOrder(
            u"o-1"_s, u"out_for_delivery"_s,
            { { "shipment", shipment(u"d-1"_s, u"Karwan Aziz"_s, { { "current_status", "in_transit" } }) } })
                                           << true << false << u"reassign_driver"_s;
        // The same driver as in the row above, but "failed" in place of "in_transit" with the
        // order back at ready_for_pickup: the button works again.
        QTest::newRow("failed delivery, to give again") << storeOrder(
            u"o-1"_s, u"ready_for_pickup"_s,
            { { "shipment", shipment(u"d-1"_s, u"Karwan Aziz"_s, { { "current_status", "failed" } }) } })
                                                        << true << true << u"reassign_driver"_s;
        // The order is as open as in the first row. Only the online method with its pending
        // payment takes the card away.
        QTest::newRow("waiting for its online payment") << storeOrder(
            u"o-1"_s, u"placed"_s, { { "payment_method", "fib" }, { "payment_status", "pending" } })
                                                        << false << false << u"assign_delivery"_s;
    }
    void pickupCardAndAssignButton()
    {
        QFETCH(QJsonObject, order);
        QFETCH(bool, card);
        QFETCH(bool, enabled);
        QFETCH(QString, label);
        OrderPage app;
        app.setOrders({ order });
        app.open();
        QCOMPARE(app.visible(u"merchantOrderPickupCard"_s), card);
        // The assign button belongs to the card, so without a card there is nothing more to
        // compare.
        if (!card)
            return;
        auto *assign = testsupport::findChild<QPushButton>(app.screen, u"merchantOrderAssign"_s);
        QCOMPARE(assign->isEnabled(), enabled);
        QCOMPARE(assign->text(), app.t(label));
    }

    // The step moves the order on, the lock card stands in its place at the handover, and cash is
    // the button that confirms the money. The rows show which of them may appear together.
    void lockCardAndCash_data()
    {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<bool>("step");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("cash");
        // A driver alone does not lock the order: before the handover the store still takes its
        // step.
        QTest::newRow("placed with a driver")
            << storeOrder(u"o-1"_s, u"placed"_s, { { "shipment", shipment(u"d-1"_s) } }) << true << false
            << false;
        QTest::newRow("handover, driver, confirmed")
            << storeOrder(u"o-1"_s, u"handover_pending"_s,
                          { { "shipment", shipment(u"d-1"_s) }, { "cash_collection", confirmedCash() } })
            << false << true << true;
        // This row lacks both the shipment and the confirmed cash.
        // stepAndCashWaitForTheirRequest() presses the cash button on an order without a shipment,
        // so for that button it is the cash status that decides.
        QTest::newRow("handover, not confirmed") << storeOrder(
            u"o-1"_s, u"handover_pending"_s, { { "cash_collection", QJsonObject { { "status", "x" } } } })
                                                 << false << false << false;
        // No step the server refuses: an order paid online waits for its payment, and a
        // parcel waiting for a company's driver leaves with that driver.
        QTest::newRow("online payment failed") << storeOrder(
            u"o-1"_s, u"placed"_s, { { "payment_method", "qicard" }, { "payment_status", "failed" } })
                                               << false << false << false;
        // Differs from the row above in the payment status alone: "paid" brings the step back.
        QTest::newRow("online payment in") << storeOrder(
            u"o-1"_s, u"placed"_s, { { "payment_method", "qicard" }, { "payment_status", "paid" } })
                                           << true << false << false;
        // There is a company but no driver yet, and the store must still not send the parcel off
        // itself.
        QTest::newRow("ready, waiting for the company's driver")
            << storeOrder(u"o-1"_s, u"ready_for_pickup"_s,
                          { { "shipment",
                              shipment(QString(), QString(),
                                       { { "order_company_name", "Star Delivery" },
                                         { "current_status", "pending_assignment" } }) } })
            << false << false << false;
        // The same order status as the row above. "delivered_by_merchant" makes the store the
        // carrier, so the step is its own to take.
        QTest::newRow("ready, the store delivers itself") << storeOrder(
            u"o-1"_s, u"ready_for_pickup"_s,
            { { "shipment",
                shipment(QString(), QString(),
                         { { "delivered_by_merchant", true }, { "current_status", "accepted" } }) } })
                                                          << true << false << false;
    }
    void lockCardAndCash()
    {
        QFETCH(QJsonObject, order);
        QFETCH(bool, step);
        QFETCH(bool, lock);
        QFETCH(bool, cash);
        OrderPage app;
        app.setOrders({ order });
        app.open();
        QCOMPARE(app.visible(u"merchantOrderStep"_s), step);
        QCOMPARE(app.visible(u"merchantOrderLock"_s), lock);
        QCOMPARE(app.visible(u"merchantOrderCash"_s), cash);
    }

    // The step and the cash button wait while their request runs; the answer replaces the order.
    void stepAndCashWaitForTheirRequest()
    {
        OrderPage app;
        app.setOrders(
            { storeOrder(u"o-1"_s, u"handover_pending"_s, { { "cash_collection", confirmedCash() } }) });
        // This reply wraps the order in an "order" key, while the status request in
        // stepSendsTheNote() is answered with the bare order.
        app.backend().on(u"POST"_s, u"merchant/orders/o-1/confirm-cash-collected/"_s,
                         Reply::json(QJsonObject { { "order", storeOrder(u"o-1"_s, u"completed"_s) } }));
        // Holding the reply keeps the request in flight. Without it the answer could arrive before
        // the disabled button is looked at.
        app.backend().hold(u"POST"_s, u"merchant/orders/o-1/confirm-cash-collected/"_s);
        app.open();
        click(app.screen, u"merchantOrderCash"_s);
        // The cash button sends nothing by itself: the request goes out only when the notes sheet
        // is confirmed.
        app.answerNotes(u"All there"_s);
        QVERIFY(
            app.backend().waitForRequests(u"POST"_s, u"merchant/orders/o-1/confirm-cash-collected/"_s, 1));
        app.harness.settle();
        QVERIFY(!testsupport::findChild<QPushButton>(app.screen, u"merchantOrderCash"_s)->isEnabled());
        // A second press sends nothing more.
        click(app.screen, u"merchantOrderCash"_s);
        app.harness.settle();
        QCOMPARE(app.backend().requestCount(u"POST"_s, u"merchant/orders/o-1/confirm-cash-collected/"_s), 1);
        app.backend().stopHolding(u"POST"_s, u"merchant/orders/o-1/confirm-cash-collected/"_s);
        // The seeded order is still handover_pending and only the held reply says "completed". The
        // button going away and the new status therefore come from that answer.
        QVERIFY(waitUntil([&] { return !app.visible(u"merchantOrderCash"_s); }));
        QCOMPARE(testsupport::findChild<OrderStatusChip>(app.screen, u"merchantOrderStatus"_s)->text(),
                 app.texts().orderStatusLabel(u"completed"_s));
    }

    void stepSendsTheNote()
    {
        OrderPage app;
        // No shipment is set, so the store carries the parcel and has a step here, unlike the
        // order in everyCardShowsTheOrder() that a company delivers.
        app.setOrders({ storeOrder(u"o-1"_s, u"out_for_delivery"_s, { { "payment_method", "debt" } }) });
        app.backend().on(u"PATCH"_s, u"merchant/orders/o-1/status/"_s,
                         Reply::json(storeOrder(u"o-1"_s, u"delivered"_s, { { "payment_method", "debt" } })));
        app.backend().hold(u"PATCH"_s, u"merchant/orders/o-1/status/"_s);
        app.open();
        auto *step = testsupport::findChild<PrimaryButton>(app.screen, u"merchantOrderStep"_s);
        // The button is named after the status it leads to, not the one the order has:
        // out_for_delivery shows "delivered".
        QCOMPARE(step->label(), app.texts().orderStatusLabel(u"delivered"_s));
        click(step);
        app.answerNotes(u" Left with the guard "_s);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, u"merchant/orders/o-1/status/"_s, 1));
        app.harness.settle();
        // The pointer taken before the press is used again, so the same button has to live on
        // through the request and show that it is waiting.
        QVERIFY(step->isLoading());
        // The whole body is compared, so an extra field would fail too. The note was typed as "
        // Left with the guard " and is sent trimmed.
        QCOMPARE(app.backend().lastRequest().jsonObject(),
                 (QJsonObject { { "status", "delivered" }, { "note", "Left with the guard" } }));
        app.backend().stopHolding(u"PATCH"_s, u"merchant/orders/o-1/status/"_s);
        QVERIFY(waitUntil([&] { return !app.visible(u"merchantOrderStep"_s); }));
    }

    // row is the object name shared by the rows of one kind and index the place among them, in the
    // order of the reply: driver 0 is the store itself, driver 1 is d-7.
    void assignToADriverOrACompany_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("index");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("own driver") << u"merchantAssignDriver"_s << 1
                                    << QJsonObject { { "driver_id", "d-7" },
                                                     { "note", "" },
                                                     { "driver_fee_minor", 2500 } };
        QTest::newRow("self") << u"merchantAssignDriver"_s << 0
                              << QJsonObject { { "driver_id", "self" },
                                               { "note", "" },
                                               { "driver_fee_minor", 2500 } };
        // A company goes out under "order_company_id" and no "driver_id" is sent with it, since
        // the bodies are compared whole.
        QTest::newRow("company") << u"merchantAssignCompany"_s << 0
                                 << QJsonObject { { "order_company_id", "c-3" },
                                                  { "note", "" },
                                                  { "driver_fee_minor", 2500 } };
    }
    void assignToADriverOrACompany()
    {
        QFETCH(QString, row);
        QFETCH(int, index);
        QFETCH(QJsonObject, expected);
        OrderPage app;
        app.setOrders({ storeOrder(u"o-1"_s, u"confirmed"_s) });
        app.backend().on(u"GET"_s, u"merchant/drivers/"_s,
                         Reply::json(QJsonArray { driverSelf, driverKarwan }));
        app.backend().on(u"GET"_s, u"merchant/order-companies/"_s, Reply::json(QJsonArray { companyStar }));
        // The answer carries driver d-7 whichever row was pressed. The checks after the sheet has
        // closed are therefore the same for all three cases, and only the request body tells them
        // apart.
        app.backend().on(
            u"PATCH"_s, u"merchant/orders/o-1/assign-driver/"_s,
            Reply::json(storeOrder(u"o-1"_s, u"confirmed"_s, { { "shipment", shipment(u"d-7"_s) } })));
        app.open();
        app.openAssignSheet();
        QWidget *sheet = app.assignSheet();
        auto *fee = testsupport::findChild<AppTextField>(sheet, u"merchantAssignSheetFee"_s);
        // Prefilled with the order's delivery fee while there is no shipment.
        QCOMPARE(fee->text(), u"3500"_s);
        QCOMPARE(testsupport::readText(
                     testsupport::findChild<QLabel>(sheet, u"merchantAssignSheetHint"_s)->text()),
                 app.t(u"delivery_fee"_s) + u": IQD 3,500"_s);
        // Both drivers of the reply are listed, the store itself among them.
        const QList<TapRow *> drivers = sheet->findChildren<TapRow *>(u"merchantAssignDriver"_s);
        QCOMPARE(drivers.size(), 2);
        // The store's name set apart in a line of the page's direction (a left-to-right
        // mark in English).
        QCOMPARE(drivers.at(0)->titleLabel()->text(),
                 u"\u200E\u2068Baghdad Silk\u2069 ("_s + app.t(u"deliver_it_myself"_s) + u")"_s);
        QCOMPARE(drivers.at(1)->subtitleLabel()->text(),
                 u"Motorbike • "_s + themedlabel::isolatedLtr(u"+9647504000004"_s) + u" • Karrada"_s);
        const QList<TapRow *> companies = sheet->findChildren<TapRow *>(u"merchantAssignCompany"_s);
        QCOMPARE(testsupport::readText(companies.at(0)->subtitleLabel()->text()),
                 themedlabel::isolatedLtr(u"+9647801000003"_s) + u" • "_s + app.t(u"admin_drivers"_s)
                     + u": 4"_s);

        // Typing replaces the prefilled 3500. The spaces are dropped and the amount is sent as the
        // number 2500, with no factor between what is typed and "driver_fee_minor".
        testsupport::typeText(fee->lineEdit(), u"  2500  "_s);
        // A tap on a row assigns at once, with no further button, so the fee has to be typed
        // before it.
        click(sheet->findChildren<TapRow *>(row).at(index));
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, u"merchant/orders/o-1/assign-driver/"_s, 1));
        QCOMPARE(app.backend().lastRequest().jsonObject(), expected);
        // The sheet closes by itself after the accepted request, and the page then shows the order
        // from the answer, now with a driver to replace.
        QVERIFY(waitUntil([&] { return app.assignSheet() == nullptr; }));
        QVERIFY(waitUntil([&] { return app.visible(u"merchantOrderPickup_assigned_driver"_s); }));
        QCOMPARE(testsupport::findChild<QPushButton>(app.screen, u"merchantOrderAssign"_s)->text(),
                 app.t(u"reassign_driver"_s));
    }

    // Only whole amounts from zero up can pass: a sign, a fraction and letters are refused. An
    // empty field is refused as well and is not taken as zero.
    void invalidPayoutKeepsTheSheet_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("negative") << u"-5"_s;
        QTest::newRow("decimal") << u"2.5"_s;
        QTest::newRow("letters") << u"abc"_s;
        QTest::newRow("empty") << QString();
    }
    void invalidPayoutKeepsTheSheet()
    {
        QFETCH(QString, typed);
        OrderPage app;
        // With a shipment the prefill is its payout of 2500, not the order's delivery fee of 3500
        // that is offered when there is none.
        app.setOrders({ storeOrder(u"o-1"_s, u"confirmed"_s, { { "shipment", shipment(u"d-1"_s) } }) });
        app.backend().on(u"GET"_s, u"merchant/drivers/"_s, Reply::json(QJsonArray { driverKarwan }));
        app.backend().on(u"GET"_s, u"merchant/order-companies/"_s, Reply::json(QJsonArray {}));
        app.open();
        app.openAssignSheet();
        auto *fee = testsupport::findChild<AppTextField>(app.assignSheet(), u"merchantAssignSheetFee"_s);
        // Prefilled with the shipment's payout.
        QCOMPARE(fee->text(), u"2500"_s);
        testsupport::typeText(fee->lineEdit(), typed);
        click(app.assignSheet()->findChild<TapRow *>(u"merchantAssignDriver"_s));
        app.harness.settle();
        // The message appears in the sheet's own bar, next to the field it is about, and not in
        // that of the page below.
        QVERIFY(MessageBar::of(app.assignSheet()).isShowing());
        QCOMPARE(MessageBar::of(app.assignSheet()).text(), u"Enter a valid number"_s);
        QVERIFY(app.assignSheet());
        // What was typed stays as it was, so it can be corrected instead of entered again.
        QCOMPARE(fee->text(), typed);
        QCOMPARE(app.backend().requestCount(u"PATCH"_s, u"**assign-driver/"_s), 0);
    }

    // Two empty lists are a valid answer: the sheet still opens and says that there is nobody to
    // choose.
    void noAssigneesSaysSo()
    {
        OrderPage app;
        app.setOrders({ storeOrder(u"o-1"_s, u"confirmed"_s) });
        app.backend().on(u"GET"_s, u"merchant/drivers/"_s, Reply::json(QJsonArray {}));
        app.backend().on(u"GET"_s, u"merchant/order-companies/"_s, Reply::json(QJsonArray {}));
        app.open();
        app.openAssignSheet();
        QCOMPARE(testsupport::findChild<QLabel>(app.assignSheet(), u"merchantAssignSheetNone"_s)->text(),
                 u"No delivery assignment options are available."_s);
        // QObject's own findChild() returns null when nothing matches, which is the result wanted
        // here: no heading over an empty list.
        QVERIFY(!app.assignSheet()->findChild<QLabel *>(u"merchantAssignSheetDrivers"_s));
    }

    // One list loads and the other fails. The sheet is not opened with half of the choices; the
    // page's bar gives the server's reason instead.
    void failedAssigneesOpenNoSheet()
    {
        OrderPage app;
        app.setOrders({ storeOrder(u"o-1"_s, u"confirmed"_s) });
        app.backend().on(u"GET"_s, u"merchant/drivers/"_s, Reply::json(QJsonArray { driverKarwan }));
        app.backend().on(u"GET"_s, u"merchant/order-companies/"_s,
                         Reply::error(500, u"Companies are away."_s));
        app.open();
        // The button is pressed directly, because openAssignSheet() would wait for a sheet that
        // must not come.
        click(app.screen, u"merchantOrderAssign"_s);
        QVERIFY(waitUntil([&] { return MessageBar::of(app.screen).isShowing(); }));
        QCOMPARE(MessageBar::of(app.screen).text(), u"Companies are away."_s);
        // Pending work is let through first, so a sheet that opened late would still be caught.
        app.harness.settle();
        QVERIFY(!app.assignSheet());
    }

    // A return decided is a success even when the reload after it fails.
    void returnDecisionStandsWhenTheReloadFails()
    {
        OrderPage app;
        app.setOrders({ storeOrder(
            u"o-1"_s, u"delivered"_s,
            { { "refund_requests", QJsonArray { refund(u"r-1"_s, u"o-1"_s, u"requested"_s) } } }) });
        app.backend().on(u"PATCH"_s, u"merchant/refunds/r-1/"_s,
                         Reply::json(refund(u"r-1"_s, u"o-1"_s, u"approved"_s)));
        app.open();
        // Set only after open(), so the first load succeeds and just the reload after the decision
        // fails.
        app.backend().on(u"GET"_s, u"merchant/orders/o-1/"_s, Reply::error(503, u"Reload failed."_s));
        click(app.screen, u"merchantReturnCardApprove"_s);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, u"merchant/refunds/r-1/"_s, 1));
        QCOMPARE(app.backend().lastRequest().jsonObject().value(u"status"_s).toString(), u"approved"_s);
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"merchant/orders/o-1/"_s, 1));
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        // Either no message or one that is no error will do. The test leaves open whether the
        // success is announced.
        QVERIFY(!MessageBar::of(app.screen).isShowing() || !MessageBar::of(app.screen).isError());
        // The provider keeps the reload's failure apart.
        QCOMPARE(app.merchant().errorMessage().value_or(QString()), u"Reload failed."_s);
        // The return shows as decided: no decision is offered for it again.
        QVERIFY(waitUntil([&] { return !app.visible(u"merchantReturnCardApprove"_s); }));
        QVERIFY(!app.visible(u"merchantReturnCardReject"_s));
        // The provider's copy has changed too, not just the card. As the reload failed, "approved"
        // can only come from the answer to the decision.
        const std::optional<OrderModel> order = app.merchant().orderById(u"o-1"_s);
        QVERIFY(order);
        QCOMPARE(order->refundRequests.constFirst().status, u"approved"_s);
    }

    // The driver is paid in dinars whatever the order's currency: the payout is shown
    // in dinars, and a fee in another currency is no prefill for it.
    void driverPayoutIsInDinars_data()
    {
        // A shipment's payout is in dinars already and is offered for any order. Without a
        // shipment the delivery fee of 3500 is offered only if the order is in IQD; for a dollar
        // order the field starts empty.
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("withShipment");
        QTest::addColumn<QString>("prefill");
        QTest::newRow("dollar order with a shipment") << u"USD"_s << true << u"2500"_s;
        QTest::newRow("dollar order without one") << u"USD"_s << false << QString();
        QTest::newRow("dinar order without one") << u"IQD"_s << false << u"3500"_s;
    }
    void driverPayoutIsInDinars()
    {
        QFETCH(QString, currency);
        QFETCH(bool, withShipment);
        QFETCH(QString, prefill);
        OrderPage app;
        QJsonObject extra { { "currency", currency } };
        if (withShipment)
            extra.insert(u"shipment"_s, shipment(u"d-1"_s));
        app.setOrders({ storeOrder(u"o-1"_s, u"confirmed"_s, extra) });
        app.backend().on(u"GET"_s, u"merchant/drivers/"_s, Reply::json(QJsonArray { driverKarwan }));
        app.backend().on(u"GET"_s, u"merchant/order-companies/"_s, Reply::json(QJsonArray {}));
        app.open();
        if (withShipment)
            QCOMPARE(app.label(u"merchantOrderPickup_driver_payout"_s),
                     app.t(u"driver_payout"_s) + u": IQD 2,500"_s);
        app.openAssignSheet();
        auto *fee = testsupport::findChild<AppTextField>(app.assignSheet(), u"merchantAssignSheetFee"_s);
        QCOMPARE(fee->text(), prefill);
        // The field names its currency, so a fee for a dollar order is not entered in dollars.
        QVERIFY(fee->label().contains(u"IQD"_s));
        // The order's own delivery fee stays in the order's currency.
        QCOMPARE(testsupport::readText(
                     testsupport::findChild<QLabel>(app.assignSheet(), u"merchantAssignSheetHint"_s)->text()),
                 app.t(u"delivery_fee"_s) + (currency == u"USD" ? u": $3,500"_s : u": IQD 3,500"_s));
    }

    // The delivery's status names itself, so it is not read as the order's.
    void deliveryStatusNamesItself()
    {
        OrderPage app;
        app.setOrders({ storeOrder(
            u"o-1"_s, u"preparing"_s,
            { { "shipment",
                shipment(QString(), QString(), { { "current_status", "pending_assignment" } }) } }) });
        app.open();
        QCOMPARE(testsupport::findChild<OrderStatusChip>(app.screen, u"merchantOrderStatus"_s)->text(),
                 app.texts().orderStatusLabel(u"preparing"_s));
        QCOMPARE(app.label(u"merchantOrderPickup_shipment_status"_s),
                 app.t(u"delivery"_s) + u": "_s + app.texts().shipmentStatusLabel(u"pending_assignment"_s));
        // The line opens with the word for the delivery, not with the general wording for a
        // shipment's status.
        QVERIFY(!app.label(u"merchantOrderPickup_shipment_status"_s).startsWith(app.t(u"shipment_status"_s)));
    }

    void printHandsTheInvoiceOver()
    {
        OrderPage app;
        app.setOrders({ storeOrder(u"k3x9p2qz-rest"_s, u"placed"_s) });
        app.open(u"k3x9p2qz-rest"_s);
        click(app.screen, u"merchantOrderPrint"_s);
        // The job is handed over some time after the press, so the list has to be waited for. The
        // exact count also tells that one press makes one job.
        QVERIFY(waitUntil([&] { return app.harness.channels().printing.jobs().size() == 1; }));
        const auto job = app.harness.channels().printing.jobs().constFirst();
        // The file is named by the id's part before the dash: "k3x9p2qz-rest" gives
        // "invoice_k3x9p2qz.pdf".
        QCOMPARE(job.name, u"invoice_k3x9p2qz.pdf"_s);
        // PDF data opens with these characters, so the job holds a real document and not an empty
        // or plain text one.
        QVERIFY(job.bytes.startsWith("%PDF"));
    }

    // The platform's reason for a failed print, in the interface's language.
    void printFailureSaysWhy_data()
    {
        // Each row pairs the platform's error code with the text key it must be turned into. Three
        // codes run in all three languages and two more in English alone, eleven rows in total.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        for (const QString &locale : { u"en"_s, u"ar"_s, u"ckb"_s }) {
            QTest::addRow("%s no printer", qPrintable(locale))
                << locale << u"print_no_printer"_s << u"print_error_no_printer"_s;
            QTest::addRow("%s cancelled", qPrintable(locale))
                << locale << u"print_cancelled"_s << u"print_error_cancelled"_s;
            QTest::addRow("%s file not writable", qPrintable(locale))
                << locale << u"print_file_not_writable"_s << u"print_error_file_not_writable"_s;
        }
        QTest::newRow("en unavailable") << u"en"_s << u"print_unavailable"_s << u"print_error_unavailable"_s;
        QTest::newRow("en refused by the server") << u"en"_s << u"print_failed"_s << u"print_error_failed"_s;
    }
    void printFailureSaysWhy()
    {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QFETCH(QString, key);
        OrderPage app(locale);
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        app.open();
        // Set after the page is open and before the press. The words given here must not reach the
        // user: the code alone picks the text.
        app.harness.channels().printing.failNext(code, u"The platform's own words."_s);
        click(app.screen, u"merchantOrderPrint"_s);
        QVERIFY(waitUntil([&] { return MessageBar::of(app.screen).isShowing(); }));
        // The expected text comes from a table made for the row's locale, so a message in the
        // wrong language fails.
        QCOMPARE(MessageBar::of(app.screen).text(), AppLocalizations(locale).t(key));
        // Keeps a reason from being lost in the general text, which would still look like a proper
        // error.
        QVERIFY(MessageBar::of(app.screen).text() != AppLocalizations(locale).t(u"something_went_wrong"_s));
        QVERIFY(MessageBar::of(app.screen).isError());
        // The button has to become usable again after a failure, so that printing can be retried.
        QVERIFY(waitUntil([&] {
            return testsupport::findChild<QToolButton>(app.screen, u"merchantOrderPrint"_s)->isEnabled();
        }));
    }

    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // User data that equals a table text: the label the customer gave the address.
        const testsupport::AllowShownTexts userData { { u"Home"_s } };
        OrderPage app(locale);
        // At the handover with a driver and confirmed cash, the picture takes in the lock card and
        // the cash button, and the requested return adds its decision buttons. Names and notes
        // stay Arabic in each locale.
        app.setOrders({ storeOrder(
            u"k3x9p2qz-77"_s, u"handover_pending"_s,
            { { "customer_name", "زينب علي" },
              { "notes", "يرجى الاتصال قبل الوصول" },
              { "shipment", shipment(u"d-1"_s) },
              { "cash_collection", confirmedCash() },
              { "refund_requests", QJsonArray { refund(u"r-1"_s, u"k3x9p2qz-77"_s, u"requested"_s) } },
              { "status_events",
                QJsonArray { QJsonObject { { "to_status", "placed" },
                                           { "actor_name", "customer" },
                                           { "created_at", "2026-12-07T09:00:00+03:00" } },
                             QJsonObject { { "to_status", "confirmed" },
                                           { "actor_name", "merchant" },
                                           { "created_at", "2026-12-07T10:00:00+03:00" } } } } }) });
        app.backend().on(u"GET"_s, u"merchant/drivers/"_s,
                         Reply::json(QJsonArray { driverSelf, driverKarwan }));
        app.backend().on(u"GET"_s, u"merchant/order-companies/"_s, Reply::json(QJsonArray { companyStar }));
        app.setDark(dark);
        app.open(u"k3x9p2qz-77"_s);
        testsupport::grabLook(app.harness.window(), u"merchant_order"_s, locale, dark);
        // The sheet is opened only after the first picture, so the page is drawn once by itself
        // and once with the sheet.
        app.openAssignSheet();
        testsupport::grabLook(app.harness.window(), u"merchant_order_assign"_s, locale, dark);
    }
};

KESTOVA_TEST(MerchantOrderDetailScreenTest)

} // namespace merchantorderdetailscreentest
#include "merchant_order_detail_screen_test.moc"
