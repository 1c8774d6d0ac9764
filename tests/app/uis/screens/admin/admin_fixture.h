/*
 * Supplies the admin screens' tests with backend records and with an application signed in as an
 * administrator. The record functions return plain JSON objects that a test puts into a scripted
 * reply, after changing fields through `extra` or `merged`. AdminApp scripts default replies while
 * it is constructed, so a test replaces the paths it cares about, calls start(), triggers a load
 * and waits for it with idle(). The replies and the provider live in the harness, which the
 * helpers of one test share.
 */
#pragma once

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "support/run_sync.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/role_app.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/message_bar.h"
#include "utils/localization/app_localizations.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace admintest {

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

using testsupport::merged;

// Fields in `extra` are laid over the defaults, so a test can replace a field or add one. Several
// texts are derived from the id: merchant("7", ...) gets the owner "owner-7" and the slug
// "store-7", which keeps records with different ids apart in comparisons. The Arabic and Kurdish
// store names are empty unless `extra` fills them.
inline QJsonObject merchant(const QString &id, const QString &status, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "owner_id", u"owner-"_s + id },
                    { "owner_name", u"Owner "_s + id },
                    { "owner_phone_number", "+9647701234567" },
                    { "store_name_ar", "" },
                    { "store_name_ku", "" },
                    { "store_name_en", u"Store "_s + id },
                    { "slug", u"store-"_s + id },
                    { "status", status } },
                  extra);
}

// `createdAt` is a JSON value and not a text, so a test can pass null or another type as well as a
// date. The total is a whole number of minor units.
inline QJsonObject orderJson(const QString &id, const QJsonValue &createdAt, qint64 total = 25000)
{
    return { { "id", id },
             { "merchant_name", u"Shop "_s + id },
             { "customer_name", u"Buyer "_s + id },
             { "status", "confirmed" },
             { "payment_status", "pending" },
             { "payment_method", "cash_on_delivery" },
             { "grand_total_minor", total },
             { "created_at", createdAt } };
}

// Without an `email` argument the key is still present and holds an empty text, which is a
// different input for a parser than a missing key.
inline QJsonObject customer(const QString &id, const QString &name,
                            const QString &phone = u"+9647700000001"_s, const QString &email = {})
{
    return { { "id", id },
             { "full_name", name },
             { "phone_number", phone },
             { "email", email },
             { "is_active", true } };
}

// The contact phone and the login phone differ, so a card that shows the wrong one fails a text
// comparison.
inline QJsonObject driver(const QString &id, const QString &userId, const QString &name)
{
    return { { "id", id },
             { "user_id", userId },
             { "full_name", name },
             { "phone", "+9647711111111" },
             { "login_phone_number", "+9647722222222" },
             { "vehicle_type", "motorbike" },
             { "status", "available" } };
}

// Phone, service area and driver count are absent here; tests of those lines add them with
// `merged`.
inline QJsonObject company(const QString &id, const QString &ownerId, const QString &name)
{
    return { { "id", id },
             { "owner_id", ownerId },
             { "owner_name", u"Boss of "_s + name },
             { "owner_phone_number", "+9647733333333" },
             { "name", name },
             { "is_active", true } };
}

// The numbers are fixed and do not add up across sections: the status rows count 900 + 40 = 940
// orders while the total says 1284. An expected value therefore has to come from the field that is
// shown, not from a sum. Payment method rows also carry their name under "status", and the
// seven-day rows start with the newest date.
inline QJsonObject dashboard()
{
    return {
        { "merchants_pending", 3 },
        { "orders_total", 1284 },
        { "orders_today", 17 },
        { "refunds_open", 2 },
        { "support_open", 5 },
        { "gmv_minor", 48250000 },
        { "paid_out_total_minor", 12000000 },
        { "merchant_available_total_minor", 3400000 },
        { "order_status_breakdown",
          QJsonArray {
              QJsonObject { { "status", "delivered" }, { "count", 900 }, { "amount_minor", 30000000 } },
              QJsonObject { { "status", "confirmed" }, { "count", 40 }, { "amount_minor", 1200000 } } } },
        { "payment_method_breakdown",
          QJsonArray { QJsonObject {
              { "status", "cash_on_delivery" }, { "count", 1000 }, { "amount_minor", 40000000 } } } },
        { "payout_status_breakdown",
          QJsonArray {
              QJsonObject { { "status", "paid" }, { "count", 12 }, { "amount_minor", 12000000 } } } },
        { "seven_day_gmv",
          QJsonArray {
              QJsonObject { { "date", "2026-12-14" }, { "orders_count", 17 }, { "gmv_minor", 640000 } },
              QJsonObject { { "date", "2026-12-13" }, { "orders_count", 21 }, { "gmv_minor", 720000 } } } },
        { "cod_report",
          QJsonObject { { "open_orders_count", 6 },
                        { "awaiting_confirmations_count", 4 },
                        { "cash_collected_not_finalized_count", 2 },
                        { "open_amount_minor", 180000 } } },
        { "settlement_report",
          QJsonObject { { "requested_payouts_minor", 500000 },
                        { "processing_payouts_minor", 250000 },
                        { "available_total_minor", 3400000 },
                        { "on_hold_total_minor", 90000 },
                        { "pending_total_minor", 60000 } } },
    };
}

// The lists the console reads, each empty unless the test scripts it.
inline const QStringList adminLists { u"admin/customers/"_s,
                                      u"admin/merchants/"_s,
                                      u"admin/orders/"_s,
                                      u"admin/refunds/"_s,
                                      u"admin/payouts/"_s,
                                      u"admin/support/tickets/"_s,
                                      u"admin/categories/"_s,
                                      u"admin/brands/"_s,
                                      u"admin/coupons/"_s,
                                      u"admin/shipments/"_s,
                                      u"admin/drivers/"_s,
                                      u"admin/order-companies/"_s,
                                      u"admin/driver-applications/"_s,
                                      u"admin/delivery-zones/"_s,
                                      u"admin/ad-campaigns/"_s };

// The application signed in as an administrator, in `locale`, with a backend that answers
// every read of the console (empty lists, the dashboard above, no chat rooms).
struct AdminApp : testsupport::RoleApp
{
    // Replies are scripted here, before start(), so that the first requests of the application
    // already find their answers.
    explicit AdminApp(const QString &locale = u"en"_s, QSize size = { 1280, 800 })
        : RoleApp(locale, AppHarness::user(u"admin"_s), AppHarness::Options { .windowSize = size })
    {
        for (const QString &path : adminLists)
            backend().on(u"GET"_s, path, Reply::json(QJsonArray {}));
        backend().on(u"GET"_s, "admin/dashboard/", Reply::json(dashboard()));
        backend().on(u"GET"_s, "admin/chat/rooms/", Reply::json(QJsonArray {}));
        backend().on(u"GET"_s, "cms/settings/", Reply::json(QJsonObject {}));
        backend().on(u"GET"_s, "notifications/unread-count/",
                     Reply::json(QJsonObject { { "unread_count", 0 } }));
        backend().on(u"GET"_s, "notifications/", Reply::json(QJsonArray {}));
    }

    // The locale is read from the provider at the time of the call, so the text follows a language
    // change made during a test.
    QString t(const QString &key) { return AppLocalizations(harness.read<LocaleProvider>().locale()).t(key); }

    void start()
    {
        harness.start();
        harness.settle();
    }

    // Waits until no console request runs.
    bool idle()
    {
        // An idle provider meets the condition from the outset, so trigger the load before calling
        // this. The result is taken before settling, and false means that the wait ran out while a
        // request was still running.
        auto &admin = harness.read<AdminProvider>();
        const bool done = testsupport::waitUntil([&] { return !admin.isLoading(); });
        harness.settle();
        return done;
    }
};

// The message bar's text over `context`, empty when none is showing.
inline QString message(const QWidget *context)
{
    const MessageBar &bar = MessageBar::of(context);
    return bar.isShowing() ? bar.text() : QString();
}

} // namespace admintest
