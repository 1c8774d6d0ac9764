/*
 * Shared ground for the driver tests: the paths of the driver's endpoints, builders for the
 * server's JSON, and DriverApp, the application signed in as a driver. The builders return a
 * complete default object, and a test passes just the fields it wants different. DriverApp scripts
 * the answers first, then starts the application and waits for the first loads, so that a test
 * begins with an idle provider. The expected texts and figures in the tests rest on the defaults
 * written here, so a change to one of them reaches many checks.
 */
#pragma once

#include "providers/logistics_provider.h"
#include "support/run_sync.h"
#include "support/wait_or_fail.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/role_app.h"
#include "support_app/screenshot_helpers.h"
#include "utils/localization/app_localizations.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace drivertest {

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

// Relative paths without a leading slash, the form in which the tests script, hold and count
// requests. As inline constants they are one object each, however many sources include the header.
inline const QString overviewPath = u"driver/overview/"_s;
inline const QString shipmentsPath = u"driver/shipments/"_s;
inline const QString availabilityPath = u"driver/availability/"_s;

using testsupport::merged;

// A time `minutes` before now, as the server writes it.
inline QString minutesAgo(qint64 minutes)
{
    // Whole seconds in UTC: minutesAgo(90) goes back 5400 seconds, and the ISO text ends in Z. The
    // result moves with the clock, so it suits ages and not fixed pictures.
    return QDateTime::currentDateTimeUtc().addSecs(-minutes * 60).toString(Qt::ISODate);
}

// A shipment as the server sends it: cash on delivery, three items, in Karrada.
inline QJsonObject shipment(const QString &id, const QString &status, const QJsonObject &extra = {})
{
    // A field in `extra` takes the place of the default with the same name as a whole. An address
    // given there replaces the entire address, so one with just a city has no street and no
    // coordinates, and an empty one has nothing. The codes follow the id: "s1" gives the tracking
    // code KST-S1 and the order ord-s1-9f3a2c.
    return merged(
        QJsonObject {
            { "id", id },
            { "order_id", u"ord-"_s + id + u"-9f3a2c"_s },
            { "tracking_code", u"KST-"_s + id.toUpper() },
            { "current_status", status },
            { "customer_phone_number", "+9647701112222" },
            { "item_count", 3 },
            { "payment_method", "cash_on_delivery" },
            { "driver_fee_minor", 2500 },
            { "customer_address_snapshot",
              QJsonObject { { "city", "Baghdad" },
                            { "district", "Karrada" },
                            { "street", "Street 62" },
                            { "building", "12" },
                            { "latitude", 33.3152 },
                            { "longitude", 44.3661 } } },
            { "created_at", "2026-03-05T09:07:00Z" },
            { "events", QJsonArray {} },
        },
        extra);
}

// The overview as the server sends it, for a driver who is online. The figures all differ, so a
// card that reads the wrong field shows a wrong number. There are no recent earnings unless
// `extra` brings some.
inline QJsonObject overview(const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "profile",
                                  QJsonObject { { "status", "available" },
                                                { "vehicle_type", "motorcycle" },
                                                { "phone", "+9647705550000" },
                                                { "service_area", "Karrada, Baghdad" } } },
                                { "completed_driver_fees_minor", 125000 },
                                { "pending_payout_minor", 40000 },
                                { "today_driver_fees_minor", 7500 },
                                { "weekly_driver_fees_minor", 32500 },
                                { "open_assignments_count", 4 },
                                { "completed_deliveries_count", 50 },
                                { "failed_deliveries_count", 2 },
                                { "cod_collected_orders_count", 31 },
                                { "cod_collected_minor", 1850000 },
                                { "recent_earnings", QJsonArray {} } },
                  extra);
}

// The application signed in as a driver in `locale`, its answers scripted before start().
struct DriverApp : testsupport::RoleApp
{
    explicit DriverApp(const QString &locale = u"en"_s,
                       const QJsonObject &user = AppHarness::user(u"driver"_s))
        : RoleApp(locale, user)
    { }

    // Looked up on each call from the running application, so the tests see the same provider as
    // the screens.
    LogisticsProvider &logistics() { return harness.read<LogisticsProvider>(); }

    // Sets the two answers that start() depends on. A later on() for the same path changes one of
    // them.
    void script(const QJsonObject &overviewJson, const QJsonArray &shipments)
    {
        backend().on(u"GET"_s, overviewPath, Reply::json(overviewJson));
        backend().on(u"GET"_s, shipmentsPath, Reply::json(shipments));
    }

    // Starts and waits until the first loads have answered.
    void start()
    {
        harness.start();
        // Both conditions are needed. Before the first load begins the provider is idle too, so
        // idle alone could end the wait too early; the request count shows that a load was really
        // sent, and idle then shows that it has ended.
        testsupport::expectInTime(testsupport::waitUntil([&] {
                                      return backend().requestCount(u"GET"_s, shipmentsPath) > 0
                                          && !logistics().isBusy();
                                  }),
                                  "the driver's shipments to load");
        // The provider is done at this point, but the widgets still have to take in the new data.
        harness.settle();
    }
};

} // namespace drivertest
