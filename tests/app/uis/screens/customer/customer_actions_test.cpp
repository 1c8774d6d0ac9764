/*
 * Checks that two quick presses on a button that sends money or changes an order's state lead to
 * one request. The table gives the method and path to count, and the row's name picks the branch
 * that opens the page or sheet and fills in what its button needs. The branches meet at a shared
 * ending that counts the requests so far, holds the answer, presses twice and counts again, both
 * before and after the answer is let through. Names in the table and in the branches have to
 * match, or no button is found and the row fails.
 */
#include "buying_fixture.h"
#include "orders_fixture.h"
#include "providers/cart_provider.h"
#include "providers/orders_provider.h"
#include "providers/support_provider.h"
#include "support/test_registry.h"
#include "support_fixture.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/record_list.h"
#include "toolkit/star_row.h"
#include "uis/screens/customer/checkout_screen.h"
#include "uis/screens/customer/driver_rating_sheet.h"
#include "uis/screens/customer/orders_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"

#include <QAbstractButton>
#include <QPointer>

// Every button of the customer's screens that sends money or changes an order's state,
// pressed twice before its answer arrives, sends exactly one request.
namespace customeractionstest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

struct Actions : orderstest::OrdersApp
{
    // Set only by the row that opens a sheet itself. The sheet may finish and be deleted on its
    // own, so the pointer has to be one that turns null.
    QPointer<BottomSheet> overlay;

    using OrdersApp::OrdersApp;
    // Runs before the base class is torn down, so an open sheet is dismissed while the harness
    // still exists. It also covers a test that returns early from a failed check.
    ~Actions()
    {
        if (overlay && !overlay->isFinished())
            overlay->dismiss();
    }

    template<class T> T *page()
    {
        harness.settle();
        return harness.currentPage<T>();
    }
    QWidget *openRoute(const QString &route, const QVariant &argument = {})
    {
        harness.navigator().pushNamed(route, argument);
        harness.settle();
        return harness.navigator().currentPage();
    }
    // The named button once it takes presses.
    QWidget *ready(QWidget *root, const QString &name)
    {
        // The button is looked up again on each try, because the page may still be building or may
        // replace it. A null root, or a button that stays hidden, disabled or loading until the
        // wait ends, gives null; the check before the presses turns that into a failure.
        QWidget *button = nullptr;
        const bool found = waitUntil([&] {
            button = root ? root->findChild<QWidget *>(name) : nullptr;
            if (!button || !button->isVisible() || !button->isEnabled())
                return false;
            // A PrimaryButton can be visible and enabled while it loads, so loading is asked
            // separately.
            if (auto *primary = qobject_cast<PrimaryButton *>(button))
                return !primary->isLoading();
            return true;
        });
        return found ? button : nullptr;
    }
    // Goes through the field's inner editor, as a customer's typing would, and not through the
    // field's setText().
    void type(QWidget *root, const QString &field, const QString &text)
    {
        testsupport::typeText(testsupport::findChild<AppTextField>(root, field)->editor(), text);
    }
};

QJsonObject handoverOrder(const QString &id)
{
    return orderstest::orderJson(id, { { "status", "handover_pending" } });
}

// Shared by the return request and the driver rating. It is delivered and paid, and its shipment
// names the driver to be rated.
QJsonObject deliveredOrder()
{
    return orderstest::orderJson(
        u"o1"_s,
        { { "status", "delivered" },
          { "payment_status", "paid" },
          { "shipment", QJsonObject { { "driver_id", "d-7" }, { "driver_name", "Karwan" } } } });
}

} // namespace

class CustomerActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The row's name is more than a label: the test reads it back to choose its branch. Applying a
    // coupon at checkout is counted on the summary path, because there it means pricing again.
    void aDoublePressSendsOneRequest_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("delivered and paid on the orders list")
            << u"POST"_s << u"orders/h1/confirm-receipt/"_s;
        QTest::newRow("delivered and paid on the order page") << u"POST"_s << u"orders/h1/confirm-receipt/"_s;
        QTest::newRow("place order") << u"POST"_s << u"checkout/create-order/"_s;
        QTest::newRow("apply coupon at checkout") << u"POST"_s << u"checkout/summary/"_s;
        QTest::newRow("apply coupon in the cart") << u"POST"_s << u"cart/apply-coupon/"_s;
        QTest::newRow("add to cart") << u"POST"_s << u"cart/items/"_s;
        QTest::newRow("return request") << u"POST"_s << u"orders/o1/request-refund/"_s;
        QTest::newRow("review") << u"POST"_s << u"products/silk/reviews/"_s;
        QTest::newRow("driver rating") << u"POST"_s << u"orders/o1/rate-driver/"_s;
        QTest::newRow("ticket create") << u"POST"_s << supporttest::ticketsPath;
        QTest::newRow("ticket reply") << u"POST"_s << supporttest::ticketPath(u"t1"_s);
    }

    void aDoublePressSendsOneRequest()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        Actions f;
        testsupport::FakeBackend &server = f.backend();
        // One set of replies serves all rows, so a row need only open its page. The POST paths
        // under test get no reply here, apart from the summary, which the checkout needs before
        // its button is ready.
        server.on(u"GET"_s, u"addresses/"_s,
                  Reply::json(QJsonArray { buyingtest::address(u"a1"_s, u"Home"_s, true) }));
        server.on(u"GET"_s, u"cart/"_s, Reply::json(buyingtest::twoStoreCart()));
        server.on(u"POST"_s, u"checkout/summary/"_s,
                  Reply::json(buyingtest::summaryJson(
                      50000, 0, { buyingtest::merchantPart(u"Baghdad Silk"_s, u"IQD"_s, 50000, false) })));
        server.on(u"GET"_s, u"orders/"_s, Reply::json(QJsonArray { handoverOrder(u"h1"_s) }));
        server.on(u"GET"_s, u"orders/h1/tracking/"_s, Reply::json(handoverOrder(u"h1"_s)));
        server.on(u"GET"_s, u"orders/o1/tracking/"_s, Reply::json(deliveredOrder()));
        server.on(u"GET"_s, u"products/silk/"_s,
                  Reply::json(customertest::product(u"silk"_s,
                                                    { { "in_stock", true },
                                                      { "images", QJsonArray {} },
                                                      { "variants", QJsonArray {} },
                                                      { "related_products", QJsonArray {} },
                                                      { "merchant_products", QJsonArray {} } })));
        server.on(u"GET"_s, u"products/silk/reviews/"_s, Reply::json(QJsonArray {}));
        server.on(u"GET"_s, supporttest::ticketsPath,
                  Reply::json(QJsonArray { supporttest::ticket(u"t1"_s) }));
        server.on(u"GET"_s, supporttest::ticketPath(u"t1"_s), Reply::json(supporttest::ticket(u"t1"_s)));
        f.start();
        // The checkout prices nothing without an address, so the book has to be filled before a
        // page is opened.
        QVERIFY(waitUntil([&] { return !f.harness.read<AuthProvider>().addresses().isEmpty(); }));

        QWidget *button = nullptr;
        if (row.contains(u"orders list"_s)) {
            auto *screen = new OrdersScreen;
            f.push(screen);
            // Both are awaited, since the list may know of the order before the widget for its row
            // exists.
            QVERIFY(waitUntil([&] { return screen->list()->count() == 1 && screen->list()->rowWidget(0); }));
            button = f.ready(screen->list()->rowWidget(0), u"ordersCardConfirm"_s);
        } else if (row.contains(u"order page"_s)) {
            button = f.ready(f.openRoute(routenames::orderDetail, u"h1"_s), u"orderDetailConfirm"_s);
        } else if (row == u"place order"_s || row == u"apply coupon at checkout"_s) {
            runSync(f.harness.read<CartProvider>().loadCart());
            QWidget *page = f.openRoute(routenames::checkout);
            // Also needed for the coupon row: once this button is ready, the opening summary has
            // been answered. Otherwise that request could fall between the count and the presses
            // and look like a second one.
            button = f.ready(page, u"checkoutPlaceOrder"_s);
            if (row == u"apply coupon at checkout"_s) {
                f.type(page, u"checkoutCouponField"_s, u"EID10"_s);
                button = f.ready(page, u"checkoutApplyCoupon"_s);
            }
        } else if (row == u"apply coupon in the cart"_s) {
            QWidget *page = f.openRoute(routenames::cart);
            // Waits for the page to be ready before typing, so that a late build does not wipe the
            // code. The button is then asked for again, as typing may change its state.
            QVERIFY(f.ready(page, u"cartCouponButton"_s));
            f.type(page, u"cartCouponField"_s, u"EID10"_s);
            button = f.ready(page, u"cartCouponButton"_s);
        } else if (row == u"add to cart"_s) {
            button = f.ready(f.openRoute(routenames::product, u"silk"_s), u"productAddToCart"_s);
        } else if (row == u"return request"_s) {
            // The scripted order list holds h1 only, so o1 has to be fetched into the provider
            // before the return page is opened for it.
            runSync(f.harness.read<OrdersProvider>().refreshOrder(u"o1"_s));
            button = f.ready(f.openRoute(routenames::returnRequest, u"o1"_s), u"returnRequestSubmit"_s);
        } else if (row == u"review"_s) {
            // The empty review list brings up the button that opens the form. The rating of 4 is
            // passed in with the route, so no star is pressed before submitting.
            QWidget *page = f.openRoute(routenames::productReviews,
                                        QVariantMap { { u"slug"_s, u"silk"_s },
                                                      { u"title"_s, u"Silk"_s },
                                                      { u"canReview"_s, true },
                                                      { u"initialRating"_s, 4 } });
            click(f.ready(page, u"reviewsEmptyAction"_s));
            QVERIFY(waitUntil([&] { return f.harness.window()->findChild<QWidget *>(u"reviewForm"_s); }));
            button
                = f.ready(f.harness.window()->findChild<QWidget *>(u"reviewForm"_s), u"reviewFormSubmit"_s);
        } else if (row == u"driver rating"_s) {
            auto *sheet = new DriverRatingSheet(OrderModel::fromJson(deliveredOrder()));
            f.overlay = BottomSheet::open(f.harness.navigator().currentPage(), sheet, { .fullHeight = true });
            f.harness.settle();
            StarRow *stars = testsupport::findChild<StarRow>(sheet, u"driverRatingStars"_s);
            // Presses 17 pixels in from the side where the row starts. Read from right to left
            // that is the right side: with a width of 200, x would be 183 instead of 17.
            QTest::mouseClick(stars, Qt::LeftButton, {},
                              QPoint(stars->isRightToLeft() ? stars->width() - 17 : 17, stars->height() / 2));
            button = f.ready(sheet, u"driverRatingSubmit"_s);
        } else if (row == u"ticket create"_s) {
            QWidget *page = f.openRoute(routenames::supportTickets);
            click(f.ready(page, u"supportNewTicket"_s));
            QWidget *sheet = nullptr;
            QVERIFY(waitUntil([&] {
                sheet = f.harness.window()->findChild<QWidget *>(u"supportTicketSheet"_s);
                return sheet && sheet->isVisible();
            }));
            f.type(sheet, u"supportSheetSubject"_s, u"Late parcel"_s);
            f.type(sheet, u"supportSheetMessage"_s, u"It is a week late."_s);
            button = f.ready(sheet, u"supportSheetSubmit"_s);
        } else if (row == u"ticket reply"_s) {
            // Loads the tickets first, so that the provider already knows t1 when its page opens.
            runSync(f.harness.read<SupportProvider>().loadTickets());
            QWidget *page = f.openRoute(routenames::supportTicketDetail, u"t1"_s);
            QVERIFY(f.ready(page, u"ticketReplyField"_s));
            f.type(page, u"ticketReplyField"_s, u"Any news?"_s);
            button = f.ready(page, u"ticketSend"_s);
        }
        QVERIFY2(button, "the button takes presses");
        // Not always zero: the checkout has asked for a summary on opening, on the very path the
        // coupon row counts. The checks therefore compare with before + 1.
        const qsizetype before = server.requestCount(method, path);
        server.hold(method, path);
        // Two presses in one turn of the event loop, before any answer or rebuild.
        click(button);
        click(button);
        QVERIFY(server.waitForRequests(method, path, int(before) + 1));
        // Extra turns let a second request show up while the first is still unanswered.
        f.harness.settle(6);
        QCOMPARE(server.requestCount(method, path), before + 1);
        // Counted again after the answer, because a second press that was merely queued would be
        // sent only once the first had finished.
        server.stopHolding(method, path);
        f.harness.settle(6);
        QCOMPARE(server.requestCount(method, path), before + 1);
    }
};

KESTOVA_TEST(CustomerActionsTest)

} // namespace customeractionstest
#include "customer_actions_test.moc"
