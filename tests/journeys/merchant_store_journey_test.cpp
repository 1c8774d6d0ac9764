/*
 * Drives one new account through the application from customer to merchant, with other accounts
 * acting beside it on the same demo backend. Widget steps go through JourneyApp, while DemoAccount
 * sessions call the backend directly for the approval, the product, the request and the sale. The
 * two sides meet only in the backend's data, so every direct call finishes in runSync before a
 * later step relies on it. The order is fixed: approval comes before the product, the product
 * before the request and the sale, and the delivered sale before the payout. The ids found on the
 * way (store, product, order) carry one stage into the next.
 */
#include "apis/order_request_api.h"
#include "apis/payments_api.h"
#include "journey_harness.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "tools/demo_backend/demo_backend_fixture.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/merchant/merchant_order_requests_screen.h"
#include "uis/screens/merchant/merchant_payout_settings_screen.h"
#include "uis/screens/merchant/merchant_registration_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/merchant/merchant_wallet_screen.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/tap_row.h"
#include "utils/localization/app_localizations.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace journeys;
using namespace Qt::Literals::StringLiterals;
using testsupport::click;
using testsupport::runSync;
using testsupport::waitUntil;

namespace {

// Makes a small one-colour image and returns its path. The file exists only as long as the folder
// does, so the folder must outlive the uploads that read it.
QString picture(QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
    return path;
}

} // namespace

// A new account registers a store from its profile; the demo administrator approves it;
// the demo customer buys from it in cash; the new merchant records the bank details, is
// paid out a part of the sale and answers the demo customer's request for a price quote.
class MerchantStoreJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewStoreFromRegistrationToItsFirstQuote()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        // Both entries hold the same phone and password and differ only in the last value. The
        // first signs in to the customer shell; the second is used after the approval and has to
        // reach the merchant shell.
        const demoaccounts::Account newcomer { "+9647709300001", "sara-store-1", "customer" };
        const demoaccounts::Account owner { "+9647709300001", "sara-store-1", "merchant" };
        QVERIFY(app.signIn(newcomer, u"سارا كريم"_s));
        QWidget *window = app.harness().window();
        QTemporaryDir folder;
        // The marketplace shows once the session has settled.
        QVERIFY(app.waitFor<CustomerShellScreen>());
        QVERIFY(app.quiet());

        // The registration form, opened from the profile's button, with the identity documents.
        auto *customerShell = app.waitFor<CustomerShellScreen>();
        click(customerShell, u"shellDestination4"_s);
        // The profile page is built after the click, so the button is looked up again on each poll
        // until it exists and is visible.
        QVERIFY(waitUntil([&] {
            auto *request = customerShell->findChild<QWidget *>(u"profileRequestMerchant"_s);
            return request && request->isVisible();
        }));
        click(customerShell, u"profileRequestMerchant"_s);
        auto *form = app.waitFor<MerchantRegistrationScreen>();
        QVERIFY(form);
        typeInto(form, u"merchantRegistrationNameAr"_s, u"إسفنج سارا"_s);
        typeInto(form, u"merchantRegistrationNameEn"_s, u"Sara Sponge"_s);
        typeInto(form, u"merchantRegistrationPhone"_s, u"+9647709300001"_s);
        typeInto(form, u"merchantRegistrationDescriptionAr"_s, u"إسفنج ومراتب حسب الطلب"_s);
        for (const QString &kind : { u"front"_s, u"back"_s, u"license"_s }) {
            // The path is queued before the click, because the click is what asks the file
            // selector for a file. One path is queued for each document, so the three rows cannot
            // take each other's picture.
            app.harness().channels().fileSelector.queuePath(picture(folder, kind + u".png"_s));
            click(form, u"merchantRegistrationDoc_"_s + kind);
            // The row's subtitle tells that the picture was taken in. The name changes its ending
            // on the way: front.png is queued and the row has to read front.jpg. Waiting here
            // keeps the next document from starting too early.
            QVERIFY(waitUntil([&] {
                return testsupport::findChild<TapRow>(form, u"merchantRegistrationDoc_"_s + kind)
                    ->subtitleLabel()
                    ->text()
                    .contains(kind + u".jpg"_s);
            }));
        }
        click(form, u"merchantRegistrationSave"_s);
        // The form leaving the current page is the sign that the registration was saved; a form
        // that stays open fails the journey after 15 seconds.
        QVERIFY(waitUntil([&] { return !app.harness().currentPage<MerchantRegistrationScreen>(); },
                          std::chrono::seconds(15)));

        // The administrator approves the store, through the demo backend.
        DemoAccount admin(app.backend().baseUrl());
        QVERIFY(admin.signIn(demoaccounts::admin));
        // The merchants have to be loaded first: the loop below reads the list that this call
        // leaves in the provider.
        runSync(admin.admin().loadMerchants(), std::chrono::seconds(20));
        // The new store's id is not known to the test, so it is found by the Arabic name typed
        // into the form. It stays empty when no store has that name, and the check after the loop
        // stops the journey before an empty id is sent.
        QString storeId;
        for (const AdminMerchantModel &merchant : admin.admin().merchants())
            if (merchant.storeNameAr == u"إسفنج سارا")
                storeId = merchant.id;
        QVERIFY(!storeId.isEmpty());
        runSync(admin.admin().updateMerchant(storeId, u"approved"_s, u"approved"_s),
                std::chrono::seconds(20));

        // The store lists a sponge; the demo customer asks it for a price.
        DemoAccount store(app.backend().baseUrl());
        QVERIFY(store.signIn(owner));
        MerchantProductInput sponge;
        sponge.categoryId = u"c-3"_s;
        sponge.titleAr = u"إسفنج مراتب عالي الكثافة"_s;
        sponge.titleEn = u"High-density mattress sponge"_s;
        // The price of one piece. The request below asks for two, and 2 x 85000 = 170000 is the
        // amount the merchant writes in the quote at the end.
        sponge.basePriceMinor = 85000;
        sponge.currency = u"IQD"_s;
        sponge.productType = u"sponge"_s;
        runSync(store.merchant().createProduct(sponge), std::chrono::seconds(20));
        QVERIFY(!store.merchant().products().isEmpty());
        // The store was registered a moment ago, so its first product is the one just created.
        const QString productId = store.merchant().products().first().id;
        DemoAccount customer(app.backend().baseUrl());
        QVERIFY(customer.signIn(demoaccounts::customer));
        // Works through the demo customer's client, so the customer object has to live as long as
        // this one. It is used again at the very end to read the answer.
        OrderRequestApi quotes(customer.client);
        runSync(quotes.submitOrderRequest(productId, 2, u"160x200"_s, u""_s, u""_s, u""_s, u"Super"_s,
                                          u"للتسليم قبل الخميس"_s),
                std::chrono::seconds(20));

        // A first sale, paid online: the customer orders the sponge and pays on the demo
        // gateway's page; the store delivers it in person, and the delivered order's
        // payment, less the commission, becomes available to the store.
        runSync(customer.cart().addItem(productId, 1, std::nullopt), std::chrono::seconds(20));
        runSync(customer.auth().loadAddresses(), std::chrono::seconds(20));
        // The address is dereferenced in the next statement. A failed QVERIFY returns from the
        // test, so createOrder is not reached without an address.
        QVERIFY(customer.auth().defaultAddress());
        const QList<OrderModel> sale
            = runSync(customer.orders().createOrder(customer.auth().defaultAddress()->id, QString(),
                                                    u"merchant_delivery"_s, QString(), u"fib"_s),
                      std::chrono::seconds(20));
        // The demo customer's cart may hold other stores' lines: each store has its order.
        QString saleId;
        for (const OrderModel &order : sale)
            if (order.merchantName == u"إسفنج سارا")
                saleId = order.id;
        QVERIFY(!saleId.isEmpty());
        PaymentsApi payments(customer.client);
        const PaymentInitiationResult started
            = runSync(payments.initiatePayment(saleId, u"fib"_s), std::chrono::seconds(20));
        // The manager is declared before the reply on purpose. Locals are destroyed in reverse
        // order, so the unique_ptr deletes the reply first; the other way round the manager would
        // delete its child reply and the pointer would delete it again.
        QNetworkAccessManager browser;
        std::unique_ptr<QNetworkReply> paid(
            browser.post(QNetworkRequest(QUrl(started.paymentUrl + u"pay/"_s)), QByteArray()));
        // Finished only means that the reply has ended, which is also true after an error. The
        // status asked from the payments API in the next step is what proves the payment.
        QVERIFY(waitUntil([&] { return paid->isFinished(); }, std::chrono::seconds(15)));
        QCOMPARE(runSync(payments.checkPaymentStatus(saleId), std::chrono::seconds(20)), u"paid"_s);
        // The order moves one status at a time: confirmed, then given its driver, then
        // ready_for_pickup, out_for_delivery and delivered. Each call is waited for, so the
        // backend receives them in this sequence.
        runSync(store.merchant().updateMerchantOrderStatus(saleId, u"confirmed"_s, QString()),
                std::chrono::seconds(20));
        runSync(store.merchant().assignOrderDriver(saleId, 0, u"self"_s, std::nullopt),
                std::chrono::seconds(20));
        for (const QString &status : { u"ready_for_pickup"_s, u"out_for_delivery"_s, u"delivered"_s })
            runSync(store.merchant().updateMerchantOrderStatus(saleId, status, QString()),
                    std::chrono::seconds(20));

        // Back as the owner: the merchant workspace.
        app.restart();
        QVERIFY(app.signIn(owner, u"سارا كريم"_s));
        // The window is fetched again after the restart. Pointers taken before it, such as form
        // and customerShell, belong to the earlier run and are not used below.
        window = app.harness().window();
        auto *shell = app.waitFor<MerchantShellScreen>();
        QVERIFY(shell);

        // The bank details, from the dashboard's tool.
        QVERIFY(
            waitUntil([&] { return testsupport::hasChild<QWidget>(shell, u"merchantDashboardTool3"_s); }));
        click(shell, u"merchantDashboardTool3"_s);
        auto *settings = app.waitFor<MerchantPayoutSettingsScreen>();
        QVERIFY(settings);
        // Wait for the field to be enabled, since text typed into a disabled field would be lost.
        QVERIFY(waitUntil([&] {
            return testsupport::findChild<AppTextField>(settings, u"merchantPayoutHolder"_s)->isEnabled();
        }));
        typeInto(settings, u"merchantPayoutHolder"_s, u"سارا كريم"_s);
        typeInto(settings, u"merchantPayoutBank"_s, u"مصرف الرافدين"_s);
        typeInto(settings, u"merchantPayoutAccount"_s, u"0045127788"_s);
        typeInto(settings, u"merchantPayoutIban"_s, u"IQ98RAFI000000045127788"_s);
        // The workspace's own loads keep the store busy for a moment: save once it is free.
        QVERIFY(pressWhenReady(settings, u"merchantPayoutSave"_s));
        QVERIFY(waitUntil([&] { return !app.harness().currentPage<MerchantPayoutSettingsScreen>(); },
                          std::chrono::seconds(15)));

        // The wallet: a payout asked for. More than the available balance is refused by
        // the server and the sheet keeps the amount; a part of the sale's proceeds goes.
        click(shell, u"shellDestination3"_s);
        // Let the shell finish changing its destination before the wallet is looked up, because
        // the lookup below is made once and not polled.
        app.harness().settle();
        auto *wallet = shell->findChild<MerchantWalletScreen *>();
        QVERIFY(wallet);
        QVERIFY(waitUntil([&] {
            return testsupport::hasChild<QWidget>(wallet, u"merchantWalletRequest"_s)
                && testsupport::findChild<QWidget>(wallet, u"merchantWalletRequest"_s)->isVisible();
        }));
        // With the bank details saved, the card that leads to the settings has to go. The check
        // passes both when the card is hidden and when it no longer exists.
        QVERIFY(waitUntil([&] { return !shown(wallet, u"merchantWalletSettingsCard"_s); }));
        click(wallet, u"merchantWalletRequest"_s);
        QVERIFY(waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"merchantPayoutSheet"_s); }));
        // Far above what the store can have: its single sale was one piece at 85000. The later
        // 25000 lies well within that sale, even after the commission.
        typeInto(window, u"merchantPayoutSheetAmount"_s, u"9000000"_s);
        click(window, u"merchantPayoutSheetSend"_s);
        QVERIFY(waitUntil([&] { return MessageBar::of(window).isShowing(); }, std::chrono::seconds(15)));
        QVERIFY(MessageBar::of(window).isError());
        // In the interface's language (Arabic), as the backend answers the app.
        QVERIFY2(MessageBar::of(window).text().contains(u"رصيدك المتاح"_s),
                 qPrintable(MessageBar::of(window).text()));
        QVERIFY(testsupport::hasChild<QWidget>(window, u"merchantPayoutSheet"_s));
        typeInto(window, u"merchantPayoutSheetAmount"_s, u"25000"_s);
        QVERIFY(pressWhenReady(window, u"merchantPayoutSheetSend"_s));
        QVERIFY(waitUntil([&] { return !testsupport::hasChild<QWidget>(window, u"merchantPayoutSheet"_s); },
                          std::chrono::seconds(15)));
        // The refusal's message may still be on show, so a visible bar is not enough: the wait
        // also needs one that is not an error. Only then is the text compared.
        QVERIFY(waitUntil(
            [&] { return MessageBar::of(window).isShowing() && !MessageBar::of(window).isError(); }));
        QCOMPARE(MessageBar::of(window).text(), AppLocalizations::of(window).t(u"payout_request_sent"_s));
        // The payout has to appear in the wallet's own list too, which can take longer than the
        // confirmation message.
        QVERIFY(waitUntil([&] { return wallet->findChild<QWidget *>(u"merchantWalletPayout"_s) != nullptr; },
                          std::chrono::seconds(15)));

        // The customer's request, answered from the dashboard's quote tool.
        click(shell, u"shellDestination0"_s);
        app.harness().settle();
        QVERIFY(
            waitUntil([&] { return testsupport::hasChild<QWidget>(shell, u"merchantDashboardTool4"_s); }));
        click(shell, u"merchantDashboardTool4"_s);
        auto *requests = app.waitFor<MerchantOrderRequestsScreen>();
        QVERIFY(requests);
        AppCard *card = nullptr;
        // The lambda assigns the card while it polls, so after a successful wait the pointer is
        // the card that ended it.
        QVERIFY(waitUntil(
            [&] { return (card = requests->findChild<AppCard *>(u"merchantQuoteCard"_s)) != nullptr; },
            std::chrono::seconds(15)));
        // The store has been sent a single request, so the first card found has to be the one for
        // the sponge.
        QCOMPARE(testsupport::findChild<QLabel>(card, u"quoteProduct"_s)->text(),
                 u"إسفنج مراتب عالي الكثافة"_s);
        click(card, u"quoteReply"_s);
        QVERIFY(waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"merchantQuoteSheet"_s); }));
        typeInto(window, u"merchantQuoteSheetText"_s, u"170000 دينار للقطعتين، جاهز خلال 3 أيام"_s);
        click(window, u"merchantQuoteSheetSend"_s);
        QVERIFY(waitUntil([&] { return !testsupport::hasChild<QWidget>(window, u"merchantQuoteSheet"_s); },
                          std::chrono::seconds(15)));
        // The status is looked up afresh under the screen rather than under the earlier card
        // pointer, so it does not matter whether the answer rebuilds the card.
        QVERIFY(waitUntil([&] {
            auto *pill = requests->findChild<Pill *>(u"quoteStatus"_s);
            return pill && pill->text() == u"تم الرد";
        }));

        // The customer reads the answer.
        const QList<OrderRequestModel> mine = runSync(quotes.listMyOrderRequests(), std::chrono::seconds(20));
        bool answered = false;
        // Once a request matches, the flag stays true, so other requests of the demo customer do
        // no harm. The status and the start of the text must match on the same request: one
        // beginning with 170000 but not yet responded does not count.
        for (const OrderRequestModel &request : mine)
            answered
                = answered || (request.status == u"responded" && request.responseNotes.startsWith(u"170000"));
        QVERIFY(answered);
        testsupport::grabToPng(window, u"journey_merchant_store_quote_answered"_s);
    }

private:
    // Tells whether a named widget exists and is not hidden anywhere between itself and root. A
    // missing widget counts as not shown. isVisibleTo leaves out root's own visibility, so the
    // answer does not depend on whether root is on screen.
    static bool shown(QWidget *root, const QString &name)
    {
        auto *widget = root->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(root);
    }
};

// The class has Q_OBJECT and is defined in this source file, so moc's output must be included
// below it for the meta-object to be compiled in.
KESTOVA_TEST(MerchantStoreJourneyTest)
#include "merchant_store_journey_test.moc"
