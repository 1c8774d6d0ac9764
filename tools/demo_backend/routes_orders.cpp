// The customer's orders: list, one order, confirmation of receipt (cash on
// delivery), the driver's rating and refund requests.

#include "demo_server.h"
#include "orders_state.h"
#include "routes.h"
#include "views.h"

namespace demo {

namespace {

// Names the store collection that the lookups and updates below share. It sits in the unnamed
// namespace, so other route files can use the same name for their own constant.
const QString orders = QStringLiteral("orders");

// Looks up the order named by the path's id and hands it back when its customer_id is the
// caller's. A missing order and another customer's order both give nullopt, so the handlers answer
// the same 404 for either. A new handler that takes an order id should start here too, because the
// store lookup itself does not look at the caller.
std::optional<QJsonObject> ownOrder(DemoServer &server, DemoRequest &request)
{
    const auto order = server.store().find(orders, request.param(QStringLiteral("id")));
    if (!order || views::text(*order, "customer_id") != request.userId())
        return std::nullopt;
    return order;
}

// Shared gate of rateDriver and requestRefund. An empty or unknown status counts as not received.
bool isReceived(const QJsonObject &order)
{
    const QString status = views::text(order, "status");
    return status == QStringLiteral("delivered") || status == QStringLiteral("completed");
}

Reply listOrders(DemoServer &server, DemoRequest &request)
{
    QList<QJsonObject> mine = server.store().where(orders, [&](const QJsonObject &order) {
        return views::text(order, "customer_id") == request.userId();
    });
    // created_at is compared as text, so newest first holds as long as the timestamps are written
    // in a form that sorts like time. The stable sort leaves orders with equal timestamps in the
    // order the store gave them.
    std::stable_sort(mine.begin(), mine.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return views::text(a, "created_at") > views::text(b, "created_at");
    });
    QJsonArray answer;
    // std::as_const keeps the loop from detaching the shared list, which could copy it.
    for (const QJsonObject &order : std::as_const(mine))
        answer.append(views::orderForClient(request, order));
    return ok(answer);
}

Reply tracking(DemoServer &server, DemoRequest &request)
{
    const auto order = ownOrder(server, request);
    if (!order)
        return notFound(QStringLiteral("Order not found."));
    return ok(views::orderForClient(request, *order));
}

// The rules of the confirmation live in cashCustomerConfirms, which returns an empty string on
// success or the text of the refusal. This handler checks ownership first and afterwards opens the
// order's lines for review.
Reply confirmReceipt(DemoServer &server, DemoRequest &request)
{
    const auto order = ownOrder(server, request);
    if (!order)
        return notFound(QStringLiteral("Order not found."));
    const QString id = views::text(*order, "id");
    const QString refused
        = cashCustomerConfirms(server, id,
                               { QStringLiteral("customer"), request.userId(),
                                 textOf(request.body().value(QStringLiteral("note"))).trimmed() });
    if (!refused.isEmpty())
        return fail(400, refused);
    // The order read above dates from before the confirmation, so the record is fetched again;
    // building on the old copy could write outdated items back.
    QJsonObject updated = *server.store().find(orders, id);
    // Lines of a received order may now be reviewed.
    QJsonArray items = updated.value(QStringLiteral("items")).toArray();
    // toObject() gives a copy of the line, so the changed copy has to be put back into the array,
    // and the array into the store, for the flag to stick.
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        // A line that already carries a review_id, as the review handler writes it, gets false
        // here, so confirming does not invite a second review.
        item.insert(QStringLiteral("can_review"), views::text(item, "review_id").isEmpty());
        items[i] = item;
    }
    updated = *server.store().update(orders, id, { { QStringLiteral("items"), items } });
    return ok(QJsonObject { { QStringLiteral("order"), views::orderForClient(request, updated) } }, 200,
              QStringLiteral("Receipt confirmed."));
}

Reply rateDriver(DemoServer &server, DemoRequest &request)
{
    const auto order = ownOrder(server, request);
    if (!order)
        return notFound(QStringLiteral("Order not found."));
    const QJsonObject body = request.body();
    // The range is checked before the order's state, so a rating of 0 or 6 gets a field error even
    // when the order is not delivered yet.
    const qint64 rating = intOf(body.value(QStringLiteral("rating")));
    if (rating < 1 || rating > 5)
        return invalid({ { QStringLiteral("rating"), QStringLiteral("Give a rating from 1 to 5.") } });
    if (!isReceived(*order))
        return fail(400, QStringLiteral("You can rate the driver once the order is delivered."));
    // A missing shipment reads as an empty object, whose driver_id is empty too, so both cases end
    // in the same refusal.
    const QJsonObject shipment = order->value(QStringLiteral("shipment")).toObject();
    if (views::text(shipment, "driver_id").isEmpty())
        return fail(400, QStringLiteral("No driver delivered this order."));
    // The stored driver_rating object doubles as the mark that the order has been rated: one
    // rating per order, with no later change through this route.
    if (order->value(QStringLiteral("driver_rating")).isObject())
        return fail(400, QStringLiteral("You have already rated the driver of this order."));
    const QString comment = textOf(body.value(QStringLiteral("comment"))).trimmed();
    // driver_id is copied into the rating, so the rating keeps naming this driver even if the
    // order's shipment changes later.
    const QJsonObject updated = *server.store().update(
        orders, views::text(*order, "id"),
        { { QStringLiteral("driver_rating"),
            QJsonObject { { QStringLiteral("rating"), rating },
                          { QStringLiteral("comment"), comment },
                          { QStringLiteral("driver_id"), shipment.value(QStringLiteral("driver_id")) },
                          { QStringLiteral("created_at"), DemoServer::now() } } } });
    return ok(views::orderForClient(request, updated), 200,
              QStringLiteral("Thank you for rating the driver."));
}

// What a return gives back: what the customer paid for the goods (or for the line),
// the order's discount taken off in proportion; never the delivery fee.
qint64 refundAmount(const QJsonObject &order, const QJsonObject &item)
{
    // Amounts are whole minor units, and a missing field reads as 0.
    const qint64 subtotal = order.value(QStringLiteral("subtotal_minor")).toInteger();
    const qint64 discount = order.value(QStringLiteral("discount_minor")).toInteger();
    // An empty item stands for the whole order. With a subtotal of 30000 and a discount of 5000
    // the result is 25000; a discount above the subtotal gives 0, not a negative refund.
    if (item.isEmpty())
        return std::max<qint64>(0, subtotal - discount);
    const qint64 line = item.value(QStringLiteral("line_total_minor")).toInteger();
    // Multiplying before dividing keeps the proportion in integer arithmetic. For a line of 10000
    // in an order of 30000 with 5000 off, the share is 5000 * 10000 / 30000 = 1666, rounded down,
    // and the refund is 8334. The subtotal test avoids a division by zero.
    return std::max<qint64>(0, line - (subtotal > 0 ? discount * line / subtotal : 0));
}

Reply requestRefund(DemoServer &server, DemoRequest &request)
{
    const auto order = ownOrder(server, request);
    if (!order)
        return notFound(QStringLiteral("Order not found."));
    const QJsonObject body = request.body();
    if (const auto errors = requireFields(body, { QStringLiteral("reason") }); !errors.isEmpty())
        return invalid(errors);
    if (!isReceived(*order))
        return fail(400, QStringLiteral("A return can be requested once the order is delivered."));
    // The line id is optional: without it, item stays empty and the request covers the whole
    // order.
    const QString itemId = textOf(body.value(QStringLiteral("order_item_id"))).trimmed();
    QJsonObject item;
    if (!itemId.isEmpty()) {
        for (const QJsonValue &value : order->value(QStringLiteral("items")).toArray())
            if (views::text(value.toObject(), "id") == itemId)
                item = value.toObject();
        // An unknown id must stop here, because refundAmount would take the empty item for the
        // whole order and price it that way.
        if (item.isEmpty())
            return invalid({ { QStringLiteral("order_item_id"),
                               QStringLiteral("This line is not part of the order.") } });
    }
    QJsonArray refunds = order->value(QStringLiteral("refund_requests")).toArray();
    // A request without a line id covers the whole order, so it clashes with any active one, and
    // an active whole-order request blocks every line. With line A requested, a second request for
    // A or for the order is refused, while line B is still accepted. A request in a status outside
    // these three does not block.
    for (const QJsonValue &value : std::as_const(refunds)) {
        const QJsonObject refund = value.toObject();
        const QString status = views::text(refund, "status");
        const bool active = status == QStringLiteral("requested") || status == QStringLiteral("approved")
            || status == QStringLiteral("processed");
        const QString covers = views::text(refund, "order_item_id");
        if (active && (covers.isEmpty() || itemId.isEmpty() || covers == itemId))
            return fail(400, QStringLiteral("A return is already open for this order."));
    }
    // The refund is kept inside the order record and not in a collection of its own, so its id is
    // drawn here with newId(). Names, phone number and amount are copied in as they stand now.
    const QJsonObject refund {
        { QStringLiteral("id"), server.store().newId() },
        { QStringLiteral("order_id"), views::text(*order, "id") },
        { QStringLiteral("order_item_id"), itemId },
        { QStringLiteral("customer_name"), order->value(QStringLiteral("customer_name")) },
        { QStringLiteral("customer_phone_number"), order->value(QStringLiteral("customer_phone_number")) },
        { QStringLiteral("item_title"), item.isEmpty() ? QString() : views::text(item, "title_snapshot") },
        { QStringLiteral("reason"), textOf(body.value(QStringLiteral("reason"))).trimmed() },
        { QStringLiteral("details"), textOf(body.value(QStringLiteral("details"))).trimmed() },
        { QStringLiteral("status"), QStringLiteral("requested") },
        { QStringLiteral("refund_amount_minor"), refundAmount(*order, item) },
        { QStringLiteral("created_at"), DemoServer::now() },
    };
    refunds.append(refund);
    server.store().update(orders, views::text(*order, "id"),
                          { { QStringLiteral("refund_requests"), refunds } });
    const QJsonObject payload { { QStringLiteral("order_id"), views::text(*order, "id") } };
    views::notifyKind(server, storeOwnerId(server, views::text(*order, "merchant_id")),
                      QStringLiteral("refund_requested"), payload);
    views::notifyAdmins(server, QStringLiteral("admin_refund_requested"), payload);
    return ok(refund, 201, QStringLiteral("Return requested."));
}

} // namespace

void registerOrdersRoutes(DemoServer &server)
{
    // Turns a plain handler function into the one-argument callable that route() takes. The
    // function pointer is copied, as it is gone once bind returns; the server is held by reference
    // and must outlive the routes.
    auto bind = [&server](Reply (*handler)(DemoServer &, DemoRequest &)) {
        return [&server, handler](DemoRequest &request) { return handler(server, request); };
    };
    server.route(QStringLiteral("GET"), QStringLiteral("orders/"), Access::User, bind(listOrders));
    server.route(QStringLiteral("GET"), QStringLiteral("orders/{id}/tracking/"), Access::User,
                 bind(tracking));
    server.route(QStringLiteral("POST"), QStringLiteral("orders/{id}/confirm-receipt/"), Access::User,
                 bind(confirmReceipt));
    server.route(QStringLiteral("POST"), QStringLiteral("orders/{id}/rate-driver/"), Access::User,
                 bind(rateDriver));
    server.route(QStringLiteral("POST"), QStringLiteral("orders/{id}/request-refund/"), Access::User,
                 bind(requestRefund));
}

} // namespace demo
