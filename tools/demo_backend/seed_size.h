#pragma once

#include <QString>

namespace demo {

class DemoStore;

// How big the loaded seed is made for trying the app at a real marketplace's size.
// "demo" keeps the seed as written; "large" gives the demo merchant's store (the first
// store, "s-01") 5,000 products and 5,300 orders and the whole marketplace 10,000 orders,
// copies of the seed's own records under new ids, so every screen reads records it knows.
struct SeedSize
{
    int merchantProducts = 0; // the demo merchant's products at least (0: as seeded)
    int merchantOrders = 0; // the demo merchant's orders at least
    int allOrders = 0; // every store's orders together at least

    static SeedSize demoSize() { return {}; }
    static SeedSize large() { return { 5000, 5300, 10000 }; }
    // "demo", "large", or counts "products=N,orders=N[,all-orders=N]" (the demo merchant's
    // products and orders, every store's orders together; all-orders is at least orders);
    // throws std::invalid_argument on anything else.
    static SeedSize named(const QString &name);
};

// Grows the store's seeded records to the size (never shrinks). Deterministic: the same
// seed and size give the same records.
void growSeed(DemoStore &store, const SeedSize &size);

} // namespace demo
