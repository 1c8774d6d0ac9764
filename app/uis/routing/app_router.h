#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class RouteTable;

// The application's one table of named routes. Screens open one another only through
// the names of utils/constants/route_names.h; the navigator shows the not-found page for
// any other name and for an argument of the wrong type.
//
// Routes whose screen is not part of the program yet are absent, so they show the
// not-found page too.
class AppRouter
{
public:
    AppRouter() = delete;

    // Adds every route of the application to `routes`, in table order.
    static void install(RouteTable &routes);

    // The shells' index argument of "/admin" and "/customer": none or a map without
    // "tab" gives 0; a "tab" that is not an integer is refused (throws std::invalid_argument).
    // The shells clamp the index themselves.
    static int shellIndex(const std::optional<QVariantMap> &arguments);

    struct ProductReviewsArguments
    {
        QString slug;
        QString title;
        bool canReview = false;
        std::optional<QString> orderItemId;
        std::optional<int> initialRating;
        QString initialComment;
    };
    // The "/product-reviews" map: "slug" and "title" texts are required; "canReview"
    // (boolean, default false) and "orderItemId" (text or none) are taken as they are;
    // "initialRating" is any number, its fraction dropped; "initialComment" is any value
    // in its text form, "" when absent. Throws std::invalid_argument for a wrong type.
    static ProductReviewsArguments productReviewsArguments(const QVariantMap &map);

    struct PaymentHandoffArguments
    {
        QString orderId;
        QString gateway;
    };
    // The "/payment-handoff" map: "orderId" and "gateway", both required texts.
    static PaymentHandoffArguments paymentHandoffArguments(const QVariantMap &map);
};
