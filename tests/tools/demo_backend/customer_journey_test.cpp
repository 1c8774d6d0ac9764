// The customer's journey against the real demo_backend executable, through the app's
// own client, endpoint wrappers and providers: sign in, browse, add to cart, check out
// (one order per store) and see the order change live when its store confirms it.

#include "demo_backend_fixture.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

#include <QSet>
#include <QTest>

using namespace testsupport;
using namespace std::chrono_literals;

// Plays a customer's purchase from two stores through to the merchant's confirmation, with the
// client code talking to a separately running backend process. One long test function does it all,
// and each stage supplies the next: the category list gives the products, the detail gives the
// variant, the cart gives the totals and the checkout gives the orders. The backend is started
// once before that function and stopped after it. Customer and merchant are two accounts with
// stores of their own, so both stay signed in at the same time. The customer's sockets have to be
// open before the merchant acts, because the test then waits for the pushed events.
class CustomerJourneyTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that the process starts in initTestCase() and not when the test object is
    // constructed.
    std::unique_ptr<DemoBackendProcess> _backend;

private slots:
    void initTestCase()
    {
        // Returns only when the backend has announced its address or an error has been recorded,
        // so isRunning() can be asked at once.
        _backend = std::make_unique<DemoBackendProcess>();
        QVERIFY2(_backend->isRunning(), qPrintable(_backend->error()));
    }

    // Destroying the object ends the process: it is asked to terminate, and killed if it is still
    // there after five seconds.
    void cleanupTestCase() { _backend.reset(); }

    void customerBuysFromTwoStoresAndSeesTheConfirmationLive()
    {
        DemoAccount customer(_backend->baseUrl());
        QString why;
        // The reason is filled in only on failure; the same string serves the merchant's sign-in
        // further down.
        QVERIFY2(customer.signIn(demoaccounts::customer, &why), qPrintable(why));

        // Browse: the home page, a category, a product page.
        CatalogProvider &catalog = customer.catalog();
        runSync(catalog.loadHome(), 20s);
        QVERIFY2(!catalog.errorMessage(), qPrintable(catalog.errorMessage().value_or(QString())));
        QVERIFY(catalog.categories().size() >= 3);
        QVERIFY(!catalog.popularProducts().isEmpty());
        QVERIFY(!catalog.activeAds().isEmpty());
        const QList<ProductSummary> fabrics
            = runSync(catalog.productsForCategory(QStringLiteral("fabrics"), std::nullopt, 1, QString(),
                                                  QStringLiteral("price_asc")),
                      20s)
                  .items;
        QVERIFY(!fabrics.isEmpty());
        for (const ProductSummary &product : fabrics)
            QCOMPARE(product.productType, QStringLiteral("fabric"));
        // Compares the two ends of the ascending list; <= lets equal prices pass.
        QVERIFY(fabrics.first().currentPriceMinor <= fabrics.last().currentPriceMinor);

        // Two products of two stores, one of them the demo merchant's store.
        const ProductSummary *ownStore = nullptr;
        // Both pointers point into fabrics, which is const and lives to the end of the function,
        // so they stay valid.
        const ProductSummary *otherStore = nullptr;
        for (const ProductSummary &product : fabrics) {
            // The first match of each kind is kept. A second baghdad-silk product fails both
            // conditions: the first because ownStore is set, the second because of its slug.
            if (product.merchant.slug == QStringLiteral("baghdad-silk") && !ownStore)
                ownStore = &product;
            else if (product.merchant.slug != QStringLiteral("baghdad-silk") && !otherStore)
                otherStore = &product;
        }
        // Both pointers are dereferenced from here on, so the test has to stop here if the seed
        // lacks either kind.
        QVERIFY(ownStore && otherStore);
        runSync(catalog.loadProductDetail(ownStore->slug), 20s);
        QVERIFY(catalog.currentProduct());
        // A copy, so that the cart steps do not depend on what the provider holds as its current
        // product later.
        const ProductDetail detail = *catalog.currentProduct();
        QCOMPARE(detail.slug, ownStore->slug);
        QVERIFY(!detail.variants.isEmpty());
        QVERIFY(!detail.images.isEmpty());
        QVERIFY(detail.category);
        QString variantId;
        // Takes the first variant with at least two pieces, because two are put in the cart below.
        for (const ProductVariantModel &variant : detail.variants)
            if (variant.isInStock && variant.stockOnHand >= 2 && variantId.isEmpty())
                variantId = variant.id;
        QVERIFY(!variantId.isEmpty());

        // The cart.
        CartProvider &cart = customer.cart();
        runSync(cart.loadCart(), 20s);
        runSync(cart.addItem(detail.id, 2, variantId), 20s);
        runSync(cart.addItem(otherStore->id, 1, std::nullopt), 20s);
        // Counts lines and not pieces: two pieces of one product and one of the other make two
        // lines. It also relies on the cart holding nothing else beforehand.
        QCOMPARE(cart.cart().items.size(), 2);
        // Shown exactly as sent: absolute addresses on the backend.
        QVERIFY(
            cart.cart().items.first().coverImage.startsWith(_backend->baseUrl().toString(QUrl::RemovePath)));
        QVERIFY(cart.cart().totalMinor > cart.cart().subtotalMinor); // delivery fees of two stores

        // Checkout: summary then one order per store.
        AuthProvider &auth = customer.auth();
        runSync(auth.loadAddresses(), 20s);
        // The seed must give the customer a default address; its id goes into both the summary and
        // the order.
        QVERIFY(auth.defaultAddress());
        const QString addressId = auth.defaultAddress()->id;
        OrdersProvider &orders = customer.orders();
        // Uses the same address, delivery method and payment method as createOrder() below, so the
        // summary describes the order that is then placed.
        runSync(orders.buildCheckoutSummary(addressId, QString(), QStringLiteral("platform_delivery"),
                                            QStringLiteral("cash_on_delivery")),
                20s);
        QVERIFY(orders.checkoutSummary());
        QCOMPARE(orders.checkoutSummary()->merchants.size(), 2);
        QCOMPARE(orders.checkoutSummary()->subtotalMinor, cart.cart().subtotalMinor);
        const QList<OrderModel> placed = runSync(
            orders.createOrder(addressId, QString(), QStringLiteral("platform_delivery"),
                               QStringLiteral("Call before coming"), QStringLiteral("cash_on_delivery")),
            20s);
        QCOMPARE(placed.size(), 2);
        // Indexing is allowed because the size was checked just above, and a failed QCOMPARE
        // leaves the function.
        QVERIFY(placed[0].merchantSlug != placed[1].merchantSlug);
        // The orders are separate, one per store, but the common group id ties them to one
        // checkout.
        QCOMPARE(placed[0].orderGroupId, placed[1].orderGroupId);
        for (const OrderModel &order : placed) {
            QCOMPARE(order.status, QStringLiteral("placed"));
            QCOMPARE(order.paymentStatus, QStringLiteral("pending"));
            // The single event is that of placing the order; the confirmation adds the second one,
            // checked at the end.
            QCOMPARE(order.statusEvents.size(), 1);
            QVERIFY(order.merchantLogo.startsWith(_backend->baseUrl().toString(QUrl::RemovePath)));
            // For example, a subtotal of 40000 with a delivery fee of 5000 and a discount of 1000
            // must give 44000.
            QCOMPARE(order.grandTotalMinor,
                     order.subtotalMinor + order.deliveryFeeMinor - order.discountMinor);
        }
        runSync(cart.loadCart(), 20s);
        QVERIFY(cart.cart().items.isEmpty());

        // Live: the order page's socket and the order list's socket see the store confirm it.
        const OrderModel mine
            = placed[0].merchantSlug == QStringLiteral("baghdad-silk") ? placed[0] : placed[1];
        // The order has to be in the provider's list before it can be patched there further down.
        runSync(orders.loadOrders(), 20s);
        QVERIFY(orders.orderById(mine.id));
        // Both sockets are opened before the merchant confirms, as waitFor() sees only what these
        // objects have collected since they were made.
        OrderEvents orderSocket(customer, QStringLiteral("ws/orders/") + mine.id + u'/');
        OrderEvents userSocket(customer, QStringLiteral("ws/users/me/"));
        // Type, order and status must all match, so that another order's event or another step of
        // this one is not taken for the confirmation.
        auto confirmedEvent = [&](const QJsonObject &event) {
            return event.value(QStringLiteral("type")) == QStringLiteral("order_status_changed")
                && event.value(QStringLiteral("order_id")).toString() == mine.id
                && event.value(QStringLiteral("status")) == QStringLiteral("confirmed");
        };

        DemoAccount merchant(_backend->baseUrl());
        QVERIFY2(merchant.signIn(demoaccounts::merchant, &why), qPrintable(why));
        runSync(merchant.merchant().updateMerchantOrderStatus(mine.id, QStringLiteral("confirmed"),
                                                              QStringLiteral("Preparing it")),
                20s);
        // An event that has already arrived counts too, so it does not matter which socket gets it
        // first.
        QVERIFY(orderSocket.waitFor(confirmedEvent));
        QVERIFY(userSocket.waitFor(confirmedEvent));
        // waitFor() tells only whether an event came, so the list is searched again for the event
        // itself; of several matches the last one stays.
        QJsonObject event;
        for (const QJsonObject &candidate : userSocket.events())
            if (confirmedEvent(candidate))
                event = candidate;
        QCOMPARE(event.value(QStringLiteral("delivery_status")).toString(), QStringLiteral("processing"));
        // Patched into the list as the order list screen does.
        orders.applyLocalUpdate(orders.orderById(mine.id)->copyWith(
            { .status = event.value(QStringLiteral("status")).toString(),
              .paymentStatus = event.value(QStringLiteral("payment_status")).toString(),
              .deliveryStatus = event.value(QStringLiteral("delivery_status")).toString() }));
        // The list has not been loaded again since the patch, so this reads the local copy.
        QCOMPARE(orders.orderById(mine.id)->status, QStringLiteral("confirmed"));

        // The other store's order was not touched, and the server agrees.
        const std::optional<OrderModel> fresh = runSync(orders.refreshOrder(mine.id), 20s);
        QVERIFY(fresh);
        QCOMPARE(fresh->status, QStringLiteral("confirmed"));
        // Placing and confirming make two events, and the later one carries the merchant's note.
        QCOMPARE(fresh->statusEvents.size(), 2);
        QCOMPARE(fresh->statusEvents.last().toStatus, QStringLiteral("confirmed"));
        QCOMPARE(fresh->statusEvents.last().note, QStringLiteral("Preparing it"));
        const OrderModel other = placed[0].id == mine.id ? placed[1] : placed[0];
        const std::optional<OrderModel> untouched = runSync(orders.refreshOrder(other.id), 20s);
        QVERIFY(untouched);
        // Confirming one order must leave its sibling alone, although both share a group id.
        QCOMPARE(untouched->status, QStringLiteral("placed"));
    }
};

KESTOVA_TEST(CustomerJourneyTest)
#include "customer_journey_test.moc"
