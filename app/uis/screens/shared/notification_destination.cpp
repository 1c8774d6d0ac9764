#include "uis/screens/shared/notification_destination.h"

#include "utils/constants/route_names.h"
#include "utils/helpers/json_read.h"

#include <algorithm>
#include <iterator>

namespace {

std::optional<NotificationDestination> leadTo(const QString &route, const QVariant &argument = {})
{
    return NotificationDestination { route, argument };
}

// Where an order leads each role: its own page of the order, or the workspace that
// holds the order's delivery.
std::optional<NotificationDestination> orderDestination(const QString &orderId, std::optional<AppRole> role)
{
    switch (role.value_or(AppRole::customer)) {
    case AppRole::merchant:
        return leadTo(routenames::merchantOrderDetail, orderId);
    case AppRole::driver:
        return leadTo(routenames::driver);
    case AppRole::orderCompany:
        return leadTo(routenames::orderCompany);
    case AppRole::admin:
        return leadTo(routenames::admin);
    case AppRole::customer:
    case AppRole::unknown:
        break;
    }
    return leadTo(routenames::orderDetail, orderId);
}

// Kinds written to the buyer of an order: whoever reads one bought the order, whatever
// the reader's role (a store's owner buys too), so it opens the buyer's own pages.
constexpr QStringView buyerKinds[] = {
    u"order_created",
    u"order_status_changed",
    u"order_canceled",
    u"cod_handover_pending",
    u"cod_merchant_confirmed_cash",
    u"payment_verified",
    u"payment_failed",
    u"order_payment_returned",
    u"refund_approved",
    u"refund_rejected",
    u"refund_processed",
    u"shipment_status_changed",
    u"quote_answered",
};
// Kinds written to the store that sells the order: they open the store's pages.
constexpr QStringView storeKinds[] = {
    u"new_cod_order",
    u"new_debt_order",
    u"merchant_order_pending_payment",
    u"merchant_order_paid",
    u"merchant_order_status_updated",
    u"merchant_order_canceled",
    u"merchant_shipment_status_changed",
    u"cod_customer_confirmed",
    u"refund_requested",
    u"merchant_refund_processed",
    u"quote_requested",
};

template<std::size_t N> bool among(const QStringView (&kinds)[N], const QString &kind)
{
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

} // namespace

std::optional<NotificationDestination> notificationDestination(const InAppNotificationModel &notification,
                                                               std::optional<AppRole> role)
{
    const QString &type = notification.notificationType;
    if (type.startsWith(QLatin1String("admin_")))
        return role == AppRole::admin ? leadTo(routenames::admin) : std::nullopt;
    if (type == QLatin1String("driver_application_decided")) {
        // An approved applicant is a driver at the next sign-in; anyone else reads the
        // decision on the application page.
        if (role == AppRole::driver)
            return leadTo(routenames::driver);
        return role ? leadTo(routenames::driverApplication) : std::nullopt;
    }
    if (type.startsWith(QLatin1String("driver_")))
        return role == AppRole::driver ? leadTo(routenames::driver) : std::nullopt;

    const auto payloadText = [&](const char *key) { return JsonRead::text(notification.payload, key); };
    if (const QString room = payloadText("room_id"); !room.isEmpty())
        return leadTo(routenames::chatRoom, room);
    // The kind tells whose page it concerns; the reader's role only where it does not.
    const bool toBuyer = among(buyerKinds, type);
    const bool toStore = among(storeKinds, type);
    if (const QString order = payloadText("order_id"); !order.isEmpty()) {
        if (toBuyer)
            return leadTo(routenames::orderDetail, order);
        if (toStore && role == AppRole::merchant)
            return leadTo(routenames::merchantOrderDetail, order);
        return orderDestination(order, role);
    }
    if (!payloadText("order_request_id").isEmpty() && (toBuyer || toStore))
        return leadTo(toStore && role == AppRole::merchant ? routenames::merchantOrderRequests
                                                           : routenames::myOrderRequests);
    if (const QString product = payloadText("product_slug"); !product.isEmpty())
        return leadTo(routenames::product, product);
    if (const QString ticket = payloadText("ticket_id"); !ticket.isEmpty())
        return leadTo(routenames::supportTicketDetail, ticket);
    if (!payloadText("order_request_id").isEmpty())
        return leadTo(role == AppRole::merchant ? routenames::merchantOrderRequests
                                                : routenames::myOrderRequests);
    // A store's own records (its payouts, its reviews): the store's workspace.
    const bool storeRecord = type == QLatin1String("payout_decided")
        || type == QLatin1String("merchant_review_decided") || type == QLatin1String("kyc_review_decided");
    if (storeRecord && role == AppRole::merchant)
        return leadTo(routenames::merchant);
    return std::nullopt;
}
