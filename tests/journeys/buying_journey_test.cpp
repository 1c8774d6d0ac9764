/*
 * Buys as a customer would, from the home grid through cart and checkout to the placed orders, and
 * reads the providers alongside the widgets to confirm each result. Both tests share a helper that
 * puts one product into the cart and returns its store, which the first test uses to pick a second
 * store. That test then pays a separate order online, with a network request standing in for the
 * browser. The second test leaves the checkout to add an address and must return to the same page.
 * Each test starts its own application, so neither relies on the other's orders.
 */
#include "journey_harness.h"
#include "providers/auth_provider.h"
#include "providers/cart_provider.h"
#include "providers/payments_provider.h"
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/chip.h"
#include "toolkit/record_grid.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/address_form_sheet.h"
#include "uis/screens/customer/cart_screen.h"
#include "uis/screens/customer/checkout_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/home_screen.h"
#include "uis/screens/customer/orders_placed_screen.h"
#include "uis/screens/customer/payment_handoff_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/screens/customer/profile_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/product/product_card.h"
#include "utils/constants/route_names.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace journeys;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

using namespace std::chrono_literals;

// The home grid's card of the first product whose store is not `otherThan`.
ProductCard *cardOfAnotherStore(RecordGrid *grid, const QString &otherThan, JourneyApp &app)
{
    // Each index is scrolled to and settled before its widget is requested, and an index without a
    // widget is skipped. The static_cast relies on this grid's rows being ProductCard widgets.
    // With an empty `otherThan`, the first card whose store has a non-empty slug matches.
    for (int i = 0; i < grid->count(); ++i) {
        grid->scrollToIndex(i);
        app.harness().settle();
        auto *card = static_cast<ProductCard *>(grid->rowWidget(i));
        if (card && card->product().merchant.slug != otherThan)
            return card;
    }
    return nullptr;
}

// Opens a product from the home grid, picks its `variant`-th variant and adds it.
QString addFromHome(JourneyApp &app, CustomerShellScreen *shell, const QString &otherThan, int variant)
{
    // QVERIFY cannot be used in a function that returns a string, so an empty result tells the
    // caller that a step failed.
    RecordGrid *grid = nullptr;
    if (!waitUntil(
            [&] {
                // The shell's body may not be the home screen yet, and the grid may exist before
                // its rows do. Waiting for the widget of row 0 covers both.
                auto *home = qobject_cast<HomeScreen *>(shell->scaffold()->body());
                grid = home ? home->findChild<RecordGrid *>(u"homeGrid"_s) : nullptr;
                return grid && grid->rowWidget(0) != nullptr;
            },
            15s))
        return {};
    ProductCard *card = cardOfAnotherStore(grid, otherThan, app);
    if (!card)
        return {};
    // The slug is copied before the click, because the card may not outlive the change of page.
    const QString store = card->product().merchant.slug;
    click(card->findChild<QWidget *>(u"productCard"_s));
    auto *page = app.waitFor<ProductDetailScreen>();
    if (!page || !waitUntil([&] { return !page->findChildren<Chip *>(u"productVariant"_s).isEmpty(); }, 10s))
        return {};
    const QList<Chip *> chips = page->findChildren<Chip *>(u"productVariant"_s);
    // The index is capped at the last chip: `variant` 1 picks the second of three chips, but the
    // only one when there is just one. The wait above guarantees at least one chip, so the index
    // cannot become -1.
    click(chips.at(qMin(variant, int(chips.size()) - 1)));
    app.harness().settle();
    // Success means that the cart gained a line, for example from 1 to 2. Adding something that
    // merely raised the quantity of an existing line would time out here.
    const int lines = int(app.harness().read<CartProvider>().cart().items.size());
    click(page->findChild<PrimaryButton *>(u"productAddToCart"_s));
    if (!waitUntil([&] { return app.harness().read<CartProvider>().cart().items.size() > lines; }, 10s))
        return {};
    click(page, u"appBarBack"_s);
    // The product page must be gone before the function returns, since the next step clicks in the
    // shell beneath it.
    testsupport::expectInTime(
        waitUntil([&] { return app.harness().currentPage<ProductDetailScreen>() == nullptr; }),
        "the product page to close");
    return store;
}

} // namespace

// The demo customer buys from two stores: a product of each (one with a chosen variant)
// into the cart, the demo coupon, cash on delivery, and one placed order per store; then
// an order paid online through the demo gateway.
class BuyingJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoStoresCashOnDeliveryThenAnOnlinePayment()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        QVERIFY(app.signIn(demoaccounts::customer));
        auto *shell = app.waitFor<CustomerShellScreen>();
        QVERIFY(shell);

        // Two products of two stores; the first in its larger variant.
        const QString firstStore = addFromHome(app, shell, QString(), 1);
        QVERIFY(!firstStore.isEmpty());
        QVERIFY(!addFromHome(app, shell, firstStore, 0).isEmpty());

        // The cart from the shell: two stores, the demo coupon.
        click(shell, u"customerShellCart"_s);
        auto *cart = app.waitFor<CartScreen>();
        QVERIFY(cart);
        // The count must be exactly 4, so a cart with any other number of entries stops the test
        // before the coupon is tried.
        QVERIFY(waitUntil([&] { return cart->list()->count() == 4; }, 10s));
        testsupport::typeText(cart->findChild<AppTextField *>(u"cartCouponField"_s)->lineEdit(),
                              u"WELCOME10"_s);
        click(cart, u"cartCouponButton"_s);
        QVERIFY(waitUntil(
            [&] { return app.harness().read<CartProvider>().cart().couponCode == u"WELCOME10"_s; }, 10s));
        // A coupon that is recorded but takes nothing off fails here. The amount itself is left
        // open, so the test does not depend on the demo prices.
        QVERIFY(app.harness().read<CartProvider>().cart().discountMinor > 0);

        // The checkout: the default address, cash on delivery, priced with the coupon.
        click(cart, u"cartCheckout"_s);
        auto *checkout = app.waitFor<CheckoutScreen>();
        QVERIFY(checkout);
        auto *place = checkout->findChild<PrimaryButton *>(u"checkoutPlaceOrder"_s);
        // The button must be enabled and no longer loading, otherwise the click could fall on a
        // page that is not ready to place the order.
        QVERIFY(waitUntil([&] { return place->isEnabled() && !place->isLoading(); }, 10s));
        QVERIFY(checkout->findChild<QWidget *>(u"checkoutDiscountValue"_s));
        click(place);
        auto *placed = app.waitFor<OrdersPlacedScreen>(15s);
        QVERIFY(placed);
        // Two stores in one cart give two orders. The count is checked in the screen's data and
        // again in its cards, so an order that is not drawn is noticed too.
        QCOMPARE(placed->orders().size(), 2);
        QCOMPARE(placed->findChildren<QWidget *>(u"ordersPlacedCard"_s).size(), 2);
        QVERIFY(app.harness().read<CartProvider>().cart().items.isEmpty());

        // An order paid online through the demo gateway (a cash order is not paid online):
        // the hand-off is reached by its route only, so the order is placed for the
        // customer over the backend's interface.
        const QUrl base = app.backend().baseUrl();
        const QString token = backendToken(base, demoaccounts::customer);
        // The answer is not examined here; if the product could not be added, the missing order id
        // below is expected to show it.
        backendCall(base, "POST", u"cart/items/"_s, token, { { "product_id", "p-001" }, { "quantity", 1 } });
        const QJsonValue online = backendCall(base, "POST", u"checkout/create-order/"_s, token,
                                              { { "address_id", "a-1" },
                                                { "payment_method", "fib" },
                                                { "delivery_method", "platform_delivery" } });
        // An error answer or an empty array turns into an empty string through the JSON defaults,
        // and the check below catches it.
        const QString orderId = online.toArray().first().toObject().value(u"id"_s).toString();
        QVERIFY(!orderId.isEmpty());
        // Set before the hand-off page opens, so that its polling starts at the short interval. At
        // 200 ms, a wait of 10 s leaves room for about 50 polls.
        app.harness().read<PaymentsProvider>().setPollingInterval(200ms);
        app.harness().navigator().pushNamed(
            routenames::paymentHandoff,
            QVariantMap { { u"orderId"_s, orderId }, { u"gateway"_s, u"fib"_s } });
        auto *handoff = app.waitFor<PaymentHandoffScreen>();
        // Held by reference so that the wait sees an address recorded after this line; a copy
        // would keep the present contents.
        const QStringList &launched = app.harness().channels().urlLauncher.launched();
        QVERIFY(waitUntil([&] { return !launched.isEmpty() && handoff->isLaunched(); }, 10s));
        // The customer pays on the gateway's page (the browser's part).
        QNetworkAccessManager browser;
        // The path is appended as plain text and relies on the launched address ending in a slash:
        // "x/" becomes "x/pay/", while "x" would become "xpay/".
        QNetworkRequest request(QUrl(launched.first() + u"pay/"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
        // The caller owns the reply. Being declared after `browser`, it is destroyed first and has
        // left its parent by the time the manager goes.
        std::unique_ptr<QNetworkReply> reply(browser.post(request, QByteArray()));
        QVERIFY(waitUntil([&] { return reply->isFinished(); }, 10s));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        // The payment was made outside the application, so the provider has to learn of it from
        // the backend before the page can show success.
        QVERIFY(waitUntil([&] { return app.harness().read<PaymentsProvider>().status() == u"paid"_s; }, 10s));
        QVERIFY(waitUntil([&] {
            auto *success = handoff->findChild<QWidget *>(u"paymentHandoffSuccess"_s);
            return success && success->isVisible();
        }));
    }

    // A new customer with an empty address book adds the first address from the
    // checkout's own link, comes back and places the order at once.
    void checkoutRightAfterTheFirstAddress()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        constexpr demoaccounts::Account newcomer { "+9647709000017", "newcomer-pass-17", "customer" };
        QVERIFY(app.signIn(newcomer, u"Hawre Aziz"_s));
        // The whole test rests on this: with an address already saved, the checkout would not
        // start from an empty book.
        QVERIFY(app.harness().read<AuthProvider>().addresses().isEmpty());
        auto *shell = app.waitFor<CustomerShellScreen>();
        QVERIFY(shell);
        QVERIFY(!addFromHome(app, shell, QString(), 0).isEmpty());

        click(shell, u"customerShellCart"_s);
        auto *cart = app.waitFor<CartScreen>();
        QVERIFY(cart);
        QVERIFY(waitUntil([&] { return cart->list()->count() > 0; }, 10s));
        click(cart, u"cartCheckout"_s);
        auto *checkout = app.waitFor<CheckoutScreen>();
        QVERIFY(checkout);
        auto *manage = checkout->findChild<QWidget *>(u"checkoutManageAddresses"_s);
        QVERIFY(waitUntil([&] { return manage->isVisible(); }, 10s));
        click(manage);

        // The address book on the profile tab: the first address.
        CustomerShellScreen *book = nullptr;
        // The address book opens in a second CustomerShellScreen, so the type alone does not
        // identify it. Comparing with `shell` makes sure that the new page is the one found.
        QVERIFY(waitUntil([&] {
            book = app.harness().currentPage<CustomerShellScreen>();
            return book && book != shell;
        }));
        ProfileScreen *profile = nullptr;
        // The search starts at `book` and not at the window, because the first shell may still
        // exist underneath with widgets of the same names.
        QVERIFY(waitUntil([&] { return (profile = book->findChild<ProfileScreen *>()) != nullptr; }));
        QWidget *add = nullptr;
        QVERIFY(waitUntil([&] {
            add = profile->findChild<QWidget *>(u"profileAddAddress"_s);
            return add && add->isVisible();
        }));
        click(add);
        AddressFormSheet *form = nullptr;
        QVERIFY(waitUntil([&] {
            // The sheet is looked for in the whole window, as it need not be a child of the shell,
            // and hidden sheets are passed over.
            for (AddressFormSheet *each : app.harness().window()->findChildren<AddressFormSheet *>())
                if (each->isVisible())
                    form = each;
            return form != nullptr;
        }));
        typeInto(form, u"addressFormLabel"_s, u"Home"_s);
        typeInto(form, u"addressFormCity"_s, u"Erbil"_s);
        typeInto(form, u"addressFormDistrict"_s, u"Ankawa"_s);
        typeInto(form, u"addressFormStreet"_s, u"Street 40"_s);
        click(form, u"addressFormSave"_s);
        // Waits until the saved address has reached the provider; going back earlier could show
        // the checkout without it.
        QVERIFY(waitUntil([&] { return app.harness().read<AuthProvider>().addresses().size() == 1; }, 10s));

        // Back to the checkout: the address is there, priced, and the order goes.
        QWidget *back = nullptr;
        // The shell can hold more than one back control, so the visible one is chosen.
        for (QWidget *each : book->findChildren<QWidget *>(u"shellBack"_s))
            if (each->isVisible())
                back = each;
        QVERIFY(back);
        click(back);
        // Compares the page itself and not just its type: the checkout opened earlier must come
        // back and take up the new address without being rebuilt.
        QVERIFY(waitUntil([&] { return app.harness().currentPage<CheckoutScreen>() == checkout; }));
        auto *place = checkout->findChild<PrimaryButton *>(u"checkoutPlaceOrder"_s);
        QVERIFY(waitUntil([&] { return place->isEnabled() && !place->isLoading(); }, 10s));
        // "Home" is the label typed into the form, so the order is about to go to the address just
        // added.
        QCOMPARE(checkout->findChild<QLabel *>(u"checkoutAddressLabel"_s)->text(), u"Home"_s);
        click(place);
        auto *placed = app.waitFor<OrdersPlacedScreen>(15s);
        QVERIFY(placed);
        // One product from one store gives one order, in contrast to the two orders of the first
        // test.
        QCOMPARE(placed->orders().size(), 1);
    }
};

KESTOVA_TEST(BuyingJourneyTest)
#include "buying_journey_test.moc"
