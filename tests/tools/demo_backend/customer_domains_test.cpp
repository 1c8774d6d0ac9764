// The customer-side domains of the demo backend through the app's own endpoint
// wrappers: every seeded record reads cleanly, bad requests get the error bodies the
// client turns into clear messages, tokens expire and are refreshed, sockets check
// their token, and receipt, review, return and payment change the state.

#include "apis/cms_api.h"
#include "apis/notifications_api.h"
#include "apis/order_request_api.h"
#include "apis/payments_api.h"
#include "apis/reviews_api.h"
#include "demo_backend_fixture.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The failure of a task, as an ApiException (a default one with status -1 when it did
// not fail with one).
template<typename T> ApiException failureOf(QCoro::Task<T> task)
{
    // The ApiException handler stands before the general one because handlers are tried in order.
    // If the general one matched first, it would keep the text but replace the HTTP status with
    // -1.
    try {
        // The task's value is dropped, as only the way it ends matters here.
        runSync(std::move(task), 20s);
    } catch (const ApiException &error) {
        return error;
    } catch (const std::exception &error) {
        // The text is kept and the status becomes -1, so a caller can still tell this failure from
        // a success by its message; the refused profile upload below is checked that way.
        return ApiException(QString::fromUtf8(error.what()), -1);
    }
    // Reached when the task succeeded. Success comes back as an ordinary value whose status and
    // text match no expected refusal, so the caller's QCOMPARE fails and prints "no failure".
    return ApiException(QStringLiteral("no failure"), -1);
}

// Both lookups fall back to a default: a field without errors gives an empty list, and an empty
// list gives an empty string. An absent field therefore shows up as a failed comparison with the
// expected text, not as an out-of-range access.
QString firstFieldError(const ApiException &error, const QString &field)
{
    return error.fieldErrors().value(field).value(0);
}

} // namespace

// One backend and one signed-in customer serve all the tests, and Qt Test runs the slots in the
// order they are declared. What a test changes stays for those after it: the seed is read first,
// the empty-cart row runs before the cart is filled, and orders o-005, o-006 and o-015 are each
// moved on once. Keep that order in mind when adding or moving a test.
class CustomerDomainsTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the account that talks to it, so that even without cleanupTestCase the
    // members are destroyed account first, backend last.
    std::unique_ptr<DemoBackendProcess> _backend;
    std::unique_ptr<DemoAccount> _customer;
    // For requests that go around the app's wrappers: pictures, malformed bodies, a spent refresh
    // token and the payment page.
    QNetworkAccessManager _network;

private slots:
    // Runs once before the other slots. If a check fails here, Qt Test runs none of them, so they
    // can use both pointers without testing for null.
    void initTestCase()
    {
        _backend = std::make_unique<DemoBackendProcess>();
        QVERIFY2(_backend->isRunning(), qPrintable(_backend->error()));
        _customer = std::make_unique<DemoAccount>(_backend->baseUrl());
        QString why;
        QVERIFY2(_customer->signIn(demoaccounts::customer, &why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        // The account goes first, while the backend it is connected to is still running.
        _customer.reset();
        _backend.reset();
    }

    // Walks the catalogue to its last page, opens each product it finds, then reads the customer's
    // other lists. Most lists only have to be non-empty; the product count, the product types and
    // the order statuses are exact, so a change of the seed has to be followed here.
    void everySeededRecordReadsCleanly()
    {
        // The whole catalogue, page by page, and every product page.
        QSet<QString> ids;
        QSet<QString> types;
        // The text "first" only lets the loop start; it is not sent anywhere. Pages are requested
        // by number, and each answer replaces `next`, which ends the loop once it is empty.
        std::optional<QString> next = QStringLiteral("first");
        for (int page = 1; next; ++page) {
            const ApiListResult<ProductSummary> result
                = runSync(_customer->catalogApi().fetchProducts(ProductFilter { .page = page }), 20s);
            next = result.next;
            for (const ProductSummary &product : result.items) {
                // A set, so a product that turns up on two pages counts once. If paging repeated
                // one product and skipped another, the total would fall short of 101.
                ids.insert(product.id);
                types.insert(product.productType);
                QVERIFY(!product.merchant.id.isEmpty());
                QVERIFY(product.coverImage.contains(QStringLiteral("/media/generated/products/")));
                // The detail is looked up by slug and compared by id, which shows that the two
                // keys lead to the same product.
                const ProductDetail detail
                    = runSync(_customer->catalogApi().fetchProductDetail(product.slug), 20s);
                QCOMPARE(detail.id, product.id);
                QVERIFY2(!detail.variants.isEmpty(), qPrintable(product.slug));
                QVERIFY(!detail.titleAr.isEmpty() && !detail.titleKu.isEmpty() && !detail.titleEn.isEmpty());
            }
            // Stops a `next` that never becomes empty: pages 1 to 19 pass, and page 20 fails the
            // test instead of looping for ever.
            QVERIFY(page < 20);
        }
        QCOMPARE(ids.size(), 101);
        // Whole sets are compared, so an extra type fails as much as an absent one. The
        // parentheses around the set are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        QCOMPARE(types, (QSet<QString> { "fabric", "balloon_press", "sponge", "standard" }));

        // Orders in every status, with their events.
        const QList<OrderModel> orders = runSync(_customer->ordersApi().listCustomerOrders(), 20s);
        QSet<QString> statuses;
        for (const OrderModel &order : orders) {
            statuses.insert(order.status);
            QVERIFY(!order.items.isEmpty());
            // Has to come before the next check, since last() may not be called on an empty list.
            // QVERIFY leaves the test function when it fails.
            QVERIFY(!order.statusEvents.isEmpty());
            // The history must end where the order stands: an order that is "delivered" has a last
            // event leading to "delivered".
            QCOMPARE(order.statusEvents.last().toStatus, order.status);
        }
        QCOMPARE(statuses,
                 (QSet<QString> { "placed", "confirmed", "ready_for_pickup", "out_for_delivery",
                                  "handover_pending", "delivered", "completed", "canceled" }));

        OrderRequestApi requests(_customer->client);
        QVERIFY(!runSync(requests.listMyOrderRequests(), 20s).isEmpty());
        NotificationsApi notifications(_customer->client);
        QVERIFY(!runSync(notifications.listNotifications(), 20s).isEmpty());
        QVERIFY(runSync(notifications.unreadCount(), 20s) > 0);
        CmsApi cms(_customer->client);
        QVERIFY(!runSync(cms.getSettings(), 20s).value(QStringLiteral("banner_title")).toString().isEmpty());
        QVERIFY(!runSync(_customer->authApi.getAddresses(), 20s).isEmpty());

        // A generated picture (the app resolves media paths against its built-in origin).
        const QString cover
            = runSync(_customer->catalogApi().fetchProducts({}), 20s).items.first().coverImage;
        // Only the path of the picture's URL is used. It starts with a slash, so resolving it
        // replaces the whole path of the base URL and keeps its scheme, host and port: the request
        // goes to this backend whatever origin the URL names.
        QNetworkReply *reply
            = _network.get(QNetworkRequest(_backend->baseUrl().resolved(QUrl(QUrl(cover).path()))));
        QVERIFY(waitUntil([&] { return reply->isFinished(); }, 10s));
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
        // The content type is only what the server says; the first four bytes of the body show
        // that it really is a PNG.
        QVERIFY(reply->readAll().startsWith("\x89PNG"));
        reply->deleteLater();
    }

    // `request` names a branch in the test function below, so a new row needs a branch there too.
    // An empty `field` means that only the overall message is compared, not a message for one
    // field.
    void badRequestsGetClearErrors_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // Before signing in the device asks in its language, Arabic when none is chosen.
        QTest::newRow("wrong password") << "login-wrong-password" << 400 << "password"
                                        << "رقم الهاتف أو كلمة المرور غير صحيحة.";
        QTest::newRow("not an Iraqi mobile") << "login-bad-phone" << 400 << "phone_number"
                                             << "Enter an Iraqi mobile number such as +9647701234567.";
        // The three quantity rows miss the range 1 to 999 in different ways: 0 is just below it,
        // 1e300 fits no integer type, and 1.5 would pass as 1 if it were simply cut to a whole
        // number.
        QTest::newRow("quantity 0") << "cart-quantity-0" << 400 << "quantity"
                                    << "Enter a quantity from 1 to 999.";
        QTest::newRow("quantity 1e300") << "cart-quantity-huge" << 400 << "quantity"
                                        << "Enter a quantity from 1 to 999.";
        QTest::newRow("quantity 1.5") << "cart-quantity-fraction" << 400 << "quantity"
                                      << "Enter a quantity from 1 to 999.";
        QTest::newRow("unknown product") << "cart-unknown-product" << 400 << "product_id"
                                         << "This product is not for sale.";
        QTest::newRow("unknown coupon") << "coupon-unknown" << 400 << "coupon_code"
                                        << "This coupon does not exist.";
        // Needs the customer's cart to be empty still. The cart rows above are all refused and
        // leave nothing in it, and the test that fills the cart is declared further down.
        QTest::newRow("checkout of an empty cart") << "checkout-empty" << 400 << ""
                                                   << "Your cart is empty.";
        // The text of this 404 is expected under the key "detail", which is read here like the
        // name of a field.
        QTest::newRow("unknown order") << "track-unknown" << 404 << "detail"
                                       << "Order not found.";
        QTest::newRow("review without receiving") << "review-not-bought" << 403 << ""
                                                  << "You can review a product once you have received it.";
        QTest::newRow("quote for a fabric") << "quote-fabric" << 400 << "product_id"
                                            << "Price quotes are given for balloon presses and sponges only.";
    }

    // Each row gets an account object of its own, makes the one bad request its name stands for,
    // and compares the failure that failureOf hands back.
    void badRequestsGetClearErrors()
    {
        QFETCH(QString, request);
        QFETCH(int, status);
        QFETCH(QString, field);
        QFETCH(QString, message);
        DemoAccount account(_backend->baseUrl());
        // Rows whose name starts with "login" stay signed out, because the login itself is what
        // they test. The prefix decides this, so choose the name of a new row accordingly.
        if (!request.startsWith(QStringLiteral("login")))
            QVERIFY(account.signIn(demoaccounts::customer));
        CartApi cart(account.client);
        ReviewsApi reviews(account.client);
        OrderRequestApi quotes(account.client);

        // The braces matter: with QString() in their place this line would declare a function. A
        // row name that matches no branch leaves this empty message, and the comparison with the
        // expected text then fails.
        ApiException error(QString {});
        // The first branch sends a well-formed number with a wrong password, the second writes the
        // number as 0770... instead of +964770..., so each is refused for one reason. The
        // quantities 1e300 and 1.5 are posted as plain JSON rather than through addItem, so that
        // they reach the backend as written.
        if (request == QStringLiteral("login-wrong-password"))
            error = failureOf(account.authApi.login("d", "desk", "", "not-it", "+9647701000001"));
        else if (request == QStringLiteral("login-bad-phone"))
            error = failureOf(account.authApi.login("d", "desk", "", "secret1", "07701000001"));
        else if (request == QStringLiteral("cart-quantity-0"))
            error = failureOf(cart.addItem(QStringLiteral("p-001"), 0, std::nullopt));
        else if (request == QStringLiteral("cart-quantity-huge"))
            error = failureOf(
                account.client.postMap(QStringLiteral("cart/items/"),
                                       QJsonObject { { "product_id", "p-001" }, { "quantity", 1e300 } }));
        else if (request == QStringLiteral("cart-quantity-fraction"))
            error = failureOf(
                account.client.postMap(QStringLiteral("cart/items/"),
                                       QJsonObject { { "product_id", "p-001" }, { "quantity", 1.5 } }));
        else if (request == QStringLiteral("cart-unknown-product"))
            error = failureOf(cart.addItem(QStringLiteral("p-999"), 1, std::nullopt));
        else if (request == QStringLiteral("coupon-unknown"))
            error = failureOf(cart.applyCoupon(QStringLiteral("NOPE")));
        else if (request == QStringLiteral("checkout-empty"))
            error = failureOf(account.ordersApi().buildCheckoutSummary(QStringLiteral("a-1"), QString(),
                                                                       QStringLiteral("platform_delivery"),
                                                                       QStringLiteral("cash_on_delivery")));
        else if (request == QStringLiteral("track-unknown"))
            error = failureOf(account.ordersApi().trackOrder(QStringLiteral("o-404")));
        else if (request == QStringLiteral("review-not-bought"))
            error = failureOf(reviews.submitReview(QStringLiteral("small-rug-3-100"), QStringLiteral("nice"),
                                                   std::nullopt, 5));
        else if (request == QStringLiteral("quote-fabric"))
            error = failureOf(quotes.submitOrderRequest(QStringLiteral("p-001"), 1, {}, {}, {}, {}, {}, {}));

        // An error without a status counts as -1, which equals no expected status, so the row
        // fails with a readable number.
        QCOMPARE(error.statusCode().value_or(-1), status);
        QCOMPARE(error.message(), message);
        // The same sentence has to appear twice, as the message of the whole error and as the
        // first error of the field it is about.
        if (!field.isEmpty())
            QCOMPARE(firstFieldError(error, field), message);
    }

    void malformedBodiesAreAnsweredNotCrashedOn()
    {
        QNetworkRequest request(_backend->baseUrl().resolved(QUrl(QStringLiteral("auth/login/"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // In turn: broken JSON, an array, a bare string and nothing at all. None holds a login
        // object, so each has to be answered like a login without its fields.
        for (const QByteArray &body :
             { QByteArray("{"), QByteArray("[1,2]"), QByteArray("\"text\""), QByteArray() }) {
            // Posted with the plain network manager because postMap is given a JSON object, and
            // none of these bodies is one.
            QNetworkReply *reply = _network.post(request, body);
            QVERIFY(waitUntil([&] { return reply->isFinished(); }, 10s));
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
            // The answer has to name the absent field, not merely refuse the body.
            QVERIFY(reply->readAll().contains("phone_number"));
            reply->deleteLater();
        }
        // The server still answers.
        QVERIFY(runSync(_customer->authApi.me(), 20s).id == QStringLiteral("u-customer"));
    }

    void expiredAccessTokensAreRefreshedOnce()
    {
        // A backend of its own, so the short token life does not reach the shared customer's
        // session. The 1.5 s wait below is longer than the life of 1 given here; raise one and the
        // other must follow.
        DemoBackendProcess shortLived({ QStringLiteral("--access-ttl"), QStringLiteral("1") });
        QVERIFY2(shortLived.isRunning(), qPrintable(shortLived.error()));
        DemoAccount account(shortLived.baseUrl());
        QVERIFY(account.signIn(demoaccounts::customer));
        // Both tokens are copied now, since the account will hold new ones after the refresh.
        const QString firstAccess = account.accessToken();
        const QString firstRefresh = account.refreshToken();
        QTest::qWait(1500); // the access token is now expired
        CartApi cart(account.client);
        // The cart is asked for with an expired token and still has to arrive, which takes a
        // refresh and a second attempt behind this one call. The two checks that follow show that
        // the refresh happened and replaced both tokens.
        runSync(cart.getCart(), 20s);
        QVERIFY(account.accessToken() != firstAccess);
        QVERIFY(account.refreshToken() != firstRefresh);
        // The used refresh token is spent: a second use is refused.
        QNetworkRequest request(shortLived.baseUrl().resolved(QUrl(QStringLiteral("auth/refresh/"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // Sent by hand with the old refresh token, because the account itself now holds the new
        // one.
        QNetworkReply *reply
            = _network.post(request, QByteArray("{\"refresh_token\":\"") + firstRefresh.toUtf8() + "\"}");
        QVERIFY(waitUntil([&] { return reply->isFinished(); }, 10s));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
        reply->deleteLater();
    }

    // Order o-016 appears twice on purpose: the customer is refused and the merchant let in, so
    // the answer depends on who asks and not on the order. For the merchant, o-009 is the opposite
    // case.
    void socketsCheckTheirToken_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("asMerchant");
        QTest::addColumn<bool>("opens");
        QTest::newRow("own user socket") << "ws/users/me/" << true << false << true;
        QTest::newRow("no token") << "ws/users/me/" << false << false << false;
        QTest::newRow("own order") << "ws/orders/o-001/" << true << false << true;
        QTest::newRow("another customer's order") << "ws/orders/o-016/" << true << false << false;
        QTest::newRow("unknown order") << "ws/orders/o-404/" << true << false << false;
        QTest::newRow("order of the merchant's store") << "ws/orders/o-016/" << true << true << true;
        QTest::newRow("order of another store") << "ws/orders/o-009/" << true << true << false;
    }

    void socketsCheckTheirToken()
    {
        QFETCH(QString, path);
        QFETCH(bool, withToken);
        QFETCH(bool, asMerchant);
        QFETCH(bool, opens);
        // Built for every row but signed in only when the row asks as the merchant; the other rows
        // use the shared customer's token.
        DemoAccount merchant(_backend->baseUrl());
        if (asMerchant)
            QVERIFY(merchant.signIn(demoaccounts::merchant));
        const QString token = asMerchant ? merchant.accessToken() : _customer->accessToken();
        // A row without a token sends the word "bogus" in its place, so what is tested is a token
        // the backend does not know, not an absent one.
        const QUrl url = WebSocketService::connectionUrl(_backend->baseUrl().toString(), path,
                                                         withToken ? token : QStringLiteral("bogus"));
        QWebSocket socket;
        // Set by whichever comes first: the connection opening, closing or failing. A refused
        // socket thus ends the wait at once instead of using up the 10 s, and the socket's state
        // then tells which way it went.
        bool ended = false;
        connect(&socket, &QWebSocket::connected, this, [&] { ended = true; });
        connect(&socket, &QWebSocket::disconnected, this, [&] { ended = true; });
        connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                [&] { ended = true; });
        socket.open(url);
        QVERIFY(waitUntil([&] { return ended; }, 10s));
        QCOMPARE(socket.state() == QAbstractSocket::ConnectedState, opens);
    }

    // Uses up orders o-005 and o-006: each step is made once and then tried again to see the
    // refusal, so these steps cannot be repeated on the same backend.
    void receiptReviewAndReturnChangeTheOrder()
    {
        OrdersApi &orders = _customer->ordersApi();
        // A handed-over cash order: the customer confirms receipt, and the order waits for
        // the store's confirmation of the cash.
        const std::optional<OrderModel> received
            = runSync(orders.confirmReceipt(QStringLiteral("o-005")), 20s);
        // Checked first because the lines below dereference the optional; the same goes for
        // cashCollection.
        QVERIFY(received);
        QCOMPARE(received->status, QStringLiteral("handover_pending"));
        QCOMPARE(received->paymentStatus, QStringLiteral("pending"));
        QVERIFY(received->cashCollection);
        QCOMPARE(received->cashCollection->status, QStringLiteral("customer_confirmed"));
        QVERIFY(!received->canConfirmReceipt());
        // The second attempt is refused with a reason of its own, although the order still has the
        // status the first one gave it.
        QCOMPARE(failureOf(orders.confirmReceipt(QStringLiteral("o-005"))).message(),
                 QStringLiteral("Receipt of this order is already confirmed."));

        // A review of a received line; the line and the product follow.
        const OrderModel delivered = runSync(orders.trackOrder(QStringLiteral("o-006")), 20s);
        // A copy from before the review. Its id, slug and total are used to the end of the test,
        // while later states are fetched anew.
        const OrderItemModel line = delivered.items.first();
        QVERIFY(line.canReview);
        ReviewsApi reviews(_customer->client);
        const ReviewModel review
            = runSync(reviews.submitReview(*line.productSlug, QStringLiteral("جميل جداً"), line.id, 4), 20s);
        QCOMPARE(review.rating, 4);
        // Also fixes the order of the list: the newest review comes first.
        QCOMPARE(runSync(reviews.listProductReviews(*line.productSlug), 20s).first().id, review.id);
        const OrderModel reviewed = runSync(orders.trackOrder(QStringLiteral("o-006")), 20s);
        QCOMPARE(reviewed.items.first().reviewId, review.id);
        QVERIFY(!reviewed.items.first().canReview);
        // A different text and rating make no difference; the product has been reviewed by this
        // customer.
        QCOMPARE(
            failureOf(reviews.submitReview(*line.productSlug, QStringLiteral("again"), line.id, 5)).message(),
            QStringLiteral("You have already reviewed this product."));

        // A return of that line, once.
        const RefundRequestModel refund
            = runSync(orders.requestRefund(QStringLiteral("torn"), QStringLiteral("o-006"), line.id,
                                           QStringLiteral("damaged")),
                      20s);
        QCOMPARE(refund.status, QStringLiteral("requested"));
        // The return is for the whole line, so the amount is the line's total and not the price of
        // one piece.
        QCOMPARE(refund.refundAmountMinor, line.lineTotalMinor);
        QVERIFY(runSync(orders.trackOrder(QStringLiteral("o-006")), 20s).hasActiveRefundForItem(line.id));
        // This request names no line, only the order, and is still refused: the open return of a
        // single line blocks another one for the order.
        QCOMPARE(failureOf(orders.requestRefund(QString(), QStringLiteral("o-006"), QString(),
                                                QStringLiteral("other")))
                     .message(),
                 QStringLiteral("A return is already open for this order."));
    }

    // Follows one new account from its first login to its driver application. The steps build on
    // each other: the password changed here is the one set at login, and the addresses are counted
    // from none.
    void aNewAccountKeepsItsProfileAddressesAndApplication()
    {
        DemoAccount account(_backend->baseUrl());
        AuthApi &api = account.authApi;
        // Logging in with a number the backend does not know yet creates the account, with the
        // name and password given. The number must therefore stay out of the seed.
        const AuthSession session = runSync(
            api.login("d", "desk", QStringLiteral("Test Person"), "secret-1", "+9647709999999"), 20s);
        QCOMPARE(session.user.role, AppRole::customer);
        // The login is called directly and not through signIn, so the test stores the access token
        // itself for the calls that follow.
        account.secrets->setValue(QStringLiteral("access_token"), session.accessToken);
        // The device asks in English from here on: the backend's refusals are read in it.
        runSync(account.localStorage.persistLocale(QStringLiteral("en")));

        // Profile with a picture, which the backend then serves.
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("me.png"));
        QImage(8, 8, QImage::Format_RGB32).save(picture);
        const UserProfile profile = runSync(
            api.updateProfile(picture, QStringLiteral("me@example.com"), QStringLiteral("Test P."), "en"),
            20s);
        QCOMPARE(profile.fullName, QStringLiteral("Test P."));
        QCOMPARE(profile.preferredLanguage, QStringLiteral("en"));
        // RemovePath leaves the scheme, host and port of the base URL, so the picture must be
        // served by this backend and from its uploads folder.
        QVERIFY(
            profile.avatar.startsWith(_backend->baseUrl().toString(QUrl::RemovePath) + "/media/uploads/"));
        QNetworkReply *reply
            = _network.get(QNetworkRequest(_backend->baseUrl().resolved(QUrl(QUrl(profile.avatar).path()))));
        QVERIFY(waitUntil([&] { return reply->isFinished(); }, 10s));
        QFile original(picture);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Compared byte for byte: the upload has to come back as it was sent, not encoded again.
        QCOMPARE(reply->readAll(), original.readAll());
        reply->deleteLater();
        // (profile uploads fail with the transport's own error, not an ApiException)
        QVERIFY(failureOf(api.updateProfile(std::nullopt, "not-an-email", "Test P.", "en")).message()
                != QStringLiteral("no failure"));
        // The refused update must leave nothing behind, so the earlier address is still stored.
        QCOMPARE(runSync(api.me(), 20s).email, QStringLiteral("me@example.com"));

        // The password.
        QCOMPARE(firstFieldError(failureOf(api.changePassword("wrong", "secret-2")), "current_password"),
                 QStringLiteral("The current password is wrong."));
        runSync(api.changePassword("secret-1", "secret-2"), 20s);
        // The number is known by now, so the old password is refused instead of opening another
        // account.
        QCOMPARE(failureOf(api.login("d", "desk", "", "secret-1", "+9647709999999")).statusCode(), 400);
        runSync(api.login("d", "desk", "", "secret-2", "+9647709999999"), 20s);

        // Addresses: one default at a time.
        AddressModel home {
            .label = "Home", .city = "Erbil", .street = "60m", .latitude = "36.19", .longitude = "44.01"
        };
        const AddressModel first = runSync(api.createAddress(home), 20s);
        // `home` does not ask to be the default; the first address of an account becomes it
        // anyway.
        QVERIFY(first.isDefault);
        // Coordinates travel as text, so they are compared as numbers: "36.19" and "36.190000" are
        // equally right. An absent latitude becomes 0 and fails.
        QCOMPARE(first.latitude.value_or(QString()).toDouble(), 36.19);
        AddressModel work = home;
        work.label = QStringLiteral("Work");
        work.isDefault = true;
        const AddressModel second = runSync(api.createAddress(work), 20s);
        QVERIFY(second.isDefault);
        QList<AddressModel> book = runSync(api.getAddresses(), 20s);
        QCOMPARE(book.size(), 2);
        // The older address is listed first and has lost the default to the second. After the
        // second is deleted, the checks below expect the default to return to it, so a book with
        // addresses is not left without one.
        QVERIFY(!book[0].isDefault);
        runSync(api.deleteAddress(second.id), 20s);
        book = runSync(api.getAddresses(), 20s);
        QCOMPARE(book.size(), 1);
        QVERIFY(book[0].isDefault);
        AddressModel blank = home;
        blank.city = QString();
        QCOMPARE(firstFieldError(failureOf(api.createAddress(blank)), "city"),
                 QStringLiteral("This field is required."));
        QCOMPARE(failureOf(api.deleteAddress(QStringLiteral("a-1"))).statusCode(), 404); // another user's

        // The own driver application, once.
        QVERIFY(!runSync(api.getMyDriverApplication(), 20s));
        DriverApplicationForm form { .fullName = "Test P.",
                                     .vehicleType = "motorcycle",
                                     .city = "Erbil",
                                     .nationalId = "19900112",
                                     .approvalPath = "platform" };
        const DriverApplicationSummary submitted = runSync(api.submitDriverApplication(form), 20s);
        QCOMPARE(submitted.status, QStringLiteral("pending_admin_review"));
        // The form carries no phone number; the application takes it from the account.
        QCOMPARE(submitted.applicantPhoneNumber, QStringLiteral("+9647709999999"));
        QCOMPARE(runSync(api.getMyDriverApplication(), 20s)->id, submitted.id);
        QCOMPARE(failureOf(api.submitDriverApplication(form)).message(),
                 QStringLiteral("You already have a driver application."));
    }

    // Fills the cart from two stores, applies a coupon, places the order and follows the sums and
    // the stock through. The account is a second session of the same seeded customer.
    void aCouponIsSharedAmongTheStoresAndStockIsTaken()
    {
        DemoAccount account(_backend->baseUrl());
        QVERIFY(account.signIn(demoaccounts::customer));
        CartApi cart(account.client);
        const ProductDetail silk
            = runSync(account.catalogApi().fetchProductDetail(QStringLiteral("red-silk-001")), 20s);
        // Kept from before the order, so that its stock can be compared with what is left
        // afterwards.
        const ProductVariantModel variant = silk.variants.first();
        runSync(cart.addItem(silk.id, 3, variant.id), 20s);
        const ProductDetail sponge = runSync(
            account.catalogApi().fetchProductDetail(QStringLiteral("mattress-sponge-grade-a-061")), 20s);
        runSync(cart.addItem(sponge.id, 1, std::nullopt), 20s);
        // An inactive coupon is refused with the reason.
        QCOMPARE(firstFieldError(failureOf(cart.applyCoupon(QStringLiteral("OLD2025"))), "coupon_code"),
                 QStringLiteral("This coupon is no longer active."));
        // Typed in small letters and answered in capitals: the code is matched without regard to
        // case.
        const CartModel discounted = runSync(cart.applyCoupon(QStringLiteral("welcome10")), 20s);
        QCOMPARE(discounted.couponCode.value_or(QString()), QStringLiteral("WELCOME10"));
        // A tenth in whole minor units, rounded down: a subtotal of 20,105 gives a discount of
        // 2,010.
        QCOMPARE(discounted.discountMinor, discounted.subtotalMinor / 10);
        QCOMPARE(discounted.totalMinor,
                 discounted.subtotalMinor - discounted.discountMinor + discounted.deliveryFeeMinor);

        const QList<OrderModel> placed
            = runSync(account.ordersApi().createOrder(QStringLiteral("a-1"), QStringLiteral("WELCOME10"),
                                                      QStringLiteral("merchant_delivery"), QString(),
                                                      QStringLiteral("cash_on_delivery")),
                      20s);
        // One checkout becomes one order for each store: the silk and the sponge come from
        // different ones.
        QCOMPARE(placed.size(), 2);
        // The shares must add up exactly. Two parts of 1,005 have a joint discount of 201, but a
        // tenth of each rounded down gives 100 and 100, one short; the remainder has to land in
        // one of the orders.
        QCOMPARE(placed[0].discountMinor + placed[1].discountMinor, discounted.discountMinor);
        QCOMPARE(placed[0].subtotalMinor + placed[1].subtotalMinor, discounted.subtotalMinor);

        const ProductDetail after = runSync(account.catalogApi().fetchProductDetail(silk.slug), 20s);
        // Exactly the three pieces ordered are gone: 20 in stock would become 17.
        QCOMPARE(after.variants.first().stockOnHand, variant.stockOnHand - 3);
        // More than is left cannot be bought.
        QCOMPARE(failureOf(cart.addItem(silk.id, int(after.variants.first().stockOnHand) + 1, variant.id))
                     .statusCode(),
                 400);
    }

    // Takes order o-015 from pending to paid and watches the change in two ways, by asking for the
    // status and through the order's socket.
    void anOnlinePaymentIsHandedOffAndConfirmed()
    {
        PaymentsApi payments(_customer->client);
        QCOMPARE(runSync(payments.checkPaymentStatus(QStringLiteral("o-015")), 20s),
                 QStringLiteral("pending"));
        const PaymentInitiationResult started
            = runSync(payments.initiatePayment(QStringLiteral("o-015"), "fib"), 20s);
        QVERIFY(started.paymentUrl.startsWith(_backend->baseUrl().toString()));
        // Set up before the payment is made, so that the event the payment causes is not missed.
        OrderEvents events(*_customer, QStringLiteral("ws/orders/o-015/"));
        // The customer pays on the stand-in payment page.
        QNetworkReply *reply
            = _network.post(QNetworkRequest(QUrl(started.paymentUrl + QStringLiteral("pay/"))), QByteArray());
        QVERIFY(waitUntil([&] { return reply->isFinished(); }, 10s));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();
        QCOMPARE(runSync(payments.checkPaymentStatus(QStringLiteral("o-015")), 20s), QStringLiteral("paid"));
        // Waits for an event that says "paid"; one with another content does not satisfy the
        // condition.
        QVERIFY(events.waitFor([](const QJsonObject &e) {
            return e.value(QStringLiteral("payment_status")) == QStringLiteral("paid");
        }));
        QCOMPARE(failureOf(payments.initiatePayment(QStringLiteral("o-015"), "fib")).message(),
                 QStringLiteral("This order is already paid."));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
KESTOVA_TEST(CustomerDomainsTest)
#include "customer_domains_test.moc"
