/*
 * Defines each route name once for the whole program as an inline constant, so all files that
 * include it share the same strings. Each value is the constant's own name in lower case, its
 * words parted by hyphens, after a single "/". No two values are equal, and a new one has to stay
 * distinct too.
 */
#pragma once

#include <QString>

// The names of the application's routes, in the order of the route table. Screens open
// one another only through these; a route whose screen is not built yet has its name
// here but no entry in the table, so it shows the not-found page.
namespace routenames {

// Also the beginning of "/product-reviews", so names have to be compared whole; a prefix test
// would take one for the other.
inline const QString product = QStringLiteral("/product");
inline const QString merchantStore = QStringLiteral("/merchant-store");
inline const QString orderDetail = QStringLiteral("/order-detail");
inline const QString merchantOrderDetail = QStringLiteral("/merchant-order-detail");
inline const QString merchantRegistration = QStringLiteral("/merchant-registration");
inline const QString merchantKyc = QStringLiteral("/merchant-kyc");
inline const QString merchantPayoutSettings = QStringLiteral("/merchant-payout-settings");
inline const QString merchantCategories = QStringLiteral("/merchant-categories");
inline const QString merchantDrivers = QStringLiteral("/merchant-drivers");
inline const QString merchantAds = QStringLiteral("/merchant-ads");
inline const QString driverApplication = QStringLiteral("/driver-application");
inline const QString cart = QStringLiteral("/cart");
inline const QString checkout = QStringLiteral("/checkout");
// "/merchant-store", "/merchant-ads" and other names begin with this text, but they are separate
// routes and not pages below it.
inline const QString merchant = QStringLiteral("/merchant");
// "/driver-application" begins with this; merchantDrivers does not, as its value starts with
// "/merchant".
inline const QString driver = QStringLiteral("/driver");
inline const QString orderCompany = QStringLiteral("/order-company");
inline const QString admin = QStringLiteral("/admin");
inline const QString adminAdCampaigns = QStringLiteral("/admin-ad-campaigns");
inline const QString adminBroadcastNotifications = QStringLiteral("/admin-broadcast-notifications");
inline const QString changePassword = QStringLiteral("/change-password");
inline const QString notifications = QStringLiteral("/notifications");
inline const QString supportTickets = QStringLiteral("/support-tickets");
inline const QString productReviews = QStringLiteral("/product-reviews");
inline const QString paymentHandoff = QStringLiteral("/payment-handoff");
// Singular "ticket" here, plural in supportTickets, so neither value is a prefix of the other.
inline const QString supportTicketDetail = QStringLiteral("/support-ticket-detail");
// Begins "/chat-room" as well, but not "/ai-chat", which only ends in the same word.
inline const QString chat = QStringLiteral("/chat");
inline const QString chatRoom = QStringLiteral("/chat-room");
inline const QString customer = QStringLiteral("/customer");
inline const QString editProfile = QStringLiteral("/edit-profile");
inline const QString wishlist = QStringLiteral("/wishlist");
inline const QString aiChat = QStringLiteral("/ai-chat");
inline const QString allCategories = QStringLiteral("/all-categories");
inline const QString adminCustomerDetail = QStringLiteral("/admin-customer-detail");
inline const QString adminMerchantDetail = QStringLiteral("/admin-merchant-detail");
inline const QString ordersPlaced = QStringLiteral("/orders-placed");
inline const QString returnRequest = QStringLiteral("/return-request");
inline const QString submitOrderRequest = QStringLiteral("/submit-order-request");
inline const QString myOrderRequests = QStringLiteral("/my-order-requests");
inline const QString merchantOrderRequests = QStringLiteral("/merchant-order-requests");

} // namespace routenames
