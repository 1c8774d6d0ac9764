/*
 * Drives the customer cart screen inside the running app while a stubbed backend plays the server.
 * Apart from the grouping test, which calls the screen's static function directly, a test builds a
 * Cart, registers the answers it needs, calls open() and waits for loaded() or a page state before
 * it touches a widget. Widgets are found by object name, so renaming one in the screen breaks the
 * tests here. What the screen sends is judged from the requests the backend recorded, and what it
 * shows from label texts, visibility and keyboard focus.
 */
#include "buying_fixture.h"
#include "providers/cart_provider.h"
#include "support/test_registry.h"
#include "support_app/accessibility_walk.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/cart_screen.h"
#include "uis/screens/customer/checkout_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace cartscreentest {

using namespace customertest;
using namespace buyingtest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The app with its cart answer in place. The constructor registers the answer and open() starts
// the app, so a test can add or replace answers between the two.
struct Cart : CustomerApp
{
    CartScreen *screen = nullptr;

    explicit Cart(const QJsonObject &cart = twoStoreCart(), const QString &locale = u"en"_s)
        : CustomerApp(u"customer"_s, locale)
    {
        backend().on(u"GET"_s, u"cart/"_s, Reply::json(cart));
    }

    void open()
    {
        // screenshots() starts the app itself after setting the theme, so a second start has to be
        // avoided here.
        if (!harness.isStarted())
            start();
        harness.navigator().pushNamed(routenames::cart);
        harness.settle();
        screen = harness.currentPage<CartScreen>();
        QVERIFY(screen);
    }
    RecordList *list() { return screen->list(); }
    PageStates *states() { return screen->findChild<PageStates *>(); }
    // The row widget of the list's row `index` (scrolled into sight).
    QWidget *row(int index)
    {
        // The index counts store headings as well as lines. In the two-store cart, 0 is a heading,
        // 1 and 2 are l1 and l3, 3 is the second heading and 4 is l2.
        list()->scrollToIndex(index);
        harness.settle();
        return list()->rowWidget(index);
    }
    // The label must exist, since it is read without a null check; test a line that may be absent
    // with shown() instead.
    QString label(const QString &name)
    {
        return testsupport::readText(screen->findChild<QLabel *>(name)->text());
    }
    // Asks for at least one row, so an empty cart never counts as loaded; the empty-state test
    // waits on PageStates for that reason.
    bool loaded() { return list() && list()->count() > 0; }
};

} // namespace

class CartScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Store m1 is met first through line a, so its group comes first and also takes d, although b
    // and c lie between them. Inside a group the lines keep the order of the cart.
    void linesAreGroupedByStoreInOrderOfTheirFirstLine()
    {
        // Line e has a store name but no store id. It joins b in the group without a store,
        // because the id decides the group and not the name.
        const QList<CartItemModel> items {
            CartItemModel::fromJson(cartLine(u"a"_s, u"m1"_s, u"Silk"_s, 1, 100)),
            CartItemModel::fromJson(cartLine(u"b"_s, {}, {}, 1, 100)),
            CartItemModel::fromJson(cartLine(u"c"_s, u"m2"_s, u"Cotton"_s, 1, 100)),
            CartItemModel::fromJson(cartLine(u"d"_s, u"m1"_s, u"Silk"_s, 1, 100)),
            CartItemModel::fromJson(cartLine(u"e"_s, {}, u"Named later"_s, 1, 100)),
        };
        const QList<CartScreen::Entry> entries = CartScreen::groupByMerchant(items);
        QStringList shape;
        // An entry is either a line or a store heading. A heading has no line and is written in
        // brackets here, so one string list shows both order and kind.
        for (const CartScreen::Entry &entry : entries)
            shape.append(entry.line ? entry.line->id : u"["_s + entry.storeName + u"]"_s);
        // Lines without a store form one group named after its first line (none here).
        QCOMPARE(
            shape,
            (QStringList { u"[Silk]"_s, u"a"_s, u"d"_s, u"[]"_s, u"b"_s, u"e"_s, u"[Cotton]"_s, u"c"_s }));
    }

    void showsGroupsLinesAndTotals()
    {
        Cart f;
        f.open();
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        // Two store headings and three lines make five rows.
        QCOMPARE(f.list()->count(), 5);
        QCOMPARE(f.row(0)->findChild<QLabel *>(u"cartStoreName"_s)->text(), u"Baghdad Silk"_s);
        QCOMPARE(f.row(1)->findChild<QLabel *>(u"cartLineTitle"_s)->text(), u"Line l1"_s);
        QCOMPARE(f.row(2)->findChild<QLabel *>(u"cartLineTitle"_s)->text(), u"Line l3"_s);
        QCOMPARE(f.row(3)->findChild<QLabel *>(u"cartStoreName"_s)->text(), u"Erbil Cotton"_s);
        QCOMPARE(f.row(1)->findChild<QLabel *>(u"cartLineQuantity"_s)->text(), u"2"_s);
        // Amounts go through the app's own formatter, so the test checks which amount and currency
        // are shown and does not fix the number format.
        QCOMPARE(f.row(1)->findChild<QLabel *>(u"cartLineTotal"_s)->text(),
                 MoneyFormatter::format(30000, u"IQD"_s, u"en"_s));
        QCOMPARE(f.label(u"cartTotal"_s), u"Total: "_s + MoneyFormatter::format(55000, u"IQD"_s, u"en"_s));
        // The default cart carries no discount, so its line stays hidden; the coupon test covers
        // the visible case.
        QVERIFY(!shown(f.screen->findChild<QWidget *>(u"cartDiscount"_s)));
        QCOMPARE(f.screen->findChild<PrimaryButton *>(u"cartCheckout"_s)->label(), u"Checkout"_s);
    }

    // With no lines there is no row to wait for, so the page state is the sign that loading has
    // ended.
    void emptyCartShowsTheEmptyState()
    {
        Cart f(cartJson({}));
        f.open();
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::empty; }));
    }

    void quantityChangeAndRemovalAskOnceWhileRunning()
    {
        Cart f;
        // The answer is the unchanged cart, in which l1 still has quantity 2. The test therefore
        // reads the new quantity from the request and not from the screen.
        f.backend().on(u"PATCH"_s, u"cart/items/*/"_s, Reply::json(twoStoreCart()));
        f.backend().on(u"DELETE"_s, u"cart/items/*/"_s, Reply::empty());
        f.open();
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        QWidget *second = f.row(2); // l3, quantity 1
        // At quantity 1 the minus button is off, so a line can leave the cart only through its
        // remove button.
        QVERIFY(!second->findChild<QToolButton *>(u"cartLineMinus"_s)->isEnabled());

        // Holding the answer keeps the change running for as long as the checks below need. It has
        // to be set before the press, or the answer could arrive first.
        f.backend().hold(u"PATCH"_s, u"cart/items/*/"_s);
        QWidget *first = f.row(1);
        auto *plus = first->findChild<QToolButton *>(u"cartLinePlus"_s);
        // A press on a disabled button does nothing, so wait until the screen accepts changes.
        QVERIFY(waitUntil([&] { return plus->isEnabled(); }));
        click(plus);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, u"cart/items/*/"_s, 1));
        f.harness.settle();
        // While the change runs, no line asks for another one.
        QVERIFY(!f.row(1)->findChild<QToolButton *>(u"cartLinePlus"_s)->isEnabled());
        // Row 2 is l3, not the line being changed: the lock covers the whole cart, removal
        // included.
        QVERIFY(!f.row(2)->findChild<QToolButton *>(u"cartLineRemove"_s)->isEnabled());
        // A second press during the change must not reach the server. Settling first gives a wrong
        // request time to go out before the count is taken.
        click(plus);
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, u"cart/items/*/"_s), 1);
        const testsupport::RecordedRequest patch
            = f.backend().requests(u"PATCH"_s, u"cart/items/*/"_s).first();
        QCOMPARE(patch.decodedPath(), u"/api/v1/cart/items/l1/"_s);
        // The body carries the new quantity itself, 2 + 1 = 3, and not the step of one.
        QCOMPARE(patch.jsonObject().value("quantity").toInt(), 3);
        // Lets the held answer through; the provider then stops being busy and the buttons come
        // back on.
        f.backend().stopHolding(u"PATCH"_s, u"cart/items/*/"_s);
        QVERIFY(waitUntil([&] { return !f.harness.read<CartProvider>().isBusy(); }));
        f.harness.settle();
        QVERIFY(f.row(1)->findChild<QToolButton *>(u"cartLinePlus"_s)->isEnabled());

        // Removal: one press, no confirmation, then the cart is read again.
        const int reads = f.backend().requestCount(u"GET"_s, u"cart/"_s);
        // Row 3 is the heading of the second store and the row after it is that store's line, l2.
        click(f.row(3 + 1)->findChild<QToolButton *>(u"cartLineRemove"_s));
        QVERIFY(f.backend().waitForRequests(u"DELETE"_s, u"cart/items/*/"_s, 1));
        // The star in the stubbed path accepts any line id, so the decoded path is what proves
        // that the right line was removed.
        QCOMPARE(f.backend().requests(u"DELETE"_s, u"cart/items/*/"_s).first().decodedPath(),
                 u"/api/v1/cart/items/l2/"_s);
        // Compared with the count taken before the press, because the number of earlier reads is
        // not what this test is about.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, u"cart/"_s, reads + 1));
    }

    // A keyboard user reaches each line's buttons with Tab, in the order of the lines,
    // before the coupon and the checkout, and changes and removes lines with Enter.
    void linesAreChangedAndRemovedWithTheKeyboard()
    {
        Cart f;
        f.backend().on(u"PATCH"_s, u"cart/items/*/"_s, Reply::json(twoStoreCart()));
        f.backend().on(u"DELETE"_s, u"cart/items/*/"_s, Reply::empty());
        f.open();
        QWidget *window = f.harness.window();
        // Without an active window QApplication::focusWidget() can be null, and the key presses
        // below would have no target.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Tab skips disabled buttons, so a cart that is still busy would give a shorter walk.
        QVERIFY(waitUntil([&] { return f.loaded() && !f.harness.read<CartProvider>().isBusy(); }));
        f.harness.settle();

        // The stops from the back arrow on, named "<line> <button>" inside a line.
        const auto focusedName = [] {
            // Climbs from the focused widget to the cart line around it. The object name is
            // checked as well as the title, because findChild searches all descendants: an
            // ancestor such as the screen also finds some line's title, and the coupon field would
            // then be reported as part of a line.
            QWidget *focused = QApplication::focusWidget();
            if (!focused)
                return u"nothing"_s;
            for (QWidget *up = focused; up; up = up->parentWidget()) {
                if (QLabel *title = up->findChild<QLabel *>(u"cartLineTitle"_s);
                    title && up->objectName() == u"cartLine"_s)
                    return title->text() + u' ' + focused->objectName();
            }
            // The field's inner input has a name that belongs to the text field widget and not to
            // the coupon, so it is given a readable one here.
            return focused->objectName() == u"appTextFieldInput"_s ? u"coupon"_s : focused->objectName();
        };
        // Sends the key to whatever has the focus at that moment, so each press goes on from where
        // the last one ended.
        const auto press = [&f](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            f.harness.settle();
        };
        // The back arrow is both the fixed start of the walk and the stop that ends it.
        f.screen->findChild<QWidget *>(u"appBarBack"_s)->setFocus(Qt::TabFocusReason);
        QStringList walked;
        // A full round has eleven stops, the back arrow included. The limit of twelve ends the
        // loop if the focus never returns there.
        for (int step = 0; step < 12; ++step) {
            press(Qt::Key_Tab);
            walked.append(focusedName());
            if (walked.last() == u"appBarBack"_s)
                break;
        }
        // l3 and l2 have one piece each: their "decrease" is off, and Tab passes it.
        QCOMPARE(
            walked,
            (QStringList { u"Line l1 cartLineMinus"_s, u"Line l1 cartLinePlus"_s, u"Line l1 cartLineRemove"_s,
                           u"Line l3 cartLinePlus"_s, u"Line l3 cartLineRemove"_s, u"Line l2 cartLinePlus"_s,
                           u"Line l2 cartLineRemove"_s, u"coupon"_s, u"cartCouponButton"_s, u"cartCheckout"_s,
                           u"appBarBack"_s }));

        // One more piece of l1 with Enter; the focus is back on the button for the next press
        // once the change is done.
        press(Qt::Key_Tab);
        // The walk ended on the back arrow, so the first Tab reached the minus button of l1 and
        // this one reaches its plus button.
        press(Qt::Key_Tab);
        QCOMPARE(focusedName(), u"Line l1 cartLinePlus"_s);
        press(Qt::Key_Return);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, u"cart/items/*/"_s, 1));
        const testsupport::RecordedRequest patch
            = f.backend().requests(u"PATCH"_s, u"cart/items/*/"_s).first();
        QCOMPARE(patch.decodedPath(), u"/api/v1/cart/items/l1/"_s);
        QCOMPARE(patch.jsonObject().value("quantity").toInt(), 3);
        QVERIFY(waitUntil([&] { return !f.harness.read<CartProvider>().isBusy(); }));
        f.harness.settle();
        // The button is disabled while the change runs, and Qt moves the focus away from a
        // disabled widget. The screen has to give it back, or the next Enter would act on
        // something else.
        QCOMPARE(focusedName(), u"Line l1 cartLinePlus"_s);

        // l2 removed with Enter on its "remove".
        for (int step = 0; step < 6 && focusedName() != u"Line l2 cartLineRemove"_s; ++step)
            press(Qt::Key_Tab);
        // Five Tabs lead here from the plus button of l1: its remove, plus and remove of l3, then
        // plus and remove of l2. The six in the loop is only a limit.
        QCOMPARE(focusedName(), u"Line l2 cartLineRemove"_s);
        press(Qt::Key_Return);
        QVERIFY(f.backend().waitForRequests(u"DELETE"_s, u"cart/items/*/"_s, 1));
        QCOMPARE(f.backend().requests(u"DELETE"_s, u"cart/items/*/"_s).first().decodedPath(),
                 u"/api/v1/cart/items/l2/"_s);
    }

    // A fabric line writes its quantity with the unit, here in Arabic, where a plain line shows
    // the bare number. The colour dot is expected from a three-digit code without a hash sign.
    void fabricLineShowsItsDotAndMetres()
    {
        Cart f(cartJson({ cartLine(u"f1"_s, u"m1"_s, u"Silk"_s, 3, 9000,
                                   { { "product_type", "fabric" },
                                     { "fabric_details", QJsonObject { { "color_code", "0A0" } } } }) }),
               u"ar"_s);
        f.open();
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        QWidget *line = f.row(1);
        QCOMPARE(line->findChild<QLabel *>(u"cartLineQuantity"_s)->text(), u"3 متر"_s);
        QVERIFY(shown(line->findChild<QWidget *>(u"fabricColorSwatch"_s)));
    }

    void couponApplyRefusalAndRemoval()
    {
        Cart f;
        // The stub decides by the code it receives: EID10 returns a cart with the coupon and its
        // discount, and anything else is refused with a 400.
        f.backend().on(u"POST"_s, u"cart/apply-coupon/"_s, [](const testsupport::RecordedRequest &request) {
            if (request.jsonObject().value("coupon_code").toString() != u"EID10"_s)
                return Reply::error(400, u"Invalid coupon."_s);
            return Reply::json(twoStoreCart({ { "coupon_code", "EID10" }, { "discount_minor", 5000 } }));
        });
        f.open();
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        auto *field = f.screen->findChild<AppTextField *>(u"cartCouponField"_s);
        auto *button = f.screen->findChild<QPushButton *>(u"cartCouponButton"_s);
        QCOMPARE(button->text(), u"Apply"_s);

        // Blank: nothing is sent.
        field->setText(u"   "_s);
        click(button);
        // Nothing can be waited for when no request is expected, so the app is settled before the
        // count is read as zero.
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"cart/apply-coupon/"_s), 0);

        // Refused: the server's message, the code stays typed, the button stays on "Apply".
        field->setText(u" WRONG "_s);
        click(button);
        QVERIFY(waitUntil([&] { return barText(f.harness.window()) == u"Invalid coupon."_s; }));
        // The code is trimmed for the request only; the field below still holds the blanks as
        // typed.
        QCOMPARE(f.backend()
                     .requests(u"POST"_s, u"cart/apply-coupon/"_s)
                     .first()
                     .jsonObject()
                     .value("coupon_code")
                     .toString(),
                 u"WRONG"_s);
        QCOMPARE(field->text(), u" WRONG "_s);
        QCOMPARE(button->text(), u"Apply"_s);

        field->setText(u"EID10"_s);
        click(button);
        // One button serves both actions, and its text tells which one the next press performs.
        QVERIFY(waitUntil([&] { return button->text() == u"Remove"_s; }));
        QCOMPARE(f.label(u"cartAppliedCoupon"_s), u"Applied coupon: EID10"_s);
        QCOMPARE(f.label(u"cartDiscount"_s),
                 u"Discount: - "_s + MoneyFormatter::format(5000, u"IQD"_s, u"en"_s));
        // An emptied field gets the applied code back.
        field->setText({});
        // Makes the screen refresh from the provider without a request. The provider still holds
        // the applied code, so the empty field is filled again.
        f.harness.read<CartProvider>().notifyListeners();
        QVERIFY(waitUntil([&] { return field->text() == u"EID10"_s; }));

        // Removal refused: the message, the coupon stays.
        f.backend().once(u"POST"_s, u"cart/remove-coupon/"_s, Reply::error(400, u"Cannot remove now."_s));
        click(button);
        // Waits for the new text and not just for a message, since the earlier refusal may still
        // be on the bar.
        QVERIFY(waitUntil([&] { return barText(f.harness.window()) == u"Cannot remove now."_s; }));
        QCOMPARE(button->text(), u"Remove"_s);
        QCOMPARE(field->text(), u"EID10"_s);
        // Removed: the field is emptied and the button reads "Apply".
        f.backend().on(u"POST"_s, u"cart/remove-coupon/"_s, Reply::json(twoStoreCart()));
        click(button);
        // The answer is a cart without a coupon code, which turns the button back and empties the
        // field. With no code applied, nothing refills it.
        QVERIFY(waitUntil([&] { return button->text() == u"Apply"_s; }));
        QCOMPARE(field->text(), QString());
    }

    // Each row gives a cart and whether its totals appear as one block per currency or as plain
    // lines.
    void totalsInTheirOwnCurrency_data()
    {
        QTest::addColumn<QJsonObject>("cart");
        QTest::addColumn<bool>("blocks");
        // The amounts agree with each other: 2500 for the line plus 500 for delivery make 3000.
        QTest::newRow("USD cart: every amount in dollars")
            << cartJson({ cartLine(u"u1"_s, u"m1"_s, u"Silk"_s, 1, 2500, { { "currency", "USD" } }) },
                        { { "currency", "USD" },
                          { "delivery_fee_minor", 500 },
                          { "total_minor", 3000 },
                          { "subtotal_minor", 2500 } })
            << false;
        // A list with a single currency must not switch to blocks. Its entry holds no amounts, so
        // the plain lines have to come from the cart's own fields.
        QTest::newRow("one currency total: plain lines")
            << twoStoreCart({ { "currency_totals", QJsonArray { QJsonObject { { "currency", "IQD" } } } } })
            << false;
        // The totals are separate sums, 38000 + 2500 = 40500 in IQD and 2500 + 0 = 2500 in USD,
        // and are not added together.
        QTest::newRow("two currencies: a block each and the note")
            << twoStoreCart({ { "currency_totals",
                                QJsonArray { QJsonObject { { "currency", "IQD" },
                                                           { "subtotal_minor", 38000 },
                                                           { "delivery_fee_minor", 2500 },
                                                           { "total_minor", 40500 } },
                                             QJsonObject { { "currency", "USD" },
                                                           { "subtotal_minor", 2500 },
                                                           { "delivery_fee_minor", 0 },
                                                           { "total_minor", 2500 } } } } })
            << true;
    }

    void totalsInTheirOwnCurrency()
    {
        QFETCH(QJsonObject, cart);
        QFETCH(bool, blocks);
        Cart f(cart);
        f.open();
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        // Parsing the same JSON gives the expected amounts, so a new row without blocks needs no
        // figures in the test body.
        const CartModel model = CartModel::fromJson(cart);
        QCOMPARE(shown(f.screen->findChild<QWidget *>(u"cartCurrencyBlocks"_s)), blocks);
        QCOMPARE(shown(f.screen->findChild<QWidget *>(u"cartCurrencyNote"_s)), blocks);
        // The plain total and the blocks exclude each other; showing both would give the customer
        // two different totals.
        QCOMPARE(shown(f.screen->findChild<QWidget *>(u"cartTotal"_s)), !blocks);
        if (!blocks) {
            QCOMPARE(f.label(u"cartSubtotal"_s),
                     u"Subtotal: "_s + MoneyFormatter::format(model.subtotalMinor, model.currency, u"en"_s));
            QCOMPARE(f.label(u"cartDeliveryFee"_s),
                     u"Delivery Fee: "_s
                         + MoneyFormatter::format(model.deliveryFeeMinor, model.currency, u"en"_s));
            QCOMPARE(f.label(u"cartTotal"_s),
                     u"Total: "_s + MoneyFormatter::format(model.totalMinor, model.currency, u"en"_s));
            // The checks that follow hold literal figures from the two-currency row. Another row
            // with blocks would need its own expected values.
            return;
        }
        // The note is translated, never the raw key.
        QCOMPARE(f.label(u"cartCurrencyNote"_s), f.t(u"multi_currency_checkout_note"_s));
        // Guards the comparison above: if the lookup handed back the key itself, both sides would
        // be equal and the missing translation would go unnoticed.
        QVERIFY(f.label(u"cartCurrencyNote"_s) != u"multi_currency_checkout_note"_s);
        // The blocks follow the order of currency_totals, so IQD is at 0 and USD at 1.
        const QList<QWidget *> shownBlocks = f.screen->findChildren<QWidget *>(u"cartCurrencyBlock"_s);
        QCOMPARE(shownBlocks.size(), 2);
        QCOMPARE(shownBlocks.at(1)->findChild<QLabel *>(u"cartBlockTotalLabel"_s)->text(), u"Total (USD)"_s);
        QCOMPARE(shownBlocks.at(1)->findChild<QLabel *>(u"cartBlockTotalAmount"_s)->text(),
                 MoneyFormatter::format(2500, u"USD"_s, u"en"_s));
        QCOMPARE(shownBlocks.at(0)->findChild<QLabel *>(u"cartBlockSubtotalAmount"_s)->text(),
                 MoneyFormatter::format(38000, u"IQD"_s, u"en"_s));
    }

    void checkoutOpensTheCheckout()
    {
        Cart f;
        f.open();
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        click(f.screen->findChild<PrimaryButton *>(u"cartCheckout"_s));
        f.harness.settle();
        // currentPage() looks for a page of the given type, so a press that left the cart open
        // fails here.
        QVERIFY(f.harness.currentPage<CheckoutScreen>());
    }

    void screenshots_data() { testsupport::addLookRows(); }

    // The cart has a coupon so that the picture includes the applied code and the discount line.
    // The theme is set before the start, and open() then finds the app already running. Only an
    // empty picture fails the test; its content is not compared.
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Cart f(twoStoreCart({ { "coupon_code", "EID10" }, { "discount_minor", 5000 } }), locale);
        f.setDark(dark);
        f.start();
        f.open();
        QVERIFY(waitUntil([&] { return f.loaded(); }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_cart"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(CartScreenTest)

} // namespace cartscreentest
#include "cart_screen_test.moc"
