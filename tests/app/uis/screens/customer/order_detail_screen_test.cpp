/*
 * Drives the order detail screen end to end against a scripted backend: a slot registers JSON
 * answers, opens the screen through the navigator, acts on it and reads its widgets by object
 * name. Page carries the app and the screen pointer that the helpers read, so start() comes first,
 * then open() or openWith(), then the helpers. An answer has to be registered before the action
 * that asks for it; on() gives the standing answer and once() overrides it for a single request.
 * Request counts on the tracking path show how many loads took place, the opening one included.
 * Slots with a _data partner run once per row, each time with a new Page.
 */
#include "providers/orders_provider.h"
#include "support/test_registry.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/refreshable_scroll_page.h"
#include "uis/screens/customer/driver_rating_sheet.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/orders_fixture.h"
#include "uis/screens/customer/product_reviews_screen.h"
#include "uis/screens/customer/return_request_screen.h"
#include "uis/screens/shared/unavailable_screen.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/order/order_event_timeline.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/constants/route_names.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace orderdetailscreentest {

using namespace orderstest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The screen's first load and its reloads all go to this path. It is tied to order o1, the default
// id in open(), so a test with another id would need its own answers.
const QString trackingPath = u"orders/o1/tracking/"_s;

// A delivered, paid order with a driver: the state in which both the whole-order return and the
// driver rating are offered. Fields in extra are merged last and win, so a test can switch one
// condition off by passing a single field.
QJsonObject deliveredOrder(const QJsonObject &extra = {})
{
    return merged(orderJson(u"o1"_s,
                            { { "status", "delivered" },
                              { "payment_status", "paid" },
                              { "delivery_status", "delivered" },
                              { "shipment",
                                QJsonObject { { "current_status", "delivered" },
                                              { "tracking_code", "KST-2291" },
                                              { "driver_id", "d-7" },
                                              { "driver_name", "Karwan Aziz" },
                                              { "driver_rating_avg", 4.66 },
                                              { "driver_rating_count", 12 } } } }),
                  extra);
}

// One running app with its backend and the screen under test. The helpers look widgets up at each
// call instead of caching them, so they read what the screen holds after a reload as well.
struct Page : OrdersApp
{
    // Null until open() finds the screen on top. Later navigation does not update it, which lets
    // aSentReturnReloadsTheOrder compare it with the page that is on top after the return form
    // closes.
    OrderDetailScreen *screen = nullptr;

    using OrdersApp::OrdersApp;

    // Returns without waiting for the order to load, so tests of a failing first load can use it
    // directly. The pointer stays null when another kind of page is on top.
    void open(const QString &id = u"o1"_s)
    {
        harness.navigator().pushNamed(routenames::orderDetail, id);
        harness.settle();
        screen = harness.currentPage<OrderDetailScreen>();
    }
    // The answer stands for later reloads too, until a test registers another one. False means
    // that the screen did not open or never reached its content; the null check comes first
    // because state() reads through the pointer.
    bool openWith(const QJsonObject &answer)
    {
        backend().on(u"GET"_s, trackingPath, Reply::json(answer));
        open();
        return screen && waitUntil([&] { return state() == PageStates::State::content; });
    }
    // Needs an open screen: neither the pointer nor the lookup is checked.
    PageStates::State state() { return screen->findChild<PageStates *>()->state(); }
    QString text(const QString &part)
    {
        return testsupport::readText(testsupport::findChild<QLabel>(screen, part)->text());
    }
    // Visibility is judged relative to the screen, so a hidden parent section counts as hidden,
    // while a page or sheet lying over the screen does not matter. A widget that does not exist
    // also gives false, so a section may be left unbuilt or just hidden. Because of that, names
    // used in negative checks must be kept in step with the screen.
    bool shown(const QString &part)
    {
        auto *widget = screen->findChild<QWidget *>(part);
        return widget && widget->isVisibleTo(screen);
    }
    // Gives the status key, such as "delivered", and not the translated label, so the comparison
    // does not depend on the locale.
    QString chip()
    {
        return testsupport::findChild<OrderStatusChip>(screen, u"orderDetailStatus"_s)->status();
    }
    // The lines share one object name, and the tests rely on them coming in the order of the
    // "items" array: index 0 is the first item.
    QList<QWidget *> lines() { return screen->findChildren<QWidget *>(u"orderDetailLine"_s); }
    // The search starts at the line, since the buttons have the same names in each line. Null
    // means that this line has no such button; the index must be below lines().size().
    QPushButton *lineButton(int index, const QString &part)
    {
        return lines().at(index)->findChild<QPushButton *>(part);
    }
    // Triggers the page's own refresh action and returns before the answer is there. Callers wait
    // for the request count or for a visible change.
    void reload()
    {
        testsupport::findChild<RefreshableScrollPage>(screen, u"orderDetailPage"_s)
            ->refreshAction()
            ->trigger();
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. No state passes between them,
// because a slot that needs the app builds its own Page on the stack.
class OrderDetailScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fills the optional sections all at once; sectionsLeftOut is the counterpart, with an order
    // that has none of them.
    void everyCard()
    {
        Page f;
        f.start();
        // Several values are edge cases for the checks below: a district of one space, an empty
        // building, an empty variant snapshot and a refund that names no line.
        QJsonObject shown = deliveredOrder(
            { { "discount_minor", 1500 },
              { "notes", "Ring twice, please." },
              { "cash_collection", QJsonObject { { "status", "pending_handover" } } },
              { "driver_rating", QJsonObject { { "rating", 4 }, { "comment", "Quick and kind." } } },
              { "delivery_address_snapshot",
                QJsonObject { { "label", "Home" },
                              { "city", "Erbil" },
                              { "district", " " },
                              { "street", "60m Road" },
                              { "building", "" },
                              { "landmark", "Near the park" },
                              { "delivery_notes", "Gate 2" } } },
              { "items",
                QJsonArray { line(u"l1"_s),
                             line(u"l2"_s, { { "quantity", 1 }, { "variant_snapshot", QJsonObject {} } }) } },
              { "refund_requests", QJsonArray { refund(u""_s, u"rejected"_s) } },
              { "status_events",
                QJsonArray {
                    QJsonObject { { "to_status", "placed" }, { "created_at", "2026-03-07T12:05:00Z" } },
                    QJsonObject { { "to_status", "delivered" },
                                  { "actor_name", "Karwan Aziz" },
                                  { "created_at", "2026-03-08T09:30:00Z" } } } } });
        QVERIFY(f.openWith(shown));
        QCOMPARE(f.text(u"appBarTitle"_s), u"Order Details"_s);
        // The number stands between a left-to-right isolate (U+2066) and its closing mark
        // (U+2069), so "#O1" keeps its order inside right-to-left text. The tracking number below
        // is wrapped the same way.
        QCOMPARE(f.text(u"orderDetailNumber"_s), u"\u2066#O1\u2069"_s);
        QCOMPARE(f.chip(), u"delivered"_s);
        QCOMPARE(f.text(u"orderDetailTotal"_s), u"IQD 27,000"_s);
        QVERIFY(f.text(u"orderDetailCreated"_s).startsWith(u"Mar "_s));
        QCOMPARE(f.text(u"orderDetailPaymentMethod"_s), f.t(u"cash_on_delivery"_s));
        QCOMPARE(f.text(u"orderDetailDeliveryMethod"_s), f.t(u"merchant_delivery"_s));
        QCOMPARE(f.text(u"orderDetailStoreName"_s), u"Baghdad Silk"_s);
        // The text after the colon is looked up by "cash_status_" plus the status of the cash
        // collection, here "pending_handover".
        QCOMPARE(f.text(u"orderDetailStoreCash"_s),
                 f.t(u"cash_on_delivery"_s) + u": "_s + f.t(u"cash_status_pending_handover"_s));
        // The tile counts lines, not pieces: l1 has quantity 2 and l2 has quantity 1, which makes
        // three pieces but shows "2".
        QCOMPARE(testsupport::findChild<StatTile>(f.screen, u"orderDetailItemsTile"_s)->value(), u"2"_s);
        QCOMPARE(testsupport::findChild<StatTile>(f.screen, u"orderDetailFeeTile"_s)->value(),
                 u"IQD 3,000"_s);
        // Tracking.
        QCOMPARE(f.text(u"orderDetailTrackingNumber"_s),
                 f.t(u"tracking_number"_s) + u": \u2066KST-2291\u2069"_s);
        QCOMPARE(f.text(u"orderDetailTrackingDriver"_s), f.t(u"assigned_driver"_s) + u": Karwan Aziz"_s);
        // The average is rounded to one decimal, so 4.66 becomes 4.7, and the number of ratings
        // follows in brackets.
        QCOMPARE(f.text(u"orderDetailTrackingRating"_s), f.t(u"rating"_s) + u": 4.7 (12)"_s);
        QCOMPARE(f.text(u"orderDetailYourRating"_s), f.t(u"your_driver_rating"_s) + u": 4/5"_s);
        QCOMPARE(f.text(u"orderDetailYourComment"_s), u"Quick and kind."_s);
        // Address: blanks left out, notes under it.
        QCOMPARE(f.text(u"orderDetailAddressLine"_s), u"Home, Erbil, 60m Road, Near the park"_s);
        QCOMPARE(f.text(u"orderDetailAddressNotes"_s), u"Gate 2"_s);
        // Texts of any script start where the page starts (an Arabic address in an English page too).
        for (const QString &name : { u"orderDetailAddressLine"_s, u"orderDetailLineTitle"_s })
            QCOMPARE(testsupport::findChild<QLabel>(f.screen, name)->alignment() & Qt::AlignHorizontal_Mask,
                     Qt::AlignLeft | Qt::AlignAbsolute);
        QVERIFY(f.shown(u"orderDetailNotes"_s));
        QCOMPARE(f.text(u"orderDetailNotesText"_s), u"Ring twice, please."_s);
        // Lines.
        QCOMPARE(f.lines().size(), 2);
        QCOMPARE(f.lines().at(0)->findChild<QLabel *>(u"orderDetailLineQuantity"_s)->text(), u"x2"_s);
        QCOMPARE(f.lines().at(0)->findChild<QLabel *>(u"orderDetailLineOption"_s)->text(), u"Red / 2 m"_s);
        // An empty variant snapshot leaves the option label out altogether; it is not built and
        // then hidden, which is why the lookup must give null.
        QVERIFY(!f.lines().at(1)->findChild<QLabel *>(u"orderDetailLineOption"_s));
        // Summary: the discount without a sign, in red.
        QVERIFY(f.shown(u"orderDetailDiscount"_s));
        // The minor amount is printed as it is, without moving a decimal point: 1500 becomes "IQD
        // 1,500".
        QCOMPARE(f.text(u"orderDetailDiscount"_s), u"IQD 1,500"_s);
        QCOMPARE(f.text(u"orderDetailGrandTotal"_s), u"IQD 27,000"_s);
        // Return requests, as sent.
        QVERIFY(f.shown(u"orderDetailRefunds"_s));
        // A refund whose line id is empty stands for the whole order, and its title says so in
        // place of a product name.
        QCOMPARE(f.text(u"orderDetailRefundTitle"_s), f.t(u"entire_order"_s));
        QCOMPARE(f.text(u"orderDetailRefundReason"_s), u"Damaged item"_s);
        QCOMPARE(testsupport::findChild<RefundStatusChip>(f.screen, u"orderDetailRefundStatus"_s)->status(),
                 u"rejected"_s);
        // History.
        QVERIFY(f.shown(u"orderDetailHistory"_s));
        QCOMPARE(testsupport::findChild<OrderEventTimeline>(f.screen, u"orderDetailTimeline"_s)->rowCount(),
                 2);
        // A rejected request leaves the whole order returnable; rated before: update.
        QVERIFY(f.shown(u"orderDetailReturn"_s));
        // The button's text depends on whether the order carries a driver_rating. This one has a
        // rating of 4, so the button offers to update it.
        QCOMPARE(testsupport::findChild<QPushButton>(f.screen, u"orderDetailRateDriver"_s)->text(),
                 f.t(u"update_driver_rating"_s));
        QVERIFY(f.shown(u"orderDetailSupport"_s));
    }

    // The cash line names the step of the cash handover the order is at, in the cash
    // collection's own words: never an order's "Placed" while it waits for confirmations.
    void cashLineNamesTheHandoverStep_data()
    {
        // The first column is the status the server sends for the cash collection, the second the
        // English words expected for it.
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("waiting for the handover") << u"pending_handover"_s << u"Awaiting handover"_s;
        QTest::newRow("awaiting confirmations") << u"awaiting_confirmations"_s << u"Awaiting confirmations"_s;
        QTest::newRow("customer confirmed") << u"customer_confirmed"_s << u"Customer confirmed receipt"_s;
        QTest::newRow("store confirmed") << u"merchant_confirmed"_s << u"Merchant confirmed payment"_s;
        QTest::newRow("completed") << u"completed"_s << u"Completed"_s;
        // A status the app has no words for falls back to a general text; the raw key must not
        // reach the customer.
        QTest::newRow("unknown step") << u"disputed"_s << u"Unknown status"_s;
    }

    void cashLineNamesTheHandoverStep()
    {
        QFETCH(QString, collection);
        QFETCH(QString, shown);
        Page f;
        f.start();
        // The order's own status stays the same in all rows, so a difference in the shown text can
        // come only from the cash collection.
        QVERIFY(f.openWith(orderJson(u"o1"_s,
                                     { { "status", "handover_pending" },
                                       { "payment_method", "cash_on_delivery" },
                                       { "payment_status", "pending" },
                                       { "cash_collection", QJsonObject { { "status", collection } } } })));
        // Compared with English wording, which works because a Page made without a locale runs in
        // English.
        QCOMPARE(f.text(u"orderDetailStoreCash"_s), u"Cash on delivery: "_s + shown);
    }

    // A plain placed order has no shipment, notes, discount, refunds, events or cash collection to
    // show, and the sections for them must not appear as empty cards.
    void sectionsLeftOut()
    {
        Page f;
        f.start();
        QVERIFY(f.openWith(orderJson(u"o1"_s, { { "delivery_method", "self_delivery" } })));
        QVERIFY(!f.shown(u"orderDetailTracking"_s));
        QVERIFY(!f.shown(u"orderDetailNotes"_s));
        QVERIFY(!f.shown(u"orderDetailDiscount"_s));
        QVERIFY(!f.shown(u"orderDetailRefunds"_s));
        QVERIFY(!f.shown(u"orderDetailHistory"_s));
        QVERIFY(!f.shown(u"orderDetailStoreCash"_s));
        // The label does not follow the key's name: "self_delivery" is shown with the platform
        // delivery text, while the order in everyCard shows the merchant one.
        QCOMPARE(f.text(u"orderDetailDeliveryMethod"_s), f.t(u"platform_delivery"_s));
        // A placed order has no line actions.
        QVERIFY(!f.lineButton(0, u"orderDetailLineReturn"_s));
    }

    // Each row gives fields to lay over a plain placed order, and then says whether the confirm,
    // return and rate buttons are to be shown.
    void actionsFollowTheOrder_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("returnOrder");
        QTest::addColumn<bool>("rate");

        const QJsonObject confirmed { { "customer_received_confirmed_at", "2026-03-08T10:00:00Z" },
                                      { "status", "customer_confirmed" } };
        // Without any cash collection record the receipt counts as not yet confirmed, so the
        // customer can still confirm it.
        QTest::newRow("handover, no record")
            << QJsonObject { { "status", "handover_pending" } } << true << false << false;
        QTest::newRow("handover, not confirmed")
            << QJsonObject { { "status", "handover_pending" },
                             { "cash_collection", QJsonObject { { "status", "pending_handover" } } } }
            << true << false << false;
        // The order is still in handover, but the customer's confirmation is on record, and that
        // alone takes the confirm button away.
        QTest::newRow("handover, confirmed")
            << QJsonObject { { "status", "handover_pending" }, { "cash_collection", confirmed } } << false
            << false << false;
        QTest::newRow("delivered, paid") << deliveredOrder() << false << true << true;
        // A request still open on one line is enough to remove the return of the whole order.
        // Rating the driver does not depend on refunds and stays.
        QTest::newRow("completed, requested line refund")
            << deliveredOrder({ { "status", "completed" },
                                { "refund_requests", QJsonArray { refund(u"o1-l1"_s, u"requested"_s) } } })
            << false << false << true;
        // Returning needs a paid order; rating the driver only needs the delivery, so it is
        // offered although the payment is pending.
        QTest::newRow("delivered, payment pending")
            << deliveredOrder({ { "payment_status", "pending" } }) << false << false << true;
        // An empty driver id counts as no driver, and there is nobody to rate. The return is not
        // affected.
        QTest::newRow("delivered, no driver") << deliveredOrder(
            { { "shipment", QJsonObject { { "current_status", "delivered" }, { "driver_id", "" } } } })
                                              << false << true << false;
    }

    void actionsFollowTheOrder()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(bool, confirm);
        QFETCH(bool, returnOrder);
        QFETCH(bool, rate);
        Page f;
        f.start();
        // Rows built with deliveredOrder() are whole orders already; merging them simply replaces
        // the fields of the placed order.
        QVERIFY(f.openWith(merged(orderJson(u"o1"_s), fields)));
        QCOMPARE(f.shown(u"orderDetailConfirm"_s), confirm);
        QCOMPARE(f.shown(u"orderDetailReturn"_s), returnOrder);
        QCOMPARE(f.shown(u"orderDetailRateDriver"_s), rate);
        QVERIFY(f.shown(u"orderDetailSupport"_s));
    }

    // The lists in reviews and returns go by position: entry i describes the line built from
    // items[i], so all three must have the same length.
    void lineActions_data()
    {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QJsonArray>("refunds");
        QTest::addColumn<QStringList>("reviews"); // per line: "", "Review" or "Edit review"
        QTest::addColumn<QList<bool>>("returns");

        // Both actions need a product slug. Null and "" are treated alike, and can_review does not
        // help when the slug is missing.
        QTest::newRow("no slug, empty slug")
            << QJsonArray { line(u"a"_s, { { "product_slug", QJsonValue::Null }, { "can_review", true } }),
                            line(u"b"_s, { { "product_slug", "" } }) }
            << QJsonArray {} << QStringList { u""_s, u""_s } << QList<bool> { false, false };
        // can_review alone gives "Review", a review_id gives "Edit review", and a line with
        // neither has no review button. None of this affects returns.
        QTest::newRow("review flags")
            << QJsonArray { line(u"a"_s, { { "can_review", true } }),
                            line(u"b"_s, { { "review_id", "rv-1" } }), line(u"c"_s) }
            << QJsonArray {} << QStringList { u"Review"_s, u"Edit review"_s, u""_s }
            << QList<bool> { true, true, true };
        // An approved refund that names no line covers every line, so neither can be returned
        // again.
        QTest::newRow("whole order approved")
            << QJsonArray { line(u"a"_s), line(u"b"_s) } << QJsonArray { refund(u""_s, u"approved"_s) }
            << QStringList { u""_s, u""_s } << QList<bool> { false, false };
        // A refund naming line a blocks that line only; b can still be returned.
        QTest::newRow("one line processed")
            << QJsonArray { line(u"a"_s), line(u"b"_s) } << QJsonArray { refund(u"a"_s, u"processed"_s) }
            << QStringList { u""_s, u""_s } << QList<bool> { false, true };
    }

    void lineActions()
    {
        QFETCH(QJsonArray, items);
        QFETCH(QJsonArray, refunds);
        QFETCH(QStringList, reviews);
        QFETCH(QList<bool>, returns);
        Page f;
        f.start();
        QVERIFY(f.openWith(deliveredOrder({ { "items", items }, { "refund_requests", refunds } })));
        QCOMPARE(f.lines().size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            QPushButton *review = f.lineButton(i, u"orderDetailLineReview"_s);
            // A missing button is read as a null string, which Qt compares equal to the "" in the
            // rows. A button with an empty text would therefore pass as no button.
            QCOMPARE(review ? review->text() : QString(), reviews.at(i));
            QCOMPARE(f.lineButton(i, u"orderDetailLineReturn"_s) != nullptr, returns.at(i));
        }
    }

    // The line already has a review, so the button in its "Edit review" form must also lead to the
    // reviews page.
    void reviewsOpenTheProductsReviewsPage()
    {
        Page f;
        f.start();
        QVERIFY(f.openWith(
            deliveredOrder({ { "items", QJsonArray { line(u"a"_s, { { "review_id", "rv-1" } }) } } })));
        click(f.lineButton(0, u"orderDetailLineReview"_s));
        QVERIFY(waitUntil([&] { return f.harness.currentPage<ProductReviewsScreen>() != nullptr; }));
    }

    // Follows one order from out for delivery to completed in two steps: first the fields carried
    // by the socket event, then the full answer of the reload that the event sets off.
    void liveUpdatesOnTheOrdersSocket()
    {
        Page f;
        f.start();
        // One history entry at the start, so the timeline's row count tells the patched page (1)
        // from the reloaded one (2).
        const QJsonObject events { { "status_events",
                                     QJsonArray {
                                         QJsonObject { { "to_status", "out_for_delivery" },
                                                       { "created_at", "2026-03-08T09:30:00Z" } } } } };
        QVERIFY(f.openWith(deliveredOrder(
            merged(events, { { "status", "out_for_delivery" }, { "payment_status", "pending" } }))));
        // The status events below travel over this socket, so it has to be connected before the
        // first one is sent.
        QVERIFY(f.backend().waitForWebSockets(1));
        QCOMPARE(f.backend().webSockets().constFirst().request.path, u"/ws/orders/o1/"_s);
        // The fixture's shipment is already delivered and has a driver, yet rating is not offered:
        // it goes by the status of the order itself.
        QVERIFY(!f.shown(u"orderDetailRateDriver"_s));

        // What the event carries shows at once, the tracking card's shipment status too;
        // the history and the rest come with one quiet reload, held here to see the patch.
        const QJsonArray history {
            QJsonObject { { "to_status", "out_for_delivery" }, { "created_at", "2026-03-08T09:30:00Z" } },
            QJsonObject { { "to_status", "completed" }, { "created_at", "2026-03-08T10:00:00Z" } }
        };
        // Replaced before the event is sent, since the event starts the reload that picks this
        // answer up.
        f.backend().on(u"GET"_s, trackingPath,
                       Reply::json(deliveredOrder({ { "status", "completed" },
                                                    { "status_events", history },
                                                    { "updated_at", "2026-03-08T10:00:00Z" } })));
        // With the answer held back, whatever changes on the page until stopHolding() can come
        // only from the event.
        f.backend().hold(u"GET"_s, trackingPath);
        // An event for another order must be ignored. Applied by mistake, it would turn the chip
        // to "canceled"; a reload of its own would push the request count past 2.
        f.backend().sendJson(statusEvent(u"o2"_s, { { "status", "canceled" } }));
        f.backend().sendJson(statusEvent(u"o1"_s,
                                         { { "status", "completed" },
                                           { "payment_status", "paid" },
                                           { "shipment_status", "delivered" },
                                           { "updated_at", "2026-03-08T10:00:00Z" } }));
        QVERIFY(waitUntil([&] { return f.chip() == u"completed"_s; }));
        QVERIFY(f.shown(u"orderDetailRateDriver"_s));
        QCOMPARE(f.text(u"orderDetailPaymentStatus"_s), f.t(u"payment_status_paid"_s));
        QCOMPARE(f.text(u"orderDetailTrackingStatus"_s),
                 f.t(u"shipment"_s) + u": "_s + f.texts().shipmentStatusLabel(u"delivered"_s));
        // Still the one entry from the opening load: the event carries no history, and the reload
        // has not been answered yet.
        QCOMPARE(testsupport::findChild<OrderEventTimeline>(f.screen, u"orderDetailTimeline"_s)->rowCount(),
                 1);
        // Request 1 was the opening load, request 2 is the reload caused by the event.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, trackingPath, 2));
        f.backend().stopHolding(u"GET"_s, trackingPath);
        QVERIFY(waitUntil([&] {
            return testsupport::findChild<OrderEventTimeline>(f.screen, u"orderDetailTimeline"_s)->rowCount()
                == 2;
        }));
        // A late, older event is dropped, and brings no reload.
        f.backend().sendJson(statusEvent(
            u"o1"_s, { { "status", "out_for_delivery" }, { "updated_at", "2026-03-08T09:45:00Z" } }));
        // Something that must not happen cannot be waited for, so a fixed pause gives the event
        // time to arrive. Its 09:45 lies before the 10:00 already shown, so the chip and the
        // request count must stay as they were.
        QTest::qWait(150);
        QCOMPARE(f.chip(), u"completed"_s);
        QCOMPARE(f.backend().requestCount(u"GET"_s, trackingPath), 2);

        // Leaving the screen must also end its live connection; 0 is the index of the first socket
        // opened.
        f.harness.navigator().pop();
        QVERIFY(f.backend().waitForWebSocketClosed(0));
    }

    // A refresh refused over a shown order keeps the order and says so in the message
    // bar, each time it is refused, also with the same words; one that succeeds is quiet.
    void everyRefusedRefreshIsTold()
    {
        Page f;
        f.start();
        QVERIFY(f.openWith(orderJson(u"o1"_s)));
        MessageBar &bar = MessageBar::of(f.harness.window());
        for (int refusal = 1; refusal <= 2; ++refusal) {
            // Hidden before each round, so that a bar seen afterwards belongs to the new refusal
            // and is not left over from the last one, whose words were the same.
            bar.hideMessage();
            f.backend().once(u"GET"_s, trackingPath, Reply::error(500, u"Server says no."_s));
            f.reload();
            // The opening load is request 1, so refusal 1 is request 2 and refusal 2 is request 3.
            // The successful reload after the loop is then number 4.
            QVERIFY(f.backend().waitForRequests(u"GET"_s, trackingPath, 1 + refusal));
            QVERIFY2(waitUntil([&] { return bar.isShowing() && bar.isError(); }),
                     qPrintable(u"refusal %1 went unsaid"_s.arg(refusal)));
            QCOMPARE(bar.text(), u"Server says no."_s);
            QCOMPARE(f.state(), PageStates::State::content);
            QVERIFY(f.shown(u"orderDetailReloadError"_s));
        }
        bar.hideMessage();
        f.reload();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, trackingPath, 4));
        // The error box goes away only once the good answer has been handled, so checking the
        // message bar after this point is not too early.
        QVERIFY(waitUntil([&] { return !f.shown(u"orderDetailReloadError"_s); }));
        QVERIFY(!bar.isShowing());
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("firstStatus"); // 0: the first load succeeds
        // 0 means that no reload is made.
        QTest::addColumn<int>("reloadStatus");
        QTest::addColumn<int>("expected"); // PageStates::State
        QTest::addColumn<bool>("reloadErrorShown");

        // A 404 and a 500 are told apart: the first says the order does not exist and gives the
        // empty state, the second is a failure that can be retried.
        QTest::newRow("first load 404") << 404 << 0 << int(PageStates::State::empty) << false;
        QTest::newRow("first load 500") << 500 << 0 << int(PageStates::State::failed) << false;
        QTest::newRow("reload 500 keeps the order") << 0 << 500 << int(PageStates::State::content) << true;
        // Unlike a 500, a 404 on reload replaces the order already shown, because the server says
        // there is no such order any more.
        QTest::newRow("reload 404 means gone") << 0 << 404 << int(PageStates::State::empty) << false;
    }

    void loadFailures()
    {
        QFETCH(int, firstStatus);
        QFETCH(int, reloadStatus);
        QFETCH(int, expected);
        QFETCH(bool, reloadErrorShown);
        Page f;
        f.start();
        // The standing answer is a good one and the errors are laid over it with once(), so the
        // retries at the end of the test succeed.
        f.backend().on(u"GET"_s, trackingPath, Reply::json(orderJson(u"o1"_s)));
        if (firstStatus)
            f.backend().once(u"GET"_s, trackingPath, Reply::error(firstStatus, u"Server says no."_s));
        f.open();
        if (reloadStatus) {
            // The first load must be over before the error is registered; otherwise the opening
            // request could use it up.
            QVERIFY(waitUntil([&] { return f.state() == PageStates::State::content; }));
            f.backend().once(u"GET"_s, trackingPath, Reply::error(reloadStatus, u"Server says no."_s));
            f.reload();
            QVERIFY(f.backend().waitForRequests(u"GET"_s, trackingPath, 2));
        }
        // The state alone is not enough for the 500 on reload: it is already "content" before the
        // answer arrives. The error box shows that the refusal has been handled.
        QVERIFY(waitUntil([&] {
            return int(f.state()) == expected && (!reloadErrorShown || f.shown(u"orderDetailReloadError"_s));
        }));
        if (reloadErrorShown) {
            QCOMPARE(f.screen->findChild<ErrorBox *>()->text(), u"Server says no."_s);
            // The order from the first load is still there behind the error, with its original
            // status.
            QCOMPARE(f.chip(), u"placed"_s);
            click(f.screen, u"orderDetailReloadRetry"_s);
            QVERIFY(waitUntil([&] { return !f.shown(u"orderDetailReloadError"_s); }));
        } else if (expected == int(PageStates::State::empty)) {
            QCOMPARE(testsupport::findChild<QWidget>(f.screen, u"orderDetailEmpty"_s)
                         ->findChild<ElidedTextLabel *>(u"emptyStateTitle"_s)
                         ->text(),
                     u"Order not found"_s);
            // Not found has a retry too; the order is back once the server has it.
            click(f.screen->findChild<PageStates *>()->emptyAction());
            QVERIFY(waitUntil([&] { return f.state() == PageStates::State::content; }));
        } else {
            // Reached only by the first load that failed with 500, as the other rows end in one of
            // the two branches above.
            click(testsupport::findChild<NetworkErrorWidget>(f.screen, u"orderDetailError"_s)->retryButton());
            QVERIFY(waitUntil([&] { return f.state() == PageStates::State::content; }));
        }
    }

    // A missing order has nothing to follow: the reloads that stand in for the live
    // socket stop, whether it was missing from the start or went while open.
    void aMissingOrderStopsReloading_data()
    {
        QTest::addColumn<bool>("missingAtFirst");
        QTest::newRow("missing at first") << true;
        QTest::newRow("gone while open") << false;
    }

    void aMissingOrderStopsReloading()
    {
        QFETCH(bool, missingAtFirst);
        Page f;
        f.start();
        // With the upgrade refused there is no live socket, and the screen has to fall back on
        // timed reloads, which are what this test counts.
        f.backend().refuseWebSocketUpgrades(403);
        // The standing answer is the 404. In the second row a single good answer goes before it,
        // so the order opens and then disappears on a later reload.
        f.backend().on(u"GET"_s, trackingPath, Reply::error(404, u"Not found."_s));
        if (!missingAtFirst)
            f.backend().once(u"GET"_s, trackingPath, Reply::json(orderJson(u"o1"_s)));
        f.open();
        // Gone while open: a fallback reload (every 200 ms here) meets the 404.
        QVERIFY(waitUntil([&] { return f.state() == PageStates::State::empty; }));
        // Lets requests already on their way finish, so they are part of the count taken next.
        f.harness.settle();
        const qsizetype asked = f.backend().requestCount(u"GET"_s, trackingPath);
        // At one reload every 200 ms, about five more requests would show up in this second if the
        // timer were still running.
        QTest::qWait(1000);
        QCOMPARE(f.backend().requestCount(u"GET"_s, trackingPath), asked);
        if (missingAtFirst)
            QCOMPARE(f.backend().webSockets().size(), 0);
    }

    void confirmingTheHandover()
    {
        Page f;
        f.start();
        const QJsonObject pending = orderJson(u"o1"_s, { { "status", "handover_pending" } });
        QVERIFY(f.openWith(pending));
        // The same button is used for both attempts, so it must survive the refusal and be usable
        // again after it.
        auto *confirm = testsupport::findChild<PrimaryButton>(f.screen, u"orderDetailConfirm"_s);

        // A refusal: the message, and the order stays.
        f.backend().once(u"POST"_s, u"orders/o1/confirm-receipt/"_s,
                         Reply::error(409, u"Not handed over yet."_s));
        click(confirm);
        QVERIFY(waitUntil([&] { return f.messageShowing(); }));
        QCOMPARE(f.messageText(), u"Not handed over yet."_s);
        QVERIFY(f.shown(u"orderDetailConfirm"_s));

        // While the request runs the button cannot send a second one; then the page reloads.
        const QJsonObject confirmed
            = merged(pending,
                     { { "cash_collection",
                         QJsonObject { { "status", "customer_confirmed" },
                                       { "customer_received_confirmed_at", "2026-03-08T10:00:00Z" } } } });
        f.backend().on(u"POST"_s, u"orders/o1/confirm-receipt/"_s,
                       Reply::json(QJsonObject { { "order", confirmed } }));
        // Keeps the second request running, so the button can be looked at while it waits for the
        // answer.
        f.backend().hold(u"POST"_s, u"orders/o1/confirm-receipt/"_s);
        click(confirm);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"orders/o1/confirm-receipt/"_s, 2));
        QVERIFY(!confirm->isEnabled());
        // A click on the disabled button must send nothing; the count of 2 at the end covers the
        // refused request and this one.
        click(confirm);
        // The reload follows the answer to the POST, so the confirmed order has to be in place
        // before that answer is let go.
        f.backend().on(u"GET"_s, trackingPath, Reply::json(confirmed));
        f.backend().stopHolding(u"POST"_s, u"orders/o1/confirm-receipt/"_s);
        QVERIFY(waitUntil([&] { return !f.shown(u"orderDetailConfirm"_s); }));
        // Still handed over, but no longer awaiting the customer: the chip says whose turn it is.
        QCOMPARE(testsupport::findChild<OrderStatusChip>(f.screen, u"orderDetailStatus"_s)->text(),
                 f.t(u"status_receipt_confirmed"_s));
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"orders/o1/confirm-receipt/"_s), 2);
        // The opening load and one reload after the confirmation; the refused attempt did not load
        // the order again.
        QCOMPARE(f.backend().requestCount(u"GET"_s, trackingPath), 2);
    }

    void aSentReturnReloadsTheOrder()
    {
        Page f;
        f.start();
        QVERIFY(f.openWith(deliveredOrder()));
        click(f.screen, u"orderDetailReturn"_s);
        QVERIFY(waitUntil([&] { return f.harness.currentPage<ReturnRequestScreen>() != nullptr; }));
        f.harness.settle();
        f.backend().on(u"POST"_s, u"orders/o1/request-refund/"_s, Reply::json(refund(u""_s, u"requested"_s)));
        // Registered before the form is sent, because closing the form makes the screen below load
        // the order again.
        f.backend().on(u"GET"_s, trackingPath,
                       Reply::json(deliveredOrder(
                           { { "refund_requests", QJsonArray { refund(u""_s, u"requested"_s) } } })));
        click(f.harness.currentPage<ReturnRequestScreen>(), u"returnRequestSubmit"_s);
        // Comparing pointers shows that the form was closed and the same screen came back, not
        // that a second detail screen was opened.
        QVERIFY(waitUntil([&] { return f.harness.currentPage<OrderDetailScreen>() == f.screen; }));
        // The open request for the whole order appears in its section and at the same time takes
        // away the return button.
        QVERIFY(
            waitUntil([&] { return f.shown(u"orderDetailRefunds"_s) && !f.shown(u"orderDetailReturn"_s); }));
        QCOMPARE(f.backend().requestCount(u"GET"_s, trackingPath), 2);
    }

    void ratingTheDriver()
    {
        Page f;
        f.start();
        QVERIFY(f.openWith(deliveredOrder()));
        click(f.screen, u"orderDetailRateDriver"_s);
        QVERIFY(waitUntil([&] {
            return f.screen->findChild<DriverRatingSheet *>()
                || f.harness.window()->findChild<DriverRatingSheet *>();
        }));
        auto *sheet = f.harness.window()->findChild<DriverRatingSheet *>();
        f.harness.settle();
        f.backend().on(u"POST"_s, u"orders/o1/rate-driver/"_s,
                       Reply::json(deliveredOrder(
                           { { "driver_rating", QJsonObject { { "rating", 5 }, { "comment", "" } } } })));
        f.backend().on(u"GET"_s, trackingPath,
                       Reply::json(deliveredOrder(
                           { { "driver_rating", QJsonObject { { "rating", 5 }, { "comment", "" } } } })));
        click(sheet, u"driverRatingSubmit"_s);
        QVERIFY(waitUntil(
            [&] { return f.messageShowing() && f.messageText() == f.t(u"driver_rating_saved"_s); }));
        // A closed sheet may already be deleted or may still exist unseen; both count as closed.
        QVERIFY(!f.harness.window()->findChild<DriverRatingSheet *>()
                || !f.harness.window()->findChild<DriverRatingSheet *>()->isVisible());
        QVERIFY(waitUntil(
            [&] { return f.text(u"orderDetailYourRating"_s) == f.t(u"your_driver_rating"_s) + u": 5/5"_s; }));
        QCOMPARE(testsupport::findChild<QPushButton>(f.screen, u"orderDetailRateDriver"_s)->text(),
                 f.t(u"update_driver_rating"_s));
        // No star was picked and no comment written, so this is what an untouched sheet sends for
        // an order not rated before: 5, with the comment as an empty string and not left out.
        QCOMPARE(f.backend().requests(u"POST"_s, u"orders/o1/rate-driver/"_s).constFirst().json.toObject(),
                 QJsonObject({ { "rating", 5 }, { "comment", "" } }));
    }

    void wrongArgumentsGiveTheNotFoundPage()
    {
        Page f;
        f.start();
        // pushNamed takes a number as readily as a string, so an argument of the wrong type
        // compiles and has to be caught when the route is opened.
        f.harness.navigator().pushNamed(routenames::orderDetail, 42);
        f.harness.settle();
        QVERIFY(!f.harness.currentPage<OrderDetailScreen>());
        // Two spaces are not an empty string, so the id has to be judged by its content and not by
        // its length.
        f.harness.navigator().pushNamed(routenames::orderDetail, u"  "_s);
        f.harness.settle();
        QVERIFY(!f.harness.currentPage<OrderDetailScreen>());
        QCOMPARE(f.backend().requestCount(u"GET"_s, u"orders/"_s), 0);
    }

    // The shared rows supply the "locale" and "dark" columns that the test fetches.
    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // The locale goes in through the constructor and the theme is set before start(), so the
        // app comes up with both in place.
        Page f(locale);
        f.setDark(dark);
        f.start();
        // One line can be reviewed and the other has a review, so both texts of the review button
        // are in the pictures, next to a discount, a rating, a refund and a history.
        QVERIFY(f.openWith(deliveredOrder(
            { { "discount_minor", 1500 },
              { "driver_rating", QJsonObject { { "rating", 4 }, { "comment", "Quick and kind." } } },
              { "items",
                QJsonArray { line(u"l1"_s, { { "can_review", true } }),
                             line(u"l2"_s, { { "review_id", "rv" } }) } },
              { "refund_requests", QJsonArray { refund(u"l2"_s, u"requested"_s, u"Silk scarf l2"_s) } },
              { "status_events",
                QJsonArray {
                    QJsonObject { { "to_status", "placed" }, { "created_at", "2026-03-07T12:05:00Z" } },
                    QJsonObject { { "to_status", "delivered" },
                                  { "actor_name", "Karwan Aziz" },
                                  { "created_at", "2026-03-08T09:30:00Z" } } } } })));
        f.harness.settle();
        // Only checks that a picture was made; nothing compares it with an earlier one.
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"order_detail"_s, locale, dark).isEmpty());
        auto *page = testsupport::findChild<RefreshableScrollPage>(f.screen, u"orderDetailPage"_s);
        // The page is longer than the window, so the view is scrolled to the support button at the
        // end for a second picture.
        page->ensureWidgetVisible(testsupport::findChild<QWidget>(f.screen, u"orderDetailSupport"_s));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"order_detail_end"_s, locale, dark).isEmpty());
        // Comes last, since the open sheet would lie over the page in the other two pictures.
        click(f.screen, u"orderDetailRateDriver"_s);
        f.harness.settle(6);
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"driver_rating_sheet"_s, locale, dark).isEmpty());
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc code included after the full declaration. The
// include stands outside the namespace because that code names the namespace itself.
KESTOVA_TEST(OrderDetailScreenTest)

} // namespace orderdetailscreentest
#include "order_detail_screen_test.moc"
