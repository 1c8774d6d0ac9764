/*
 * Pairs route names with factories that turn the caller's argument into a new screen, and refuses
 * arguments that fail a check. install() hands the factories to the route table; when one runs,
 * any check of its argument comes before the screen is created, so a refusal leaves no half-made
 * widget behind. Arguments that arrive as maps go through shellIndex(), productReviewsArguments()
 * or paymentHandoffArguments(), which rest on the small type checks at the top. A refusal made
 * here is a thrown std::invalid_argument. No state is kept between calls, and the factories
 * capture nothing.
 */
#include "uis/routing/app_router.h"

#include "toolkit/route_table.h"
#include "uis/routing/workspace_shells.h"
#include "uis/screens/admin/admin_customer_detail_screen.h"
#include "uis/screens/admin/admin_merchant_detail_screen.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/chat/chat_inbox_screen.h"
#include "uis/screens/chat/chat_room_screen.h"
#include "uis/screens/customer/ai_chat_screen.h"
#include "uis/screens/customer/cart_screen.h"
#include "uis/screens/customer/categories_screen.h"
#include "uis/screens/customer/checkout_screen.h"
#include "uis/screens/customer/edit_profile_screen.h"
#include "uis/screens/customer/merchant_store_screen.h"
#include "uis/screens/customer/my_order_requests_screen.h"
#include "uis/screens/customer/notifications_screen.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/orders_placed_screen.h"
#include "uis/screens/customer/payment_handoff_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/screens/customer/product_reviews_screen.h"
#include "uis/screens/customer/return_request_screen.h"
#include "uis/screens/customer/submit_order_request_screen.h"
#include "uis/screens/customer/support_ticket_detail_screen.h"
#include "uis/screens/customer/support_tickets_screen.h"
#include "uis/screens/customer/wishlist_screen.h"
#include "uis/screens/merchant/merchant_ads_screen.h"
#include "uis/screens/merchant/merchant_categories_screen.h"
#include "uis/screens/merchant/merchant_drivers_screen.h"
#include "uis/screens/merchant/merchant_kyc_screen.h"
#include "uis/screens/merchant/merchant_order_detail_screen.h"
#include "uis/screens/merchant/merchant_order_requests_screen.h"
#include "uis/screens/merchant/merchant_payout_settings_screen.h"
#include "uis/screens/merchant/merchant_registration_screen.h"
#include "uis/screens/shared/change_password_screen.h"
#include "uis/screens/shared/driver_application_screen.h"
#include "utils/constants/route_names.h"

#include <QJsonValue>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Never returns, and the callers rely on that: requiredText() reads its iterator right after the
// check, which would be invalid for a missing key if this came back.
[[noreturn]] void refuse(const QString &what)
{
    throw std::invalid_argument(what.toStdString());
}

// Looks at the stored type and converts nothing, so a number 12 is refused instead of becoming
// "12". An empty text passes; callers that need content check for it themselves.
QString requiredText(const QVariantMap &map, const QString &key)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd() || found->typeId() != QMetaType::QString)
        refuse(u"\"%1\" must be a text"_s.arg(key));
    return found->toString();
}

// Covers both ways an entry can be missing: QVariantMap::value() gives an invalid variant for an
// absent key, and a stored nullptr gives a null one.
bool isNone(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Judged by the stored type, not by whether a conversion would work: "2", true and 2.0 are not
// integers here.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The text form of any value, as "initialComment" takes it.
QString textForm(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? u"true"_s : u"false"_s;
    // Texts pass unchanged and numbers become their digits, so 5 gives "5".
    if (value.canConvert<QString>())
        return value.toString();
    return QJsonValue::fromVariant(value).toVariant().toString();
}

} // namespace

int AppRouter::shellIndex(const std::optional<QVariantMap> &arguments)
{
    if (!arguments)
        return 0;
    const auto found = arguments->constFind(u"tab"_s);
    if (found == arguments->constEnd() || isNone(*found))
        return 0;
    // A "tab" of 1.0 or "1" is refused rather than converted, so a caller's mistake does not
    // quietly open some other tab.
    if (!isInteger(*found))
        refuse(u"\"tab\" must be an integer"_s);
    const qlonglong index = found->toLongLong();
    // Limited to the range of int before the cast, because narrowing alone would wrap: 5000000000
    // becomes 2147483647 here, not 705032704. Whether such a tab exists is left to the shell.
    return int(qBound(qlonglong(std::numeric_limits<int>::min()), index,
                      qlonglong(std::numeric_limits<int>::max())));
}

// The required texts are read first, so a map without "slug" is refused for that whatever else is
// wrong with it. For the other entries absent and null mean the same: the field keeps the default
// of the struct.
AppRouter::ProductReviewsArguments AppRouter::productReviewsArguments(const QVariantMap &map)
{
    ProductReviewsArguments arguments;
    arguments.slug = requiredText(map, u"slug"_s);
    arguments.title = requiredText(map, u"title"_s);

    const QVariant canReview = map.value(u"canReview"_s);
    if (!isNone(canReview)) {
        // No truthiness: 1 or "true" is refused, so only a real boolean can switch reviewing on.
        if (canReview.typeId() != QMetaType::Bool)
            refuse(u"\"canReview\" must be a boolean"_s);
        arguments.canReview = canReview.toBool();
    }
    const QVariant orderItemId = map.value(u"orderItemId"_s);
    if (!isNone(orderItemId)) {
        if (orderItemId.typeId() != QMetaType::QString)
            refuse(u"\"orderItemId\" must be a text"_s);
        // An empty text is kept as a present value; only an absent or null entry leaves the
        // optional unset.
        arguments.orderItemId = orderItemId.toString();
    }
    const QVariant rating = map.value(u"initialRating"_s);
    if (!isNone(rating)) {
        if (!isNumber(rating))
            refuse(u"\"initialRating\" must be a number"_s);
        // Truncation goes toward zero: 4.9 gives 4 and -1.7 gives -1. NaN and infinity pass
        // through trunc() unchanged and are caught by the next check, which must come before the
        // cast because converting them to int is undefined.
        const double value = std::trunc(rating.toDouble());
        if (!std::isfinite(value))
            refuse(u"\"initialRating\" must be a finite number"_s);
        // Both limits of int are exact as doubles, so the clamped value always fits the cast; 1e12
        // gives 2147483647. This guards the conversion only: a rating of 9 or -1 passes through as
        // it is.
        arguments.initialRating = int(
            qBound(double(std::numeric_limits<int>::min()), value, double(std::numeric_limits<int>::max())));
    }
    // The one entry whose type is never refused; textForm() turns whatever is there into a text.
    const QVariant comment = map.value(u"initialComment"_s);
    if (!isNone(comment))
        arguments.initialComment = textForm(comment);
    return arguments;
}

AppRouter::PaymentHandoffArguments AppRouter::paymentHandoffArguments(const QVariantMap &map)
{
    // The braces fill the fields in their declared order and are evaluated left to right, so a map
    // lacking both entries is refused for "orderId". Swapping the two fields in the header would
    // swap the values silently, as both are texts.
    return { requiredText(map, u"orderId"_s), requiredText(map, u"gateway"_s) };
}

// The form of the call states what a route takes: add() without a type takes no argument, add<T>()
// takes a T, and addOptional<T>() hands the factory a std::optional that may be empty. The screens
// are created without a parent, so whoever receives one has to give it an owner.
void AppRouter::install(RouteTable &routes)
{
    // In table order; the screens of the later workspaces join as they are built.
    routes.add<QString>(routenames::product, [](const QString &slug) {
        // Trimming serves the check only: "  " is refused, while a slug with content is passed on
        // exactly as it came.
        if (slug.trimmed().isEmpty())
            refuse(u"the product has no slug"_s);
        return new ProductDetailScreen(slug);
    });
    routes.add<MerchantSummary>(routenames::merchantStore, [](const MerchantSummary &merchant) {
        // A store without its slug has no products to list: the page would list everyone's.
        if (merchant.slug.trimmed().isEmpty())
            refuse(u"the store has no slug"_s);
        return new MerchantStoreScreen(merchant);
    });
    routes.add<QString>(routenames::orderDetail, [](const QString &orderId) {
        // An order without an id has no address on the server.
        if (orderId.trimmed().isEmpty())
            refuse(u"the order has no id"_s);
        return new OrderDetailScreen(orderId);
    });
    routes.add<QString>(routenames::merchantOrderDetail,
                        [](const QString &orderId) { return new MerchantOrderDetailScreen(orderId); });
    routes.add(routenames::merchantRegistration, [] { return new MerchantRegistrationScreen; });
    routes.add(routenames::merchantKyc, [] { return new MerchantKycScreen; });
    routes.add(routenames::merchantPayoutSettings, [] { return new MerchantPayoutSettingsScreen; });
    routes.add(routenames::merchantCategories, [] { return new MerchantCategoriesScreen; });
    routes.add(routenames::merchantDrivers, [] { return new MerchantDriversScreen; });
    routes.add(routenames::merchantAds, [] { return new MerchantAdsScreen; });
    routes.add(routenames::driverApplication, [] { return new DriverApplicationScreen; });
    routes.add(routenames::cart, [] { return new CartScreen; });
    routes.add(routenames::checkout, [] { return new CheckoutScreen; });
    // The shells come from workspaceshells, which the root router uses too, so a workspace opens
    // as the same kind of widget by either way.
    routes.add(routenames::merchant, [] { return workspaceshells::merchantShell(); });
    routes.add(routenames::driver, [] { return workspaceshells::driverShell(); });
    routes.add(routenames::orderCompany, [] { return workspaceshells::orderCompanyShell(); });
    // The section may be chosen by the caller: { "tab": 3 } asks for section 3, and no argument at
    // all asks for section 0.
    routes.addOptional<QVariantMap>(routenames::admin, [](const std::optional<QVariantMap> &arguments) {
        return workspaceshells::adminShell(shellIndex(arguments));
    });
    // This route and the next open the same administrator's shell at a fixed section. The
    // constants belong to the shell, so its sections can be renumbered without touching the
    // routes.
    routes.add(routenames::adminAdCampaigns,
               [] { return workspaceshells::adminShell(AdminShellScreen::adCampaignsSection); });
    routes.add(routenames::adminBroadcastNotifications,
               [] { return workspaceshells::adminShell(AdminShellScreen::broadcastSection); });
    routes.add(routenames::changePassword, [] { return new ChangePasswordScreen; });
    routes.add(routenames::notifications, [] { return new NotificationsScreen; });
    // No argument, an empty id and a blank one all reach the screen as std::nullopt, so it has a
    // single case for "no order" to handle.
    routes.addOptional<QString>(routenames::supportTickets, [](const std::optional<QString> &orderId) {
        // An empty order id links nothing.
        return new SupportTicketsScreen(orderId && !orderId->trimmed().isEmpty() ? orderId : std::nullopt);
    });
    routes.add<QVariantMap>(routenames::productReviews, [](const QVariantMap &map) {
        ProductReviewsArguments arguments = productReviewsArguments(map);
        // Designated initializers must follow the order in which the screen's own argument type
        // declares its fields; reordering them there breaks this call at compile time.
        return new ProductReviewsScreen({ .slug = arguments.slug,
                                          .title = arguments.title,
                                          .canReview = arguments.canReview,
                                          .orderItemId = arguments.orderItemId,
                                          .initialRating = arguments.initialRating,
                                          .initialComment = arguments.initialComment });
    });
    routes.add<QVariantMap>(routenames::paymentHandoff, [](const QVariantMap &map) {
        // Unpacked before the screen is made, so a missing or mistyped entry throws before
        // anything is allocated.
        const PaymentHandoffArguments arguments = paymentHandoffArguments(map);
        return new PaymentHandoffScreen(arguments.orderId, arguments.gateway);
    });
    routes.add<QString>(routenames::supportTicketDetail, [](const QString &ticketId) {
        if (ticketId.trimmed().isEmpty())
            refuse(u"the ticket has no id"_s);
        return new SupportTicketDetailScreen(ticketId);
    });
    routes.add(routenames::chat, [] { return new ChatInboxScreen; });
    routes.add<QString>(routenames::chatRoom,
                        [](const QString &roomId) { return new ChatRoomScreen(roomId); });
    // Shares shellIndex() with the admin route, so the rules for "tab" are the same in both. The
    // guest flag is false here, but the shell reads that from the session and ignores the flag.
    routes.addOptional<QVariantMap>(routenames::customer, [](std::optional<QVariantMap> arguments) {
        return workspaceshells::customerShell(shellIndex(arguments), false);
    });
    routes.add(routenames::editProfile, [] { return new EditProfileScreen; });
    routes.add(routenames::wishlist, [] { return new WishlistScreen; });
    routes.add(routenames::aiChat, [] { return new AIChatScreen; });
    routes.add(routenames::allCategories, [] { return new CategoriesScreen(true); });
    routes.add<QString>(routenames::adminCustomerDetail,
                        [](const QString &customerId) { return new AdminCustomerDetailScreen(customerId); });
    routes.add<QString>(routenames::adminMerchantDetail,
                        [](const QString &merchantId) { return new AdminMerchantDetailScreen(merchantId); });
    // The orders themselves travel as the argument, not their ids, and an empty list is passed on
    // too.
    routes.add<QList<OrderModel>>(routenames::ordersPlaced, [](const QList<OrderModel> &orders) {
        return new OrdersPlacedScreen(orders);
    });
    routes.add<QString>(routenames::returnRequest, [](const QString &orderId) {
        if (orderId.trimmed().isEmpty())
            refuse(u"the order has no id"_s);
        return new ReturnRequestScreen(orderId);
    });
    // The whole product is passed on, but only its id is checked here.
    routes.add<ProductDetail>(routenames::submitOrderRequest, [](const ProductDetail &product) {
        // A request names its product by id; without one the store could not tell which.
        if (product.id.trimmed().isEmpty())
            refuse(u"the product has no id"_s);
        return new SubmitOrderRequestScreen(product);
    });
    routes.add(routenames::myOrderRequests, [] { return new MyOrderRequestsScreen; });
    routes.add(routenames::merchantOrderRequests, [] { return new MerchantOrderRequestsScreen; });
}
