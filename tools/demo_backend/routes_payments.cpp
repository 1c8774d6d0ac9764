// Online payment of an order: the start gives the address of a local stand-in payment
// page; paying there marks the order paid and pushes the change; the status is polled.

#include "demo_server.h"
#include "ledger.h"
#include "orders_state.h"
#include "routes.h"
#include "views.h"

#include <QRandomGenerator>

namespace demo {

namespace {

const QString payments = QStringLiteral("payments");
// The gateways that initiate accepts. Its error text spells out both names, so a change here needs
// one there.
const QStringList gateways { QStringLiteral("fib"), QStringLiteral("qicard") };

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Gives 24 bytes from the system's random source as 48 hexadecimal characters. Hex digits need no
// escaping, which matters because gatewayAddress puts the value straight into a path.
QString newSecret()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

// The stand-in page acts for the gateway: it knows the payment's own secret, which only
// the address given to the order's customer carries. Besides it, only the customer may
// look at the payment or decide it (with the customer's own token).
bool mayDecide(const QJsonObject &payment, const DemoRequest &request)
{
    const QString secret = views::text(payment, "secret");
    // A key in the path settles the matter alone: a wrong one is refused even if the customer's
    // token comes with it. Without a key, the request needs a signed-in user who owns the payment;
    // request.user is tested first because these routes also admit callers without one.
    const QString key = request.param(QStringLiteral("key"));
    if (!key.isEmpty())
        return !secret.isEmpty() && key == secret;
    return request.user && request.userId() == views::text(payment, "user_id");
}

// The page's address, with the payment's secret as its last segment; its buttons post to
// it with "pay/" or "decline/" added.
QString gatewayAddress(DemoServer &server, const QJsonObject &payment)
{
    // The parts are simply joined, so the base address has to end in a slash. The result has to
    // match the longer of the two path patterns in registerPaymentsRoutes.
    return server.baseUrl().toString() + QStringLiteral("payments/demo-gateway/") + views::text(payment, "id")
        + u'/' + views::text(payment, "secret") + u'/';
}

// Validates the request and the order, reuses or closes payments still pending for it, and answers
// with the address of the page where the customer decides. No money state is settled here; that
// happens in gatewayDecision.
Reply initiate(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    const QString orderId = textOf(body.value(QStringLiteral("order_id"))).trimmed();
    const QString gateway = textOf(body.value(QStringLiteral("gateway"))).trimmed();
    // Errors are gathered before answering, so a request with neither field right gets both
    // messages at once.
    QList<FieldError> errors;
    if (orderId.isEmpty())
        errors.append({ QStringLiteral("order_id"), QStringLiteral("This field is required.") });
    if (!gateways.contains(gateway))
        errors.append({ QStringLiteral("gateway"), QStringLiteral("Choose fib or qicard.") });
    if (!errors.isEmpty())
        return invalid(errors);
    const auto order = server.store().find(QStringLiteral("orders"), orderId);
    if (!order || views::text(*order, "customer_id") != request.userId())
        return notFound(QStringLiteral("Order not found."));
    // Only an order waiting for its money takes a payment (a refunded one was paid).
    const QString paymentStatus = views::text(*order, "payment_status");
    // An empty payment_status counts as pending, as it does in status and gatewayDecision; the
    // three have to agree on this.
    if (paymentStatus != QStringLiteral("pending") && paymentStatus != QStringLiteral("failed")
        && !paymentStatus.isEmpty())
        return fail(400, QStringLiteral("This order is already paid."));
    if (views::text(*order, "status") == QStringLiteral("canceled"))
        return fail(400, QStringLiteral("This order was canceled."));
    if (!ledger::isOnlinePayment(*order))
        return fail(400, QStringLiteral("This order is not paid online."));
    // One payment at a time: the one under way is given again for the same gateway, and
    // closed when the customer turns to the other.
    QJsonObject payment;
    // With a fib payment pending, asking for fib again hands back the same payment, while asking
    // for qicard cancels it and leaves payment empty, so a new one is made below. The isEmpty()
    // test keeps one match at most; further pending payments for the same gateway are canceled.
    for (const QJsonObject &pending : server.store().where(payments, [&](const QJsonObject &p) {
             return views::text(p, "order_id") == orderId
                 && views::text(p, "status") == QStringLiteral("pending");
         })) {
        if (views::text(pending, "gateway") == gateway && payment.isEmpty())
            payment = pending;
        else
            server.store().update(payments, views::text(pending, "id"),
                                  { { QStringLiteral("status"), QStringLiteral("canceled") },
                                    { QStringLiteral("completed_at"), DemoServer::now() } });
    }
    // Has to be noted before payment is filled with a new record, because the answer's code
    // depends on it: 200 for a payment given again, 201 for a new one.
    const bool again = !payment.isEmpty();
    // A new attempt after a failed one: the order waits for its payment again.
    if (views::text(*order, "payment_status") == QStringLiteral("failed"))
        server.store().update(QStringLiteral("orders"), orderId,
                              { { QStringLiteral("payment_status"), QStringLiteral("pending") } });
    // The amount and currency are copied from the order, and the payment page shows these copies.
    // The record is passed without an id; the one returned by prepend is used from here on for the
    // address and the answer.
    if (!again)
        payment = server.store().prepend(
            payments,
            QJsonObject {
                { QStringLiteral("order_id"), orderId },
                { QStringLiteral("user_id"), request.userId() },
                { QStringLiteral("gateway"), gateway },
                { QStringLiteral("amount_minor"), order->value(QStringLiteral("grand_total_minor")) },
                { QStringLiteral("currency"), order->value(QStringLiteral("currency")) },
                { QStringLiteral("status"), QStringLiteral("pending") },
                { QStringLiteral("secret"), newSecret() },
                { QStringLiteral("created_at"), DemoServer::now() } });
    const QString url = gatewayAddress(server, payment);
    return ok(QJsonObject { { QStringLiteral("payment_id"), payment.value(QStringLiteral("id")) },
                            { QStringLiteral("payment_url"), url } },
              again ? 200 : 201);
}

// The app polls this. It reports the order's payment_status and not that of a single payment, so a
// canceled attempt does not show up here as such.
Reply status(DemoServer &server, DemoRequest &request)
{
    const auto order = server.store().find(QStringLiteral("orders"), request.param(QStringLiteral("id")));
    if (!order || views::text(*order, "customer_id") != request.userId())
        return notFound(QStringLiteral("Order not found."));
    QString state = views::text(*order, "payment_status");
    // An order with no payment state yet is reported as pending, so the client does not have to
    // deal with an empty value.
    if (state.isEmpty())
        state = QStringLiteral("pending");
    return ok(QJsonObject { { QStringLiteral("order_id"), order->value(QStringLiteral("id")) },
                            { QStringLiteral("status"), state } });
}

// The stand-in payment page (opened in the browser; no token there).
Reply gatewayPage(DemoServer &server, DemoRequest &request)
{
    // An unknown payment and a caller without the right to it get the same 404. It is an HTML page
    // and not the usual JSON answer, because a browser shows it.
    const auto payment = server.store().find(payments, request.param(QStringLiteral("id")));
    if (!payment || !mayDecide(*payment, request))
        return Reply::bytes("<h1>Payment not found</h1>", "text/html; charset=utf-8", 404);
    const QString state = views::text(*payment, "status");
    // The four values go into one arg() call, which replaces the markers in a single pass, so a
    // value that itself contains "%2" is not expanded again. Text values are escaped for HTML; the
    // amount is printed as the stored count of minor units.
    QString html = QStringLiteral(
                       "<!doctype html><html><head><meta charset=\"utf-8\"><title>Demo payment</title></head>"
                       "<body style=\"font-family:sans-serif;max-width:28em;margin:3em auto\">"
                       "<h1>Demo payment (%1)</h1><p>Order %2: %3 %4</p>")
                       .arg(htmlEscaped(views::text(*payment, "gateway")),
                            htmlEscaped(views::text(*payment, "order_id")),
                            QString::number(intOf(payment->value(QStringLiteral("amount_minor")))),
                            htmlEscaped(views::text(*payment, "currency").isEmpty()
                                            ? QStringLiteral("IQD")
                                            : views::text(*payment, "currency")));
    // The buttons appear only while the payment is pending. Their addresses carry the secret even
    // when the page was opened with a token, since a form sent by the browser brings no token
    // along.
    if (state == QStringLiteral("pending"))
        html += QStringLiteral("<form method=\"post\" action=\"%1\"><button>Pay</button></form>"
                               "<form method=\"post\" action=\"%2\"><button>Decline</button></form>")
                    .arg(htmlEscaped(gatewayAddress(server, *payment) + QStringLiteral("pay/")),
                         htmlEscaped(gatewayAddress(server, *payment) + QStringLiteral("decline/")));
    else
        html += QStringLiteral("<p>Payment %1. You can return to the app.</p>").arg(htmlEscaped(state));
    html += QStringLiteral("</body></html>");
    return Reply::bytes(html.toUtf8(), "text/html; charset=utf-8");
}

// Handles both buttons. It closes a pending payment, passes the result on to the order and tells
// the people concerned, then shows the page again with the new state.
Reply gatewayDecision(DemoServer &server, DemoRequest &request, bool pay)
{
    const auto payment = server.store().find(payments, request.param(QStringLiteral("id")));
    if (!payment || !mayDecide(*payment, request))
        return Reply::bytes("<h1>Payment not found</h1>", "text/html; charset=utf-8", 404);
    // Pressing a button twice or reloading the page does no harm to the order: the second request
    // finds the payment no longer pending, skips the block and just shows the result.
    if (views::text(*payment, "status") == QStringLiteral("pending")) {
        const auto order = server.store().find(QStringLiteral("orders"), views::text(*payment, "order_id"));
        // An order paid meanwhile, or canceled, takes no money: the payment is closed.
        const QString paymentStatus = order ? views::text(*order, "payment_status") : QString();
        // The order may have changed since initiate, so its state is tested again. The test for a
        // missing order has to come first: without an order paymentStatus is empty, which would
        // otherwise pass as pending.
        const bool payable = order
            && (paymentStatus == QStringLiteral("pending") || paymentStatus == QStringLiteral("failed")
                || paymentStatus.isEmpty())
            && views::text(*order, "status") != QStringLiteral("canceled");
        // An order that takes no money outranks the button: pressing Pay for an order canceled in
        // the meantime sets the payment to "canceled", leaves the order alone and sends no notice.
        const QString state = !payable ? QStringLiteral("canceled")
            : pay                      ? QStringLiteral("paid")
                                       : QStringLiteral("failed");
        server.store().update(
            payments, views::text(*payment, "id"),
            { { QStringLiteral("status"), state }, { QStringLiteral("completed_at"), DemoServer::now() } });
        // payable implies that the order was found, so it can be dereferenced in this block.
        if (payable) {
            changeOrder(
                server, views::text(*order, "id"),
                { QString(), state, QString(), QStringLiteral("system"), QString(), QString(), true });
            const QJsonObject payload { { QStringLiteral("order_id"), order->value(QStringLiteral("id")) } };
            // A payment is announced to the customer and to the store's owner; a declined one only
            // to the customer.
            if (pay) {
                views::notifyKind(server, views::text(*order, "customer_id"),
                                  QStringLiteral("payment_verified"), payload);
                views::notifyKind(server, storeOwnerId(server, views::text(*order, "merchant_id")),
                                  QStringLiteral("merchant_order_paid"), payload);
            } else {
                views::notifyKind(server, views::text(*order, "customer_id"),
                                  QStringLiteral("payment_failed"), payload);
            }
        }
    }
    // gatewayPage reads the payment from the store again, so the page shows the state just
    // written.
    return gatewayPage(server, request);
}

} // namespace

void registerPaymentsRoutes(DemoServer &server)
{
    server.route(QStringLiteral("POST"), QStringLiteral("payments/initiate/"), Access::User,
                 [&server](DemoRequest &request) { return initiate(server, request); });
    server.route(QStringLiteral("GET"), QStringLiteral("payments/status/{id}/"), Access::User,
                 [&server](DemoRequest &request) { return status(server, request); });
    // The stand-in page comes with the payment's secret in its address; the customer's
    // app may come with its token instead.
    const auto page = [&server](DemoRequest &request) { return gatewayPage(server, request); };
    const auto pay = [&server](DemoRequest &request) { return gatewayDecision(server, request, true); };
    const auto decline = [&server](DemoRequest &request) { return gatewayDecision(server, request, false); };
    // Each base gets the page and both decisions. On the shorter one there is no key, so mayDecide
    // falls back to the signed-in user; Access::Optional lets requests without a token reach that
    // check at all.
    for (const QString &base : { QStringLiteral("payments/demo-gateway/{id}/"),
                                 QStringLiteral("payments/demo-gateway/{id}/{key}/") }) {
        server.route(QStringLiteral("GET"), base, Access::Optional, page);
        server.route(QStringLiteral("POST"), base + QStringLiteral("pay/"), Access::Optional, pay);
        server.route(QStringLiteral("POST"), base + QStringLiteral("decline/"), Access::Optional, decline);
    }
}

} // namespace demo
