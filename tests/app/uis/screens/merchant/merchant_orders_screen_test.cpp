/*
 * Drives the merchant's orders tab, with its orders list and its returns list, against a fake
 * backend. The OrdersTab fixture loads the dashboard, clears the recorded requests and pushes the
 * tab; tests then tap chips and card buttons, answer the notes sheet and check both the request
 * sent and the card that follows from the reply. The merchant holder is shared by the whole app
 * and outlives a page, so its busy flag, its orders and its chosen status affect every card and
 * the next visit. Replies are set before the action that needs them, and tests wait for the holder
 * to be idle before reading rows.
 */
#include "support/test_registry.h"
#include "toolkit/chip.h"
#include "toolkit/contrast.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/merchant/merchant_fixture.h"
#include "uis/screens/merchant/merchant_order_detail_screen.h"
#include "uis/screens/merchant/merchant_orders_screen.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/localization/plural_forms.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantordersscreentest {

using namespace merchanttest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The app with the orders tab on top. Data and replies are set first, then open() is called, and
// after that the lookups below can be used, since they read `screen`.
struct OrdersTab : MerchantApp
{
    // Set by open(), or by a test that pushes the page itself. A test that pops the page must
    // point this at the new one before it uses the lookups again.
    MerchantOrdersScreen *screen = nullptr;

    using MerchantApp::MerchantApp;

    // The orders tab pushed on its own, as the shell shows it, once the dashboard has loaded.
    void open()
    {
        // The dashboard's own requests are dropped once start() is done, so what a test counts
        // later begins with the tab.
        start();
        backend().clearRequests();
        screen = new MerchantOrdersScreen;
        push(screen);
        // Idle alone is not enough: the page must also have left its loading state. A failed or
        // empty page counts as loaded here. When the wait fails, QVERIFY2 leaves open() but not
        // the calling test.
        QVERIFY2(waitUntil([&] {
                     return !merchant().isBusy()
                         && screen->findChild<PageStates *>()->state() != PageStates::State::loading;
                 }),
                 "the tab did not load");
        harness.settle();
    }

    // Both lists belong to the same screen, so they are told apart by object name and not by type.
    RecordList *orders() { return testsupport::findChild<RecordList>(screen, u"merchantOrdersList"_s); }
    RecordList *returns() { return testsupport::findChild<RecordList>(screen, u"merchantReturnsList"_s); }
    // Asks the list for the row each time. Inside a wait this matters: a row that was replaced in
    // the meantime is read as it is now, not through an old pointer.
    QWidget *card(int index = 0) { return orders()->rowWidget(index); }
    QWidget *returnCard(int index = 0) { return returns()->rowWidget(index); }
    PageStates::State state() { return screen->findChild<PageStates *>()->state(); }

    // Answers the notes sheet that is open with `note`.
    void answerNotes(const QString &note)
    {
        // The sheet opens some time after the tap that asks for it, so it is waited for before it
        // is looked up and typed into.
        QVERIFY(waitUntil([&] { return harness.window()->findChild<NotesSheet *>() != nullptr; }));
        auto *sheet = harness.window()->findChild<NotesSheet *>();
        testsupport::typeText(sheet, u"appTextFieldInput"_s, note);
        // Confirms even when `note` is empty, which stands for a step taken without a note.
        click(sheet->confirmButton());
        harness.settle();
    }
};

// The ids of the orders the holder holds, in its order.
QString idsOf(const QList<OrderModel> &orders)
{
    // Joined into one string, so a single comparison checks which orders are held and also their
    // order, for example "o-2 o-4".
    QStringList ids;
    for (const OrderModel &order : orders)
        ids.append(order.id);
    return ids.join(u' ');
}

// For labels that must be there: the result of the search is used directly. Parts that may be
// hidden are checked with shown() instead.
QString labelOf(QWidget *root, const QString &name)
{
    return testsupport::findChild<QLabel>(root, name)->text();
}

} // namespace

class MerchantOrdersScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks every text of one card for an order that has two returns, then opens the order page
    // from it.
    void cardShowsTheOrder()
    {
        OrdersTab app;
        app.setOrders({ storeOrder(u"k3x9p2qz-1111"_s, u"placed"_s) });
        app.setRefunds({ refund(u"r-1"_s, u"k3x9p2qz-1111"_s, u"approved"_s),
                         refund(u"r-2"_s, u"k3x9p2qz-1111"_s, u"requested"_s) });
        app.open();
        QWidget *card = app.card();
        QVERIFY(card);
        // The number is the start of the id in capitals: k3x9p2qz-1111 reads #K3X9P2QZ, eight
        // characters. The isolate marks around it keep the # in front in a right-to-left page.
        QCOMPARE(labelOf(card, u"merchantOrderCardNumber"_s), u"\u2066#K3X9P2QZ\u2069"_s);
        QCOMPARE(labelOf(card, u"merchantOrderCardTotal"_s), u"IQD 35,500"_s);
        QCOMPARE(labelOf(card, u"merchantOrderCardItems"_s), countText(app.texts(), u"items_count"_s, 2));
        // U+200E in front makes the line run left to right whatever script the name is in, and the
        // phone number has an isolate of its own.
        QCOMPARE(labelOf(card, u"merchantOrderCardCustomer"_s),
                 u"\u200EZainab Ali • \u2066+9647701000001\u2069"_s);
        QCOMPARE(labelOf(card, u"merchantOrderCardPayment"_s), app.t(u"cash_on_delivery"_s));
        QCOMPARE(labelOf(card, u"merchantOrderCardPlace"_s), u"Baghdad, Karrada"_s);
        QCOMPARE(labelOf(card, u"merchantOrderCardCreated"_s), u"2026-12-07 • 9:00 AM"_s);
        // Both refunds count, the approved one as well as the one still requested, which gives 2.
        QCOMPARE(testsupport::findChild<Pill>(card, u"merchantOrderCardReturns"_s)->text(),
                 app.t(u"return_requests"_s) + u": 2"_s);

        // A tap anywhere on the card opens the order page.
        click(card->findChild<QWidget *>(u"appCard"_s));
        app.harness.settle();
        auto *page = qobject_cast<MerchantOrderDetailScreen *>(app.harness.navigator().currentPage());
        QVERIFY(page);
        QCOMPARE(page->orderId(), u"k3x9p2qz-1111"_s);
    }

    // One row per rung of the status ladder. `step` is the status the button would move the order
    // to, while `lock` and `cash` tell whether the driver note and the cash button show.
    void ladderLockAndCash_data()
    {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<QString>("step"); // empty: no step button
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("cash");
        // A driver does not lock the card this early: a placed order is still confirmed by the
        // store.
        QTest::newRow("placed with a driver")
            << storeOrder(u"o-1"_s, u"placed"_s, { { "shipment", shipment(u"d-1"_s) } }) << u"confirmed"_s
            << false << false;
        QTest::newRow("confirmed") << storeOrder(u"o-1"_s, u"confirmed"_s) << u"ready_for_pickup"_s << false
                                   << false;
        QTest::newRow("ready, no driver")
            << storeOrder(u"o-1"_s, u"ready_for_pickup"_s) << u"out_for_delivery"_s << false << false;
        // A parcel a delivery company carries leaves with its driver, not by the store's step.
        QTest::newRow("ready, company only") << storeOrder(
            u"o-1"_s, u"ready_for_pickup"_s,
            { { "shipment", shipment(QString(), QString(), { { "order_company_name", "Star" } }) } })
                                             << QString() << false << false;
        // From here the driver's app has the steps. The same status without a driver, two rows
        // above, still offers out_for_delivery.
        QTest::newRow("ready, driver")
            << storeOrder(u"o-1"_s, u"ready_for_pickup"_s, { { "shipment", shipment(u"d-1"_s) } })
            << QString() << true << false;
        // The payment method decides the next rung: a cash order goes to handover_pending first,
        // while the debt order below goes straight to delivered.
        QTest::newRow("out, cash") << storeOrder(u"o-1"_s, u"out_for_delivery"_s) << u"handover_pending"_s
                                   << false << false;
        QTest::newRow("out, debt") << storeOrder(u"o-1"_s, u"out_for_delivery"_s,
                                                 { { "payment_method", "debt" } })
                                   << u"delivered"_s << false << false;
        // The lock and the cash button do not exclude each other. The driver has the steps, yet
        // the store still confirms the money it received.
        QTest::newRow("handover, confirmed, driver")
            << storeOrder(u"o-1"_s, u"handover_pending"_s,
                          { { "shipment", shipment(u"d-1"_s) }, { "cash_collection", confirmedCash() } })
            << QString() << true << true;
        // The cash button needs a collection that is confirmed; while it is pending_handover the
        // card offers neither a step nor the cash button.
        QTest::newRow("handover, not confirmed")
            << storeOrder(u"o-1"_s, u"handover_pending"_s,
                          { { "cash_collection", QJsonObject { { "status", "pending_handover" } } } })
            << QString() << false << false;
        // A confirmed collection is not enough either: the order must also be paid in cash on
        // delivery.
        QTest::newRow("handover, confirmed, no cash on delivery")
            << storeOrder(u"o-1"_s, u"handover_pending"_s,
                          { { "payment_method", "debt" }, { "cash_collection", confirmedCash() } })
            << QString() << false << false;
        // Completed and canceled end the ladder, so these cards offer nothing.
        QTest::newRow("completed") << storeOrder(u"o-1"_s, u"completed"_s) << QString() << false << false;
        QTest::newRow("canceled") << storeOrder(u"o-1"_s, u"canceled"_s) << QString() << false << false;
    }
    void ladderLockAndCash()
    {
        QFETCH(QJsonObject, order);
        QFETCH(QString, step);
        QFETCH(bool, lock);
        QFETCH(bool, cash);
        OrdersTab app;
        app.setOrders({ order });
        app.open();
        QWidget *card = app.card();
        QVERIFY(card);
        auto *button = testsupport::findChild<PrimaryButton>(card, u"merchantOrderCardStep"_s);
        // The button exists on every card and is hidden when there is no step. isVisibleTo() asks
        // about visibility within the card, so the answer does not depend on whether the card
        // itself is on screen.
        QCOMPARE(button->isVisibleTo(card), !step.isEmpty());
        if (!step.isEmpty())
            QCOMPARE(button->label(), app.texts().orderStatusLabel(step));
        QCOMPARE(shown(card, u"merchantOrderCardLock"_s), lock);
        if (lock)
            QCOMPARE(labelOf(card, u"merchantOrderCardLockText"_s),
                     app.t(u"merchant_driver_controls_moved_to_driver_app"_s));
        QCOMPARE(shown(card, u"merchantOrderCardCash"_s), cash);
    }

    // Takes a step from the button through the notes sheet to the PATCH, and checks that the card
    // then follows the order in the reply.
    void stepSendsTheNote()
    {
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        // The reply is an order that has already moved on to confirmed. The card's next step is
        // worked out from it, so the button must change from "confirmed" to "ready for pickup".
        app.backend().on(u"PATCH"_s, u"merchant/orders/o-1/status/"_s,
                         Reply::json(storeOrder(u"o-1"_s, u"confirmed"_s)));
        app.open();
        click(testsupport::findChild<PrimaryButton>(app.card(), u"merchantOrderCardStep"_s));
        app.answerNotes(u"  Packed and ready  "_s);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, u"merchant/orders/o-1/status/"_s, 1));
        // Read straight after the wait, because lastRequest() means the latest request of any
        // kind.
        const QJsonObject body = app.backend().lastRequest().jsonObject();
        QCOMPARE(body.value(u"status"_s).toString(), u"confirmed"_s);
        // The two spaces typed on either side of the note are trimmed before it is sent.
        QCOMPARE(body.value(u"note"_s).toString(), u"Packed and ready"_s);
        // The card follows the replaced order: the next step is now "ready for pickup".
        QVERIFY(waitUntil([&] {
            // The button is looked up on every pass. Its label and its loading state are both part
            // of the condition, so the wait ends when the new step can really be tapped.
            auto *button = testsupport::findChild<PrimaryButton>(app.card(), u"merchantOrderCardStep"_s);
            return button->label() == app.texts().orderStatusLabel(u"ready_for_pickup"_s)
                && !button->isLoading();
        }));
    }

    // Closing the sheet with Escape cancels the step itself, not just the note.
    void dismissedNoteSendsNothing()
    {
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        app.open();
        click(testsupport::findChild<PrimaryButton>(app.card(), u"merchantOrderCardStep"_s));
        QVERIFY(waitUntil([&] { return app.harness.window()->findChild<NotesSheet *>() != nullptr; }));
        QTest::keyClick(app.harness.window()->findChild<NotesSheet *>(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return app.harness.window()->findChild<NotesSheet *>() == nullptr; }));
        app.harness.settle();
        // The pattern names no order, so a status change sent for a wrong id would be noticed too.
        // The settle above gives a late request time to arrive.
        QCOMPARE(app.backend().requestCount(u"PATCH"_s, u"**status/"_s), 0);
    }

    // A refused step leaves the order as it was: the server's own words appear as an error and the
    // button still offers "confirmed". The note is left empty, which the sheet accepts.
    void refusedStepShowsTheServersMessage()
    {
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        app.backend().on(u"PATCH"_s, u"merchant/orders/o-1/status/"_s,
                         Reply::error(400, u"This order was canceled by the customer."_s));
        app.open();
        click(testsupport::findChild<PrimaryButton>(app.card(), u"merchantOrderCardStep"_s));
        app.answerNotes(QString());
        QVERIFY(waitUntil([&] { return MessageBar::of(app.screen).isShowing(); }));
        QCOMPARE(MessageBar::of(app.screen).text(), u"This order was canceled by the customer."_s);
        QVERIFY(MessageBar::of(app.screen).isError());
        QCOMPARE(testsupport::findChild<PrimaryButton>(app.card(), u"merchantOrderCardStep"_s)->label(),
                 app.texts().orderStatusLabel(u"confirmed"_s));
    }

    // One change at a time for the whole store: while the step of o-1 is on its way, the button of
    // o-2 and both return decisions wait as well.
    void buttonsWaitWhileTheStoreWorks()
    {
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s), storeOrder(u"o-2"_s, u"confirmed"_s) });
        app.setRefunds({ refund(u"r-1"_s, u"o-1"_s, u"requested"_s) });
        app.backend().on(u"PATCH"_s, u"merchant/orders/o-1/status/"_s,
                         Reply::json(storeOrder(u"o-1"_s, u"confirmed"_s)));
        // Keeps the reply back, so the busy state lasts long enough to be looked at. It is set
        // before the tap, otherwise the answer could already have arrived.
        app.backend().hold(u"PATCH"_s, u"merchant/orders/o-1/status/"_s);
        app.open();
        click(testsupport::findChild<PrimaryButton>(app.card(), u"merchantOrderCardStep"_s));
        app.answerNotes(u"ok"_s);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, u"merchant/orders/o-1/status/"_s, 1));
        app.harness.settle();
        QVERIFY(testsupport::findChild<PrimaryButton>(app.card(0), u"merchantOrderCardStep"_s)->isLoading());
        // The order o-2 has nothing to do with the request, yet its button waits, because all
        // cards follow the same busy flag.
        QVERIFY(testsupport::findChild<PrimaryButton>(app.card(1), u"merchantOrderCardStep"_s)->isLoading());
        click(app.screen, u"merchantOrdersReturnsChip"_s);
        app.harness.settle();
        // The two buttons show the wait differently: reject is disabled, while approve shows its
        // loading state.
        QVERIFY(!testsupport::findChild<QPushButton>(app.returnCard(), u"merchantReturnCardReject"_s)
                     ->isEnabled());
        QVERIFY(testsupport::findChild<PrimaryButton>(app.returnCard(), u"merchantReturnCardApprove"_s)
                    ->isLoading());
        // Lets the reply through. The holder must be idle and the loop settled before the buttons
        // are read again.
        app.backend().stopHolding(u"PATCH"_s, u"merchant/orders/o-1/status/"_s);
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        QVERIFY(testsupport::findChild<QPushButton>(app.returnCard(), u"merchantReturnCardReject"_s)
                    ->isEnabled());
    }

    // Confirming the cash asks for a note like a step does, but it is a POST to its own path. The
    // cash button goes away once the returned order is completed.
    void cashConfirmationSendsTheNote()
    {
        OrdersTab app;
        const QJsonObject waiting
            = storeOrder(u"o-1"_s, u"handover_pending"_s, { { "cash_collection", confirmedCash() } });
        app.setOrders({ waiting });
        // Here the order comes inside an "order" object, while the status path answers with the
        // order itself.
        app.backend().on(u"POST"_s, u"merchant/orders/o-1/confirm-cash-collected/"_s,
                         Reply::json(QJsonObject { { "order", storeOrder(u"o-1"_s, u"completed"_s) } }));
        app.open();
        QVERIFY(shown(app.card(), u"merchantOrderCardCash"_s));
        QCOMPARE(testsupport::findChild<QPushButton>(app.card(), u"merchantOrderCardCash"_s)->text(),
                 u"I took the money"_s);
        click(app.card(), u"merchantOrderCardCash"_s);
        app.answerNotes(u"Counted twice"_s);
        QVERIFY(
            app.backend().waitForRequests(u"POST"_s, u"merchant/orders/o-1/confirm-cash-collected/"_s, 1));
        // Takes the first POST to this path rather than lastRequest(), because the wallet is read
        // afterwards and may already be the latest request.
        QCOMPARE(app.backend()
                     .requests(u"POST"_s, u"merchant/orders/o-1/confirm-cash-collected/"_s)
                     .constFirst()
                     .jsonObject()
                     .value(u"note"_s)
                     .toString(),
                 u"Counted twice"_s);
        QVERIFY(waitUntil([&] { return !shown(app.card(), u"merchantOrderCardCash"_s); }));
        // The wallet is read again after the money came in.
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"**merchant/wallet/"_s, 1));
    }

    // Counts for two placed, one delivered and one canceled order. The last row picks a status
    // that none of them has, to reach the empty page.
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        QTest::newRow("all") << u"all"_s << 4;
        QTest::newRow("placed") << u"placed"_s << 2;
        QTest::newRow("delivered") << u"delivered"_s << 1;
        QTest::newRow("completed, none") << u"completed"_s << 0;
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(int, count);
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s), storeOrder(u"o-2"_s, u"placed"_s),
                        storeOrder(u"o-3"_s, u"delivered"_s), storeOrder(u"o-4"_s, u"canceled"_s) });
        app.open();
        QCOMPARE(app.screen->filter(), u"all"_s);
        QVERIFY(testsupport::findChild<Chip>(app.screen, u"merchantOrdersFilter_all"_s)->isChecked());
        // Chips are named after their status, so the row's filter completes the object name:
        // merchantOrdersFilter_placed, for example.
        click(app.screen, u"merchantOrdersFilter_"_s + filter);
        // A chip loads its orders from the server, so the list may not be counted until that
        // request is over.
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        QVERIFY(testsupport::findChild<Chip>(app.screen, u"merchantOrdersFilter_"_s + filter)->isChecked());
        // The chips stay visible over an empty result too. Without them the merchant could not
        // leave a filter that matches nothing.
        QVERIFY(shown(app.screen, u"merchantOrdersFilters"_s));
        if (count == 0) {
            QCOMPARE(app.state(), PageStates::State::empty);
            QVERIFY(shown(app.screen, u"merchantOrdersEmpty"_s));
        } else {
            QCOMPARE(app.state(), PageStates::State::content);
            QCOMPARE(app.orders()->count(), count);
        }
    }

    // A filter shown again over a list the store changed shows the new list: what the
    // tab kept from the last time must not outlive the orders it was made from.
    void filterFollowsANewList_data()
    {
        QTest::addColumn<QJsonArray>("after");
        QTest::addColumn<int>("count");
        QTest::newRow("one more placed")
            << QJsonArray { storeOrder(u"o-1"_s, u"placed"_s), storeOrder(u"o-2"_s, u"placed"_s),
                            storeOrder(u"o-3"_s, u"placed"_s) }
            << 3;
        QTest::newRow("one moved on")
            << QJsonArray { storeOrder(u"o-1"_s, u"confirmed"_s), storeOrder(u"o-2"_s, u"placed"_s) } << 1;
        // Two orders before and two after, so a check by list size would see no change. The placed
        // ones still fall from 2 to 1, because o-1 is now delivered.
        QTest::newRow("same size, other orders")
            << QJsonArray { storeOrder(u"o-1"_s, u"delivered"_s), storeOrder(u"o-2"_s, u"placed"_s) } << 1;
        // With no placed order left, the filter has to show the empty page rather than the rows it
        // had before.
        QTest::newRow("none left") << QJsonArray { storeOrder(u"o-1"_s, u"completed"_s) } << 0;
    }
    // Looks at the placed filter three times: over the first list, after a refresh brought the new
    // one, and after a detour over every order.
    void filterFollowsANewList()
    {
        QFETCH(QJsonArray, after);
        QFETCH(int, count);
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s), storeOrder(u"o-2"_s, u"placed"_s) });
        app.open();
        // A chip asks the server for its status's orders: each step waits for the answer.
        const auto choose = [&](const QString &filter) {
            // Returns the result of the wait instead of checking it here: QVERIFY returns without
            // a value, which a lambda that gives back a bool cannot do.
            click(app.screen, u"merchantOrdersFilter_"_s + filter);
            return waitUntil([&] { return !app.merchant().isBusy(); });
        };
        QVERIFY(choose(u"placed"_s));
        app.harness.settle();
        QCOMPARE(app.orders()->count(), 2);

        // The page state is checked along with the row count, and for zero rows the empty state
        // alone decides.
        const auto showsPlaced = [&] {
            if (count == 0)
                return app.state() == PageStates::State::empty;
            return app.state() == PageStates::State::content && app.orders()->count() == count;
        };
        // This changes what the backend will answer. The tab keeps its old rows until the refresh
        // below asks again.
        app.setOrders(after);
        // Earlier loads are in the count already, so the wait is for one more than before and not
        // for a fixed number.
        const int before = app.backend().requestCount(u"GET"_s, u"merchant/orders/"_s);
        app.orders()->refreshAction()->trigger();
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"merchant/orders/"_s, before + 1));
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        QVERIFY(showsPlaced());
        // Every order again, then the filter once more.
        QVERIFY(choose(u"all"_s));
        app.harness.settle();
        // Orders of every status are back. In the "one moved on" row that is 2, although just one
        // of them is placed.
        QCOMPARE(app.orders()->count(), after.size());
        QVERIFY(choose(u"placed"_s));
        app.harness.settle();
        QVERIFY(showsPlaced());
    }

    // The orders come page by page: the next page is asked for as the list's end comes into
    // sight and appended; a page that failed shows its error with a retry in the footer,
    // which asks for the same page; a status chip asks the server for that status's orders,
    // and the tab shown again starts on that chip.
    void ordersComePageByPage()
    {
        OrdersTab app;
        // Two pages, each with a placed and a delivered order, so the status filter later has
        // something to find on both.
        app.setOrderPages({ { storeOrder(u"o-1"_s, u"placed"_s), storeOrder(u"o-2"_s, u"delivered"_s) },
                            { storeOrder(u"o-3"_s, u"placed"_s), storeOrder(u"o-4"_s, u"delivered"_s) } });
        app.start();
        // The dashboard took the first page; the second failed.
        app.backend().clearRequests();
        // Set for one answer, so the next request for orders fails and the retry after it gets the
        // real page. It comes after start(), which would otherwise use it up on the first page.
        app.backend().once(u"GET"_s, u"merchant/orders/"_s, Reply::error(503, u"Orders are resting"_s));
        app.screen = new MerchantOrdersScreen;
        app.push(app.screen);
        QVERIFY(waitUntil([&] { return shown(app.screen, u"loadMoreError"_s); }));
        // A failed second page must not take away the two orders that are already shown.
        QCOMPARE(app.orders()->count(), 2);
        QCOMPARE(testsupport::findChild<QLabel>(app.screen, u"loadMoreError"_s)->text(),
                 u"Orders are resting"_s);
        // The test did not scroll or tap for this: the tab asked for page 2 by itself.
        QCOMPARE(app.backend().lastRequest().queryItem(u"page"_s), u"2"_s);

        click(app.screen, u"loadMoreRetry"_s);
        QVERIFY(waitUntil([&] { return app.orders()->count() == 4; }));
        // The retry asks for page 2 again instead of going on to page 3, which would leave out o-3
        // and o-4.
        QCOMPARE(app.backend().lastRequest().queryItem(u"page"_s), u"2"_s);
        app.harness.settle();
        // Both pages are in, so the footer has nothing left to offer: neither the button for more
        // nor the earlier error.
        QVERIFY(!shown(app.screen, u"loadMoreButton"_s));
        QVERIFY(!shown(app.screen, u"loadMoreError"_s));

        app.backend().clearRequests();
        click(app.screen, u"merchantOrdersFilter_delivered"_s);
        // Page 1 of the delivered orders brings just o-2, so the wait asks for two orders, no
        // further page and an idle holder. Being idle could also be true between the two pages.
        QVERIFY(waitUntil([&] {
            return app.merchant().orders().size() == 2 && !app.merchant().ordersPages().hasMore()
                && !app.merchant().isBusy();
        }));
        app.harness.settle();
        QCOMPARE(idsOf(app.merchant().orders()), u"o-2 o-4"_s);
        QCOMPARE(app.orders()->count(), 2);
        QStringList asked;
        for (const testsupport::RecordedRequest &request :
             app.backend().requests(u"GET"_s, u"merchant/orders/"_s))
            asked.append(request.queryItem(u"status"_s) + u':' + request.queryItem(u"page"_s));
        // Written as status:page. The filter starts again at page 1 and keeps its status for page
        // 2; without it, the second page would bring o-3, which is placed.
        QCOMPARE(asked, (QStringList { u"delivered:1"_s, u"delivered:2"_s }));

        // A new visit starts on every order again.
        app.harness.navigator().pop();
        app.harness.settle();
        // The lookups read app.screen, so it is pointed at the new page before any of them is
        // used.
        app.screen = new MerchantOrdersScreen;
        app.push(app.screen);
        // The chosen status is kept in the merchant holder, which outlived the popped page. The
        // new tab has to clear it, or its "all" chip would stand over delivered orders.
        QVERIFY(
            waitUntil([&] { return app.merchant().ordersStatuses().isEmpty() && !app.merchant().isBusy(); }));
        app.harness.settle();
        QCOMPARE(app.screen->filter(), u"all"_s);
        QCOMPARE(app.backend().lastRequest().queryItem(u"page"_s), u"1"_s);
        // Every order is asked for by leaving the status out, not by sending "all".
        QVERIFY(!app.backend().lastRequest().hasQueryItem(u"status"_s));
        // The list has started over: page 1 replaces the delivered o-2 and o-4 instead of being
        // added to them.
        QCOMPARE(idsOf(app.merchant().orders()), u"o-1 o-2"_s);
    }

    // Pushes the page by hand instead of using open(), because open() loads the dashboard through
    // start() first, and here that load is the one to fail.
    void failedFirstLoadRetries()
    {
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s,
                         Reply::error(503, u"Try again soon."_s));
        app.harness.start();
        app.screen = new MerchantOrdersScreen;
        app.push(app.screen);
        QVERIFY(waitUntil([&] { return app.state() == PageStates::State::failed; }));
        // Without a loaded store there is nothing to filter, so the chips are hidden, unlike over
        // an empty filter.
        QVERIFY(!shown(app.screen, u"merchantOrdersFilters"_s));
        // The good reply has to replace the failing one before the retry is tapped, since the
        // retry asks for the same path.
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(onboarding()));
        click(
            testsupport::findChild<NetworkErrorWidget>(app.screen, u"merchantOrdersError"_s)->retryButton());
        // The first card is part of the condition, so the wait covers the row being made as well
        // as the change of state.
        QVERIFY(waitUntil([&] { return app.state() == PageStates::State::content && app.card(); }));
    }

    // Just a return that is still requested can be decided. The other statuses show the card
    // without the two decision buttons.
    void returnCards_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("decisions");
        QTest::newRow("requested") << u"requested"_s << true;
        QTest::newRow("approved") << u"approved"_s << false;
        QTest::newRow("rejected") << u"rejected"_s << false;
        QTest::newRow("processed") << u"processed"_s << false;
    }
    void returnCards()
    {
        QFETCH(QString, status);
        QFETCH(bool, decisions);
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"delivered"_s) });
        // Item title and phone are emptied to reach the fallbacks: the title becomes "entire
        // order" and the phone line disappears.
        app.setRefunds({ refund(u"r-1"_s, u"o-1"_s, status,
                                { { "item_title", "" }, { "customer_phone_number", "" } }) });
        app.open();
        click(app.screen, u"merchantOrdersReturnsChip"_s);
        app.harness.settle();
        QVERIFY(app.screen->showsReturns());
        QVERIFY(!shown(app.screen, u"merchantOrdersFilters"_s));
        QWidget *card = app.returnCard();
        QVERIFY(card);
        // The card shows the number of the order, not of the refund. This id is shorter than the
        // part shown elsewhere, so it appears whole, hyphen included.
        QCOMPARE(labelOf(card, u"merchantReturnCardNumber"_s), u"\u2066#O-1\u2069"_s);
        QCOMPARE(labelOf(card, u"merchantReturnCardItem"_s), app.t(u"entire_order"_s));
        QVERIFY(!shown(card, u"merchantReturnCardPhone"_s));
        QCOMPARE(testsupport::readText(labelOf(card, u"merchantReturnCardAmount"_s)),
                 app.t(u"refund_amount"_s) + u": IQD 24,000"_s);
        // The returns card writes its time in another form than the order card, which uses a dot
        // between the parts and AM or PM.
        QCOMPARE(labelOf(card, u"merchantReturnCardCreated"_s), u"2026-12-08 11:20"_s);
        QVERIFY(shown(card, u"merchantReturnCardView"_s));
        QCOMPARE(shown(card, u"merchantReturnCardReject"_s), decisions);
        QCOMPARE(shown(card, u"merchantReturnCardApprove"_s), decisions);

        // Viewing stays possible for every status and leads to the order the return belongs to:
        // o-1, not r-1.
        click(card, u"merchantReturnCardView"_s);
        app.harness.settle();
        auto *page = qobject_cast<MerchantOrderDetailScreen *>(app.harness.navigator().currentPage());
        QVERIFY(page);
        QCOMPARE(page->orderId(), u"o-1"_s);
    }

    // The reason the customer chose reads in the merchant's language, not as it was sent.
    void returnReasonInThePageLanguage()
    {
        // Arabic, so that the translated reason differs from the English text that was sent and a
        // reason passed on unchanged would fail.
        OrdersTab app(u"ar"_s);
        app.setOrders({ storeOrder(u"o-1"_s, u"delivered"_s) });
        app.setRefunds(
            { refund(u"r-1"_s, u"o-1"_s, u"requested"_s, { { "reason", "Wrong item delivered" } }) });
        app.open();
        click(app.screen, u"merchantOrdersReturnsChip"_s);
        app.harness.settle();
        QWidget *card = app.returnCard();
        QVERIFY(card);
        // "Wrong item delivered" is recognised and read through the text key wrong_item_delivered.
        QCOMPARE(labelOf(card, u"merchantReturnCardReason"_s),
                 app.t(u"return_reason"_s) + u": "_s + app.t(u"wrong_item_delivered"_s));
    }

    // Pairs each button with the status it must send. The test uses that same status for the
    // backend's reply.
    void returnDecisions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("status");
        QTest::newRow("approve") << u"merchantReturnCardApprove"_s << u"approved"_s;
        QTest::newRow("reject") << u"merchantReturnCardReject"_s << u"rejected"_s;
    }
    void returnDecisions()
    {
        QFETCH(QString, button);
        QFETCH(QString, status);
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"delivered"_s) });
        app.setRefunds({ refund(u"r-1"_s, u"o-1"_s, u"requested"_s) });
        app.backend().on(u"PATCH"_s, u"merchant/refunds/r-1/"_s,
                         Reply::json(refund(u"r-1"_s, u"o-1"_s, status)));
        app.open();
        click(app.screen, u"merchantOrdersReturnsChip"_s);
        app.harness.settle();
        click(app.returnCard(), button);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, u"merchant/refunds/r-1/"_s, 1));
        QCOMPARE(app.backend().lastRequest().jsonObject().value(u"status"_s).toString(), status);
        // The card stays in the list after the decision. It loses its buttons because the returned
        // refund is no longer requested.
        QVERIFY(waitUntil([&] { return !shown(app.returnCard(), u"merchantReturnCardApprove"_s); }));
    }

    // A refused decision shows the server's words and leaves the buttons, as the return is still
    // undecided.
    void refusedDecisionShowsTheMessage()
    {
        OrdersTab app;
        app.setRefunds({ refund(u"r-1"_s, u"o-1"_s, u"requested"_s) });
        app.backend().on(u"PATCH"_s, u"merchant/refunds/r-1/"_s, Reply::error(409, u"Already decided."_s));
        app.open();
        click(app.screen, u"merchantOrdersReturnsChip"_s);
        app.harness.settle();
        click(app.returnCard(), u"merchantReturnCardApprove"_s);
        QVERIFY(waitUntil([&] { return MessageBar::of(app.screen).isShowing(); }));
        QCOMPARE(MessageBar::of(app.screen).text(), u"Already decided."_s);
        QVERIFY(shown(app.returnCard(), u"merchantReturnCardApprove"_s));
    }

    void emptyReturns()
    {
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        app.open();
        click(app.screen, u"merchantOrdersReturnsChip"_s);
        app.harness.settle();
        // The store does have an order. The page state belongs to the list that is chosen, so it
        // is empty for returns and has content again under orders.
        QCOMPARE(app.state(), PageStates::State::empty);
        // A tap on the chosen chip keeps it chosen.
        click(app.screen, u"merchantOrdersReturnsChip"_s);
        app.harness.settle();
        QVERIFY(app.screen->showsReturns());
        click(app.screen, u"merchantOrdersOrdersChip"_s);
        app.harness.settle();
        QVERIFY(!app.screen->showsReturns());
        QCOMPARE(app.state(), PageStates::State::content);
    }

    // The onboarding status is part of the dashboard load, so one more request for it shows that a
    // refresh reloads more than the orders.
    void refreshLoadsTheDashboardAgain()
    {
        OrdersTab app;
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        app.open();
        const int before = app.backend().requestCount(u"GET"_s, u"**merchant/onboarding/status/"_s);
        app.orders()->refreshAction()->trigger();
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"**merchant/onboarding/status/"_s, before + 1));
    }

    // The customer's line runs in the page's direction, the name at its start edge, also
    // when the name is written in the other script.
    void customerLineReadsInThePageDirection_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        // Three locales with two names each give six rows, so every page direction meets a name in
        // its own script and one in the other.
        for (const QString &locale : { u"ar"_s, u"ckb"_s, u"en"_s }) {
            QTest::addRow("%s arabic name", qPrintable(locale)) << locale << u"زينب علي"_s;
            QTest::addRow("%s latin name", qPrintable(locale)) << locale << u"Zainab Ali"_s;
        }
    }
    void customerLineReadsInThePageDirection()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        OrdersTab app(locale);
        app.setOrders({ storeOrder(u"k3x9p2qz-1"_s, u"placed"_s, { { "customer_name", name } }) });
        app.open();
        const QString line = labelOf(app.card(), u"merchantOrderCardCustomer"_s);
        // Both parts must be present before their order is compared: indexOf() gives -1 for a
        // missing name, and -1 would pass as "before the phone number".
        QVERIFY2(line.contains(name) && line.contains(u"+9647701000001"_s), qPrintable(line));
        // isRightToLeft() goes by the first character with a strong direction. With an Arabic name
        // in the English page that cannot be the name, so the line has to start with a direction
        // mark.
        QCOMPARE(line.isRightToLeft(), locale != u"en");
        // This is the order in the string. Together with the line's direction it puts the name at
        // the start edge: left in English, right in Arabic and Kurdish.
        QVERIFY(line.indexOf(name) < line.indexOf(u"+9647701000001"_s));
    }

    // The note that the driver's app has the steps is body text on a pale tint of its own
    // colour: it reads at the ratio body text needs, in both looks.
    void driverLockNoteIsReadable_data() { testsupport::addLookRows(); }
    // Measures contrast from what is really drawn: the ground from a picture of the card, the ink
    // from the label's palette.
    void driverLockNoteIsReadable()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        OrdersTab app(locale);
        app.setOrders(
            { storeOrder(u"m8r2x1aa-2"_s, u"handover_pending"_s, { { "shipment", shipment(u"d-1"_s) } }) });
        // The look is set before the tab is made, so the card is built in the colours that are
        // measured.
        app.setDark(dark);
        app.open();
        QWidget *card = app.card();
        QWidget *lock = testsupport::findChild<QWidget>(card, u"merchantOrderCardLock"_s);
        QVERIFY(lock->isVisible());
        auto *note = testsupport::findChild<QLabel>(lock, u"merchantOrderCardLockText"_s);
        const QImage shot = card->grab().toImage();
        // The lock's place in the card's coordinates, since the picture is of the card. These are
        // used directly as image pixels, which fits a device pixel ratio of 1.
        const QRect tint(lock->mapTo(card, QPoint()), lock->size());
        // The tint inside the border, above the text.
        const QColor ground = shot.pixelColor(tint.center().x(), tint.top() + 4);
        // A widget's style may not be applied until it is polished, and polishing can change its
        // palette, so this comes before the colour is read.
        note->ensurePolished();
        // Taken from the palette and not from the picture, where the smoothed edges of the letters
        // blend ink and ground.
        const QColor ink = note->palette().color(note->foregroundRole());
        const double ratio = contrast::ratio(ink, ground);
        // The failure text gives the measured ratio with two decimals, to show how far the colour
        // is off.
        QVERIFY2(ratio >= contrast::forText,
                 qPrintable(u"the note's ink reads at %1:1"_s.arg(ratio, 0, 'f', 2)));
    }

    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        OrdersTab app(locale);
        // Three cards that look different: a placed order with a return, one with both the driver
        // lock and the cash button, and a completed one.
        app.setOrders(
            { storeOrder(u"k3x9p2qz-1"_s, u"placed"_s, { { "customer_name", "زينب علي" } }),
              storeOrder(u"m8r2x1aa-2"_s, u"handover_pending"_s,
                         { { "shipment", shipment(u"d-1"_s) }, { "cash_collection", confirmedCash() } }),
              storeOrder(u"z7t4q9bb-3"_s, u"completed"_s) });
        // One return still open to a decision and one approved, so the second picture has a card
        // with the decision buttons and a card without them.
        app.setRefunds({ refund(u"r-1"_s, u"k3x9p2qz-1"_s, u"requested"_s, { { "item_title", "مخمل أسود" } }),
                         refund(u"r-2"_s, u"z7t4q9bb-3"_s, u"approved"_s) });
        app.setDark(dark);
        app.open();
        // The orders are pictured before the returns chip is tapped, because the same window is
        // used for both pictures.
        testsupport::grabLook(app.harness.window(), u"merchant_orders"_s, locale, dark);
        click(app.screen, u"merchantOrdersReturnsChip"_s);
        app.harness.settle();
        testsupport::grabLook(app.harness.window(), u"merchant_returns"_s, locale, dark);
    }
};

// Comes after the complete class, as does the moc output below, which a class with Q_OBJECT in a
// .cpp file needs.
KESTOVA_TEST(MerchantOrdersScreenTest)

} // namespace merchantordersscreentest
#include "merchant_orders_screen_test.moc"
