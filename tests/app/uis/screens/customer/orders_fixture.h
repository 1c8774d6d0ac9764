/*
 * Builds the JSON of orders, order lines, refunds and status events for the order tests, and sets
 * up a customer application with a quicker live socket. An order comes with one line and a full
 * address, and a test passes only the fields it wants different. The application struct changes
 * the shared default socket options while it lives and puts them back when destroyed, so where
 * several exist they must go in reverse order of creation.
 */
#pragma once

#include "services/network/web_socket_service.h"
#include "toolkit/message_bar.h"
#include "uis/screens/customer/customer_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <chrono>

// Orders as the server sends them, and the customer's application with the live socket's
// times made short.
namespace orderstest {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using customertest::merged;
using testsupport::Reply;

// Fields in `extra` win over the defaults, but nothing is recomputed: a line given quantity 5
// still carries a line total of 24000, so pass the total too where it matters.
inline QJsonObject line(const QString &id, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "product_slug", "silk-" + id },
                                { "title_snapshot", "Silk scarf " + id },
                                { "variant_snapshot", QJsonObject { { "option_summary", "Red / 2 m" } } },
                                { "unit_price_minor", 12000 },
                                { "quantity", 2 },
                                { "line_total_minor", 24000 },
                                { "can_review", false },
                                { "review_id", "" } },
                  extra);
}

// A placed cash-on-delivery order of one line, delivered to Karrada.
inline QJsonObject orderJson(const QString &id, const QJsonObject &extra = {})
{
    // The amounts agree as they stand: 24000 - 0 + 3000 gives the grand total of 27000, and
    // overriding one does not adjust the others. The single line takes its id from the order, so
    // order "a1" holds line "a1-l1".
    return merged(QJsonObject { { "id", id },
                                { "status", "placed" },
                                { "payment_status", "pending" },
                                { "delivery_status", "pending" },
                                { "payment_method", "cash_on_delivery" },
                                { "delivery_method", "merchant_delivery" },
                                { "merchant_name", "Baghdad Silk" },
                                { "merchant_slug", "baghdad-silk" },
                                { "subtotal_minor", 24000 },
                                { "discount_minor", 0 },
                                { "delivery_fee_minor", 3000 },
                                { "grand_total_minor", 27000 },
                                { "currency", "IQD" },
                                { "notes", "" },
                                { "delivery_address_snapshot",
                                  QJsonObject { { "label", "Home" },
                                                { "city", "Baghdad" },
                                                { "district", "Karrada" },
                                                { "street", "Street 62" },
                                                { "building", "12" },
                                                { "landmark", "" },
                                                { "delivery_notes", "" } } },
                                { "items", QJsonArray { line(id + "-l1") } },
                                { "status_events", QJsonArray {} },
                                { "refund_requests", QJsonArray {} },
                                { "created_at", "2026-03-07T12:05:00Z" },
                                { "updated_at", "2026-03-07T12:05:00Z" } },
                  extra);
}

// No `updated_at` is set here, so a test that depends on which event is newer has to pass it in
// `fields`.
inline QJsonObject statusEvent(const QString &orderId, const QJsonObject &fields)
{
    return merged(QJsonObject { { "type", "order_status_changed" }, { "order_id", orderId } }, fields);
}

// The id joins line and status, so refunds of one line in different states stay distinct, while
// two with the same status share an id.
inline QJsonObject refund(const QString &lineId, const QString &status, const QString &title = {})
{
    return QJsonObject { { "id", "rf-" + lineId + status },
                         { "order_item_id", lineId },
                         { "item_title", title },
                         { "reason", "Damaged item" },
                         { "details", "" },
                         { "status", status },
                         { "created_at", "2026-03-09T08:00:00Z" } };
}

// The customer's application; the live socket reconnects and falls back within a test.
struct OrdersApp : customertest::CustomerApp
{
    // Read before the constructor body changes the defaults; the destructor needs these values.
    WebSocketService::Options savedOptions = WebSocketService::defaultOptions();

    explicit OrdersApp(const QString &locale = u"en"_s)
        : CustomerApp(u"customer"_s, locale)
    {
        // Starts from a copy so that options not named below keep their values.
        WebSocketService::Options fast = savedOptions;
        fast.connectTimeout = 2000ms;
        fast.reconnectDelay = 100ms;
        fast.reloadInterval = 200ms;
        WebSocketService::setDefaultOptions(fast);
    }
    // A test that builds several applications one after another thus starts each from the same
    // defaults.
    ~OrdersApp() { WebSocketService::setDefaultOptions(savedOptions); }

    QString messageText() { return MessageBar::of(harness.window()).text(); }
    bool messageShowing() { return MessageBar::of(harness.window()).isShowing(); }
};

} // namespace orderstest
