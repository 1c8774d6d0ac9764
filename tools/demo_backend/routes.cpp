/*
 * Puts the routes of all the domains on one server in a single call. Each domain gets the same
 * server in turn, nothing is returned or kept, and a domain left out of the list gets no routes
 * from here.
 */
#include "routes.h"

namespace demo {

void registerAllRoutes(DemoServer &server)
{
    registerAuthRoutes(server);
    registerCatalogRoutes(server);
    registerCartRoutes(server);
    registerOrdersRoutes(server);
    registerPaymentsRoutes(server);
    registerOrderRequestsRoutes(server);
    registerReviewsRoutes(server);
    registerCmsRoutes(server);
    registerNotificationsRoutes(server);
    registerMediaRoutes(server);
    registerSupportRoutes(server);
    registerChatRoutes(server);
    registerAiRoutes(server);
    registerLogisticsRoutes(server);
    registerMerchantRoutes(server);
    registerAdminRoutes(server);
    registerAdminLogisticsRoutes(server);
    registerAdminMoneyRoutes(server);
    registerMapsRoutes(server);
}

} // namespace demo
