/*
 * Drives the checkout page against a scripted backend and checks which summary and order requests
 * it sends and what it shows for their answers. The Checkout fixture scripts an address book, a
 * cart and a summary in its constructor; a test may replace those replies, then calls open(),
 * which loads the cart, waits for the addresses and pushes the page. From there the tests click
 * widgets found by object name, wait for canPlace() as the sign that the current choices are
 * priced, and read the recorded request bodies. Replies have to be scripted before the step that
 * triggers the request, and held answers are released once the state under test is reached.
 */
#include "buying_fixture.h"
#include "providers/cart_provider.h"
#include "providers/orders_provider.h"
#include "support/test_registry.h"
#include "toolkit/segmented_control.h"
#include "uis/screens/customer/checkout_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/orders_placed_screen.h"
#include "uis/screens/customer/payment_handoff_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace checkoutscreentest {

using namespace customertest;
using namespace buyingtest;
using testsupport::click;
using testsupport::RecordedRequest;
using testsupport::waitUntil;

namespace {

// The two parts add up to the subtotal used with them: 38000 + 12000 = 50000. The last flag says
// whether the store allows debt; with both true the page offers it, and the debt test turns one to
// false.
const QJsonArray twoMerchants { merchantPart(u"Baghdad Silk"_s, u"IQD"_s, 38000, true),
                                merchantPart(u"Erbil Cotton"_s, u"IQD"_s, 12000, true) };

// Call open() before place(), canPlace(), segment() or value(): they go through screen, which is
// null until then. summaries() reads the backend alone and works at any time, also after the page
// has closed.
struct Checkout : CustomerApp
{
    CheckoutScreen *screen = nullptr;

    // Replies are set here, before the harness starts, so the address request made at sign-in
    // already finds them. A later on() for the same method and path takes the place of the one
    // given here, which is how tests change an answer.
    explicit Checkout(const QJsonArray &addresses
                      = { address(u"a1"_s, u"Home"_s, true), address(u"a2"_s, u"Work"_s, false) },
                      const QJsonObject &cart = twoStoreCart(), const QString &locale = u"en"_s)
        : CustomerApp(u"customer"_s, locale)
    {
        backend().on(u"GET"_s, u"addresses/"_s, Reply::json(addresses));
        backend().on(u"GET"_s, u"cart/"_s, Reply::json(cart));
        backend().on(u"POST"_s, u"checkout/summary/"_s, Reply::json(summaryJson(50000, 0, twoMerchants)));
    }

    // Starts the harness only if the test has not done so, so a test can set the look and start it
    // first. The cart is loaded and the addresses are awaited before the route is pushed, so the
    // page opens on known data and its first summary request is predictable.
    void open()
    {
        if (!harness.isStarted())
            start();
        runSync(harness.read<CartProvider>().loadCart());
        // The addresses arrive on their own after sign-in. With noAddresses set the wait ends at
        // once, because an empty book would never meet the first condition.
        QVERIFY(
            waitUntil([&] { return !harness.read<AuthProvider>().addresses().isEmpty() || noAddresses; }));
        harness.navigator().pushNamed(routenames::checkout);
        harness.settle();
        screen = harness.currentPage<CheckoutScreen>();
        QVERIFY(screen);
    }
    // Set it before open() when the address book starts empty or its first request fails;
    // otherwise open() waits for an address that does not come, and fails.
    bool noAddresses = false;
    PrimaryButton *place() { return screen->findChild<PrimaryButton *>(u"checkoutPlaceOrder"_s); }
    // Both parts are needed: a button that is enabled but still loading does not count as ready.
    // Tests use this as the sign that a summary for the current choices has been accepted.
    bool canPlace() { return place()->isEnabled() && !place()->isLoading(); }
    QList<RecordedRequest> summaries() { return backend().requests(u"POST"_s, u"checkout/summary/"_s); }
    // Gives null when the control does not offer the value, which the debt test relies on. The
    // control itself has to exist.
    QAbstractButton *segment(const QString &control, const QString &value)
    {
        return screen->findChild<SegmentedControl *>(control)->button(value);
    }
    // Takes the row's name without its ending: "checkoutGrandTotal" reads the label
    // "checkoutGrandTotalValue". The text passes through readText before it is compared with the
    // output of MoneyFormatter.
    QString value(const QString &row)
    {
        return testsupport::readText(screen->findChild<QLabel *>(row + u"Value"_s)->text());
    }
};

} // namespace

// Q_OBJECT stands in a .cpp here, so the .moc include at the end is needed for the test slots to
// be found and run. A slot whose name ends in _data fills the table for the slot of the same name.
class CheckoutScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty book has to stop the page before pricing: no summary request, a disabled button,
    // and a way to the address book.
    void withoutAddressNothingIsPricedOrPlaced()
    {
        Checkout f(QJsonArray {});
        f.noAddresses = true;
        f.open();
        // The empty address book is asked once more before the prompt shows.
        QVERIFY(waitUntil([&] { return shown(f.screen->findChild<QWidget *>(u"checkoutNoAddress"_s)); }));
        // Extra turns of the event loop give an unwanted request time to appear; a count taken at
        // once could be zero merely because it was early.
        f.harness.settle(6);
        QCOMPARE(f.summaries().size(), 0);
        QVERIFY(!f.place()->isEnabled());
        // The cart's own totals stand in for a summary.
        QCOMPARE(f.value(u"checkoutGrandTotal"_s), MoneyFormatter::format(55000, u"IQD"_s, u"en"_s));
        click(f.screen->findChild<QPushButton *>(u"checkoutManageAddresses"_s));
        f.harness.settle();
        auto *shell = f.harness.currentPage<CustomerShellScreen>();
        QVERIFY(shell);
        QCOMPARE(shell->index(), 4);
    }

    // The default flag sits on the second address, so a page that simply took the first one would
    // send a1 and fail.
    void firstSummaryUsesTheDefaultAddressAndTheCartsCoupon()
    {
        Checkout f({ address(u"a1"_s, u"Home"_s, false), address(u"a2"_s, u"Work"_s, true) },
                   twoStoreCart({ { "coupon_code", "EID10" } }));
        f.open();
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        // Exactly one: address, coupon and cart are all known when the page opens, so pricing must
        // not start once for each of them.
        QCOMPARE(f.summaries().size(), 1);
        const QJsonObject body = f.summaries().first().jsonObject();
        QCOMPARE(body.value("address_id").toString(), u"a2"_s);
        QCOMPARE(body.value("coupon_code").toString(), u"EID10"_s);
        QCOMPARE(body.value("delivery_method").toString(), u"merchant_delivery"_s);
        QCOMPARE(body.value("payment_method").toString(), u"cash_on_delivery"_s);
        QCOMPARE(f.screen->findChild<AppTextField *>(u"checkoutCouponField"_s)->text(), u"EID10"_s);
        QCOMPARE(f.screen->findChild<QLabel *>(u"checkoutAddressLabel"_s)->text(), u"Work"_s);
        // Two stores: a block each; the totals of the summary.
        QCOMPARE(f.screen->findChildren<QWidget *>(u"checkoutMerchantBlock"_s).size(), 2);
        QCOMPARE(f.value(u"checkoutGrandTotal"_s), MoneyFormatter::format(55000, u"IQD"_s, u"en"_s));
        // The summary carries a discount of 0, and then the row is absent altogether, not shown
        // with a zero.
        QVERIFY(!f.screen->findChild<QWidget *>(u"checkoutDiscountValue"_s));
        QCOMPARE(f.screen->findChild<QLabel *>(u"checkoutItemCount"_s)->text(),
                 u"You are checking out 3 items."_s);
    }

    // Two requests are made to overlap, with subtotals that tell them apart: 11111 for the first
    // choice, slow, and 22222 for the second, at once. The page has to stay on 22222 although
    // 11111 arrives last.
    void aLateAnswerToAnEarlierChoiceIsDropped()
    {
        Checkout f;
        // The first request (merchant delivery) answers late; the second at once.
        f.backend().on(u"POST"_s, u"checkout/summary/"_s, [](const RecordedRequest &request) {
            if (request.jsonObject().value("delivery_method").toString() == u"merchant_delivery"_s)
                return Reply::json(summaryJson(11111, 0, twoMerchants))
                    .withDelay(std::chrono::milliseconds(600));
            return Reply::json(summaryJson(22222, 0, twoMerchants));
        });
        f.open();
        // The first request must be out before the choice changes; otherwise the page could send a
        // single request for the second choice and there would be no late answer to drop.
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/summary/"_s, 1));
        // While the summary of the current choices is out, nothing can be placed.
        QVERIFY(!f.canPlace());
        click(f.segment(u"checkoutDelivery"_s, u"platform_delivery"_s));
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/summary/"_s, 2));
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        // The second answer is in and shown. OrdersProvider holds whichever summary arrived last,
        // so the page cannot simply show what the provider has; it must know which answer belongs
        // to its current choices.
        QCOMPARE(f.value(u"checkoutSubtotal"_s), MoneyFormatter::format(22222, u"IQD"_s, u"en"_s));
        // The late answer arrives: the holder keeps it, the page does not show it.
        QVERIFY(waitUntil(
            [&] { return f.harness.read<OrdersProvider>().checkoutSummary()->subtotalMinor == 11111; },
            std::chrono::milliseconds(10000)));
        // Gives the page time to react to the change in the provider, so that a wrong switch to
        // 11111 would be seen by the comparison that follows.
        f.harness.settle();
        QCOMPARE(f.value(u"checkoutSubtotal"_s), MoneyFormatter::format(22222, u"IQD"_s, u"en"_s));
        QVERIFY(f.canPlace());
    }

    void aFailedSummaryBlocksPlacingUntilRetried()
    {
        Checkout f;
        // once() answers a single request ahead of the lasting reply. The retry therefore meets
        // the successful summary scripted by the constructor, with nothing to set again.
        f.backend().once(u"POST"_s, u"checkout/summary/"_s, Reply::error(500, u"Down"_s));
        f.open();
        QVERIFY(waitUntil([&] { return shown(f.screen->findChild<QWidget *>(u"checkoutSummaryFailed"_s)); }));
        QVERIFY(!f.canPlace());
        // The failure is told in the page's own box, so the message bar has to stay empty.
        QCOMPARE(barText(f.harness.window()), QString());
        click(f.screen->findChild<QPushButton *>(u"checkoutSummaryRetry"_s));
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        QVERIFY(!shown(f.screen->findChild<QWidget *>(u"checkoutSummaryFailed"_s)));
    }

    // The customer leaves while the summary is out: its late answer, whatever it is, touches
    // nothing of the closed page and says nothing on the page now shown.
    void aSummaryAnsweredAfterThePageClosedTouchesNothing_data()
    {
        QTest::addColumn<int>("status");
        for (const int status : { 200, 400, 404, 503 })
            QTest::addRow("%d", status) << status;
        // Status 0 marks a connection dropped without any HTTP answer; the other rows use their
        // real status code.
        QTest::newRow("dropped") << 0;
    }

    void aSummaryAnsweredAfterThePageClosedTouchesNothing()
    {
        QFETCH(int, status);
        Checkout f;
        f.backend().on(u"POST"_s, u"checkout/summary/"_s,
                       status == 200     ? Reply::json(summaryJson(50000, 0, twoMerchants))
                           : status == 0 ? Reply::drop()
                                         : Reply::error(status, u"Busy"_s));
        // Holding keeps the answer back until stopHolding(), so the page is sure to be closed
        // first, whatever the speed of the machine.
        f.backend().hold(u"POST"_s, u"checkout/summary/"_s);
        f.open();
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/summary/"_s, 1));
        // The pointer turns null when the page is destroyed. After the pop, f.screen would point
        // to a deleted object, so only this one may be asked.
        QPointer<CheckoutScreen> closed(f.screen);
        f.harness.navigator().pop();
        // Popping may not delete the page at once. Releasing the answer before the deletion would
        // test a page that is still alive.
        QVERIFY(waitUntil([&] { return closed.isNull(); }));
        f.backend().stopHolding(u"POST"_s, u"checkout/summary/"_s);
        // The released answer has to be fully handled before the bar is read; an earlier look
        // would find it empty without proving anything.
        QVERIFY(f.harness.drain());
        f.harness.settle();
        QCOMPARE(barText(f.harness.window()), QString());
    }

    // Whatever way the address book comes to hold the address, the page prices it and
    // the order can be placed.
    void anAddressThatArrivesLaterIsPricedAndPlaced_data()
    {
        // The rows differ in how the book comes to hold the address: saved later, replaced after a
        // deletion, or loaded after one or two failed requests. The checks on the summary and the
        // order are shared by all of them.
        QTest::addColumn<QString>("how");
        QTest::newRow("first address added") << u"added"_s;
        QTest::newRow("chosen address deleted elsewhere") << u"deleted"_s;
        QTest::newRow("address book failed at sign-in") << u"failedAtSignIn"_s;
        QTest::newRow("address book failed twice, retried") << u"failedTwice"_s;
    }

    void anAddressThatArrivesLaterIsPricedAndPlaced()
    {
        QFETCH(QString, how);
        const QJsonArray both { address(u"a1"_s, u"Home"_s, true), address(u"a2"_s, u"Work"_s, false) };
        // True for the two failure rows as well: their book is also empty while the page opens,
        // even though the server has addresses to give.
        const bool startsEmpty = how != u"deleted"_s;
        Checkout f(startsEmpty ? QJsonArray {} : both);
        f.noAddresses = startsEmpty;
        // The lasting reply holds both addresses, and each once() puts one failure before it. With
        // one failure, sign-in uses it up and the page's own request succeeds; with two, the
        // page's request fails as well and the customer has to press retry.
        if (how == u"failedAtSignIn"_s || how == u"failedTwice"_s) {
            f.backend().on(u"GET"_s, u"addresses/"_s, Reply::json(both));
            f.backend().once(u"GET"_s, u"addresses/"_s, Reply::error(503, u"Busy"_s));
            if (how == u"failedTwice"_s)
                f.backend().once(u"GET"_s, u"addresses/"_s, Reply::error(503, u"Busy"_s));
        }
        f.open();
        AuthProvider &auth = f.harness.read<AuthProvider>();
        if (how == u"added"_s) {
            QVERIFY(waitUntil([&] { return shown(f.find(f.screen, u"checkoutNoAddress"_s)); }));
            QVERIFY(shown(f.find(f.screen, u"checkoutPlaceOrderHint"_s)));
            QCOMPARE(f.summaries().size(), 0);
            // The address book (another page) saves the first address.
            f.backend().on(u"POST"_s, u"addresses/"_s, Reply::json(address(u"a9"_s, u"Flat"_s, true)));
            f.backend().on(u"GET"_s, u"addresses/"_s,
                           Reply::json(QJsonArray { address(u"a9"_s, u"Flat"_s, true) }));
            // The new address has no id of its own; a9 comes from the server. Both the save and
            // the following list name a9, so the book ends up with it whether it takes the saved
            // answer or loads again.
            AddressModel fresh;
            fresh.label = u"Flat"_s;
            fresh.city = u"Baghdad"_s;
            fresh.district = u"Karrada"_s;
            fresh.street = u"Street 62"_s;
            runSync(auth.saveAddress(fresh));
        } else if (how == u"deleted"_s) {
            QVERIFY(waitUntil([&] { return f.canPlace(); }));
            click(f.find<QPushButton>(f.screen, u"checkoutChangeAddress"_s));
            f.harness.settle();
            // Index 1 is Work (a2), the address that is not the default. The options are searched
            // from the window, not from the page, and the second summary shows that the choice was
            // taken before a2 is deleted.
            click(f.harness.window()->findChildren<QWidget *>(u"checkoutAddressOption"_s).at(1));
            QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/summary/"_s, 2));
            QVERIFY(waitUntil([&] { return f.canPlace(); }));
            // Deleted on another page: the default address takes its place.
            f.backend().on(u"DELETE"_s, u"addresses/a2/"_s, Reply::empty());
            f.backend().on(u"GET"_s, u"addresses/"_s,
                           Reply::json(QJsonArray { address(u"a1"_s, u"Home"_s, true) }));
            runSync(auth.deleteAddress(u"a2"_s));
        } else if (how == u"failedTwice"_s) {
            QVERIFY(waitUntil([&] { return shown(f.find(f.screen, u"checkoutAddressesFailed"_s)); }));
            QVERIFY(!f.canPlace());
            click(f.find<QPushButton>(f.screen, u"checkoutAddressesRetry"_s));
        }
        // a9 is the address just added. In the other rows Home (a1) is the default that has to be
        // priced, also after a2 was chosen and deleted.
        const QString expected = how == u"added"_s ? u"a9"_s : u"a1"_s;
        // All three conditions have to hold together. In the deletion row canPlace() may still be
        // true from the summary for a2, so the last request must name a1 before the button counts.
        QVERIFY(waitUntil([&] {
            return !f.summaries().isEmpty()
                && f.summaries().last().jsonObject().value("address_id").toString() == expected
                && f.canPlace();
        }));
        QVERIFY(!shown(f.find(f.screen, u"checkoutPlaceOrderHint"_s)));
        // The order goes out for that address.
        f.backend().on(u"POST"_s, u"checkout/create-order/"_s,
                       Reply::json(QJsonArray { orderJson(u"order-aaaa-1111"_s, u"Baghdad Silk"_s, 40500) }));
        click(f.place());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/create-order/"_s, 1));
        // Read right after the order request arrives, because lastRequest() covers all paths and a
        // later request of another kind would take its place.
        QCOMPARE(f.backend().lastRequest().jsonObject().value("address_id").toString(), expected);
    }

    // A refusal is told where the customer can act on it; only a failure to reach the
    // server offers a retry.
    void aRefusedSummaryShowsTheServersReason_data()
    {
        // One row for each place where a refusal can be dealt with: at the coupon field, in the
        // cart, nowhere but the text itself, or by asking again.
        QTest::addColumn<QString>("kind");
        QTest::newRow("expired coupon") << u"coupon"_s;
        QTest::newRow("stock shortfall") << u"stock"_s;
        QTest::newRow("other refusal") << u"other"_s;
        QTest::newRow("network failure") << u"network"_s;
    }

    void aRefusedSummaryShowsTheServersReason()
    {
        QFETCH(QString, kind);
        const QString reason = kind == u"coupon"_s ? u"This coupon is no longer active."_s
            : kind == u"stock"_s                   ? u"Fabric l1: only 1 left in stock."_s
                                                   : u"Choose a payment method."_s;
        // The refusal is keyed by field, and that key decides where the page shows it. For stock
        // the body is {"items": ["Fabric l1: only 1 left in stock."]} with status 400. The network
        // row drops the connection, so its reason and field are not sent.
        const QString field = kind == u"coupon"_s ? u"coupon_code"_s
            : kind == u"stock"_s                  ? u"items"_s
                                                  : u"payment_method"_s;
        // Only the coupon row starts with a coupon in the cart, so its first summary request
        // already carries EID10 and is refused for it.
        Checkout f(
            QJsonArray { address(u"a1"_s, u"Home"_s, true) },
            twoStoreCart(kind == u"coupon"_s ? QJsonObject { { "coupon_code", "EID10" } } : QJsonObject {}));
        const Reply refused = kind == u"network"_s
            ? Reply::drop()
            : Reply::json(QJsonObject { { field, QJsonArray { reason } } }, 400);
        f.backend().on(u"POST"_s, u"checkout/summary/"_s, refused);
        f.backend().on(u"POST"_s, u"cart/remove-coupon/"_s, Reply::json(twoStoreCart()));
        f.open();
        auto *failedBox = f.find(f.screen, u"checkoutSummaryFailed"_s);
        auto *coupon = f.find<AppTextField>(f.screen, u"checkoutCouponField"_s);
        // Either ending will do here, since a refused coupon shows at its field and the other
        // refusals in the box; which one it was is checked below.
        QVERIFY(waitUntil([&] { return shown(failedBox) || coupon->hasError(); }));
        QVERIFY(!f.canPlace());
        QVERIFY(shown(f.find(f.screen, u"checkoutPlaceOrderHint"_s)));
        const QString failedText = f.find<QLabel>(f.screen, u"checkoutSummaryFailedText"_s)->text();
        // Each of the three buttons belongs to a single kind: retry to network, edit cart to
        // stock, remove to coupon. The "other" row therefore shows none of them.
        QCOMPARE(shown(f.find(f.screen, u"checkoutSummaryRetry"_s)), kind == u"network"_s);
        QCOMPARE(shown(f.find(f.screen, u"checkoutEditCart"_s)), kind == u"stock"_s);
        QCOMPARE(shown(f.find(f.screen, u"checkoutRemoveCoupon"_s)), kind == u"coupon"_s);
        // From here the server would accept a summary. That gives the later count its meaning: a
        // page that asked again by itself would succeed and raise the number.
        f.backend().on(u"POST"_s, u"checkout/summary/"_s, Reply::json(summaryJson(50000, 0, twoMerchants)));
        const qsizetype asked = f.summaries().size();
        if (kind == u"coupon"_s) {
            // At the coupon, not as a failure of the page.
            QCOMPARE(coupon->error(), reason);
            QVERIFY(!shown(failedBox));
            click(f.find<QPushButton>(f.screen, u"checkoutRemoveCoupon"_s));
            QVERIFY(waitUntil([&] { return f.canPlace(); }));
            // toString() gives an empty string for a missing or null value too, so the page may
            // leave the coupon out or send it empty.
            QCOMPARE(f.summaries().last().jsonObject().value("coupon_code").toString(), QString());
            QVERIFY(!coupon->hasError());
            QCOMPARE(coupon->text(), QString());
            // Removing the coupon has to reach the stored cart as well, or the next load of the
            // cart would bring it back.
            QVERIFY(f.backend().waitForRequests(u"POST"_s, u"cart/remove-coupon/"_s, 1));
            return;
        }
        QVERIFY(!coupon->hasError());
        if (kind == u"network"_s) {
            QCOMPARE(failedText, f.t(u"connection_failed"_s));
            click(f.find<QPushButton>(f.screen, u"checkoutSummaryRetry"_s));
            QVERIFY(waitUntil([&] { return f.canPlace(); }));
            return;
        }
        QCOMPARE(failedText, reason);
        // The refused request is not sent again on its own.
        f.harness.settle(6);
        QCOMPARE(f.summaries().size(), asked);
        if (kind == u"stock"_s) {
            // The quantity is lowered in the cart: priced again.
            f.backend().on(u"GET"_s, u"cart/"_s,
                           Reply::json(cartJson(
                               QJsonArray { cartLine(u"l1"_s, u"m1"_s, u"Baghdad Silk"_s, 1, 15000) })));
            // The cart is loaded through the provider, not through the page, so the page has to
            // notice the change itself. One new request is expected for it, hence asked + 1.
            runSync(f.harness.read<CartProvider>().loadCart());
            QVERIFY(waitUntil([&] { return f.canPlace(); }));
            QCOMPARE(f.summaries().size(), asked + 1);
        }
    }

    // The order has to use the coupon of the accepted summary, not the text that happens to be in
    // the field: EID10 is applied, OTHER is only typed, and the order must carry EID10.
    void theOrderCarriesTheCouponThatPricedTheSummary()
    {
        Checkout f;
        f.backend().on(u"POST"_s, u"checkout/create-order/"_s,
                       Reply::json(QJsonArray { orderJson(u"order-aaaa-1111"_s, u"Baghdad Silk"_s, 40500) }));
        f.open();
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        auto *coupon = f.screen->findChild<AppTextField *>(u"checkoutCouponField"_s);
        // Applied: priced with it.
        coupon->setText(u"EID10"_s);
        click(f.screen->findChild<QPushButton *>(u"checkoutApplyCoupon"_s));
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/summary/"_s, 2));
        QCOMPARE(f.summaries().last().jsonObject().value("coupon_code").toString(), u"EID10"_s);
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        // Typed afterwards but not applied: not sent.
        coupon->setText(u"OTHER"_s);
        // The spaces around the note are there to be cut off: the order has to carry "ring twice",
        // with the single space inside kept.
        f.screen->findChild<AppTextField *>(u"checkoutNotes"_s)->setText(u"  ring twice  "_s);
        click(f.place());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/create-order/"_s, 1));
        const QJsonObject body
            = f.backend().requests(u"POST"_s, u"checkout/create-order/"_s).first().jsonObject();
        QCOMPARE(body.value("coupon_code").toString(), u"EID10"_s);
        QCOMPARE(body.value("notes").toString(), u"ring twice"_s);
        QCOMPARE(body.value("address_id").toString(), u"a1"_s);
    }

    // The two orders add up to the grand total of the summary: 40500 + 14500 = 55000.
    void placingLeadsToOneOrderPerStoreAndEmptiesTheCart()
    {
        Checkout f;
        f.backend().on(u"POST"_s, u"checkout/create-order/"_s,
                       Reply::json(QJsonArray { orderJson(u"order-aaaa-1111"_s, u"Baghdad Silk"_s, 40500),
                                                orderJson(u"order-bbbb-2222"_s, u"Erbil Cotton"_s, 14500) }));
        f.open();
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        // Held before the press, so the second press is sure to fall while the first order is
        // still unanswered.
        f.backend().hold(u"POST"_s, u"checkout/create-order/"_s);
        click(f.place());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/create-order/"_s, 1));
        f.harness.settle();
        // A second press while placing does nothing.
        click(f.place());
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"checkout/create-order/"_s), 1);
        f.backend().stopHolding(u"POST"_s, u"checkout/create-order/"_s);
        QVERIFY(waitUntil([&] { return f.harness.currentPage<OrdersPlacedScreen>() != nullptr; }));
        auto *placed = f.harness.currentPage<OrdersPlacedScreen>();
        QCOMPARE(placed->orders().size(), 2);
        // The scripted GET for the cart still lists the items, so the empty cart cannot come from
        // loading it again; placing the order has to clear it.
        QVERIFY(f.harness.read<CartProvider>().cart().items.isEmpty());
        // The checkout was replaced: it is not beneath.
        QVERIFY(f.harness.navigator().findChildren<CheckoutScreen *>().isEmpty());
    }

    void anAnswerWithoutAnOrderIsAFailure_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("empty list") << u"empty"_s;
        QTest::newRow("object without id") << u"object"_s;
        QTest::newRow("refused") << u"refused"_s;
    }

    void anAnswerWithoutAnOrderIsAFailure()
    {
        QFETCH(QString, answer);
        const bool serverMessage = answer == u"refused"_s;
        // The first two answers are successful by status but name no order, so the page has to
        // look at the body and not only at the status.
        const Reply reply = answer == u"empty"_s ? Reply::json(QJsonArray {})
            : answer == u"object"_s              ? Reply::json(QJsonObject { { "detail", "ok" } })
                                                 : Reply::error(400, u"Out of stock."_s);
        Checkout f;
        f.backend().on(u"POST"_s, u"checkout/create-order/"_s, reply);
        f.open();
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        click(f.place());
        QVERIFY(waitUntil([&] { return !barText(f.harness.window()).isEmpty(); }));
        // For a refusal only the presence of a message is checked; the fixed text belongs to the
        // two answers without an order.
        if (!serverMessage)
            QCOMPARE(barText(f.harness.window()), f.t(u"order_not_created"_s));
        QCOMPARE(f.harness.currentPage<CheckoutScreen>(), f.screen);
        // A failed order must leave the cart with its three lines and the page open, so that the
        // customer can press again.
        QCOMPARE(f.harness.read<CartProvider>().cart().items.size(), 3);
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
    }

    void debtIsOfferedOnlyWhileEveryStoreAllowsIt()
    {
        Checkout f;
        f.open();
        QVERIFY(waitUntil([&] { return f.segment(u"checkoutPayment"_s, u"debt"_s) != nullptr; }));
        QVERIFY(shown(f.screen->findChild<QWidget *>(u"checkoutDebtNote"_s)));
        // One store stops selling on debt: back to cash on delivery, without a new request.
        f.backend().on(u"POST"_s, u"checkout/summary/"_s,
                       Reply::json(summaryJson(50000, 0,
                                               { merchantPart(u"Baghdad Silk"_s, u"IQD"_s, 38000, true),
                                                 merchantPart(u"Erbil Cotton"_s, u"IQD"_s, 12000, false) })));
        // The first summary allowed debt, so it can be chosen. The answer to that very choice
        // withdraws it, and the segment disappears while it is selected.
        click(f.segment(u"checkoutPayment"_s, u"debt"_s));
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/summary/"_s, 2));
        QCOMPARE(f.summaries().last().jsonObject().value("payment_method").toString(), u"debt"_s);
        QVERIFY(waitUntil([&] { return f.segment(u"checkoutPayment"_s, u"debt"_s) == nullptr; }));
        QVERIFY(f.segment(u"checkoutPayment"_s, u"cash_on_delivery"_s)->isChecked()
                || f.screen->findChild<SegmentedControl *>(u"checkoutPayment"_s)->value()
                    == u"cash_on_delivery"_s);
        f.harness.settle(6);
        // Two requests in all: the opening one and the one for debt. Falling back to cash on
        // delivery must reuse the last summary; a third request would show that the fallback was
        // treated as a new choice.
        QCOMPARE(f.summaries().size(), 2);
        QVERIFY(f.canPlace());
    }

    void choosingAnotherAddressPricesAgain()
    {
        Checkout f;
        f.open();
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        click(f.screen->findChild<QPushButton *>(u"checkoutChangeAddress"_s));
        f.harness.settle();
        const QList<QWidget *> options
            = f.harness.window()->findChildren<QWidget *>(u"checkoutAddressOption"_s);
        // Both addresses are listed, so index 1 is Work, which is not the default and makes a real
        // change.
        QCOMPARE(options.size(), 2);
        click(options.at(1));
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"checkout/summary/"_s, 2));
        QCOMPARE(f.summaries().last().jsonObject().value("address_id").toString(), u"a2"_s);
        QVERIFY(waitUntil(
            [&] { return f.screen->findChild<QLabel *>(u"checkoutAddressLabel"_s)->text() == u"Work"_s; }));
    }

    // The cart's own totals are in IQD while the summary is in USD, so a page that took the
    // currency from the cart would show a different text.
    void summaryAmountsInTheStoresCurrency()
    {
        Checkout f;
        f.backend().on(
            u"POST"_s, u"checkout/summary/"_s,
            Reply::json(summaryJson(2500, 0, { merchantPart(u"Dollar Store"_s, u"USD"_s, 2500, false) })));
        f.open();
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        // One store: no block; the totals in its currency.
        QVERIFY(f.screen->findChildren<QWidget *>(u"checkoutMerchantBlock"_s).isEmpty());
        QCOMPARE(f.value(u"checkoutSubtotal"_s), MoneyFormatter::format(2500, u"USD"_s, u"en"_s));
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // User data that equals a table text: the label the customer gave the address.
        const testsupport::AllowShownTexts userData { { u"Home"_s } };
        // The summary replaced below has 5000 in place of the 0 used in the other tests, so the
        // picture includes a discount.
        Checkout f({ address(u"a1"_s, u"Home"_s, true) }, twoStoreCart(), locale);
        f.backend().on(u"POST"_s, u"checkout/summary/"_s,
                       Reply::json(summaryJson(50000, 5000, twoMerchants)));
        f.setDark(dark);
        // Started here, after the look is set; open() finds the harness running and does not start
        // it again.
        f.start();
        f.open();
        QVERIFY(waitUntil([&] { return f.canPlace(); }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_checkout"_s, locale, dark).isEmpty());
        // A coupon the server refuses: its reason at the field, the way to remove it, the hint.
        f.backend().on(
            u"POST"_s, u"checkout/summary/"_s,
            Reply::json(QJsonObject { { "coupon_code", QJsonArray { u"This coupon has expired."_s } } },
                        400));
        f.screen->findChild<AppTextField *>(u"checkoutCouponField"_s)->setText(u"EID10"_s);
        click(f.screen->findChild<QPushButton *>(u"checkoutApplyCoupon"_s));
        // The remove button shows only for a refused coupon, so waiting for it makes sure the
        // second picture shows the refusal and not the loading state before it.
        QVERIFY(waitUntil([&] { return shown(f.find(f.screen, u"checkoutRemoveCoupon"_s)); }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_checkout_refused"_s, locale, dark)
                     .isEmpty());
    }
};

KESTOVA_TEST(CheckoutScreenTest)

} // namespace checkoutscreentest
#include "checkout_screen_test.moc"
