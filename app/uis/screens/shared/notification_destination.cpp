#include "uis/screens/shared/notification_destination.h"

#include "utils/constants/route_names.h"
#include "utils/helpers/json_read.h"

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
    if (const QString order = payloadText("order_id"); !order.isEmpty())
        return orderDestination(order, role);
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
