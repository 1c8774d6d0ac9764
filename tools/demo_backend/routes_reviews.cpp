// Product reviews: the list, and a review by a customer who received the product.

#include "demo_server.h"
#include "routes.h"
#include "views.h"

namespace demo {

namespace {

const QString reviews = QStringLiteral("reviews");

// Resolves the slug for both handlers. A product that exists but is not visible is treated like a
// missing one, so its reviews can be neither read nor written here.
std::optional<QJsonObject> productBySlug(DemoServer &server, const QString &slug)
{
    const auto product = server.store().findBy(QStringLiteral("products"), QStringLiteral("slug"), slug);
    if (!product || !views::isProductVisible(server.store(), *product))
        return std::nullopt;
    return product;
}

// Removes the reviewer's user_id before a review leaves the server; customer_name stays. Both the
// list and the answer to a new review go through this.
QJsonObject reviewJson(const QJsonObject &record)
{
    QJsonObject shaped = record;
    shaped.remove(QStringLiteral("user_id"));
    return shaped;
}

Reply list(DemoServer &server, DemoRequest &request)
{
    const auto product = productBySlug(server, request.param(QStringLiteral("slug")));
    if (!product)
        return notFound(QStringLiteral("Product not found."));
    QList<QJsonObject> found = server.store().where(reviews, [&](const QJsonObject &r) {
        return views::text(r, "product_id") == views::text(*product, "id");
    });
    // Newest first by comparing created_at as text, which needs timestamps that sort like time;
    // equal ones keep the store's order.
    std::stable_sort(found.begin(), found.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return views::text(a, "created_at") > views::text(b, "created_at");
    });
    QJsonArray answer;
    for (const QJsonObject &review : found)
        answer.append(reviewJson(review));
    return ok(answer);
}

// The checks run from the product through the rating and comment to the proof of receipt and an
// earlier review. Nothing is written before the last one has passed; then the review, the
// product's figures and the order line are updated in that order.
Reply submit(DemoServer &server, DemoRequest &request)
{
    const auto product = productBySlug(server, request.param(QStringLiteral("slug")));
    if (!product)
        return notFound(QStringLiteral("Product not found."));
    const QJsonObject body = request.body();
    const qint64 rating = intOf(body.value(QStringLiteral("rating")));
    if (rating < 1 || rating > 5)
        return invalid({ { QStringLiteral("rating"), QStringLiteral("Give a rating from 1 to 5.") } });
    const QString comment = textOf(body.value(QStringLiteral("comment"))).trimmed();
    // The length is taken after trimming, so surrounding blanks do not count. QString counts
    // UTF-16 units, so an emoji outside the basic plane uses up two of the 2000.
    if (comment.size() > 2000)
        return invalid({ { QStringLiteral("comment"), QStringLiteral("Use at most 2000 characters.") } });
    const QString productId = views::text(*product, "id");
    const QString wantedLine = textOf(body.value(QStringLiteral("order_item_id"))).trimmed();

    // The line of a received order of this customer that holds the product.
    QString orderId;
    // An id that stays empty means that no fitting line was found. When the client names a line,
    // that line alone can match; otherwise the loops run to the end and the last fitting line in
    // store order is taken.
    QString lineId;
    for (const QJsonObject &order : server.store().all(QStringLiteral("orders"))) {
        const QString status = views::text(order, "status");
        if (views::text(order, "customer_id") != request.userId()
            || (status != QStringLiteral("delivered") && status != QStringLiteral("completed")))
            continue;
        for (const QJsonValue &value : order.value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = value.toObject();
            // A line belongs to the product if either its product_id or its product_slug agrees;
            // it is skipped only when both differ.
            if (views::text(item, "product_id") != productId
                && views::text(item, "product_slug") != views::text(*product, "slug"))
                continue;
            if (!wantedLine.isEmpty() && views::text(item, "id") != wantedLine)
                continue;
            orderId = views::text(order, "id");
            lineId = views::text(item, "id");
        }
    }
    // This also refuses a named line that exists but belongs to another product, another customer
    // or an order not yet received.
    if (lineId.isEmpty())
        return fail(403, QStringLiteral("You can review a product once you have received it."));
    // One review per customer and product, however many orders contained it. A repeat purchase
    // therefore gets this refusal and not a second review.
    const bool reviewed = server.store()
                              .findFirst(reviews,
                                         [&](const QJsonObject &r) {
                                             return views::text(r, "product_id") == productId
                                                 && views::text(r, "user_id") == request.userId();
                                         })
                              .has_value();
    if (reviewed)
        return fail(400, QStringLiteral("You have already reviewed this product."));

    // request.user is dereferenced directly, which relies on the route being registered with
    // Access::User.
    const QJsonObject review = server.store().prepend(
        reviews,
        QJsonObject { { QStringLiteral("product_id"), productId },
                      { QStringLiteral("user_id"), request.userId() },
                      { QStringLiteral("customer_name"), request.user->value(QStringLiteral("full_name")) },
                      { QStringLiteral("rating"), rating },
                      { QStringLiteral("comment"), comment },
                      { QStringLiteral("order_item_id"), lineId },
                      { QStringLiteral("created_at"), DemoServer::now() } });

    // The product's average and the order line follow.
    double sum = 0;
    // Average and count are worked out afresh from the stored reviews, not adjusted from the old
    // figures. This has to follow the prepend above, or the new rating would be left out.
    int count = 0;
    for (const QJsonObject &r : server.store().where(
             reviews, [&](const QJsonObject &r) { return views::text(r, "product_id") == productId; })) {
        sum += intOf(r.value(QStringLiteral("rating")));
        ++count;
    }
    // Rounded to two decimals: ratings 5, 4 and 4 sum to 13, 13 / 3 * 100 is about 433.33, rounded
    // to 433, which gives 4.33. sum is a double, so the division keeps its fraction.
    server.store().update(
        QStringLiteral("products"), productId,
        { { QStringLiteral("rating_avg"), count ? std::round(sum / count * 100) / 100 : 0.0 },
          { QStringLiteral("rating_count"), count } });
    const auto order = server.store().find(QStringLiteral("orders"), orderId);
    QJsonArray items = order->value(QStringLiteral("items")).toArray();
    // The review is copied onto the line that earned it. Its review_id also keeps confirmReceipt
    // from setting can_review to true again for this line.
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        if (views::text(item, "id") == lineId) {
            item.insert(QStringLiteral("can_review"), false);
            item.insert(QStringLiteral("review_id"), review.value(QStringLiteral("id")));
            item.insert(QStringLiteral("review_rating"), rating);
            item.insert(QStringLiteral("review_comment"), comment);
            items[i] = item;
        }
    }
    server.store().update(QStringLiteral("orders"), orderId, { { QStringLiteral("items"), items } });
    return ok(reviewJson(review), 201, QStringLiteral("Thank you for your review."));
}

} // namespace

void registerReviewsRoutes(DemoServer &server)
{
    // Reading needs no account, as list does not use the caller at all; writing does, because
    // submit ties the review to the user.
    server.route(QStringLiteral("GET"), QStringLiteral("products/{slug}/reviews/"), Access::Optional,
                 [&server](DemoRequest &request) { return list(server, request); });
    server.route(QStringLiteral("POST"), QStringLiteral("products/{slug}/reviews/"), Access::User,
                 [&server](DemoRequest &request) { return submit(server, request); });
}

} // namespace demo
