#include "demo_images.h"
#include "demo_server.h"
#include "routes.h"

namespace demo {

void registerMediaRoutes(DemoServer &server)
{
    // Product, store, category and campaign pictures: "/media/generated/<kind>/<key>.png".
    server.setMediaMaker(QStringLiteral("/media/generated/"), generatedPng);
}

} // namespace demo
