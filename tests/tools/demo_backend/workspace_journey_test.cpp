// The workspaces' journey against the real demo_backend executable, through the app's
// own client, endpoint wrappers and providers: a customer's new order is confirmed by its
// store and handed to a driver, the driver accepts, picks it up and delivers it while
// the customer watches it live, the store confirms the cash and an administrator sees
// the order, its shipment and the money on the dashboard.

#include "classes/models/order/merchant_order_rules.h"
#include "demo_backend_fixture.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

#include <QTest>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// A status without a row counts as 0, so a before and after comparison also works when the order
// under test is the first to reach that status: 0 before, 1 after.
qint64 breakdownCount(const QList<AdminBreakdownMetric> &rows, const QString &status)
{
    for (const AdminBreakdownMetric &row : rows)
        if (row.status == status)
            return row.count;
    return 0;
}

// A copy: the provider's derived lists are made anew on every read.
std::optional<DriverShipmentModel> shipmentOfOrder(const QList<DriverShipmentModel> &list,
                                                   const QString &orderId)
{
    // The first shipment of the order is taken. An empty result means the order is not in the
    // given list, which the tests use to tell the driver's queue, open and completed lists apart.
    for (const DriverShipmentModel &shipment : list)
        if (shipment.orderId == orderId)
            return shipment;
    return std::nullopt;
}

// Returns a pointer into the caller's list, not a copy, so it holds only while that list lives
// unchanged. The tests look the order up again after each store action instead of keeping an old
// pointer.
const OrderModel *orderById(const QList<OrderModel> &list, const QString &id)
{
    for (const OrderModel &order : list)
        if (order.id == id)
            return &order;
    return nullptr;
}

// A status change of one order on a socket.
std::function<bool(const QJsonObject &)> statusEvent(const QString &orderId, const QString &status)
{
    // Both strings are captured by value, because the predicate outlives this call and often the
    // temporary strings it was made from. Type, order and status must all match, so other events
    // on the socket are passed over instead of ending the wait.
    return [orderId, status](const QJsonObject &event) {
        return event.value(QStringLiteral("type")) == QStringLiteral("order_status_changed")
            && event.value(QStringLiteral("order_id")).toString() == orderId
            && event.value(QStringLiteral("status")).toString() == status;
    };
}

} // namespace

// Qt Test runs the slots in the order they are declared, and both tests share one backend process
// and its data. The first therefore measures changes against values it read itself, and the second
// works on seeded orders with fixed ids that the first does not name.
class WorkspaceJourneyTest : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and stopped in cleanupTestCase. Every account signs in to this
    // same process, which is how one role sees what another has done.
    std::unique_ptr<DemoBackendProcess> _backend;

    // The customer buys one piece of the demo merchant's fabric, cash on delivery.
    OrderModel placeOrder(DemoAccount &customer)
    {
        const QList<ProductSummary> fabrics
            = runSync(customer.catalog().productsForCategory(QStringLiteral("fabrics"), std::nullopt, 1,
                                                             QString(), QString()),
                      20s)
                  .items;
        // Points into fabrics, which stays alive and unchanged until the function returns. The
        // check for !own in the loop keeps the first match.
        const ProductSummary *own = nullptr;
        for (const ProductSummary &product : fabrics)
            if (product.merchant.slug == QStringLiteral("baghdad-silk") && !own)
                own = &product;
        // The function returns a value, and QVERIFY expands to a plain return, which would not
        // compile here. qFatal ends the whole run instead, as nothing after this can work without
        // an order.
        if (!own)
            qFatal("the seed has no fabric of the demo store");
        // The variants are read from the product detail, so it has to be loaded before
        // currentProduct() is dereferenced. The first variant in stock is bought; if none is,
        // variantId stays empty and is passed on as it is.
        runSync(customer.catalog().loadProductDetail(own->slug), 20s);
        QString variantId;
        for (const ProductVariantModel &variant : customer.catalog().currentProduct()->variants)
            if (variant.isInStock && variantId.isEmpty())
                variantId = variant.id;
        runSync(customer.cart().loadCart(), 20s);
        runSync(customer.cart().addItem(own->id, 1, variantId), 20s);
        // The addresses must be loaded before checkout, since defaultAddress() is dereferenced
        // without a check.
        runSync(customer.auth().loadAddresses(), 20s);
        const QList<OrderModel> placed
            = runSync(customer.orders().createOrder(customer.auth().defaultAddress()->id, QString(),
                                                    QStringLiteral("platform_delivery"), QString(),
                                                    QStringLiteral("cash_on_delivery")),
                      20s);
        // Checkout answers with a list of orders. The journey follows a single order id from here
        // on, so any other number ends the run.
        if (placed.size() != 1)
            qFatal("checkout did not make one order");
        return placed.first();
    }

private slots:
    void initTestCase()
    {
        _backend = std::make_unique<DemoBackendProcess>();
        QVERIFY2(_backend->isRunning(), qPrintable(_backend->error()));
    }

    void cleanupTestCase() { _backend.reset(); }

    // Four accounts, each with its own session, take turns on one order. The steps cannot be
    // reordered: each role's action needs the status that the previous role left behind, and the
    // figures to compare with are read just before the action that changes them.
    void orderGoesFromStoreToDriverToCustomerAndShowsOnTheDashboard()
    {
        QString why;
        DemoAccount admin(_backend->baseUrl());
        QVERIFY2(admin.signIn(demoaccounts::admin, &why), qPrintable(why));
        runSync(admin.admin().refreshAll(), 30s);
        QVERIFY2(!admin.admin().errorMessage(), qPrintable(admin.admin().errorMessage().value_or(QString())));
        // A copy on purpose: the second refreshAll() near the end changes the provider's
        // dashboard, and the differences are taken against these first figures. It is read before
        // the customer orders, so the new order counts as exactly one.
        const AdminDashboardModel before = admin.admin().dashboard();

        DemoAccount customer(_backend->baseUrl());
        QVERIFY2(customer.signIn(demoaccounts::customer, &why), qPrintable(why));
        const OrderModel order = placeOrder(customer);
        QCOMPARE(order.status, QStringLiteral("placed"));
        // The socket is opened before the store does anything, so that no status change can pass
        // before someone is listening. It stays open for the whole journey and reports each later
        // step.
        OrderEvents live(customer, QStringLiteral("ws/orders/") + order.id + u'/');

        // The store sees the new order, confirms it and hands it to the platform driver.
        DemoAccount merchant(_backend->baseUrl());
        QVERIFY2(merchant.signIn(demoaccounts::merchant, &why), qPrintable(why));
        MerchantProvider &store = merchant.merchant();
        runSync(store.loadDashboard(), 20s);
        QVERIFY(orderById(store.orders(), order.id));
        // Read before the order earns anything. It is compared twice later: with the wallet after
        // the cash is confirmed, and within the administrator's total over all stores.
        const qint64 availableBefore = store.wallet().availableBalanceMinor;
        runSync(store.updateMerchantOrderStatus(order.id, QStringLiteral("confirmed"),
                                                QStringLiteral("Cutting it now")),
                20s);
        QVERIFY(live.waitFor(statusEvent(order.id, QStringLiteral("confirmed"))));
        const QList<MerchantAssignableDriverSummary> drivers = runSync(store.listAssignableDrivers(), 20s);
        // The id is looked up by name among the drivers the store may assign. It has to be the
        // driver of the demo driver account, because that account signs in below and expects the
        // shipment in its own queue.
        QString driverId;
        for (const MerchantAssignableDriverSummary &driver : drivers)
            if (driver.fullName == QStringLiteral("Karwan Aziz"))
                driverId = driver.id;
        QVERIFY(!driverId.isEmpty());
        runSync(store.assignOrderDriver(order.id, 2500, driverId, std::nullopt), 20s);
        // Looked up after the assignment, with no reload in between: the provider's own list must
        // already carry the new shipment.
        const OrderModel *assigned = orderById(store.orders(), order.id);
        QVERIFY(assigned && assigned->shipment);
        QCOMPARE(assigned->shipment->currentStatus, QStringLiteral("assigned"));
        QCOMPARE(assigned->shipment->driverName, QStringLiteral("Karwan Aziz"));

        // The driver finds it in the work queue, accepts, picks up and delivers it.
        DemoAccount driverAccount(_backend->baseUrl());
        QVERIFY2(driverAccount.signIn(demoaccounts::driver, &why), qPrintable(why));
        LogisticsProvider &driver = driverAccount.logistics();
        runSync(driver.loadOverview(), 20s);
        // Taken before the delivery, so the test asks for one more than this and does not depend
        // on how many deliveries the seed holds.
        const qint64 deliveredBefore = driver.overview().completedDeliveriesCount;
        runSync(driver.loadShipments(), 20s);
        const std::optional<DriverShipmentModel> queued = shipmentOfOrder(driver.assignmentQueue(), order.id);
        QVERIFY(queued);
        QCOMPARE(queued->currentStatus, QStringLiteral("assigned"));
        // One piece was put in the cart, so the shipment holds one item; the same number is given
        // as verifiedItemCount at pickup.
        QCOMPARE(queued->itemCount, qint64(1));
        QVERIFY(queued->latitude() && queued->longitude());
        const QString shipmentId = queued->id;

        // The shipment climbs its own ladder: assigned, accepted, picked_up, delivered. Accepting
        // must come before pickup. The order has a separate ladder that moves only at some of
        // these steps.
        runSync(driver.acceptShipment(shipmentId), 20s);
        QCOMPARE(shipmentOfOrder(driver.shipments(), order.id)->currentStatus, QStringLiteral("accepted"));
        runSync(
            driver.updateShipmentStatus(
                { .shipmentId = shipmentId, .status = QStringLiteral("picked_up"), .verifiedItemCount = 1 }),
            20s);
        // After pickup the shipment must be among the open ones, while the order moves under
        // another name: picked_up on the shipment is out_for_delivery on the order, and that is
        // what the customer's socket reports.
        QVERIFY(shipmentOfOrder(driver.openShipments(), order.id));
        QVERIFY(live.waitFor(statusEvent(order.id, QStringLiteral("out_for_delivery"))));
        runSync(driver.updateShipmentStatus({ .shipmentId = shipmentId,
                                              .status = QStringLiteral("delivered"),
                                              .receiverName = QStringLiteral("Zainab"),
                                              .codCashCollected = true }),
                20s);
        // Cash on delivery: handed over, waiting for the customer's and the store's word.
        QVERIFY(live.waitFor(statusEvent(order.id, QStringLiteral("handover_pending"))));
        // The delivered shipment has to turn up in the completed list without another
        // loadShipments(), and so must the overview's count without another loadOverview(): both
        // follow from the status update alone.
        const std::optional<DriverShipmentModel> done
            = shipmentOfOrder(driver.completedShipments(), order.id);
        QVERIFY(done);
        QCOMPARE(done->receiverName, QStringLiteral("Zainab"));
        QVERIFY(done->codCashCollected);
        QCOMPARE(driver.overview().completedDeliveriesCount, deliveredBefore + 1);

        // The customer's order shows the whole way.
        const std::optional<OrderModel> seen = runSync(customer.orders().refreshOrder(order.id), 20s);
        QVERIFY(seen);
        QCOMPARE(seen->status, QStringLiteral("handover_pending"));
        QVERIFY(seen->canConfirmReceipt());
        QVERIFY(seen->shipment);
        QCOMPARE(seen->shipment->currentStatus, QStringLiteral("delivered"));
        // The order's history in the sequence the backend gives it. Only changes of the order's
        // own status appear, so assigning and accepting leave no entry: the journey so far has
        // four entries although the shipment has moved more often.
        QStringList ladder;
        for (const OrderStatusEventModel &event : seen->statusEvents)
            ladder.append(event.toStatus);
        QCOMPARE(ladder,
                 (QStringList { QStringLiteral("placed"), QStringLiteral("confirmed"),
                                QStringLiteral("out_for_delivery"), QStringLiteral("handover_pending") }));

        // The store's cash waits for the customer's confirmation of receipt.
        try {
            // Expected to throw. QFAIL returns from the slot and raises no ApiException, so the
            // catch below cannot take a wrong success for the refusal.
            runSync(store.confirmCashCollected(order.id, QString()), 20s);
            QFAIL("the store confirmed the cash before the customer confirmed receipt");
        } catch (const ApiException &error) {
            QCOMPARE(error.message(), QStringLiteral("The customer has not confirmed receipt yet."));
        }
        runSync(customer.orders().confirmReceipt(order.id), 20s);
        // The store's list was fetched before the customer confirmed receipt, so it is loaded
        // again before the rule is asked whether the cash is now due for confirmation.
        runSync(store.loadDashboard(), 20s);
        QVERIFY(merchantorderrules::cashConfirmationDue(*orderById(store.orders(), order.id)));

        // The store takes the cash: the order completes; the store holds the money and owes
        // the platform its commission, so nothing becomes available for payout.
        const qint64 owedBefore = store.wallet().owedToPlatformMinor;
        runSync(store.confirmCashCollected(order.id, QStringLiteral("Cash from the driver")), 20s);
        QCOMPARE(orderById(store.orders(), order.id)->status, QStringLiteral("completed"));
        QVERIFY(live.waitFor(statusEvent(order.id, QStringLiteral("completed"))));
        QCOMPARE(store.wallet().availableBalanceMinor, availableBefore);
        // The two bounds together say that the commission is more than nothing and less than the
        // whole order. For an order of 20,000 the debt may grow by 1 to 19,999; the exact rate is
        // left to the backend.
        QVERIFY(store.wallet().owedToPlatformMinor > owedBefore);
        QVERIFY(store.wallet().owedToPlatformMinor < owedBefore + order.grandTotalMinor);

        // The administrator sees it.
        runSync(admin.admin().refreshAll(), 30s);
        QVERIFY2(!admin.admin().errorMessage(), qPrintable(admin.admin().errorMessage().value_or(QString())));
        // A reference is enough here, since nothing refreshes the administrator's provider after
        // this line.
        const AdminDashboardModel &after = admin.admin().dashboard();
        QCOMPARE(after.ordersTotal, before.ordersTotal + 1);
        QCOMPARE(after.ordersToday, before.ordersToday + 1);
        QCOMPARE(after.gmvMinor, before.gmvMinor + order.grandTotalMinor);
        // breakdownCount answers 0 for a missing row, so this holds even if no order was completed
        // before.
        QCOMPARE(breakdownCount(after.orderStatusBreakdown, QStringLiteral("completed")),
                 breakdownCount(before.orderStatusBreakdown, QStringLiteral("completed")) + 1);
        // The total over all stores may change only by what this store's own available balance
        // changed. As that balance was just found equal to availableBefore, the expected change is
        // 0.
        QCOMPARE(after.merchantAvailableTotalMinor,
                 before.merchantAvailableTotalMinor + store.wallet().availableBalanceMinor - availableBefore);
        QVERIFY(!after.sevenDayGmv.isEmpty());
        QCOMPARE(after.sevenDayGmv.last().date, QDate::currentDate().toString(Qt::ISODate));
        // At least, not exactly, because other orders may have been made on the same day.
        QVERIFY(after.sevenDayGmv.last().gmvMinor >= order.grandTotalMinor);
        bool listed = false;
        for (const AdminOrderModel &row : admin.admin().orders())
            listed = listed || (row.id == order.id && row.status == QStringLiteral("completed"));
        QVERIFY(listed);
        // One row must match in every respect at once: the shipment the driver handled, its final
        // status, his name and the order's total. Separate checks could be met by different rows.
        bool shipped = false;
        for (const AdminShipmentModel &row : admin.admin().shipments())
            shipped = shipped
                || (row.id == shipmentId && row.currentStatus == QStringLiteral("delivered")
                    && row.driverName == QStringLiteral("Karwan Aziz")
                    && row.grandTotalMinor == order.grandTotalMinor);
        QVERIFY(shipped);
    }

    // Each refusal is followed by further work on the same session, so a refused change must leave
    // both the data and the sign-in usable. The tests name seeded orders by id, and each id is
    // used for one situation only.
    void storeCannotSkipTheDriverNorTouchAnotherStoresOrder()
    {
        QString why;
        DemoAccount merchant(_backend->baseUrl());
        QVERIFY2(merchant.signIn(demoaccounts::merchant, &why), qPrintable(why));
        MerchantProvider &store = merchant.merchant();

        // o-004 is on the road with the driver: only the driver moves it on.
        try {
            runSync(store.updateMerchantOrderStatus(QStringLiteral("o-004"), QStringLiteral("delivered"),
                                                    QString()),
                    20s);
            QFAIL("the store delivered an order that its driver carries");
        } catch (const ApiException &error) {
            // An ApiException without a status code gives 0 here, so a failure that never got an
            // HTTP answer does not pass for the refusal.
            QCOMPARE(error.statusCode().value_or(0), 400);
            QCOMPARE(error.message(), QStringLiteral("The driver moves this order on from here."));
        }
        // A step back down the ladder is refused with the field named.
        try {
            runSync(
                store.updateMerchantOrderStatus(QStringLiteral("o-003"), QStringLiteral("placed"), QString()),
                20s);
            QFAIL("the order went back to placed");
        } catch (const ApiException &error) {
            QCOMPARE(error.statusCode().value_or(0), 400);
            QVERIFY(error.fieldErrors().contains(QStringLiteral("status")));
        }
        // o-009 belongs to another store.
        try {
            runSync(store.updateMerchantOrderStatus(QStringLiteral("o-009"), QStringLiteral("confirmed"),
                                                    QString()),
                    20s);
            QFAIL("the store confirmed another store's order");
        } catch (const ApiException &error) {
            // 404 and not 403: to this store, the order answers as if it did not exist.
            QCOMPARE(error.statusCode().value_or(0), 404);
        }
        // Canceling a confirmed order closes its shipment: the driver cannot take it any more.
        runSync(store.updateMerchantOrderStatus(QStringLiteral("o-002"), QStringLiteral("canceled"),
                                                QStringLiteral("Out of stock")),
                20s);
        // The driver signs in and loads only after the cancellation, so the lists show its effect.
        // A canceled shipment is found among the completed ones, where its id can still be read
        // for the attempt to accept it.
        DemoAccount driverAccount(_backend->baseUrl());
        QVERIFY2(driverAccount.signIn(demoaccounts::driver, &why), qPrintable(why));
        runSync(driverAccount.logistics().loadShipments(), 20s);
        const std::optional<DriverShipmentModel> closed
            = shipmentOfOrder(driverAccount.logistics().completedShipments(), QStringLiteral("o-002"));
        QVERIFY(closed);
        QCOMPARE(closed->currentStatus, QStringLiteral("canceled"));
        try {
            runSync(driverAccount.logistics().acceptShipment(closed->id), 20s);
            QFAIL("the driver accepted a canceled order's shipment");
        } catch (const ApiException &error) {
            QCOMPARE(error.statusCode().value_or(0), 400);
        }

        // The store may deliver in person, and then moves the order on itself.
        const QString own = QStringLiteral("o-016");
        runSync(store.updateMerchantOrderStatus(own, QStringLiteral("confirmed"), QString()), 20s);
        const QList<MerchantAssignableDriverSummary> drivers = runSync(store.listAssignableDrivers(), 20s);
        // The store itself is expected as the first entry of its assignable drivers. The next line
        // assigns that entry with a fee of 0.
        QVERIFY(!drivers.isEmpty() && drivers.first().isSelf);
        runSync(store.assignOrderDriver(own, 0, drivers.first().id, std::nullopt), 20s);
        // One step at a time, and a cash order is handed over rather than delivered.
        try {
            runSync(store.updateMerchantOrderStatus(own, QStringLiteral("out_for_delivery"), QString()), 20s);
            QFAIL("the store skipped ready for pickup");
        } catch (const ApiException &error) {
            QCOMPARE(error.statusCode().value_or(0), 400);
        }
        // The full ladder for a store's own delivery: confirmed, ready_for_pickup,
        // out_for_delivery, handover_pending. The refused jump above must have left the order at
        // confirmed, or this step would not be the next one.
        runSync(store.updateMerchantOrderStatus(own, QStringLiteral("ready_for_pickup"), QString()), 20s);
        runSync(store.updateMerchantOrderStatus(own, QStringLiteral("out_for_delivery"), QString()), 20s);
        runSync(store.updateMerchantOrderStatus(own, QStringLiteral("handover_pending"), QString()), 20s);
        // The order waits at handover_pending while its shipment already counts as delivered, the
        // same pair of statuses a platform driver's delivery ends with. The driver's name is then
        // the store's own.
        const OrderModel *handed = orderById(store.orders(), own);
        QVERIFY(handed && handed->shipment);
        QCOMPARE(handed->status, QStringLiteral("handover_pending"));
        QCOMPARE(handed->shipment->currentStatus, QStringLiteral("delivered"));
        QCOMPARE(handed->shipment->driverName, QStringLiteral("حرير بغداد"));

        // A placed order may get its delivery before it is confirmed (the order page offers it).
        runSync(store.assignOrderDriver(QStringLiteral("o-001"), 2500, QStringLiteral("drv-1"), std::nullopt),
                20s);
        const OrderModel *early = orderById(store.orders(), QStringLiteral("o-001"));
        QVERIFY(early && early->shipment);
        // Assigning a driver gives the order a shipment but must not confirm the order by itself.
        QCOMPARE(early->status, QStringLiteral("placed"));
        QCOMPARE(early->shipment->currentStatus, QStringLiteral("assigned"));
        // A completed order takes no driver.
        try {
            runSync(
                store.assignOrderDriver(QStringLiteral("o-007"), 2500, QStringLiteral("drv-1"), std::nullopt),
                20s);
            QFAIL("a driver was assigned to a completed order");
        } catch (const ApiException &error) {
            QCOMPARE(error.message(), QStringLiteral("A completed order takes no driver."));
        }
    }
};

// The moc file is included below because a class with Q_OBJECT is declared in this .cpp and not in
// a header; without it the class's meta-object would be missing at link time.
KESTOVA_TEST(WorkspaceJourneyTest)
#include "workspace_journey_test.moc"
