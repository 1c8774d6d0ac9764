/*
 * Drives the customer's order list against a test backend: first load, empty and failed states,
 * card texts, live status events, the reload fallback and the confirming of a handover. A test
 * registers its replies, opens the screen, waits for the rows and then reads the cards through the
 * helpers of the shared struct. Changes come in over the web socket, by a reload or as the answer
 * to a POST, and the GET count tells whether the list was patched in place or loaded again.
 * Results arrive asynchronously, so the tests poll for them.
 */
#include "providers/orders_provider.h"
#include "services/network/api_client.h"
#include "support/test_registry.h"
#include "toolkit/message_bar.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/orders_fixture.h"
#include "uis/screens/customer/orders_screen.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/constants/route_names.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace ordersscreentest {

using namespace orderstest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

const QString ordersPath = u"orders/"_s;

struct List : OrdersApp
{
    // Set by open(), or by the test itself where the list lives inside the shell; the helpers
    // below need it non-null.
    OrdersScreen *screen = nullptr;

    using OrdersApp::OrdersApp;

    void open()
    {
        screen = new OrdersScreen;
        push(screen);
    }
    PageStates::State state() { return screen->findChild<PageStates *>()->state(); }
    RecordList *list() { return screen->list(); }
    // Looked up anew on each call and may be null while the row has no widget, so wait for the
    // rows before reading one.
    QWidget *row(int index) { return list()->rowWidget(index); }
    // Some card texts sit in an ElidedTextLabel and others in a plain QLabel; the first is tried,
    // then the second.
    QString text(int index, const QString &part)
    {
        QWidget *card = row(index);
        if (auto *label = card->findChild<ElidedTextLabel *>(part))
            return testsupport::readText(label->text());
        return testsupport::readText(testsupport::findChild<QLabel>(card, part)->text());
    }
    // Asks about visibility relative to the card, so only a part hidden within the card counts as
    // hidden, whatever the state of the page or window around it.
    bool partShown(int index, const QString &part)
    {
        return testsupport::findChild<QWidget>(row(index), part)->isVisibleTo(row(index));
    }
    // Gives the status code, such as "placed", not a translated label, so it can be compared in
    // any locale.
    QString chip(int index)
    {
        return testsupport::findChild<OrderStatusChip>(row(index), u"ordersCardStatus"_s)->status();
    }
    QString header(const QString &part)
    {
        return testsupport::readText(testsupport::findChild<QLabel>(screen, part)->text());
    }
    // The count alone is not enough: the page must show its content and the first card must have
    // its widget. An empty list never satisfies this, because it puts the page in the empty state.
    bool waitForRows(int count)
    {
        return waitUntil(
            [&] { return state() == PageStates::State::content && list()->count() == count && row(0); });
    }
    // Opens the list of `orders` and waits for its live socket.
    bool openLive(const QJsonArray &orders)
    {
        backend().on(u"GET"_s, ordersPath, Reply::json(orders));
        open();
        // The socket is awaited as well, since the tests send events as soon as this returns.
        return waitForRows(int(orders.size())) && backend().waitForWebSockets(1);
    }
};

} // namespace

class OrdersScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstLoadShowsLoadingThenCountsAndCards()
    {
        List f;
        f.start();
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { orderJson(u"a1"_s, { { "status", "placed" } }),
                                                orderJson(u"a2"_s, { { "status", "out_for_delivery" } }),
                                                orderJson(u"a3"_s, { { "status", "delivered" } }),
                                                orderJson(u"a4"_s, { { "status", "completed" } }),
                                                orderJson(u"a5"_s, { { "status", "canceled" } }) }));
        // Holding the answer keeps the page in its loading state long enough to check; it has to
        // begin before open() sends the request.
        f.backend().hold(u"GET"_s, ordersPath);
        f.open();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, ordersPath, 1));
        QCOMPARE(f.state(), PageStates::State::loading);
        f.backend().stopHolding(u"GET"_s, ordersPath);
        QVERIFY(f.waitForRows(5));
        // Canceled counts in neither tile; delivered counts as completed.
        QCOMPARE(f.header(u"ordersActiveCount"_s), u"2"_s);
        QCOMPARE(f.header(u"ordersCompletedCount"_s), u"2"_s);
        QCOMPARE(f.header(u"ordersTitle"_s), u"Orders"_s);
        QCOMPARE(f.chip(0), u"placed"_s);
        QCOMPARE(f.chip(1), u"out_for_delivery"_s);

        // A tap on the details button opens the order page with the order's id.
        f.backend().on(u"GET"_s, u"orders/a1/tracking/"_s, Reply::json(orderJson(u"a1"_s)));
        click(testsupport::findChild<QPushButton>(f.row(0), u"ordersCardDetails"_s));
        QVERIFY(waitUntil([&] { return f.harness.currentPage<OrderDetailScreen>(); }));
        QCOMPARE(f.harness.currentPage<OrderDetailScreen>()->orderId(), u"a1"_s);
    }

    // An answer longer than a list reads shows its first records and says it was cut.
    void aListLongerThanItsBoundIsCutAndSaysSo()
    {
        List f;
        f.start();
        HttpLimits limits;
        limits.maxListRecords = 3;
        // The bound must be in force before open() loads the list. Five records, "a0" to "a4",
        // then meet a bound of 3, and "a0" to "a2" remain.
        f.harness.read<ApiClient>().setLimits(limits);
        QJsonArray orders;
        for (int i = 0; i < 5; ++i)
            orders.append(orderJson(u"a%1"_s.arg(i)));
        f.backend().on(u"GET"_s, ordersPath, Reply::json(orders));
        f.open();
        QVERIFY(f.waitForRows(3));
        QVERIFY(waitUntil([&] { return MessageBar::of(f.screen).isVisible(); }));
        QCOMPARE(MessageBar::of(f.screen).text(), u"Only the first 3 entries of this list are shown."_s);
    }

    // Each half lives in its own block, so the first application is destroyed, and the socket
    // options restored, before the second is built.
    void emptyAndFailedFirstLoad()
    {
        {
            List f;
            f.start();
            f.backend().on(u"GET"_s, ordersPath, Reply::json(QJsonArray {}));
            f.open();
            QVERIFY(waitUntil([&] { return f.state() == PageStates::State::empty; }));
            QCOMPARE(testsupport::findChild<QWidget>(f.screen, u"ordersEmpty"_s)
                         ->findChild<ElidedTextLabel *>(u"emptyStateTitle"_s)
                         ->text(),
                     u"No orders yet"_s);
            // A status event for an order the list does not hold adds nothing.
            QVERIFY(f.backend().waitForWebSockets(1));
            f.backend().sendJson(statusEvent(u"x1"_s, { { "status", "confirmed" } }));
            // Nothing is expected to change, so there is no condition to poll for; the short fixed
            // wait gives the event time to arrive.
            QTest::qWait(100);
            QCOMPARE(f.state(), PageStates::State::empty);
            QCOMPARE(f.backend().requestCount(u"GET"_s, ordersPath), 1);
        }
        {
            // A failed first load shows the error and a retry, never an empty list.
            List f;
            f.start();
            f.backend().on(u"GET"_s, ordersPath, Reply::json(QJsonArray { orderJson(u"b1"_s) }));
            // The one-time error answers the first request; the retry then gets the standing reply
            // above with order "b1".
            f.backend().once(u"GET"_s, ordersPath, Reply::error(503, u"Orders are resting."_s));
            f.open();
            QVERIFY(waitUntil([&] { return f.state() == PageStates::State::failed; }));
            auto *error = testsupport::findChild<NetworkErrorWidget>(f.screen, u"ordersError"_s);
            QCOMPARE(error->messageLabel()->text(), u"Orders are resting."_s);
            click(error->retryButton());
            QVERIFY(f.waitForRows(1));
        }
    }

    // The confirm button is expected in one row only: the order is at handover_pending, is paid in
    // cash and has no customer confirmation yet. The other two handover rows each break one of the
    // last two conditions.
    void cardContents_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("payment"); // the payment status
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("confirmShown");

        const QJsonObject karrada { { "city", "Baghdad" }, { "district", "Karrada" } };
        QTest::newRow("placed cash order")
            << QJsonObject {} << u"pending"_s << u"Baghdad • Karrada"_s << false;
        QTest::newRow("handover pending, cash") << QJsonObject { { "status", "handover_pending" } }
                                                << u"pending"_s << u"Baghdad • Karrada"_s << true;
        QTest::newRow("handover pending, customer confirmed") << QJsonObject {
            { "status", "handover_pending" },
            { "cash_collection",
              QJsonObject { { "status", "customer_confirmed" },
                            { "customer_received_confirmed_at", "2026-03-08T10:00:00Z" } } }
        } << u"pending"_s << u"Baghdad • Karrada"_s << false;
        QTest::newRow("handover pending, paid by card") << QJsonObject {
            { "status", "handover_pending" }, { "payment_method", "fib" }, { "payment_status", "paid" }
        } << u"paid"_s << u"Baghdad • Karrada"_s << false;
        // A city of one space counts as blank, so the district stands alone without the bullet.
        QTest::newRow("blank city") << QJsonObject { { "delivery_address_snapshot",
                                                       QJsonObject { { "city", " " },
                                                                     { "district", "Karrada" } } } }
                                    << u"pending"_s << u"Karrada"_s << false;
        // With both parts blank the expected place is a null string, which the test takes to mean
        // that the label is hidden.
        QTest::newRow("no address") << QJsonObject { { "delivery_address_snapshot",
                                                       QJsonObject { { "city", "" },
                                                                     { "district", "  " } } } }
                                    << u"pending"_s << QString() << false;
    }

    void cardContents()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, payment);
        QFETCH(QString, place);
        QFETCH(bool, confirmShown);
        List f;
        f.start();
        QJsonObject shown = orderJson(u"c0ffee12345"_s, fields);
        // Inserted after the merge, so these two lines replace the default one. Their quantities
        // are 5 and 2, which would make 7 if they were added up; the card must say 2.
        shown.insert(u"items"_s, QJsonArray { line(u"l1"_s, { { "quantity", 5 } }), line(u"l2"_s) });
        f.backend().on(u"GET"_s, ordersPath, Reply::json(QJsonArray { shown }));
        f.open();
        QVERIFY(f.waitForRows(1));
        // The id "c0ffee12345" is cut after eight characters and put in upper case, inside the
        // left-to-right isolate marks.
        QCOMPARE(f.text(0, u"ordersCardNumber"_s), u"\u2066#C0FFEE12\u2069"_s);
        // Lines are counted, not their quantities.
        QVERIFY(f.text(0, u"ordersCardSummary"_s).startsWith(u"2 items • "_s));
        // The key is built from the row's status: "pending" looks up "payment_status_pending", and
        // the card shows the result in capitals.
        QCOMPARE(f.text(0, u"ordersCardPaymentText"_s), f.t(u"payment_status_"_s + payment).toUpper());
        QCOMPARE(f.partShown(0, u"ordersCardPlace"_s), !place.isEmpty());
        if (!place.isEmpty())
            QCOMPARE(f.text(0, u"ordersCardPlace"_s), place);
        QCOMPARE(f.text(0, u"ordersCardTotal"_s), u"IQD 27,000"_s);
        QCOMPARE(f.partShown(0, u"ordersCardConfirm"_s), confirmShown);
    }

    void liveStatusEventsPatchTheirRow()
    {
        List f;
        f.start();
        QVERIFY(f.openLive(QJsonArray { orderJson(u"42"_s, { { "payment_status", "pending" } }),
                                        orderJson(u"o2"_s, { { "status", "confirmed" } }) }));
        const testsupport::RecordedWebSocket socket = f.backend().webSockets().constFirst();
        QCOMPARE(socket.request.path, u"/ws/users/me/"_s);
        QVERIFY(socket.request.query.hasQueryItem(u"token"_s));

        // The id as a number patches the order "42"; only "status" leaves the payment as it was.
        f.backend().sendJson(QJsonObject {
            { "type", "order_status_changed" }, { "order_id", 42 }, { "status", "out_for_delivery" } });
        QVERIFY(waitUntil([&] { return f.chip(0) == u"out_for_delivery"_s; }));
        QCOMPARE(f.text(0, u"ordersCardPaymentText"_s), u"PAYMENT PENDING"_s);
        // Both out_for_delivery and confirmed count as active, so this event moves no order
        // between the tiles.
        QCOMPARE(f.header(u"ordersActiveCount"_s), u"2"_s);

        // All three statuses; the second row changes, the first stays.
        f.backend().sendJson(statusEvent(u"o2"_s,
                                         { { "status", "delivered" },
                                           { "payment_status", "paid" },
                                           { "delivery_status", "delivered" },
                                           { "updated_at", "2026-03-08T10:00:00Z" } }));
        QVERIFY(waitUntil([&] { return f.chip(1) == u"delivered"_s; }));
        QCOMPARE(f.text(1, u"ordersCardPaymentText"_s), u"PAID"_s);
        QCOMPARE(f.header(u"ordersCompletedCount"_s), u"1"_s);
        QCOMPARE(f.harness.read<OrdersProvider>().orderById(u"o2"_s)->deliveryStatus, u"delivered"_s);

        // An older event arriving late does not move the order back; a foreign one or one
        // of another type changes nothing and adds no row.
        f.backend().sendJson(statusEvent(
            u"o2"_s, { { "status", "out_for_delivery" }, { "updated_at", "2026-03-08T09:00:00Z" } }));
        f.backend().sendJson(statusEvent(u"nope"_s, { { "status", "canceled" } }));
        f.backend().sendJson(
            QJsonObject { { "type", "chat_message" }, { "order_id", "o2" }, { "status", "placed" } });
        // Sent last as a marker: messages on one socket arrive in order, so once this one shows on
        // the first card, the ones before it have had their turn and their lack of effect can be
        // checked.
        f.backend().sendJson(
            statusEvent(u"42"_s, { { "status", "confirmed" }, { "updated_at", "2026-03-08T11:00:00Z" } }));
        QVERIFY(waitUntil([&] { return f.chip(0) == u"confirmed"_s; }));
        QCOMPARE(f.chip(1), u"delivered"_s);
        QCOMPARE(f.list()->count(), 2);
        // A single GET shows that the changes came from the events, not from a reload.
        QCOMPARE(f.backend().requestCount(u"GET"_s, ordersPath), 1);
    }

    void leavingTheTabClosesTheSocket()
    {
        List f;
        f.start();
        QVERIFY(f.openLive(QJsonArray { orderJson(u"o1"_s) }));
        f.harness.navigator().pop();
        // Index 0 is the first socket opened, which must close with the page and not stay
        // connected behind it.
        QVERIFY(f.backend().waitForWebSocketClosed(0));
        // Opening it again loads the list and opens a new socket.
        f.open();
        QVERIFY(f.backend().waitForWebSockets(2));
        QCOMPARE(f.backend().requestCount(u"GET"_s, ordersPath), 2);
    }

    void socketThatCannotConnectReloadsInstead()
    {
        List f;
        f.start();
        // The refusal has to be set before open(), or the first connection attempt could succeed.
        f.backend().refuseWebSocketUpgrades(403);
        f.backend().on(u"GET"_s, ordersPath, Reply::json(QJsonArray { orderJson(u"o1"_s) }));
        f.open();
        QVERIFY(f.waitForRows(1));
        // Replaces the standing reply, so the new status can reach the card only through another
        // GET. OrdersApp sets the reload interval to 200 ms, which keeps the wait for it short.
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { orderJson(u"o1"_s, { { "status", "confirmed" } }) }));
        QVERIFY(waitUntil([&] { return f.chip(0) == u"confirmed"_s; }));
        // At least two, not exactly two: further reloads may happen before the count is read.
        QVERIFY(f.backend().requestCount(u"GET"_s, ordersPath) >= 2);
    }

    void confirmingAHandover()
    {
        List f;
        f.start();
        const QJsonObject pending = orderJson(u"h1"_s, { { "status", "handover_pending" } });
        f.backend().on(u"GET"_s, ordersPath, Reply::json(QJsonArray { pending }));
        f.open();
        QVERIFY(f.waitForRows(1));
        QVERIFY(f.partShown(0, u"ordersCardConfirm"_s));

        // A refusal shows the server's message; the order stays as it was.
        f.backend().once(u"POST"_s, u"orders/h1/confirm-receipt/"_s,
                         Reply::error(409, u"The driver has not handed it over yet."_s));
        click(testsupport::findChild<QWidget>(f.row(0), u"ordersCardConfirm"_s));
        QVERIFY(waitUntil([&] { return f.messageShowing(); }));
        QCOMPARE(f.messageText(), u"The driver has not handed it over yet."_s);
        // A refused request must leave the button, since the order still awaits confirmation and
        // the customer has to be able to try again.
        QVERIFY(f.partShown(0, u"ordersCardConfirm"_s));

        // Confirmed: the returned order replaces the card's, and the button goes.
        f.backend().on(
            u"POST"_s, u"orders/h1/confirm-receipt/"_s,
            Reply::json(QJsonObject { { "order",
                                        merged(pending,
                                               { { "cash_collection",
                                                   QJsonObject { { "status", "customer_confirmed" },
                                                                 { "customer_received_confirmed_at",
                                                                   "2026-03-08T10:00:00Z" } } } }) } }));
        // Pressable again once the provider is no longer busy.
        QVERIFY(waitUntil([&] {
            return testsupport::findChild<PrimaryButton>(f.row(0), u"ordersCardConfirm"_s)->isEnabled();
        }));
        click(testsupport::findChild<QWidget>(f.row(0), u"ordersCardConfirm"_s));
        // The refused attempt counts too, so the accepted one is the second.
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"orders/h1/confirm-receipt/"_s, 2));
        // The provider is checked first and the card after it, so a failure tells whether the
        // answer was not taken over or the card was not refreshed.
        QVERIFY(waitUntil(
            [&] { return f.harness.read<OrdersProvider>().orderById(u"h1"_s)->cashCollection.has_value(); }));
        QVERIFY(waitUntil([&] { return !f.partShown(0, u"ordersCardConfirm"_s); }));
        const testsupport::RecordedRequest sent
            = f.backend().requests(u"POST"_s, u"orders/h1/confirm-receipt/"_s).last();
        QCOMPARE(sent.json.toObject(), QJsonObject({ { "note", "" } }));
        // The card changed from the POST answer alone, without loading the list again.
        QCOMPARE(f.backend().requestCount(u"GET"_s, ordersPath), 1);
    }

    void theLastCardScrollsClearOfTheCartButton()
    {
        List f;
        f.start();
        QJsonArray orders;
        for (int i = 1; i <= 6; ++i)
            orders.append(orderJson(u"o%1"_s.arg(i)));
        f.backend().on(u"GET"_s, ordersPath, Reply::json(orders));
        // The list is opened inside the shell here, because the cart button is part of the shell
        // and not of the orders screen that open() pushes alone.
        f.harness.navigator().pushNamed(routenames::customer, QVariantMap { { u"tab"_s, 3 } });
        f.harness.settle();
        QWidget *shell = f.harness.navigator().currentPage();
        f.screen = shell->findChild<OrdersScreen *>();
        QVERIFY(f.screen);
        QVERIFY(f.waitForRows(6));
        QAbstractScrollArea *area = f.list();
        // At the end of the range the last card is as high as it can go; an overlap left there
        // could not be scrolled away.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        f.harness.settle();
        QWidget *last = f.row(5);
        QVERIFY(last && last->isVisible());
        auto *cart = testsupport::findChild<QWidget>(shell, u"customerShellCart"_s);
        QVERIFY(cart->isVisible());
        // Both edges are mapped to the shell so that they can be compared. A y equal to the height
        // is the first pixel row below the card, so equal values mean touching without overlap: a
        // card ending at 700 and a button starting at 700 pass.
        const int lastBottom = last->mapTo(shell, QPoint(0, last->height())).y();
        const int cartTop = cart->mapTo(shell, QPoint(0, 0)).y();
        QVERIFY2(lastBottom <= cartTop,
                 qPrintable(u"card ends at %1, button starts at %2"_s.arg(lastBottom).arg(cartTop)));
    }

    // Supplies the `locale` and `dark` columns fetched in screenshots(), which runs once per row.
    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        List f(locale);
        f.setDark(dark);
        f.start();
        // The two orders show different forms of the card: a cash order that still offers the
        // confirm button, and one delivered and paid without it.
        f.backend().on(
            u"GET"_s, ordersPath,
            Reply::json(QJsonArray { orderJson(u"7f3a9c21e4"_s, { { "status", "handover_pending" } }),
                                     orderJson(u"b81d44aa02"_s,
                                               { { "status", "delivered" },
                                                 { "payment_status", "paid" },
                                                 { "payment_method", "fib" } }) }));
        f.open();
        QVERIFY(f.waitForRows(2));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"orders_list"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(OrdersScreenTest)

} // namespace ordersscreentest
#include "orders_screen_test.moc"
