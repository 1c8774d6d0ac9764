#include "classes/models/order/merchant_order_rules.h"
#include "journey_harness.h"
#include "journey_steps.h"
#include "providers/admin_provider.h"
#include "providers/cart_provider.h"
#include "providers/logistics_provider.h"
#include "support/test_registry.h"
#include "toolkit/pill.h"
#include "toolkit/record_grid.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_payout_sheet.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/admin/admin_shipment_sheet.h"
#include "uis/screens/customer/cart_screen.h"
#include "uis/screens/customer/checkout_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/home_screen.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/orders_placed_screen.h"
#include "uis/screens/customer/orders_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/screens/driver/driver_shell_screen.h"
#include "uis/screens/driver/driver_shipment_sheet.h"
#include "uis/screens/merchant/merchant_order_detail_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/order_company/assign_driver_sheet.h"
#include "uis/screens/order_company/order_company_shell_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/order/order_status_chip.h"
#include "uis/widgets/product/product_card.h"
#include "utils/helpers/money_formatter.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using namespace journeys;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The rows of the administrator's "who holds the money" lines, in their order.
enum HolderRow { owedByStores, storeCash, driverCash, owedToCarriers, heldForOrders, platformEarnings };

// The demo company's own driver, who signs in with the drivers' demo password.
constexpr demoaccounts::Account dayCompanyDriver { "+9647705000021", "demo-driver", "driver" };
const QString dayStoreSlug = u"baghdad-silk"_s;
const QString dayStoreName = u"حرير بغداد"_s;
const QString dayCompanyName = u"شركة النجمة للتوصيل"_s;
const QString dayDriverName = u"حيدر جاسم"_s;

} // namespace

// One cash-on-delivery order delivered by the platform, carried through the five
// workspaces on one desk: each user signs in on the welcome screen, works through the
// real screens and signs out; every step is read on the screen of the party it concerns.
// After each step every figure of money the step moves is checked in the demo backend's
// ledger against what the step must move, and read on the screen of its party: the
// store's wallet, the driver's cash in hand, the administrator's settlement.
// The functions run in order on one demo backend; each takes the order where the last
// left it.
class MarketplaceDayJourneyTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<JourneyApp> _app;
    QString _orderId;
    qint64 _grandTotal = 0;
    int _itemCount = 0;
    QString _trackingCode;
    qint64 _availableBefore = 0;
    // The money figures before the day, as the ledger has them.
    qint64 _pendingBefore = 0;
    qint64 _owedBefore = 0;
    qint64 _paidOutBefore = 0;
    qint64 _driverCashBefore = 0;
    qint64 _owedByStoresBefore = 0;
    qint64 _carriersBefore = 0;
    qint64 _earningsBefore = 0;
    // What the order means: the store's commission on its goods, what it owes the
    // platform for the cash it takes (the commission and the delivery fee, as a delivery
    // company carried it), what it keeps, and the company's fee for its driver.
    qint64 _commission = 0;
    qint64 _dues = 0;
    qint64 _share = 0;
    const qint64 _carrierFee = 2500;
    qint64 _payout = 0;

    JourneyApp &app() { return *_app; }
    QUrl backend() { return _app->backend().baseUrl(); }

    // The dinar figure of the merchant wallet's tile of that name, as shown.
    static QString walletTile(QWidget *wallet, const QString &name)
    {
        return testsupport::findChild<StatTile>(wallet, name)->value();
    }
    // Whether the wallet's tile comes to show `expected` (the wallet shows what it held
    // until its reload answers).
    static bool walletShows(QWidget *wallet, const QString &name, const QString &expected)
    {
        const bool shown = waitUntil([&] { return walletTile(wallet, name) == expected; }, 15s);
        if (!shown)
            qWarning("%s shows %s, not %s", qPrintable(name), qPrintable(walletTile(wallet, name)),
                     qPrintable(expected));
        return shown;
    }
    static QString money(qint64 minor) { return MoneyFormatter::formatIqd(minor, u"ar"_s); }

    // The administrator's dashboard, once its figures have loaded.
    QWidget *openAdminDashboard()
    {
        auto *shell = app().waitFor<AdminShellScreen>();
        if (!shell)
            return nullptr;
        click(shell, u"shellDestination0"_s);
        AdminProvider &admin = harness().read<AdminProvider>();
        QWidget *holders = nullptr;
        const bool shown = waitUntil(
            [&] {
                holders = window()->findChild<QWidget *>(u"adminHolders"_s);
                return holders && holders->isVisible() && !admin.isLoading()
                    && !labelShown(holders, u"adminHoldersRow0Value"_s).isEmpty();
            },
            15s);
        return shown ? holders : nullptr;
    }
    testsupport::AppHarness &harness() { return _app->harness(); }
    QWidget *window() { return _app->harness().window(); }

private Q_SLOTS:
    void initTestCase()
    {
        _app = std::make_unique<JourneyApp>(QSize(1280, 900));
        QVERIFY2(_app->isReady(), _app->error().constData());
        _availableBefore = heldAvailableBalance(backend());
        _pendingBefore = heldWalletFigure(backend(), u"pending_balance_minor"_s);
        _owedBefore = heldWalletFigure(backend(), u"owed_to_platform_minor"_s);
        _paidOutBefore = heldWalletFigure(backend(), u"total_paid_out_minor"_s);
        _driverCashBefore = heldDriverCash(backend(), dayCompanyDriver);
        _owedByStoresBefore = heldSettlementFigure(backend(), u"owed_by_merchants_minor"_s);
        _carriersBefore = heldSettlementFigure(backend(), u"owed_to_carriers_minor"_s);
        _earningsBefore = heldSettlementFigure(backend(), u"platform_revenue_minor"_s);
        for (const qint64 figure :
             { _availableBefore, _pendingBefore, _owedBefore, _paidOutBefore, _driverCashBefore,
               _owedByStoresBefore, _carriersBefore, _earningsBefore })
            QVERIFY(figure >= 0);
    }

    void cleanupTestCase() { _app.reset(); }

    // 1. The customer puts a piece of the demo store's silk in the cart and orders it for
    // delivery by the platform, cash on delivery.
    void customerOrdersFromTheCart()
    {
        QVERIFY(app().signIn(demoaccounts::customer, u"Zainab Ali"_s));
        QByteArray failure;
        const std::optional<OrderModel> order
            = orderFromTheCart(app(), u"حرير"_s, dayStoreSlug, u"platform_delivery"_s, u"day-01"_s, failure);
        QVERIFY2(order, failure.constData());
        QCOMPARE(order->paymentMethod, u"cash_on_delivery"_s);
        QCOMPARE(order->deliveryMethod, u"platform_delivery"_s);
        _orderId = order->id;
        _grandTotal = order->grandTotalMinor;
        for (const OrderItemModel &item : order->items)
            _itemCount += item.quantity;
        QVERIFY(_grandTotal > 0 && _itemCount > 0);
        _commission = commissionOf(backend(), dayStoreSlug, _grandTotal - order->deliveryFeeMinor);
        QVERIFY(_commission > 0);
        _dues = _commission + order->deliveryFeeMinor;
        _share = _grandTotal - _dues;
        // Placed: no figure moves yet.
        QCOMPARE(heldWalletFigure(backend(), u"pending_balance_minor"_s), _pendingBefore);

        // The order page: placed, cash on delivery.
        OrderDetailScreen *page = openCustomerOrder(app(), _orderId);
        QVERIFY(page);
        QCOMPARE(chipStatus(page, u"orderDetailStatus"_s), u"placed"_s);
    }

    // 2. The store's owner opens the order from the new-order notification, confirms it
    // and hands its delivery to the order company.
    void merchantConfirmsAndHandsToTheCompany()
    {
        QVERIFY(!_orderId.isEmpty());
        QVERIFY(nextUser(app(), demoaccounts::merchant, u"Omar Khalid"_s));
        QVERIFY(app().waitFor<MerchantShellScreen>());
        NotificationsScreen *notifications = openNotifications(app());
        QVERIFY(notifications);
        QWidget *news = notificationCard(app(), notifications, u"new_cod_order"_s, _orderId);
        QVERIFY2(news, "the store's notifications list the new cash order");
        grabStep(app(), u"day-04-merchant-notification"_s);
        click(testsupport::findChild<QWidget>(news, u"notificationCardSurface"_s));
        auto *page = app().waitFor<MerchantOrderDetailScreen>(15s);
        QVERIFY(page);
        QCOMPARE(page->orderId(), _orderId);
        QVERIFY(waitUntil([&] { return chipStatus(page, u"merchantOrderStatus"_s) == u"placed"_s; }, 15s));

        QVERIFY(pressWhenReady(page, u"merchantOrderStep"_s));
        QVERIFY(answerNotesSheet(app(), u"نجهّز الطلب الآن"_s));
        QVERIFY(waitUntil([&] { return chipStatus(page, u"merchantOrderStatus"_s) == u"confirmed"_s; }, 15s));

        QVERIFY(pressWhenReady(page, u"merchantOrderAssign"_s));
        QWidget *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = window()->findChild<QWidget *>(u"merchantAssignSheet"_s)); },
                          10s));
        harness().settle();
        typeInto(sheet, u"merchantAssignSheetFee"_s, u"3000"_s);
        TapRow *company = nullptr;
        for (TapRow *row : sheet->findChildren<TapRow *>(u"merchantAssignCompany"_s)) {
            if (row->titleLabel()->text() == dayCompanyName)
                company = row;
        }
        QVERIFY(company);
        click(company);
        QVERIFY(waitUntil(
            [&] {
                return valueAfterColon(labelShown(page, u"merchantOrderPickup_order_company"_s))
                    == dayCompanyName
                    && !valueAfterColon(labelShown(page, u"merchantOrderPickup_tracking_number"_s)).isEmpty();
            },
            15s));
        // The code the store shows the driver at the pickup.
        _trackingCode = valueAfterColon(labelShown(page, u"merchantOrderPickup_tracking_number"_s));
        QCOMPARE(valueAfterColon(labelShown(page, u"merchantOrderPickup_driver_payout"_s)),
                 MoneyFormatter::formatIqd(3000, u"ar"_s));
        grabStepInEveryLanguage(app(), u"day-05-merchant-order-handed-to-company"_s);

        // The order taken on: what it will leave the store is pending, in the ledger and
        // on the store's wallet.
        QCOMPARE(heldWalletFigure(backend(), u"pending_balance_minor"_s), _pendingBefore + _share);
        QWidget *wallet = openMerchantWallet(app());
        QVERIFY(wallet);
        QVERIFY(walletShows(wallet, u"merchantWalletPending"_s, money(_pendingBefore + _share)));
        QVERIFY(walletShows(wallet, u"merchantWalletOwed"_s, money(_owedBefore)));
    }

    // 3. The order company gives the shipment to its driver.
    void companyAssignsItsDriver()
    {
        QVERIFY(!_trackingCode.isEmpty());
        QVERIFY(nextUser(app(), demoaccounts::orderCompany, u"Najma Delivery"_s));
        QVERIFY(app().waitFor<OrderCompanyShellScreen>());
        NotificationsScreen *notifications = openNotifications(app());
        QVERIFY(notifications);
        QVERIFY2(notificationCard(app(), notifications, u"company_shipment_assigned"_s, _orderId),
                 "the company hears of the shipment handed to it");
        QVERIFY(backToWorkspace(app()));

        QWidget *shell = workspace(app());
        click(shell, u"shellDestination0"_s);
        harness().settle();
        auto *list = testsupport::findChild<RecordList>(shell, u"orderCompanyShipmentsList"_s);
        LogisticsProvider &logistics = harness().read<LogisticsProvider>();
        QWidget *card = nullptr;
        QVERIFY(waitUntil(
            [&] {
                return !logistics.isBusy()
                    && (card = rowShowing(harness(), list, _trackingCode, u"companyShipmentCode"_s));
            },
            15s));
        click(testsupport::findChild<QPushButton>(card, u"companyShipmentAssign"_s));
        AssignDriverSheet *assign = nullptr;
        QVERIFY(waitUntil([&] { return (assign = window()->findChild<AssignDriverSheet *>()); }));
        harness().settle();
        typeInto(assign, u"assignDriverPayout"_s, QString::number(_carrierFee));
        TapRow *driver = nullptr;
        for (TapRow *row : assign->findChildren<TapRow *>()) {
            if (row->titleLabel()->text() == dayDriverName)
                driver = row;
        }
        QVERIFY(driver);
        click(driver);
        QVERIFY(waitUntil(
            [&] {
                QWidget *row = rowShowing(harness(), list, _trackingCode, u"companyShipmentCode"_s);
                return row && labelShown(row, u"companyShipmentDriver"_s).endsWith(dayDriverName);
            },
            15s));
        grabStep(app(), u"day-06-company-assigned"_s);
    }

    // 4. The driver accepts, picks the parcel up with the store's code and the item count,
    // and delivers it with a photo at the door and the cash.
    void driverDeliversWithProofAndCash()
    {
        QVERIFY(!_trackingCode.isEmpty());
        QVERIFY(nextUser(app(), dayCompanyDriver, dayDriverName));
        QVERIFY(app().waitFor<DriverShellScreen>());
        NotificationsScreen *notifications = openNotifications(app());
        QVERIFY(notifications);
        QVERIFY2(notificationCard(app(), notifications, u"driver_shipment_assigned"_s, _orderId),
                 "the driver hears of the new shipment");
        QVERIFY(backToWorkspace(app()));
        QWidget *shell = workspace(app());
        click(shell, u"shellDestination1"_s);
        harness().settle();
        auto *list = testsupport::findChild<RecordList>(shell, u"driverShipmentsList"_s);

        QTemporaryDir folder;
        const QString photo = folder.filePath(u"door.png"_s);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(photo));
        harness().channels().fileSelector.queuePath(photo);

        // One step on the shipment's sheet; empty when done, else what did not happen.
        const auto step = [&](const QString &section, const QString &action) -> QByteArray {
            click(shell, u"segment_"_s + section);
            harness().settle();
            QWidget *row = nullptr;
            if (!waitUntil(
                    [&] { return (row = rowShowing(harness(), list, _trackingCode, u"shipmentCardCode"_s)); },
                    10s))
                return "the shipment is not listed under " + section.toUtf8();
            click(testsupport::findChild<AppCard>(row, u"appCard"_s));
            if (!waitUntil([&] { return window()->findChild<DriverShipmentSheet *>() != nullptr; }))
                return "its sheet did not open";
            QPointer<DriverShipmentSheet> sheet = window()->findChild<DriverShipmentSheet *>();
            harness().settle();
            if (action == u"picked_up"_s) {
                typeInto(sheet, u"shipmentSheetPickupCode"_s, _trackingCode);
                typeInto(sheet, u"shipmentSheetItemCount"_s, QString::number(_itemCount));
            } else if (action == u"delivered"_s) {
                typeInto(sheet, u"shipmentSheetReceiver"_s, u"Zainab Ali"_s);
                click(sheet, u"shipmentSheetPickPhoto"_s);
                if (!waitUntil(
                        [&] { return labelShown(sheet, u"shipmentSheetPhotoName"_s) == u"door.jpg"_s; }))
                    return "the proof photo was not taken";
                click(sheet, u"shipmentSheetCashCollected"_s);
                // The proof, the receiver and the cash in sight for the pictures: the sheet
                // scrolls inside its bottom sheet.
                QWidget *cash = testsupport::findChild<QWidget>(sheet, u"shipmentSheetCashCollected"_s);
                for (QWidget *up = cash->parentWidget(); up; up = up->parentWidget()) {
                    if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                        scroll->ensureWidgetVisible(cash, 0, 160);
                        break;
                    }
                }
                grabStepInEveryLanguage(app(), u"day-07-driver-delivers"_s);
            }
            if (!pressWhenReady(sheet, u"shipmentAction_"_s + action))
                return "the " + action.toUtf8() + " button never took a press";
            if (!waitUntil([&] { return sheet.isNull(); }, 15s))
                return "the sheet stayed open after " + action.toUtf8();
            return {};
        };
        for (const auto &[section, action] : { std::pair { "queue", "accept" },
                                               { "queue", "picked_up" },
                                               { "open", "in_transit" },
                                               { "open", "delivered" } }) {
            const QByteArray failure = step(QString::fromLatin1(section), QString::fromLatin1(action));
            QVERIFY2(failure.isEmpty(), failure.constData());
        }
        click(shell, u"segment_completed"_s);
        harness().settle();
        QVERIFY(waitUntil([&] { return rowShowing(harness(), list, _trackingCode, u"shipmentCardCode"_s); }));
        grabStep(app(), u"day-08-driver-completed"_s);

        // The driver took the cash: it is in the driver's hands, on its way to the store.
        QCOMPARE(heldDriverCash(backend(), dayCompanyDriver), _driverCashBefore + _grandTotal);
        click(shell, u"shellDestination0"_s);
        QVERIFY(waitUntil(
            [&] {
                return valueAfterColon(labelShown(shell, u"driverCashInHand"_s))
                    == shownText(money(_driverCashBefore + _grandTotal));
            },
            15s));
        grabStep(app(), u"day-08b-driver-cash-in-hand"_s);
    }

    // 5. The customer finds the order delivered on its page and confirms the receipt.
    void customerConfirmsTheReceipt()
    {
        QVERIFY(!_orderId.isEmpty());
        QVERIFY(nextUser(app(), demoaccounts::customer, u"Zainab Ali"_s));
        NotificationsScreen *notifications = openNotifications(app());
        QVERIFY(notifications);
        QVERIFY2(notificationCard(app(), notifications, u"cod_handover_pending"_s, _orderId),
                 "the customer hears that the order was handed over");
        grabStep(app(), u"day-09-customer-notifications"_s);
        OrderDetailScreen *page = openCustomerOrder(app(), _orderId);
        QVERIFY(page);
        QCOMPARE(chipStatus(page, u"orderDetailStatus"_s), u"handover_pending"_s);
        auto *confirm = testsupport::findChild<QWidget>(page, u"orderDetailConfirm"_s);
        QVERIFY(waitUntil([&] { return confirm->isVisible(); }));
        grabStepInEveryLanguage(app(), u"day-10-customer-delivered"_s);
        click(confirm);
        QVERIFY(waitUntil([&] { return !confirm->isVisible() && page->order()->cashCollection; }, 15s));
        QCOMPARE(page->order()->cashCollection->status, u"customer_confirmed"_s);
        grabStep(app(), u"day-11-customer-confirmed"_s);
    }

    // 6. The store confirms it took the cash: the order is completed.
    void merchantConfirmsTheCash()
    {
        QVERIFY(!_orderId.isEmpty());
        QVERIFY(nextUser(app(), demoaccounts::merchant, u"Omar Khalid"_s));
        MerchantOrderDetailScreen *page = openMerchantOrder(app(), _orderId);
        QVERIFY(page);
        QCOMPARE(chipStatus(page, u"merchantOrderStatus"_s), u"handover_pending"_s);
        QVERIFY(pressWhenReady(page, u"merchantOrderCash"_s));
        QVERIFY(answerNotesSheet(app(), u"استلمت المبلغ من السائق"_s));
        QVERIFY(waitUntil([&] { return chipStatus(page, u"merchantOrderStatus"_s) == u"completed"_s; }, 15s));
        QVERIFY(!testsupport::findChild<QWidget>(page, u"merchantOrderCash"_s)->isVisible());
        grabStep(app(), u"day-12-merchant-cash-confirmed"_s);

        // The store holds the cash: nothing is payable to it for the order, it owes the
        // platform its commission and the delivery fee, and the driver's hands are empty.
        QCOMPARE(heldWalletFigure(backend(), u"available_balance_minor"_s), _availableBefore);
        QCOMPARE(heldWalletFigure(backend(), u"pending_balance_minor"_s), _pendingBefore);
        QCOMPARE(heldWalletFigure(backend(), u"owed_to_platform_minor"_s), _owedBefore + _dues);
        QCOMPARE(heldDriverCash(backend(), dayCompanyDriver), _driverCashBefore);
        QWidget *wallet = openMerchantWallet(app());
        QVERIFY(wallet);
        QVERIFY(walletShows(wallet, u"merchantWalletAvailable"_s, money(_availableBefore)));
        QVERIFY(walletShows(wallet, u"merchantWalletPending"_s, money(_pendingBefore)));
        QVERIFY(walletShows(wallet, u"merchantWalletOwed"_s, money(_owedBefore + _dues)));
        grabStepInEveryLanguage(app(), u"day-12b-wallet-owes"_s);
    }

    // 7. The administrator's settlement shows who holds the money; the logistics show the
    // shipment's cash to settle; it is finalised, and the store's debt with it.
    void administratorSettlesTheCash()
    {
        QVERIFY(!_trackingCode.isEmpty());
        QVERIFY(nextUser(app(), demoaccounts::admin, u"Admin"_s));
        auto *shell = app().waitFor<AdminShellScreen>();
        QVERIFY(shell);
        // Before the settlement: the store owes its dues, the company its fee is owed, and
        // the platform earned the commission and the delivery fee less that fee.
        QCOMPARE(heldSettlementFigure(backend(), u"owed_by_merchants_minor"_s), _owedByStoresBefore + _dues);
        QCOMPARE(heldSettlementFigure(backend(), u"owed_to_carriers_minor"_s), _carriersBefore + _carrierFee);
        QCOMPARE(heldSettlementFigure(backend(), u"platform_revenue_minor"_s),
                 _earningsBefore + _dues - _carrierFee);
        QWidget *holders = openAdminDashboard();
        QVERIFY(holders);
        const auto holderShown
            = [&](HolderRow row) { return labelShown(holders, u"adminHoldersRow%1Value"_s.arg(int(row))); };
        QCOMPARE(holderShown(owedByStores), shownText(money(_owedByStoresBefore + _dues)));
        QCOMPARE(holderShown(owedToCarriers), shownText(money(_carriersBefore + _carrierFee)));
        QCOMPARE(holderShown(platformEarnings), shownText(money(_earningsBefore + _dues - _carrierFee)));
        QCOMPARE(holderShown(driverCash),
                 shownText(money(heldSettlementFigure(backend(), u"driver_cash_held_minor"_s))));
        if (auto *page = window()->findChild<QScrollArea *>(u"adminDashboardPage"_s))
            page->ensureWidgetVisible(holders);
        grabStepInEveryLanguage(app(), u"day-12c-admin-who-holds-the-money"_s);
        AdminProvider &admin = harness().read<AdminProvider>();
        QVERIFY(waitUntil([&] { return !admin.isLoading(); }, 15s));
        click(shell, u"shellDestination5"_s);
        RecordList *list = nullptr;
        QVERIFY(waitUntil(
            [&] {
                list = window()->findChild<RecordList *>(u"adminShipmentsList"_s);
                return list && list->isVisible() && list->count() > 0 && !admin.isLoading();
            },
            15s));
        QWidget *card = nullptr;
        QVERIFY(waitUntil(
            [&] { return (card = rowShowing(harness(), list, _trackingCode, u"adminShipmentCardCode"_s)); }));
        QVERIFY(testsupport::findChild<QWidget>(card, u"adminShipmentCardNeedsCod"_s)->isVisible());
        click(card, u"adminShipmentCardManage"_s);
        AdminShipmentSheet *sheet = nullptr;
        QVERIFY(waitUntil(
            [&] { return (sheet = window()->findChild<AdminShipmentSheet *>()) && sheet->isVisible(); }));
        harness().settle();
        testsupport::typeText(
            testsupport::findChild<AppTextField>(sheet, u"adminShipmentSheetNote"_s)->editor(),
            u"سُلّم النقد إلى المتجر"_s);
        // The customer typed the city of the address in Latin letters.
        const testsupport::AllowShownTexts typedByTheCustomer({ u"Baghdad"_s });
        grabStep(app(), u"day-13-admin-settlement"_s);
        click(sheet, u"adminShipmentSheetFinalize"_s);
        QVERIFY(waitUntil([&] { return !window()->findChild<AdminShipmentSheet *>(); }, 10s));
        QVERIFY(waitUntil([&] {
            QWidget *settled = rowShowing(harness(), list, _trackingCode, u"adminShipmentCardCode"_s);
            auto *cod = settled ? settled->findChild<QWidget *>(u"adminShipmentCardNeedsCod"_s) : nullptr;
            return cod && !cod->isVisibleTo(settled);
        }));
        {
            const testsupport::AllowShownTexts typedByTheCustomer({ u"Baghdad"_s });
            grabStepInEveryLanguage(app(), u"day-14-admin-settled"_s);
        }

        // Settled: the store handed over what it owed; the platform keeps its earnings.
        QCOMPARE(heldSettlementFigure(backend(), u"owed_by_merchants_minor"_s), _owedByStoresBefore);
        QCOMPARE(heldWalletFigure(backend(), u"owed_to_platform_minor"_s), _owedBefore);
        holders = openAdminDashboard();
        QVERIFY(holders);
        QCOMPARE(holderShown(owedByStores), shownText(money(_owedByStoresBefore)));
        QCOMPARE(holderShown(platformEarnings), shownText(money(_earningsBefore + _dues - _carrierFee)));
    }

    // 8. The store's wallet owes nothing more; the owner asks for part of its available
    // balance to be paid out, which is then held.
    void merchantAsksForThePayout()
    {
        _payout = std::min<qint64>(_availableBefore, 20000);
        QVERIFY(_payout > 0);
        QVERIFY(nextUser(app(), demoaccounts::merchant, u"Omar Khalid"_s));
        QWidget *wallet = openMerchantWallet(app());
        QVERIFY(wallet);
        QVERIFY(walletShows(wallet, u"merchantWalletAvailable"_s, money(_availableBefore)));
        QVERIFY(walletShows(wallet, u"merchantWalletOwed"_s, money(_owedBefore)));
        grabStep(app(), u"day-15-wallet-settled"_s);
        QVERIFY(pressWhenReady(wallet, u"merchantWalletRequest"_s));
        QWidget *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = visibleChild(window(), u"merchantPayoutSheet"_s)); }));
        harness().settle();
        typeInto(sheet, u"merchantPayoutSheetAmount"_s, QString::number(_payout));
        click(sheet, u"merchantPayoutSheetSend"_s);
        QVERIFY(waitUntil([&] { return !visibleChild(window(), u"merchantPayoutSheet"_s); }, 10s));
        const QString requested = AppLocalizations(u"ar"_s).payoutStatusLabel(u"requested"_s);
        QVERIFY(waitUntil(
            [&] {
                for (QWidget *row : wallet->findChildren<QWidget *>(u"merchantWalletPayout"_s)) {
                    if (labelShown(row, u"payoutStatus"_s) == requested
                        && labelShown(row, u"payoutAmount"_s)
                            == shownText(MoneyFormatter::formatIqd(_payout, u"ar"_s)))
                        return true;
                }
                return false;
            },
            15s));
        // Asked for: held out of the available balance.
        QCOMPARE(heldWalletFigure(backend(), u"available_balance_minor"_s), _availableBefore - _payout);
        QVERIFY(waitUntil(
            [&] {
                return walletTile(wallet, u"merchantWalletAvailable"_s) == money(_availableBefore - _payout);
            },
            15s));
    }

    // 9. The administrator pays it with the bank's reference; the store's wallet lists it
    // paid, and every party's notifications page has held its news.
    void administratorPaysAndTheWalletShowsIt()
    {
        QVERIFY(_payout > 0);
        QVERIFY(nextUser(app(), demoaccounts::admin, u"Admin"_s));
        auto *shell = app().waitFor<AdminShellScreen>();
        QVERIFY(shell);
        AdminProvider &admin = harness().read<AdminProvider>();
        QVERIFY(waitUntil([&] { return !admin.isLoading(); }, 15s));
        click(shell, u"shellDestination8"_s);
        QWidget *request = nullptr;
        const QString amount = MoneyFormatter::formatIqd(_payout, u"ar"_s);
        QVERIFY(waitUntil(
            [&] {
                auto *list = window()->findChild<RecordList *>(u"adminPayoutsList"_s);
                for (int i = 0; list && i < list->count() && !request; ++i) {
                    list->scrollToIndex(i);
                    QWidget *row = list->rowWidget(i);
                    if (row && labelShown(row, u"adminPayoutCardMerchant"_s) == dayStoreName
                        && labelShown(row, u"adminPayoutCardAmount"_s) == shownText(amount))
                        request = row;
                }
                return request != nullptr;
            },
            15s));
        click(testsupport::findChild<QPushButton>(request, u"adminPayoutCardUpdate"_s));
        AdminPayoutSheet *sheet = nullptr;
        QVERIFY(waitUntil(
            [&] { return (sheet = window()->findChild<AdminPayoutSheet *>()) && sheet->isVisible(); }));
        harness().settle();
        QVERIFY(chooseByKeyboard(testsupport::findChild<DropDown>(sheet, u"adminPayoutSheetStatus"_s),
                                 u"paid"_s));
        testsupport::typeText(
            testsupport::findChild<AppTextField>(sheet, u"adminPayoutSheetReference"_s)->editor(),
            u"RAF-55120"_s);
        grabStep(app(), u"day-16-admin-pays"_s);
        click(sheet, u"adminPayoutSheetSave"_s);
        QVERIFY(waitUntil([&] { return !window()->findChild<AdminPayoutSheet *>(); }, 10s));

        // The administrator's own notifications page.
        NotificationsScreen *adminNotifications = openNotifications(app());
        QVERIFY(adminNotifications);
        QVERIFY(waitUntil(
            [&] {
                auto *list = adminNotifications->findChild<RecordList *>(u"notificationsList"_s);
                return list && list->count() > 0 && list->rowWidget(0)
                    && !labelShown(list->rowWidget(0), u"notificationCardTitle"_s).isEmpty();
            },
            15s));
        grabStep(app(), u"day-17-admin-notifications"_s);

        QVERIFY(nextUser(app(), demoaccounts::merchant, u"Omar Khalid"_s));
        QWidget *wallet = openMerchantWallet(app());
        QVERIFY(wallet);
        const AppLocalizations arabic(u"ar"_s);
        const QString reference = arabic.t(u"reference"_s) + u": RAF-55120"_s;
        QWidget *paid = nullptr;
        QVERIFY(waitUntil(
            [&] {
                for (QWidget *row : wallet->findChildren<QWidget *>(u"merchantWalletPayout"_s)) {
                    if (labelShown(row, u"payoutReference"_s) == shownText(reference)
                        && labelShown(row, u"payoutStatus"_s) == arabic.payoutStatusLabel(u"paid"_s)
                        && labelShown(row, u"payoutAmount"_s)
                            == shownText(MoneyFormatter::formatIqd(_payout, u"ar"_s)))
                        paid = row;
                }
                return paid != nullptr;
            },
            15s));
        // Paid: out of the wallet, and counted as paid out.
        QCOMPARE(heldWalletFigure(backend(), u"total_paid_out_minor"_s), _paidOutBefore + _payout);
        QVERIFY(walletShows(wallet, u"merchantWalletAvailable"_s, money(_availableBefore - _payout)));
        QVERIFY(walletShows(wallet, u"merchantWalletPaidOut"_s, money(_paidOutBefore + _payout)));
        if (auto *page = wallet->findChild<QScrollArea *>(u"merchantWalletPage"_s))
            page->ensureWidgetVisible(paid);
        grabStepInEveryLanguage(app(), u"day-18-wallet-paid"_s);

        // The store's notifications: the new order, the customer's confirmation, the payout.
        NotificationsScreen *notifications = openNotifications(app());
        QVERIFY(notifications);
        // The newest payout decision is the one just made: still unread.
        QWidget *decided = notificationCard(app(), notifications, u"payout_decided"_s);
        QVERIFY(decided);
        QVERIFY(testsupport::findChild<QWidget>(decided, u"notificationCardNew"_s)->isVisible());
        QVERIFY(notificationCard(app(), notifications, u"cod_customer_confirmed"_s, _orderId));
        QVERIFY(notificationCard(app(), notifications, u"new_cod_order"_s, _orderId));
        grabStep(app(), u"day-19-merchant-notifications"_s);
    }
};

KESTOVA_TEST(MarketplaceDayJourneyTest)
#include "marketplace_day_journey_test.moc"
