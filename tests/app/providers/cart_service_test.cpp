/*
 * Checks the cart provider end to end against a scripted backend: a call goes from the provider
 * through repository and API to the fake server, and the tests look at the recorded requests, the
 * cart left in the provider and the notifications sent on the way. Each notification is logged as
 * a short text, so an expected list such as "busy", "idle 4" fixes both the order and the state
 * seen at that moment. Most scenarios first load a known cart of 4 units and forget that traffic,
 * so that later counts cover the tested call alone. The last scenarios hold answers back to make a
 * load and a change, or two changes, overlap.
 */
#include "apis/cart_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/base/per_user_providers.h"
#include "providers/cart_provider.h"
#include "repositories/cart_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

#include <QJsonDocument>

using namespace testsupport;

namespace {

// A cart with one line per "id:quantity" word.
QJsonObject cartJson(const QString &lines, const QString &coupon = {})
{
    // The word "l1:3" becomes id "l1" with quantity 3. A word without a colon has an empty second
    // section, which toInt() turns into quantity 0.
    QJsonArray items;
    for (const QString &word : lines.split(u' ', Qt::SkipEmptyParts))
        items.append(QJsonObject { { "id", word.section(u':', 0, 0) },
                                   { "quantity", word.section(u':', 1).toInt() } });
    // The total stays 1000 whatever the lines are, so tests tell carts apart by unit count and
    // coupon, not by price.
    QJsonObject cart { { "items", items }, { "total_minor", 1000 } };
    // Without a coupon the key is absent altogether, rather than sent as an empty text.
    if (!coupon.isEmpty())
        cart.insert("coupon_code", coupon);
    return cart;
}

// The whole chain a cart test needs, built on the fake backend. Member order matters: each layer
// takes a reference to the ones declared before it, and the log, which watches the provider, comes
// last and so is destroyed first. The log's lambda captures this, so the object must stay where it
// was built.
struct Cart : ServiceBackend
{
    CartApi api { client };
    CartRepository repository { api };
    PerUserProviders perUser;
    CartProvider provider { repository, perUser };
    // Writes down what a listener could read at the time of each notification. The unit count
    // appears only when idle, so "idle 4" after "busy" shows that the cart was already in place
    // when the flag went down.
    NotificationLog log { &provider, [this] {
                             return provider.isBusy() ? QStringLiteral("busy")
                                                      : QStringLiteral("idle %1").arg(provider.itemCount());
                         } };

    // Loads a cart of "l1:3 l2:1" (4 units) and forgets that load.
    void seed()
    {
        backend.once("GET", "cart/", Reply::json(cartJson(QStringLiteral("l1:3 l2:1"))));
        runSync(provider.loadCart());
        QCOMPARE(provider.itemCount(), 4);
        // Clearing has to follow the load; otherwise its GET and its notifications would be
        // counted in the caller's expectations.
        backend.clearRequests();
        log.clear();
    }

    // Turns an operation name from a data table into the provider call, with fixed arguments that
    // the expected paths and bodies rely on: line "l1", quantity 5, product "p1", coupon "EID".
    QCoro::Task<> run(const QString &operation)
    {
        if (operation == u"loadCart")
            return provider.loadCart();
        if (operation == u"addItem")
            return provider.addItem(QStringLiteral("p1"), 1, std::nullopt);
        if (operation == u"updateQuantity")
            return provider.updateQuantity(QStringLiteral("l1"), 5);
        if (operation == u"removeItem")
            return provider.removeItem(QStringLiteral("l1"));
        if (operation == u"applyCoupon")
            return provider.applyCoupon(QStringLiteral("EID"));
        // Reached by "removeCoupon" and also by a name that matches nothing above, so a misspelt
        // table entry runs this call.
        return provider.removeCoupon();
    }
};

} // namespace

// Every test slot builds its own Cart, so no routes, requests or cart contents carry over from one
// test or data row to the next.
class CartServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh provider must be readable before any load: it has a currency and a zero total, and
    // building it sends nothing.
    void newHolderHasTheEmptyCart()
    {
        Cart f;
        QVERIFY(f.provider.cart().items.isEmpty());
        QCOMPARE(f.provider.cart().currency, QStringLiteral("IQD"));
        QCOMPARE(f.provider.cart().totalMinor, 0);
        QCOMPARE(f.provider.itemCount(), 0);
        QVERIFY(!f.provider.isBusy());
        QCOMPARE(f.backend.requestCount(), 0);
    }

    // The column "raised" tells the two failure rules apart: true means the exception reaches the
    // caller, false means the provider swallows it.
    void operationsAgainstAFailingServer_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("raised");
        QTest::newRow("load drops") << "loadCart" << false;
        QTest::newRow("add passes") << "addItem" << true;
        QTest::newRow("quantity drops") << "updateQuantity" << false;
        QTest::newRow("remove drops") << "removeItem" << false;
        QTest::newRow("apply coupon passes") << "applyCoupon" << true;
        QTest::newRow("remove coupon passes") << "removeCoupon" << true;
    }

    void operationsAgainstAFailingServer()
    {
        QFETCH(QString, operation);
        QFETCH(bool, raised);
        Cart f;
        f.seed();
        f.backend.setDefaultReply(
            Reply::error(400, QStringLiteral("Your cart holds another store's products.")));
        // With the routes gone, whatever the operation asks for gets the 400 default reply.
        f.backend.clearRoutes();
        const std::exception_ptr failure = failureOf(f.run(operation));
        // The pointer is null when the task ended without an exception, so its truth value is
        // compared directly with the row's rule.
        QCOMPARE(bool(failure), raised);
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const ApiException &error) {
                QCOMPARE(error.message(), QStringLiteral("Your cart holds another store's products."));
            }
        }
        // The failed operation leaves the seeded 3 + 1 = 4 units in place, and the busy flag goes
        // down whether or not the error is passed on.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "idle 4" }));
        QVERIFY(!f.provider.isBusy());
    }

    // Removing a line is not in this table because it takes two requests;
    // removalReadsTheCartAgain() covers it.
    void successfulOperationsShowTheNewCartWithTheSecondNotification_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body"); // compact JSON; "" for none
        QTest::newRow("load") << "loadCart"
                              << "GET"
                              << "/api/v1/cart/"
                              << "";
        // The keys stand in alphabetical order because QJsonObject keeps them sorted, and the body
        // is compared as text.
        QTest::newRow("add without a variant sends null")
            << "addItem"
            << "POST"
            << "/api/v1/cart/items/"
            << R"({"product_id":"p1","quantity":1,"variant_id":null})";
        QTest::newRow("quantity") << "updateQuantity"
                                  << "PATCH"
                                  << "/api/v1/cart/items/l1/"
                                  << R"({"quantity":5})";
        QTest::newRow("apply coupon") << "applyCoupon"
                                      << "POST"
                                      << "/api/v1/cart/apply-coupon/"
                                      << R"({"coupon_code":"EID"})";
        QTest::newRow("remove coupon") << "removeCoupon"
                                       << "POST"
                                       << "/api/v1/cart/remove-coupon/"
                                       << "";
    }

    void successfulOperationsShowTheNewCartWithTheSecondNotification()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        Cart f;
        f.seed();
        // One route answers whatever method and path is used, so a wrong request shows in the
        // comparisons below. The cart is wrapped in "success" and "data" here, while seed() sends
        // it bare; both forms must be understood.
        f.backend.on("*", "**",
                     Reply::json(QJsonObject { { "success", true },
                                               { "data", cartJson(QStringLiteral("l1:5 l3:2")) } }));
        runSync(f.run(operation));
        // 5 + 2 = 7 units, already visible when the provider reports idle.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "idle 7" }));
        const RecordedRequest request = f.backend.lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        // The body is parsed and written again as compact JSON, so spacing in the request does not
        // matter. Rows without a body skip this and are checked for a truly empty one below.
        QCOMPARE(body.isEmpty()
                     ? QString()
                     : QString::fromUtf8(QJsonDocument(request.jsonObject()).toJson(QJsonDocument::Compact)),
                 body);
        if (body.isEmpty())
            QVERIFY(request.body.isEmpty());
    }

    void addWithAVariant()
    {
        Cart f;
        f.backend.on("POST", "cart/items/", Reply::json(cartJson(QStringLiteral("l1:1"))));
        runSync(f.provider.addItem(QStringLiteral("p1"), 0, QStringLiteral("v7")));
        // The quantity is read with a default of -1, so a missing or non-numeric value cannot pass
        // for the 0 that was sent.
        QCOMPARE(f.backend.lastRequest().jsonObject().value("variant_id").toString(), QStringLiteral("v7"));
        // A quantity of 0 still goes to the server, which decides.
        QCOMPARE(f.backend.lastRequest().jsonObject().value("quantity").toInt(-1), 0);
    }

    // A 204 answer carries no cart, so the provider has to fetch it after the DELETE. Both
    // requests run within a single busy period, hence one pair of notifications.
    void removalReadsTheCartAgain()
    {
        Cart f;
        f.seed();
        f.backend.on("DELETE", "cart/items/l1/", Reply::empty(204));
        f.backend.on("GET", "cart/", Reply::json(cartJson(QStringLiteral("l2:1"))));
        runSync(f.provider.removeItem(QStringLiteral("l1")));
        QCOMPARE(f.backend.requests().size(), 2);
        QCOMPARE(f.backend.requests().at(0).method, QStringLiteral("DELETE"));
        QCOMPARE(f.backend.requests().at(1).method, QStringLiteral("GET"));
        QCOMPARE(f.log.seen(), (QStringList { "busy", "idle 1" }));
    }

    // The DELETE succeeded, so the failed reload is not raised as a failed removal. The provider
    // keeps its 4 units, including the removed line, until a later load.
    void removalWhoseReloadFailsKeepsTheOldCopySilently()
    {
        Cart f;
        f.seed();
        f.backend.on("DELETE", "cart/items/l1/", Reply::empty(204));
        f.backend.on("GET", "cart/", Reply::error(500, QStringLiteral("down")));
        QVERIFY(!failureOf(f.provider.removeItem(QStringLiteral("l1"))));
        QCOMPARE(f.backend.requestCount("DELETE", "cart/items/l1/"), 1);
        QCOMPARE(f.provider.itemCount(), 4);
        QCOMPARE(f.log.seen(), (QStringList { "busy", "idle 4" }));
    }

    // A load asked before a change answered may lack the change (the coupon the user just
    // applied on an opening cart page): it is asked again; the change is sent once.
    void aLoadAskedBeforeAChangeIsAskedAgain()
    {
        Cart f;
        f.seed();
        // The hold must be set before the load starts. The first GET is then caught with an answer
        // that has no coupon.
        f.backend.hold("GET", "cart/");
        f.backend.once("GET", "cart/", Reply::json(cartJson(QStringLiteral("l1:3 l2:1"))));
        auto loading = f.provider.loadCart();
        // Makes sure the load was asked before the coupon is sent; otherwise the two would not
        // overlap in the intended order.
        QVERIFY(f.backend.waitForRequests("GET", "cart/", 1));
        f.backend.on("POST", "cart/apply-coupon/",
                     Reply::json(cartJson(QStringLiteral("l1:3 l2:1"), QStringLiteral("EID"))));
        runSync(f.provider.applyCoupon(QStringLiteral("EID")));

        // Set after the first GET was received, this answers the repeated one. Holding is then
        // stopped for the path as a whole, so that the repeat is not caught too.
        f.backend.on("GET", "cart/",
                     Reply::json(cartJson(QStringLiteral("l1:3 l2:1"), QStringLiteral("EID"))));
        f.backend.stopHolding("GET", "cart/");
        runSync(std::move(loading));
        QCOMPARE(f.provider.cart().couponCode, std::optional<QString>(QStringLiteral("EID")));
        // One GET is the outdated load and the other its repeat.
        QCOMPARE(f.backend.requestCount("GET", "cart/"), 2);
        QCOMPARE(f.backend.requestCount("POST", "cart/apply-coupon/"), 1);
    }

    // Two changes at once, the older answered last: its cart lacks the newer change, so
    // the cart is read again; neither change is sent twice.
    void aChangeAnsweredAfterANewerOneReadsTheCartAgain()
    {
        Cart f;
        f.seed();
        f.backend.hold("POST", "cart/items/");
        // This answer has the third line but no coupon, so applying it last would lose the coupon.
        f.backend.on("POST", "cart/items/", Reply::json(cartJson(QStringLiteral("l1:3 l2:1 l3:1"))));
        auto adding = f.provider.addItem(QStringLiteral("p3"), 1, std::nullopt);
        QVERIFY(f.backend.waitForRequests("POST", "cart/items/", 1));
        f.backend.on("POST", "cart/apply-coupon/",
                     Reply::json(cartJson(QStringLiteral("l1:3 l2:1 l3:1"), QStringLiteral("EID"))));
        runSync(f.provider.applyCoupon(QStringLiteral("EID")));

        f.backend.on("GET", "cart/",
                     Reply::json(cartJson(QStringLiteral("l1:3 l2:1 l3:1"), QStringLiteral("EID"))));
        f.backend.release("POST", "cart/items/");
        QVERIFY(!failureOf(std::move(adding)));
        QCOMPARE(f.provider.cart().couponCode, std::optional<QString>(QStringLiteral("EID")));
        // 3 + 1 + 1 units: the added line and the coupon are both present after the single extra
        // read.
        QCOMPARE(f.provider.itemCount(), 5);
        QCOMPARE(f.backend.requestCount("POST", "cart/items/"), 1);
        QCOMPARE(f.backend.requestCount("POST", "cart/apply-coupon/"), 1);
        QCOMPARE(f.backend.requestCount("GET", "cart/"), 1);
        QVERIFY(!f.provider.isBusy());
    }

    // Emptying is purely local: one notification, no busy phase and no request.
    void clearLocallyEmptiesWithoutARequest()
    {
        Cart f;
        f.seed();
        f.provider.clearLocally();
        QCOMPARE(f.backend.requestCount(), 0);
        QCOMPARE(f.log.seen(), (QStringList { "idle 0" }));
        QCOMPARE(f.provider.cart(), CartModel::empty());
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its generated moc code is included here, after
// the class.
KESTOVA_TEST(CartServiceTest)
#include "cart_service_test.moc"
