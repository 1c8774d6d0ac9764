/*
 * Feeds order events, built as JSON messages, through fromMessage and checks the update that comes
 * out. An accepted update is then either patched onto a parsed order with applyTo or weighed
 * against the order's own time with isNewerThan. QTest runs each test slot once per row of the
 * _data slot sharing its name, and the test fetches its columns by name. The last pair involves no
 * event: it asks an order read from JSON whether its receipt can be confirmed. Each row builds its
 * own order and message, so rows do not depend on one another.
 */
#include "classes/models/order/order_live_update.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The starting order for the tests that patch or compare. Its values differ from those the events
// send, so a kept field can be told from an overwritten one. The late-event rows are measured from
// its time, 10:00:00Z.
OrderModel listed()
{
    return OrderModel::fromJson(
        QJsonObject { { "id", "42" },
                      { "status", "out_for_delivery" },
                      { "payment_status", "pending" },
                      { "delivery_status", "in_transit" },
                      { "status_events", QJsonArray { QJsonObject { { "to_status", "placed" } } } },
                      { "updated_at", "2026-03-08T10:00:00Z" } });
}

} // namespace

class OrderLiveUpdateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("orderId");

        QTest::newRow("text id") << QJsonObject { { "type", "order_status_changed" }, { "order_id", "o-1" } }
                                 << true << u"o-1"_s;
        // The id may arrive as text or as a JSON number and is kept as text either way, so 42 must
        // come out as "42".
        QTest::newRow("number id") << QJsonObject { { "type", "order_status_changed" }, { "order_id", 42 } }
                                   << true << u"42"_s;
        // The right type is not enough: without an id there is no order to match, so a missing and
        // a null order_id both give an empty optional.
        QTest::newRow("no id") << QJsonObject { { "type", "order_status_changed" } } << false << QString();
        QTest::newRow("null id") << QJsonObject { { "type", "order_status_changed" },
                                                  { "order_id", QJsonValue::Null } }
                                 << false << QString();
        QTest::newRow("other type") << QJsonObject { { "type", "chat_message" }, { "order_id", "o-1" } }
                                    << false << QString();
        QTest::newRow("no type") << QJsonObject { { "order_id", "o-1" } } << false << QString();
    }
    void reading()
    {
        QFETCH(QJsonObject, message);
        QFETCH(bool, taken);
        QFETCH(QString, orderId);
        const std::optional<OrderLiveUpdate> update = OrderLiveUpdate::fromMessage(message);
        QCOMPARE(update.has_value(), taken);
        // Rows that expect no update stop here, since reading through an empty optional is
        // undefined.
        if (update)
            QCOMPARE(update->orderId, orderId);
    }

    void applyingKeepsWhatTheEventLeavesOut_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QStringList>("expected"); // status, payment, delivery

        QTest::newRow("status only") << QJsonObject { { "status", "delivered" } }
                                     << QStringList { u"delivered"_s, u"pending"_s, u"in_transit"_s };
        // An explicit null counts as not sent: the payment status stays "pending" instead of being
        // cleared.
        QTest::newRow("nulls keep") << QJsonObject { { "status", "delivered" },
                                                     { "payment_status", QJsonValue::Null } }
                                    << QStringList { u"delivered"_s, u"pending"_s, u"in_transit"_s };
        QTest::newRow("all three") << QJsonObject {
            { "status", "completed" }, { "payment_status", "paid" }, { "delivery_status", "delivered" }
        } << QStringList { u"completed"_s, u"paid"_s, u"delivered"_s };
    }
    void applyingKeepsWhatTheEventLeavesOut()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(QStringList, expected);
        // Rows name only the fields that vary. The type and id are added here because fromMessage
        // gives no update without them, and the result is dereferenced unchecked below.
        fields.insert(u"type"_s, u"order_status_changed"_s);
        fields.insert(u"order_id"_s, u"42"_s);
        const OrderModel order = listed();
        const OrderModel patched = OrderLiveUpdate::fromMessage(fields)->applyTo(order);
        QCOMPARE((QStringList { patched.status, patched.paymentStatus, patched.deliveryStatus }), expected);
        // The event changes the current status only. The history still holds its single "placed"
        // entry, with nothing added for the new status.
        QCOMPARE(patched.statusEvents, order.statusEvents);
        QCOMPARE(patched.id, order.id);
    }

    // The shipment's status travels with the order's: the tracking card follows the
    // socket too. An order without a shipment gets none from an event.
    void applyingMovesTheShipment_data()
    {
        QTest::addColumn<bool>("hasShipment");
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QString>("expected"); // empty: no shipment

        QTest::newRow("moved") << true << QJsonValue(u"delivered"_s) << u"delivered"_s;
        QTest::newRow("not sent") << true << QJsonValue(QJsonValue::Undefined) << u"in_transit"_s;
        QTest::newRow("null keeps") << true << QJsonValue(QJsonValue::Null) << u"in_transit"_s;
        // The event still updates the order's status here. The empty expected text is not
        // compared, as there is no shipment to read it from.
        QTest::newRow("no shipment to move") << false << QJsonValue(u"delivered"_s) << QString();
    }
    void applyingMovesTheShipment()
    {
        QFETCH(bool, hasShipment);
        QFETCH(QJsonValue, sent);
        QFETCH(QString, expected);
        QJsonObject json { { "id", "42" }, { "status", "out_for_delivery" } };
        if (hasShipment)
            json.insert(u"shipment"_s, QJsonObject { { "id", "s-1" }, { "current_status", "in_transit" } });
        QJsonObject message { { "type", "order_status_changed" },
                              { "order_id", "42" },
                              { "status", "delivered" } };
        // Undefined marks a key that is left out of the message, while Null is inserted and
        // travels as an explicit null. That keeps "not sent" and "null keeps" two different
        // messages.
        if (!sent.isUndefined())
            message.insert(u"shipment_status"_s, sent);
        const OrderModel patched = OrderLiveUpdate::fromMessage(message)->applyTo(OrderModel::fromJson(json));
        QCOMPARE(patched.status, u"delivered"_s);
        QCOMPARE(patched.shipment.has_value(), hasShipment);
        if (patched.shipment)
            QCOMPARE(patched.shipment->currentStatus, expected);
    }

    void lateEventsNeverMoveAnOrderBack_data()
    {
        QTest::addColumn<QJsonValue>("eventTime");
        QTest::addColumn<bool>("orderHasTime");
        QTest::addColumn<bool>("newer");

        QTest::newRow("later") << QJsonValue(u"2026-03-08T10:05:00Z"_s) << true << true;
        // Only a strictly older event loses; one with the very same time is still applied.
        QTest::newRow("same time") << QJsonValue(u"2026-03-08T10:00:00Z"_s) << true << true;
        QTest::newRow("older") << QJsonValue(u"2026-03-08T09:59:59Z"_s) << true << false;
        // 12:30 at +03:00 is 09:30 UTC, half an hour before the order's time. Comparing the clock
        // digits alone would wrongly call it later.
        QTest::newRow("older, other zone") << QJsonValue(u"2026-03-08T12:30:00+03:00"_s) << true << false;
        // When either side has no readable time there is nothing to compare, and the event is
        // taken. The last row shows this even for an event dated 2020.
        QTest::newRow("event without time") << QJsonValue(QJsonValue::Undefined) << true << true;
        QTest::newRow("unreadable time") << QJsonValue(u"yesterday"_s) << true << true;
        QTest::newRow("order without time") << QJsonValue(u"2020-01-01T00:00:00Z"_s) << false << true;
    }
    void lateEventsNeverMoveAnOrderBack()
    {
        QFETCH(QJsonValue, eventTime);
        QFETCH(bool, orderHasTime);
        QFETCH(bool, newer);
        QJsonObject message { { "type", "order_status_changed" },
                              { "order_id", "42" },
                              { "status", "confirmed" } };
        if (!eventTime.isUndefined())
            message.insert(u"updated_at"_s, eventTime);
        OrderModel order = listed();
        if (!orderHasTime)
            order.updatedAt.reset();
        const OrderLiveUpdate update = *OrderLiveUpdate::fromMessage(message);
        QCOMPARE(update.isNewerThan(order), newer);
        // An applied event carries its time on, so an event older than it loses next.
        if (newer && update.eventTime) {
            const OrderModel patched = update.applyTo(order);
            QCOMPARE(patched.updatedAt, update.eventTime);
            QJsonObject older = message;
            // In the "later" row this gives 10:04:59Z, which is still after the order's original
            // 10:00:00Z. It can lose only because applyTo moved the order's time on to 10:05:00Z.
            older.insert(u"updated_at"_s, update.eventTime->addSecs(-1).toString(Qt::ISODate));
            QVERIFY(!OrderLiveUpdate::fromMessage(older)->isNewerThan(patched));
        }
    }

    void oneRuleForConfirmingReceipt_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<bool>("confirmable");

        const QJsonObject base { { "payment_method", "cash_on_delivery" }, { "status", "handover_pending" } };
        // Inserting an existing key replaces its value, so a row can override the base method or
        // status as well as add a cash record.
        auto with = [&base](const QJsonObject &extra) {
            QJsonObject json = base;
            for (auto it = extra.begin(); it != extra.end(); ++it)
                json.insert(it.key(), it.value());
            return json;
        };
        QTest::newRow("no cash record") << base << true;
        // A cash record alone does not block confirming. What blocks it, as the next row shows, is
        // the time at which the customer confirmed.
        QTest::newRow("record, not confirmed")
            << with({ { "cash_collection", QJsonObject { { "status", "pending_handover" } } } }) << true;
        QTest::newRow("customer confirmed")
            << with({ { "cash_collection",
                        QJsonObject { { "customer_received_confirmed_at", "2026-03-08T10:00:00Z" } } } })
            << false;
        // From here the base is changed one key at a time: another payment method or a status of
        // "delivered" is each enough to refuse.
        QTest::newRow("other method") << with({ { "payment_method", "fib" } }) << false;
        QTest::newRow("delivered") << with({ { "status", "delivered" } }) << false;
    }
    void oneRuleForConfirmingReceipt()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(bool, confirmable);
        QCOMPARE(OrderModel::fromJson(fields).canConfirmReceipt(), confirmable);
    }
};

KESTOVA_TEST(OrderLiveUpdateTest)
#include "order_live_update_test.moc"
