/*
 * Checks what a merchant may do next with an order: the following status, whether the driver's
 * flow has locked the order, whether a driver or company can be assigned and whether a cash
 * confirmation is due. Each row of rules_data goes through orderOf, which builds a JSON order and
 * parses it with OrderModel::fromJson, so the parsing is exercised along with the rules. The four
 * rules are then asked about that same order. The short order number is tested separately from a
 * bare id.
 */
#include "classes/models/order/merchant_order_rules.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the order from the row's values. No payment status is ever written, so an order paid
// online comes out as not yet paid. The driver id matters only together with hasShipment, since it
// is stored inside the shipment.
OrderModel orderOf(const QString &status, const QString &payment, const QString &delivery,
                   const QString &driverId, bool hasShipment, bool customerConfirmed)
{
    QJsonObject json {
        { "id", "o-1" }, { "status", status }, { "payment_method", payment }, { "delivery_method", delivery }
    };
    // With an empty driver id the shipment still exists, which is how the "company only" row
    // describes a parcel that has no driver yet.
    if (hasShipment)
        json.insert(u"shipment"_s,
                    QJsonObject { { "driver_id", driverId }, { "current_status", "assigned" } });
    // A cash record is present either way; the flag decides whether the customer has confirmed it,
    // in which case both the status and the time are given.
    if (customerConfirmed)
        json.insert(u"cash_collection"_s,
                    QJsonObject { { "status", "customer_confirmed" },
                                  { "customer_received_confirmed_at", "2026-12-07T15:00:00Z" } });
    else
        json.insert(u"cash_collection"_s, QJsonObject { { "status", "pending_handover" } });
    return OrderModel::fromJson(json);
}

} // namespace

class MerchantOrderRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        // Six columns describe the order and the last four hold the expected answers. An empty
        // "next" means that the store has no step to take.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("shipment");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("assignable");
        QTest::addColumn<bool>("cashDue");
        const QString cod = u"cash_on_delivery"_s;
        const QString md = u"merchant_delivery"_s;
        // A driver on the shipment does not lock a placed order, and the store still confirms it.
        // The lock first shows in the "ready, driver" row.
        QTest::newRow("placed, driver") << u"placed"_s << cod << md << u"d"_s << true << false
                                        << u"confirmed"_s << false << true << false;
        QTest::newRow("confirmed") << u"confirmed"_s << cod << md << QString() << false << false
                                   << u"ready_for_pickup"_s << false << true << false;
        // A parcel someone else carries leaves with its driver, not by the store's step.
        QTest::newRow("ready, company only")
            << u"ready_for_pickup"_s << cod << u"platform_delivery"_s << QString() << true << false
            << QString() << false << true << false;
        // Once the parcel is ready and has a driver, the store's step disappears and the order is
        // locked, yet another driver may still be assigned.
        QTest::newRow("ready, driver") << u"ready_for_pickup"_s << cod << md << u"d"_s << true << false
                                       << QString() << true << true << false;
        // Without a shipment nobody else carries the parcel, so the store itself sends it out.
        QTest::newRow("ready, no shipment") << u"ready_for_pickup"_s << cod << md << QString() << false
                                            << false << u"out_for_delivery"_s << false << true << false;
        // Paid online and not yet paid: neither a step nor a driver.
        QTest::newRow("placed, online unpaid") << u"placed"_s << u"fib"_s << md << QString() << false << false
                                               << QString() << false << false << false;
        // Cash makes a stop at handover_pending before the order counts as delivered; the debt row
        // below goes straight to delivered.
        QTest::newRow("out, cash") << u"out_for_delivery"_s << cod << md << QString() << false << false
                                   << u"handover_pending"_s << false << true << false;
        QTest::newRow("out, debt") << u"out_for_delivery"_s << u"debt"_s << md << QString() << false << false
                                   << u"delivered"_s << false << true << false;
        // The one row where cash is due: the handover is pending, a driver has the shipment and
        // the customer has confirmed. The completed row has the same driver and confirmation but a
        // later status, and expects no.
        QTest::newRow("handover, driver, confirmed") << u"handover_pending"_s << cod << md << u"d"_s << true
                                                     << true << QString() << true << true << true;
        QTest::newRow("handover, unconfirmed") << u"handover_pending"_s << cod << md << QString() << false
                                               << false << QString() << false << true << false;
        // The store's steps go on as usual, but there is nobody to assign when the store delivers
        // by itself.
        QTest::newRow("self delivery") << u"confirmed"_s << cod << u"self_delivery"_s << QString() << false
                                       << false << u"ready_for_pickup"_s << false << false << false;
        QTest::newRow("completed") << u"completed"_s << cod << md << u"d"_s << true << true << QString()
                                   << false << false << false;
        QTest::newRow("canceled") << u"canceled"_s << cod << md << QString() << false << false << QString()
                                  << false << false << false;
        // An unknown status offers no next step, but it is not a closed one either, so an
        // assignment stays possible.
        QTest::newRow("unknown") << u"on_hold"_s << cod << md << QString() << false << false << QString()
                                 << false << true << false;
    }
    void rules()
    {
        QFETCH(QString, status);
        QFETCH(QString, payment);
        QFETCH(QString, delivery);
        QFETCH(QString, driver);
        QFETCH(bool, shipment);
        QFETCH(bool, confirmed);
        QFETCH(QString, next);
        QFETCH(bool, locked);
        QFETCH(bool, assignable);
        QFETCH(bool, cashDue);
        const OrderModel order = orderOf(status, payment, delivery, driver, shipment, confirmed);
        // nextStatus returns an optional; value_or turns "no step" into the empty text used in the
        // table.
        QCOMPARE(merchantorderrules::nextStatus(order).value_or(QString()), next);
        QCOMPARE(merchantorderrules::driverFlowLocked(order), locked);
        QCOMPARE(merchantorderrules::assignmentAllowed(order), assignable);
        QCOMPARE(merchantorderrules::cashConfirmationDue(order), cashDue);
    }

    void orderNumber_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("number");
        // The number is the start of the id in capitals behind a "#": from "k3x9p2qz-7a1c" the
        // eight characters before the dash remain.
        QTest::newRow("long") << u"k3x9p2qz-7a1c"_s << u"#K3X9P2QZ"_s;
        // An id shorter than that is used whole, without padding.
        QTest::newRow("short") << u"ab1"_s << u"#AB1"_s;
    }
    void orderNumber()
    {
        QFETCH(QString, id);
        QFETCH(QString, number);
        QCOMPARE(merchantorderrules::orderNumber(id), number);
    }
};

KESTOVA_TEST(MerchantOrderRulesTest)
#include "merchant_order_rules_test.moc"
