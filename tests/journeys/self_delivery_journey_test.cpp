#include "journey_harness.h"
#include "journey_steps.h"
#include "support/test_registry.h"
#include "uis/widgets/common/tap_row.h"
#include "utils/helpers/money_formatter.h"

#include <QLabel>
#include <QTest>

using namespace journeys;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

// A cash order that the store delivers itself: the customer orders with the store's own
// delivery; the store confirms it, takes the delivery on itself and moves it step by
// step to the customer's door, cash in hand; the customer confirms the receipt, the store
// the cash, and the order's share lands in the store's wallet.
class SelfDeliveryJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storeDeliversACashOrderItself()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        const QUrl base = app.backend().baseUrl();
        const qint64 availableBefore = heldAvailableBalance(base);
        const qint64 owedBefore = heldWalletFigure(base, u"owed_to_platform_minor"_s);
        QVERIFY(availableBefore >= 0 && owedBefore >= 0);

        // The customer orders with the store's own delivery, cash on delivery.
        QVERIFY(app.signIn(demoaccounts::customer, u"Zainab Ali"_s));
        QByteArray failure;
        const std::optional<OrderModel> order = orderFromTheCart(
            app, u"حرير"_s, u"baghdad-silk"_s, u"merchant_delivery"_s, u"self-01"_s, failure);
        QVERIFY2(order, failure.constData());
        QCOMPARE(order->deliveryMethod, u"merchant_delivery"_s);
        const QString orderId = order->id;

        // The store confirms it and delivers it itself, one step at a time.
        QVERIFY(nextUser(app, demoaccounts::merchant, u"Omar Khalid"_s));
        MerchantOrderDetailScreen *page = openMerchantOrder(app, orderId);
        QVERIFY(page);
        QCOMPARE(chipStatus(page, u"merchantOrderStatus"_s), u"placed"_s);
        QVERIFY(pressWhenReady(page, u"merchantOrderStep"_s));
        QVERIFY(answerNotesSheet(app, u"تم التأكيد"_s));
        QVERIFY(waitUntil([&] { return chipStatus(page, u"merchantOrderStatus"_s) == u"confirmed"_s; }, 15s));

        QVERIFY(pressWhenReady(page, u"merchantOrderAssign"_s));
        QWidget *sheet = nullptr;
        QVERIFY(waitUntil(
            [&] { return (sheet = app.harness().window()->findChild<QWidget *>(u"merchantAssignSheet"_s)); },
            10s));
        app.harness().settle();
        typeInto(sheet, u"merchantAssignSheetFee"_s, u"0"_s);
        const QString myself = AppLocalizations(u"ar"_s).t(u"deliver_it_myself"_s);
        TapRow *self = nullptr;
        for (TapRow *row : sheet->findChildren<TapRow *>(u"merchantAssignDriver"_s)) {
            if (row->titleLabel()->text().contains(myself))
                self = row;
        }
        QVERIFY(self);
        click(self);
        QVERIFY(waitUntil(
            [&] { return !app.harness().window()->findChild<QWidget *>(u"merchantAssignSheet"_s); }, 10s));
        // The store itself takes the delivery: its shipment is accepted.
        QVERIFY(waitUntil(
            [&] {
                return valueAfterColon(labelShown(page, u"merchantOrderPickup_shipment_status"_s))
                    == AppLocalizations(u"ar"_s).shipmentStatusLabel(u"accepted"_s);
            },
            15s));
        app.harness().settle();

        for (const char *next : { "ready_for_pickup", "out_for_delivery", "handover_pending" }) {
            auto *step = testsupport::findChild<PrimaryButton>(page, u"merchantOrderStep"_s);
            QVERIFY(waitUntil([&] { return step->isVisible() && !step->isLoading(); }, 15s));
            QCOMPARE(step->label(), AppLocalizations(u"ar"_s).orderStatusLabel(QLatin1String(next)));
            QVERIFY(pressWhenReady(page, u"merchantOrderStep"_s));
            if (!answerNotesSheet(app, u"بيد المتجر"_s)) {
                grabStep(app, u"self-failed-"_s + QLatin1String(next));
                QFAIL(next);
            }
            QVERIFY2(
                waitUntil([&] { return chipStatus(page, u"merchantOrderStatus"_s) == QLatin1String(next); },
                          15s),
                next);
        }
        // Handed over: the cash waits for the customer's confirmation first.
        QVERIFY(!testsupport::findChild<QWidget>(page, u"merchantOrderCash"_s)->isVisible());
        grabStepInEveryLanguage(app, u"self-02-store-handed-over"_s);

        // The customer confirms the receipt on the order page.
        QVERIFY(nextUser(app, demoaccounts::customer, u"Zainab Ali"_s));
        OrderDetailScreen *mine = openCustomerOrder(app, orderId);
        QVERIFY(mine);
        QCOMPARE(chipStatus(mine, u"orderDetailStatus"_s), u"handover_pending"_s);
        auto *confirm = testsupport::findChild<QWidget>(mine, u"orderDetailConfirm"_s);
        QVERIFY(waitUntil([&] { return confirm->isVisible(); }));
        click(confirm);
        QVERIFY(waitUntil(
            [&] {
                return !confirm->isVisible() && mine->order()->cashCollection
                    && mine->order()->cashCollection->status == u"customer_confirmed"_s;
            },
            15s));
        QCOMPARE(chipStatus(mine, u"orderDetailStatus"_s), u"handover_pending"_s);
        grabStep(app, u"self-03-customer-confirmed"_s);

        // The store confirms the cash: completed. The store holds the money; nothing is
        // payable to it for the order, and it owes the platform the commission on the goods
        // (it delivered itself, so the delivery fee is its own).
        QVERIFY(nextUser(app, demoaccounts::merchant, u"Omar Khalid"_s));
        page = openMerchantOrder(app, orderId);
        QVERIFY(page);
        QVERIFY(pressWhenReady(page, u"merchantOrderCash"_s));
        QVERIFY(answerNotesSheet(app, u"استلمت المبلغ"_s));
        QVERIFY(waitUntil([&] { return chipStatus(page, u"merchantOrderStatus"_s) == u"completed"_s; }, 15s));
        grabStep(app, u"self-04-store-completed"_s);
        const qint64 commission
            = commissionOf(base, u"baghdad-silk"_s, order->grandTotalMinor - order->deliveryFeeMinor);
        QVERIFY(commission > 0);
        QCOMPARE(heldWalletFigure(base, u"owed_to_platform_minor"_s), owedBefore + commission);
        QWidget *wallet = openMerchantWallet(app);
        QVERIFY(wallet);
        QCOMPARE(testsupport::findChild<StatTile>(wallet, u"merchantWalletAvailable"_s)->value(),
                 MoneyFormatter::formatIqd(availableBefore, u"ar"_s));
        QCOMPARE(testsupport::findChild<StatTile>(wallet, u"merchantWalletOwed"_s)->value(),
                 MoneyFormatter::formatIqd(owedBefore + commission, u"ar"_s));
        grabStep(app, u"self-05-wallet"_s);
    }
};

KESTOVA_TEST(SelfDeliveryJourneyTest)
#include "self_delivery_journey_test.moc"
