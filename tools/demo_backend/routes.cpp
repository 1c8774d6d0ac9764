#include "routes.h"

namespace demo {

void registerAllRoutes(DemoServer &server)
{
#if DEMO_ROUTES_AUTH
    registerAuthRoutes(server);
#endif
#if DEMO_ROUTES_CATALOG
    registerCatalogRoutes(server);
#endif
#if DEMO_ROUTES_CART
    registerCartRoutes(server);
#endif
#if DEMO_ROUTES_ORDERS
    registerOrdersRoutes(server);
#endif
#if DEMO_ROUTES_PAYMENTS
    registerPaymentsRoutes(server);
#endif
#if DEMO_ROUTES_ORDER_REQUESTS
    registerOrderRequestsRoutes(server);
#endif
#if DEMO_ROUTES_REVIEWS
    registerReviewsRoutes(server);
#endif
#if DEMO_ROUTES_CMS
    registerCmsRoutes(server);
#endif
#if DEMO_ROUTES_NOTIFICATIONS
    registerNotificationsRoutes(server);
#endif
#if DEMO_ROUTES_MEDIA
    registerMediaRoutes(server);
#endif
#if DEMO_ROUTES_SUPPORT
    registerSupportRoutes(server);
#endif
#if DEMO_ROUTES_CHAT
    registerChatRoutes(server);
#endif
#if DEMO_ROUTES_AI
    registerAiRoutes(server);
#endif
#if DEMO_ROUTES_LOGISTICS
    registerLogisticsRoutes(server);
#endif
#if DEMO_ROUTES_MERCHANT
    registerMerchantRoutes(server);
#endif
#if DEMO_ROUTES_ADMIN
    registerAdminRoutes(server);
#endif
#if DEMO_ROUTES_ADMIN_LOGISTICS
    registerAdminLogisticsRoutes(server);
#endif
#if DEMO_ROUTES_ADMIN_MONEY
    registerAdminMoneyRoutes(server);
#endif
#if DEMO_ROUTES_MAPS
    registerMapsRoutes(server);
#endif
    (void)server;
}

} // namespace demo
