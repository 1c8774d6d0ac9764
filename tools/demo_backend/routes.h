#pragma once

// One registration function per domain file routes_<domain>.cpp; each adds its
// routes to the server and may read and write any collection of the store.
//
// How a domain file joins: tools/demo_backend/CMakeLists.txt globs routes_*.cpp and
// defines DEMO_ROUTES_<DOMAIN>=1 for every file it finds, and registerAllRoutes
// (routes.cpp) calls the function of each file that exists. So the support, chat,
// ai, logistics, merchant and admin files only have to be created (no stubs exist):
// routes_support.cpp defines registerSupportRoutes, routes_chat.cpp
// registerChatRoutes, routes_ai.cpp registerAiRoutes, routes_logistics.cpp
// registerLogisticsRoutes, routes_merchant.cpp registerMerchantRoutes and
// routes_admin.cpp registerAdminRoutes. Their seeds: seed/<domain>.json, loaded at
// start (every seed/*.json is compiled in).
//
// Shared helpers: demo_server.h (routes, auth, answers), orders_state.h (order
// status changes with their events and socket pushes, order JSON), seed_ids.h
// (ids of the demo accounts).

namespace demo {

class DemoServer;

void registerAuthRoutes(DemoServer &server); // auth, profile, addresses, own driver application
void registerCatalogRoutes(DemoServer &server);
void registerCartRoutes(DemoServer &server); // cart, coupons, checkout summary, checkout
void registerOrdersRoutes(DemoServer &server); // customer orders, refunds, receipt, driver rating
void registerPaymentsRoutes(DemoServer &server);
void registerOrderRequestsRoutes(DemoServer &server);
void registerReviewsRoutes(DemoServer &server);
void registerCmsRoutes(DemoServer &server);
void registerNotificationsRoutes(DemoServer &server);
void registerMediaRoutes(DemoServer &server); // generated images, uploads

void registerSupportRoutes(DemoServer &server);
void registerChatRoutes(DemoServer &server);
void registerAiRoutes(DemoServer &server);
void registerLogisticsRoutes(DemoServer &server);
void registerMerchantRoutes(DemoServer &server);
void registerAdminRoutes(DemoServer &server);
void registerAdminLogisticsRoutes(DemoServer &server);
void registerAdminMoneyRoutes(DemoServer &server);
void registerMapsRoutes(DemoServer &server); // map tiles and reverse geocoding stand-ins

// Calls the registration function of every domain file built in.
void registerAllRoutes(DemoServer &server);

} // namespace demo
