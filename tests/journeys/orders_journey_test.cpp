/*
 * Takes one cash-on-delivery order through its whole course, with three parties acting on one
 * backend. The customer's part runs through the app's providers and widgets, while the merchant's
 * and the driver's steps are REST calls that go around the app. After a call that moves the order,
 * the test polls the status chip on the open order page, so calls and waits have to keep their
 * sequence. The order id taken at placement ties the parts together: it checks the opened page,
 * builds the merchant's paths and picks out the driver's shipment.
 */
#include "journey_harness.h"
#include "providers/auth_provider.h"
#include "providers/cart_provider.h"
#include "providers/catalog_provider.h"
#include "providers/orders_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/drop_down.h"
#include "toolkit/message_bar.h"
#include "toolkit/record_list.h"
#include "toolkit/star_row.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/driver_rating_sheet.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/orders_screen.h"
#include "uis/screens/customer/return_request_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/order/order_status_chip.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>

using namespace journeys;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Another party's hands on the demo backend: the merchant and the driver act through its
// REST interface while the customer watches the app.
class BackendHands
{
public:
    explicit BackendHands(QUrl apiBase)
        : _apiBase(std::move(apiBase))
    { }

    // Exchanges the account's phone number and password for a token, which send() attaches to
    // later requests. An instance therefore acts for one account, which is why the merchant and
    // the driver each get their own.
    bool signIn(const demoaccounts::Account &account)
    {
        const QJsonObject answer = send(u"POST"_s, u"auth/login/"_s,
                                        QJsonObject { { "phone_number", QString::fromLatin1(account.phone) },
                                                      { "password", QString::fromLatin1(account.password) },
                                                      { "full_name", "Journey" },
                                                      { "device_name", "journey" },
                                                      { "device_id", "journey-hands" } });
        // A missing key or a body that is not JSON becomes an empty object or string along this
        // chain, so an answer without a token ends as false.
        _token = answer.value(u"data"_s).toObject().value(u"access_token"_s).toString();
        return !_token.isEmpty();
    }

    // The answer's JSON object ({} when none); `status` gets the HTTP status.
    QJsonObject send(const QString &method, const QString &path, const QJsonObject &body = {},
                     int *status = nullptr)
    {
        // URL resolution appends the relative path only if the base path ends in a slash: /api/
        // with auth/login/ gives /api/auth/login/, whereas /api would lose its last segment.
        QNetworkRequest request(_apiBase.resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        if (!_token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + _token.toUtf8());
        // A custom request takes the verb as text, so GET, POST and PATCH share this code. An
        // omitted body still goes out, as an empty JSON object.
        QNetworkReply *reply
            = _network.sendCustomRequest(request, method.toLatin1(), QJsonDocument(body).toJson());
        // The reply can finish only while events are processed, so the answer has to be polled
        // for; reading right after sending would find no body.
        testsupport::expectInTime(waitUntil([&] { return reply->isFinished(); }, 15s),
                                  "the demo backend's answer");
        // Without an HTTP response the attribute is invalid and toInt() gives 0, which ok() counts
        // as a failure.
        if (status)
            *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // The caller owns the reply, so it is released here, after its body has been read.
        reply->deleteLater();
        return answer;
    }
    // Judges a call by its HTTP status alone and drops the body: 204 without content passes, 404
    // with a JSON explanation does not.
    bool ok(const QString &method, const QString &path, const QJsonObject &body = {})
    {
        int status = 0;
        send(method, path, body, &status);
        return status >= 200 && status < 300;
    }

private:
    QUrl _apiBase;
    QString _token;
    QNetworkAccessManager _network;
};

// Gives an empty string while the chip does not exist, so a polling condition can call this before
// the page is built and simply compare unequal.
QString chipOf(QWidget *root, const QString &name)
{
    auto *chip = root->findChild<OrderStatusChip *>(name);
    return chip ? chip->status() : QString();
}

} // namespace

// The customer follows an order placed earlier in the run on its page while the store
// and its driver move it along; the handover is confirmed, the driver rated and one line
// sent back.
class OrdersJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QVERIFY and QCOMPARE return from the slot at the first failure, so each step may rely on
    // what was checked above it.
    void customerFollowsAnOrderLive()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error());
        // Fixed before anything is opened, because later checks compare English text such as the
        // rating button's label.
        app.setLanguage(u"en"_s);
        QVERIFY(app.signIn(demoaccounts::customer));
        testsupport::AppHarness &harness = app.harness();

        // Earlier in the run: a cash-on-delivery order from the demo merchant's store.
        CatalogProvider &catalog = harness.read<CatalogProvider>();
        QString productId;
        QString variantId;
        const ListPage<ProductSummary> storeProducts
            = runSync(catalog.productsForMerchant(u"baghdad-silk"_s, 1), 20s);
        // Looks for the first product that can go straight into the cart and has a variant with at
        // least two in stock, since two pieces are ordered below.
        for (const ProductSummary &product : storeProducts.items) {
            if (product.requiresOrderRequest())
                continue;
            try {
                // A detail that fails to load rules out this product alone; the search goes on
                // with the next one.
                runSync(catalog.loadProductDetail(product.slug), 20s);
            } catch (const std::exception &) {
                continue;
            }
            if (!catalog.currentProduct())
                continue;
            const ProductDetail detail = *catalog.currentProduct();
            // The isEmpty() test keeps the first match: with stocks of 1, 5 and 8, all marked in
            // stock, the variant with 5 is taken.
            for (const ProductVariantModel &variant : detail.variants)
                if (variant.isInStock && variant.stockOnHand >= 2 && variantId.isEmpty())
                    variantId = variant.id;
            if (!variantId.isEmpty()) {
                productId = product.id;
                break;
            }
        }
        QVERIFY(!productId.isEmpty());
        runSync(harness.read<CartProvider>().addItem(productId, 2, variantId), 20s);
        AuthProvider &auth = harness.read<AuthProvider>();
        // The default address is read from the provider's loaded list, so loading has to come
        // before the check and the order.
        runSync(auth.loadAddresses(), 20s);
        QVERIFY(auth.defaultAddress());
        const QList<OrderModel> placed
            = runSync(harness.read<OrdersProvider>().createOrder(auth.defaultAddress()->id, QString(),
                                                                 u"merchant_delivery"_s, QString(),
                                                                 u"cash_on_delivery"_s),
                      20s);
        // Everything below follows a single id, so the cart must have produced exactly one order.
        QCOMPARE(placed.size(), 1);
        const QString orderId = placed.constFirst().id;

        // The orders tab lists it; its card opens the order page.
        CustomerShellScreen *shell = app.waitFor<CustomerShellScreen>();
        QVERIFY(shell);
        click(shell->findChild<QWidget *>(u"shellDestination3"_s));
        QVERIFY(waitUntil([&] { return shell->findChild<OrdersScreen *>() != nullptr; }));
        auto *orders = shell->findChild<OrdersScreen *>();
        // A positive count does not prove that the row's widget exists, and the card is
        // dereferenced right after, so both are awaited.
        QVERIFY(waitUntil([&] { return orders->list()->count() > 0 && orders->list()->rowWidget(0); }, 15s));
        QWidget *card = orders->list()->rowWidget(0);
        QCOMPARE(chipOf(card, u"ordersCardStatus"_s), u"placed"_s);
        click(testsupport::findChild<QPushButton>(card, u"ordersCardDetails"_s));
        OrderDetailScreen *page = app.waitFor<OrderDetailScreen>();
        QVERIFY(page);
        // The test took the top row on trust; this proves that it is the order just placed and not
        // an older one.
        QCOMPARE(page->orderId(), orderId);
        // The store must not act until the page has its order and a socket, so that the waits
        // below watch a page ready to follow changes.
        QVERIFY(waitUntil([&] { return page->order().has_value() && page->socket(); }, 15s));
        QVERIFY(waitUntil([&] { return chipOf(page, u"orderDetailStatus"_s) == u"placed"_s; }));
        testsupport::grabToPng(harness.window(), u"journey-orders-placed"_s);

        // The store confirms and hands the parcel to the demo driver; the page follows.
        BackendHands merchant(app.backend().baseUrl());
        QVERIFY(merchant.signIn(demoaccounts::merchant));
        const QString orderPath = u"merchant/orders/"_s + orderId + u"/"_s;
        QVERIFY(merchant.ok(u"PATCH"_s, orderPath + u"status/"_s, { { "status", "confirmed" } }));
        // The new status is awaited before the next change is sent. With changes sent back to
        // back, the chip could pass over a value and its wait would run out.
        QVERIFY(waitUntil([&] { return chipOf(page, u"orderDetailStatus"_s) == u"confirmed"_s; }, 10s));
        QVERIFY(merchant.ok(u"PATCH"_s, orderPath + u"assign-driver/"_s,
                            { { "driver_id", "drv-1" }, { "driver_fee_minor", 2500 } }));

        BackendHands driver(app.backend().baseUrl());
        QVERIFY(driver.signIn(demoaccounts::driver));
        QString shipmentId;
        // The driver's list may hold other shipments, so the order id selects the right one. This
        // works only after the merchant's assignment above.
        for (const QJsonValue &value :
             driver.send(u"GET"_s, u"driver/shipments/"_s).value(u"data"_s).toArray())
            if (value.toObject().value(u"order_id"_s).toString() == orderId)
                shipmentId = value.toObject().value(u"id"_s).toString();
        QVERIFY(!shipmentId.isEmpty());
        const QString shipmentPath = u"driver/shipments/"_s + shipmentId + u"/"_s;
        QVERIFY(driver.ok(u"PATCH"_s, shipmentPath + u"accept/"_s));
        QVERIFY(merchant.ok(u"PATCH"_s, orderPath + u"status/"_s, { { "status", "ready_for_pickup" } }));
        QVERIFY(
            waitUntil([&] { return chipOf(page, u"orderDetailStatus"_s) == u"ready_for_pickup"_s; }, 10s));
        // Shipment and order use different status words: picked_up on the shipment shows as
        // out_for_delivery on the order, and delivered as handover_pending.
        QVERIFY(driver.ok(u"PATCH"_s, shipmentPath + u"status/"_s, { { "status", "picked_up" } }));
        QVERIFY(
            waitUntil([&] { return chipOf(page, u"orderDetailStatus"_s) == u"out_for_delivery"_s; }, 10s));
        // Handed over, the cash not taken yet: the customer confirms the handover.
        QVERIFY(driver.ok(u"PATCH"_s, shipmentPath + u"status/"_s,
                          { { "status", "delivered" }, { "receiver_name", "Demo Customer" } }));
        QVERIFY(
            waitUntil([&] { return chipOf(page, u"orderDetailStatus"_s) == u"handover_pending"_s; }, 10s));
        // This pointer is read again after the click, so the page has to hide the button rather
        // than destroy it.
        auto *confirm = testsupport::findChild<QWidget>(page, u"orderDetailConfirm"_s);
        QVERIFY(waitUntil([&] { return confirm->isVisible(); }));
        click(confirm);
        // Confirmed: the order waits for the store's confirmation of the cash, which
        // completes it.
        QVERIFY(waitUntil(
            [&] {
                // The chip already reads handover_pending before the click, so the status alone
                // would pass at once; the vanished button is what shows that the confirmation was
                // taken.
                return chipOf(page, u"orderDetailStatus"_s) == u"handover_pending"_s && !confirm->isVisible();
            },
            15s));
        QVERIFY(merchant.ok(u"POST"_s, orderPath + u"confirm-cash-collected/"_s));
        QVERIFY(waitUntil([&] { return chipOf(page, u"orderDetailStatus"_s) == u"completed"_s; }, 15s));
        testsupport::grabToPng(harness.window(), u"journey-orders-delivered"_s);

        // Rates the driver.
        auto *rate = testsupport::findChild<QPushButton>(page, u"orderDetailRateDriver"_s);
        QVERIFY(waitUntil([&] { return rate->isVisible(); }));
        click(rate);
        DriverRatingSheet *sheet = nullptr;
        // The condition also stores the sheet it finds, which is looked up under the window and
        // not under the order page.
        QVERIFY(waitUntil(
            [&] { return (sheet = harness.window()->findChild<DriverRatingSheet *>()) != nullptr; }));
        harness.settle();
        auto *stars = testsupport::findChild<StarRow>(sheet, u"driverRatingStars"_s);
        // Aims at the fourth star: three steps of 42 pixels plus 17 into the next make 143 pixels
        // from the leading edge, measured from the right when the row is mirrored. The 4/5 check
        // below depends on this spot.
        QTest::mouseClick(stars, Qt::LeftButton, {},
                          QPoint(stars->isRightToLeft() ? stars->width() - (42 * 3 + 17) : 42 * 3 + 17,
                                 stars->height() / 2));
        testsupport::typeText(testsupport::findChild<AppTextField>(sheet, u"driverRatingComment"_s)
                                  ->findChild<QWidget *>(u"appTextFieldInput"_s),
                              u"Careful with the parcel."_s);
        click(sheet, u"driverRatingSubmit"_s);
        QVERIFY(waitUntil(
            [&] {
                // Looked up afresh on each poll, since the label may not exist until the rating
                // has been saved.
                auto *mine = page->findChild<QLabel *>(u"orderDetailYourRating"_s);
                return mine && mine->isVisible() && mine->text().endsWith(u": 4/5"_s);
            },
            15s));
        QCOMPARE(rate->text(), u"Update driver rating"_s);

        // Sends one line back.
        QPushButton *lineReturn = nullptr;
        QVERIFY(waitUntil(
            [&] { return (lineReturn = page->findChild<QPushButton *>(u"orderDetailLineReturn"_s)); }));
        click(lineReturn);
        ReturnRequestScreen *form = app.waitFor<ReturnRequestScreen>();
        QVERIFY(form);
        harness.settle();
        auto *item = testsupport::findChild<DropDown>(form, u"returnRequestItem"_s);
        QVERIFY(waitUntil([&] { return item->box()->count() == 2; }));
        item->box()->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which QComboBox reserves for a choice by
        // the user, so the signal is sent by hand for code that listens to it.
        Q_EMIT item->box()->activated(1);
        testsupport::typeText(testsupport::findChild<AppTextField>(form, u"returnRequestDetails"_s)
                                  ->findChild<QWidget *>(u"appTextFieldInput"_s),
                              u"One scarf arrived torn."_s);
        harness.settle();
        // The button takes no press while an order loads (its spinner shows), as when the
        // order page beneath reloads it.
        QVERIFY(pressWhenReady(form, u"returnRequestSubmit"_s));
        // Compares pointers: the form must have closed onto the very page it was opened from, not
        // onto a new one for the same order.
        QVERIFY(waitUntil([&] { return harness.currentPage<OrderDetailScreen>() == page; }, 15s));
        QVERIFY(MessageBar::of(page).text().endsWith(u"REQUESTED."_s));
        QVERIFY(waitUntil(
            [&] {
                // findChild() also finds hidden widgets, so the return button has to be gone from
                // the page altogether, while the refunds block has to be visible.
                auto *refunds = page->findChild<QWidget *>(u"orderDetailRefunds"_s);
                return refunds && refunds->isVisible()
                    && !page->findChild<QPushButton *>(u"orderDetailLineReturn"_s);
            },
            15s));
        testsupport::grabToPng(harness.window(), u"journey-orders-returned"_s);
    }
};

KESTOVA_TEST(OrdersJourneyTest)
#include "orders_journey_test.moc"
