/*
 * Holds the rule for notification targets as a table: each row gives a role, a notification type
 * and a payload, and names the expected route and argument. The single test method turns a row
 * into a notification through the JSON parser, asks notificationDestination() and compares the
 * answer. An empty route stands for no destination, and an empty argument for a route opened
 * without one. No app or backend is started, so a row depends on nothing but its own values.
 */
#include "support/test_registry.h"
#include "uis/screens/shared/notification_destination.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// One rule for the notification list and the home page's alerts: where a notification
// leads, for whom.
class NotificationDestinationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void destinations_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QString>("route"); // empty: none
        QTest::addColumn<QString>("argument");

        const QJsonObject order { { "order_id", "o-42" } };
        QTest::newRow("admin type, admin") << "admin"
                                           << "admin_refund_requested" << order << "/admin"
                                           << "";
        // The payload alone would lead a customer to the order. The admin type closes that way, so
        // there is no destination at all.
        QTest::newRow("admin type wins over the payload for a customer")
            << "customer"
            << "admin_refund_requested" << order << ""
            << "";
        QTest::newRow("admin type, driver") << "driver"
                                            << "admin_new_driver_application" << QJsonObject {} << ""
                                            << "";
        QTest::newRow("admin type, guest") << "guest"
                                           << "admin_refund_requested" << order << ""
                                           << "";
        QTest::newRow("driver type, driver") << "driver"
                                             << "driver_shipment_assigned" << order << "/driver"
                                             << "";
        // Types for drivers are closed to other roles in the same manner, even to an administrator
        // and even with an order in the payload.
        QTest::newRow("driver type, admin") << "admin"
                                            << "driver_shipment_assigned" << order << ""
                                            << "";
        // In capitals the prefix is not recognised, so the type counts as an ordinary one and the
        // order id decides.
        QTest::newRow("prefix is case-sensitive") << "customer"
                                                  << "ADMIN_notice" << order << "/order-detail"
                                                  << "o-42";
        // With both ids present the room is taken and "o-1" is ignored.
        QTest::newRow("room first") << "customer"
                                    << "chat_message"
                                    << QJsonObject { { "room_id", "r-9" }, { "order_id", "o-1" } }
                                    << "/chat-room"
                                    << "r-9";
        // Ids may arrive as numbers; 12 becomes the text "12" and is not taken for a missing id.
        QTest::newRow("numeric room") << "merchant"
                                      << "chat_message" << QJsonObject { { "room_id", 12 } } << "/chat-room"
                                      << "12";
        // An empty id counts as absent, so the search goes on to the order, whose number 42
        // becomes "42".
        QTest::newRow("empty room, numeric order")
            << "customer"
            << "order_status_changed" << QJsonObject { { "room_id", "" }, { "order_id", 42 } }
            << "/order-detail"
            << "42";
        // A null id is passed over like an empty one and does not become an argument; the
        // product's slug is next.
        QTest::newRow("null order, product")
            << "customer"
            << "product_published"
            << QJsonObject { { "order_id", QJsonValue::Null }, { "product_slug", "red-silk" } } << "/product"
            << "red-silk";
        // The blanks are part of the id and must reach the route unchanged.
        QTest::newRow("values are not trimmed")
            << "customer"
            << "order_status_changed" << QJsonObject { { "order_id", " o-7 " } } << "/order-detail"
            << " o-7 ";
        // The payload holds no id to follow, and a screen named by the sender is not used in its
        // place.
        QTest::newRow("screen key plays no part")
            << "customer"
            << "promotion" << QJsonObject { { "screen", "orders" } } << ""
            << "";
        // An order leads each role to its own view of it.
        QTest::newRow("order, merchant") << "merchant"
                                         << "new_cod_order" << order << "/merchant-order-detail"
                                         << "o-42";
        // The driver's page is opened as a whole, so the order's id is dropped and the argument
        // stays unset. The same goes for the delivery company and the administrator below.
        QTest::newRow("order, driver") << "driver"
                                       << "driver_order_canceled" << order << "/driver"
                                       << "";
        QTest::newRow("order, delivery company") << "order_company"
                                                 << "company_shipment_assigned" << order << "/order-company"
                                                 << "";
        QTest::newRow("order, administrator") << "admin"
                                              << "order_note" << order << "/admin"
                                              << "";
        // A notification written to the buyer opens the buyer's order page whoever reads
        // it: a store's owner, a driver or an administrator buys too. One written to the
        // store opens the store's page for a store, and follows the role otherwise.
        QTest::newRow("own purchase, store owner") << "merchant"
                                                   << "order_status_changed" << order << "/order-detail"
                                                   << "o-42";
        // Compare "order, driver" above: the payload is the same, but this type is written to the
        // buyer, so the driver gets the order page with its id instead of "/driver".
        QTest::newRow("own purchase, driver") << "driver"
                                              << "cod_handover_pending" << order << "/order-detail"
                                              << "o-42";
        QTest::newRow("own purchase, administrator") << "admin"
                                                     << "refund_processed" << order << "/order-detail"
                                                     << "o-42";
        QTest::newRow("store kind, store owner")
            << "merchant"
            << "merchant_refund_processed" << order << "/merchant-order-detail"
            << "o-42";
        // The type is meant for a store, but a customer has no store page to open, so the role
        // leads to the buyer's view.
        QTest::newRow("store kind, customer") << "customer"
                                              << "merchant_order_paid" << order << "/order-detail"
                                              << "o-42";
        // The type tells the two quote lists apart for a store's owner: an answered quote is one
        // they asked for, a requested one ("quote, merchant" below) is one they received. Neither
        // list is given the request's id.
        QTest::newRow("own quote, store owner")
            << "merchant"
            << "quote_answered" << QJsonObject { { "order_request_id", "oq-1" } } << "/my-order-requests"
            << "";
        // Having no role does not rule out an order; it opens as it does for a buyer.
        QTest::newRow("order, guest") << "guest"
                                      << "order_status_changed" << order << "/order-detail"
                                      << "o-42";
        QTest::newRow("ticket") << "merchant"
                                << "ticket_answered" << QJsonObject { { "ticket_id", "t-5" } }
                                << "/support-ticket-detail"
                                << "t-5";
        QTest::newRow("quote, customer")
            << "customer"
            << "quote_answered" << QJsonObject { { "order_request_id", "oq-1" } } << "/my-order-requests"
            << "";
        QTest::newRow("quote, merchant")
            << "merchant"
            << "quote_requested" << QJsonObject { { "order_request_id", "oq-3" } }
            << "/merchant-order-requests"
            << "";
        QTest::newRow("payout, merchant")
            << "merchant"
            << "payout_decided" << QJsonObject { { "payout_id", "po-1" } } << "/merchant"
            << "";
        // Payouts lead only the merchant anywhere; for a customer the id in the payload is not
        // enough.
        QTest::newRow("payout, customer") << "customer"
                                          << "payout_decided" << QJsonObject { { "payout_id", "po-1" } } << ""
                                          << "";
        // This type begins like the driver types, yet it is written to someone who may not be a
        // driver. It has to be let through for a customer, unlike "driver_shipment_assigned" for
        // an administrator.
        QTest::newRow("application decided, applicant")
            << "customer"
            << "driver_application_decided" << QJsonObject {} << "/driver-application"
            << "";
        // After approval the same notification finds the reader in the driver role and leads to
        // the driver's page, no longer to the application.
        QTest::newRow("application decided, now a driver")
            << "driver"
            << "driver_application_decided" << QJsonObject {} << "/driver"
            << "";
        QTest::newRow("application decided, guest") << "guest"
                                                    << "driver_application_decided" << QJsonObject {} << ""
                                                    << "";
        // With the same type an order id would lead to the order page; the type by itself names no
        // target.
        QTest::newRow("empty payload") << "customer"
                                       << "order_status_changed" << QJsonObject {} << ""
                                       << "";
    }

    void destinations()
    {
        QFETCH(QString, role);
        QFETCH(QString, type);
        QFETCH(QJsonObject, payload);
        QFETCH(QString, route);
        QFETCH(QString, argument);
        // A guest is an empty optional and not a role of its own, so "guest" must not go through
        // appRoleFromApi().
        std::optional<AppRole> appRole;
        if (role != u"guest"_s)
            appRole = appRoleFromApi(role);
        // Built from JSON and not field by field, so numbers, nulls and empty texts in the payload
        // take the way through the model's parser before the rule sees them.
        const InAppNotificationModel notification = InAppNotificationModel::fromJson(
            QJsonObject { { "id", "n-1" }, { "notification_type", type }, { "payload", payload } });
        const std::optional<NotificationDestination> destination
            = notificationDestination(notification, appRole);
        // Presence is compared first. Past this check a missing destination is what the row
        // expects, and the early return keeps the lines below from reading an empty optional.
        QCOMPARE(destination.has_value(), !route.isEmpty());
        if (!destination)
            return;
        QCOMPARE(destination->route, route);
        // An unset argument and an empty text both read as "" through toString(), so validity is
        // compared as well: a row without an argument demands one that is unset.
        QCOMPARE(destination->argument.isValid(), !argument.isEmpty());
        QCOMPARE(destination->argument.toString(), argument);
    }
};

KESTOVA_TEST(NotificationDestinationTest)
#include "notification_destination_test.moc"
