#pragma once

// One registration function per domain file routes_<domain>.cpp; each adds its
// routes to the server and may read and write any collection of the store, and
// registerAllRoutes (routes.cpp) calls every one. A new endpoint of a domain is a
// route in its file; a new domain is its file, its function here and its call there.
// The seeds, seed/*.json, are compiled in and loaded at start.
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
