// Price-quote requests for made-to-measure products (balloon presses, sponges).

#include "demo_server.h"
#include "orders_state.h"
#include "routes.h"
#include "views.h"

namespace demo {

namespace {

const QString requests = QStringLiteral("order_requests");

// Adds a short product summary to a copy of the record. The product is looked up on each call, so
// titles and cover follow later edits, and a product that no longer exists becomes null instead of
// failing the answer.
QJsonObject requestJson(DemoServer &server, QJsonObject record)
{
    const auto product = server.store().find(QStringLiteral("products"), views::text(record, "product_id"));
    record.insert(QStringLiteral("product"),
                  product ? QJsonValue(QJsonObject {
                      { QStringLiteral("id"), product->value(QStringLiteral("id")) },
                      { QStringLiteral("slug"), product->value(QStringLiteral("slug")) },
                      { QStringLiteral("title_ar"), product->value(QStringLiteral("title_ar")) },
                      { QStringLiteral("title_ku"), product->value(QStringLiteral("title_ku")) },
                      { QStringLiteral("title_en"), product->value(QStringLiteral("title_en")) },
                      { QStringLiteral("cover_image"), product->value(QStringLiteral("cover_image")) } })
                          : QJsonValue(QJsonValue::Null));
    return record;
}

Reply list(DemoServer &server, DemoRequest &request)
{
    QJsonArray answer;
    for (const QJsonObject &record : server.store().where(
             requests, [&](const QJsonObject &r) { return views::text(r, "user_id") == request.userId(); }))
        answer.append(requestJson(server, record));
    return ok(answer);
}

// Checks the product id, visibility, type and quantity in that order and returns at the first
// failure, so nothing is stored or notified until all have passed.
Reply submit(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    // Trimming comes before the empty check, so an id made only of spaces is treated as missing.
    const QString productId = textOf(body.value(QStringLiteral("product_id"))).trimmed();
    if (productId.isEmpty())
        return invalid({ { QStringLiteral("product_id"), QStringLiteral("This field is required.") } });
    const auto product = server.store().find(QStringLiteral("products"), productId);
    // An unknown product and a hidden one get the same message, so the answer doesn't reveal that
    // a hidden product exists. The null test must come first because the visibility check
    // dereferences the product.
    if (!product || !views::isProductVisible(server.store(), *product))
        return invalid({ { QStringLiteral("product_id"), QStringLiteral("This product is not for sale.") } });
    const QString type = views::text(*product, "product_type");
    if (type != QStringLiteral("balloon_press") && type != QStringLiteral("sponge"))
        return invalid(
            { { QStringLiteral("product_id"),
                QStringLiteral("Price quotes are given for balloon presses and sponges only.") } });
    // Only an absent quantity defaults to 1. A value that was sent must pass the range check, so
    // an explicit 0 is refused, 10000 is accepted and 10001 is refused.
    const qint64 quantity
        = body.contains(QStringLiteral("quantity")) ? intOf(body.value(QStringLiteral("quantity")), 0) : 1;
    if (quantity < 1 || quantity > 10000)
        return invalid(
            { { QStringLiteral("quantity"), QStringLiteral("Enter a quantity from 1 to 10000.") } });
    // Merchant, customer name and phone are copied in as they are now. Unlike the product summary,
    // they aren't looked up again when requests are listed.
    QJsonObject record {
        { QStringLiteral("user_id"), request.userId() },
        { QStringLiteral("product_id"), productId },
        { QStringLiteral("merchant_id"), product->value(QStringLiteral("merchant_id")) },
        { QStringLiteral("quantity"), quantity },
        { QStringLiteral("status"), QStringLiteral("pending") },
        { QStringLiteral("response_notes"), QString() },
        { QStringLiteral("customer_name"), request.user->value(QStringLiteral("full_name")) },
        { QStringLiteral("customer_phone"), request.user->value(QStringLiteral("phone_number")) },
        { QStringLiteral("created_at"), DemoServer::now() }
    };
    // These details are optional: all six keys are written whether or not the body has them, and
    // no value is rejected.
    for (const char *key : { "size", "length", "pattern", "color", "grade", "notes" })
        record.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    // The result must replace the local record, which was built without an id; the notification
    // and the reply below both use the stored version.
    record = server.store().prepend(requests, record);
    // Runs after the insert because the store owner's notification carries the new request's id.
    views::notifyKind(server, storeOwnerId(server, views::text(*product, "merchant_id")),
                      QStringLiteral("quote_requested"),
                      { { QStringLiteral("order_request_id"), record.value(QStringLiteral("id")) } });
    return ok(requestJson(server, record), 201, QStringLiteral("Your request was sent to the store."));
}

} // namespace

// Both routes share one path and differ only by method: GET lists the user's own requests, POST
// submits a new one.
void registerOrderRequestsRoutes(DemoServer &server)
{
    server.route(QStringLiteral("GET"), QStringLiteral("order-requests/"), Access::User,
                 [&server](DemoRequest &request) { return list(server, request); });
    server.route(QStringLiteral("POST"), QStringLiteral("order-requests/"), Access::User,
                 [&server](DemoRequest &request) { return submit(server, request); });
}

} // namespace demo
