/*
 * Checks the page that lists freshly placed orders: one card per order with store, number and
 * total, and two buttons that lead away from it. The orders reach the page as a route argument,
 * already parsed into models, so the tests register no order reply. The cart page is put beneath
 * it first, which lets the navigation tests tell a cleared stack from a single step back.
 */
#include "buying_fixture.h"
#include "support/test_registry.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/orders_placed_screen.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"

#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace ordersplacedscreentest {

using namespace customertest;
using namespace buyingtest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

struct Placed : CustomerApp
{
    OrdersPlacedScreen *screen = nullptr;

    explicit Placed(const QString &locale = u"en"_s)
        : CustomerApp(u"customer"_s, locale)
    { }

    void open(const QJsonArray &orders)
    {
        // The screenshot test starts the application itself after choosing the look, so a second
        // start is avoided here.
        if (!harness.isStarted())
            start();
        QList<OrderModel> records;
        for (const QJsonValue &order : orders)
            records.append(OrderModel::fromJson(order.toObject()));
        // With the cart below, a button that popped only one page would leave canPop() true and
        // fail the navigation tests.
        harness.navigator().pushNamed(routenames::cart);
        harness.navigator().pushNamed(routenames::ordersPlaced, records);
        harness.settle();
        screen = harness.currentPage<OrdersPlacedScreen>();
        QVERIFY(screen);
    }
    QList<QWidget *> cards() { return screen->findChildren<QWidget *>(u"ordersPlacedCard"_s); }
};

// The second order has an empty store name, another currency and another status, so a value taken
// from the wrong order shows up.
const QJsonArray twoOrders { orderJson(u"3f2a9c1b-0000"_s, u"Baghdad Silk"_s, 40500),
                             orderJson(u"77aa00bb-1111"_s, QString(), 1500,
                                       { { "currency", "USD" }, { "status", "confirmed" } }) };

} // namespace

class OrdersPlacedScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneCardPerStore()
    {
        Placed f;
        f.open(twoOrders);
        const QList<QWidget *> cards = f.cards();
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards.at(0)->findChild<QLabel *>(u"ordersPlacedStore"_s)->text(), u"Baghdad Silk"_s);
        // The number is the first eight characters of the id in upper case: "3f2a9c1b-0000" gives
        // "3F2A9C1B". U+2066 and U+2069 isolate it as left-to-right text, so it keeps its order
        // inside right-to-left text.
        QCOMPARE(cards.at(0)->findChild<QLabel *>(u"ordersPlacedNumber"_s)->text(),
                 u"\u2066#3F2A9C1B\u2069"_s);
        // The expected text comes from the formatter itself, so this checks the amount and
        // currency on the card, not the format.
        QCOMPARE(cards.at(0)->findChild<QLabel *>(u"ordersPlacedTotal"_s)->text(),
                 MoneyFormatter::format(40500, u"IQD"_s, u"en"_s));
        // A store without a name shows its slug; every total in its order's currency.
        QCOMPARE(cards.at(1)->findChild<QLabel *>(u"ordersPlacedStore"_s)->text(), u"store-77aa00bb-1111"_s);
        QCOMPARE(cards.at(1)->findChild<QLabel *>(u"ordersPlacedTotal"_s)->text(),
                 MoneyFormatter::format(1500, u"USD"_s, u"en"_s));
        // Its texts are translated, not raw keys.
        QCOMPARE(f.screen->findChild<QLabel *>(u"ordersPlacedTitle"_s)->text(),
                 f.t(u"orders_placed_title"_s));
        QVERIFY(f.screen->findChild<QLabel *>(u"ordersPlacedHeading"_s)->text() != u"your_orders"_s);
    }

    void emptyListKeepsTheButtons()
    {
        Placed f;
        f.open({});
        QVERIFY(f.cards().isEmpty());
        // With no cards to show, the customer still needs a way off the page.
        QVERIFY(shown(f.screen->findChild<QWidget *>(u"ordersPlacedContinue"_s)));
        QVERIFY(shown(f.screen->findChild<QWidget *>(u"ordersPlacedViewOrders"_s)));
    }

    void continueShoppingReturnsToTheFirstPage()
    {
        Placed f;
        f.open(twoOrders);
        click(f.screen->findChild<PrimaryButton *>(u"ordersPlacedContinue"_s));
        f.harness.settle();
        QVERIFY(!f.harness.navigator().canPop());
    }

    void viewOrdersOpensTheOrdersTabAboveTheFirstPage()
    {
        Placed f;
        f.open(twoOrders);
        click(f.screen->findChild<QPushButton *>(u"ordersPlacedViewOrders"_s));
        f.harness.settle();
        auto *shell = f.harness.currentPage<CustomerShellScreen>();
        QVERIFY(shell);
        // Index 3 is the orders tab.
        QCOMPARE(shell->index(), 3);
        // One pop must reach the first page, which shows that neither the cart nor the placed page
        // is left below the shell.
        f.harness.navigator().pop();
        f.harness.settle();
        QVERIFY(!f.harness.navigator().canPop());
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Placed f(locale);
        f.setDark(dark);
        f.start();
        f.open(twoOrders);
        f.harness.settle();
        QVERIFY(
            !testsupport::grabLook(f.harness.window(), u"customer_orders_placed"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(OrdersPlacedScreenTest)

} // namespace ordersplacedscreentest
#include "orders_placed_screen_test.moc"
