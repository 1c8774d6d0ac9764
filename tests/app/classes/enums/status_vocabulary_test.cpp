/*
 * Checks the yes/no questions that order, shipment and merchant records answer from their plain
 * status texts. Each slot ending in _data builds a table of statuses with the expected answers,
 * and Qt Test runs the slot of the same name once per row. Those slots put the texts straight into
 * the fields of a fresh record, with no JSON involved, and compare its answers. Where two record
 * types read the same status, one row feeds both, so their vocabularies cannot drift apart
 * unnoticed.
 */
#include "classes/models/admin/admin_merchant_model.h"
#include "classes/models/admin/admin_order_model.h"
#include "classes/models/admin/admin_shipment_model.h"
#include "classes/models/delivery/driver_shipment_model.h"
#include "classes/models/order/merchant_order_rules.h"
#include "classes/models/order/order_model.h"
#include "support/test_registry.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What the records answer about their status, where the pages once each decided it: an
// order's "delivered" (the customer's lists and the merchant's dashboard), "closed" (the
// assignment rules and the administration's counts), a shipment's "finished" (the
// company console and the driver's sections).
class StatusVocabularyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderQuestions_data()
    {
        // The values of a row are matched to the columns by position. Five bools stand side by
        // side, so two swapped ones still compile and show up only as a wrong expectation.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("withDelivery");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("canceled");
        QTest::newRow("placed") << u"placed"_s << true << false << false << false << false;
        QTest::newRow("confirmed") << u"confirmed"_s << true << false << false << false << false;
        QTest::newRow("ready for pickup")
            << u"ready_for_pickup"_s << false << true << false << false << false;
        QTest::newRow("out for delivery")
            << u"out_for_delivery"_s << false << true << false << false << false;
        QTest::newRow("handover pending")
            << u"handover_pending"_s << false << true << false << false << false;
        // Delivered goods are the customer's, but the order is still open until completed.
        QTest::newRow("delivered") << u"delivered"_s << false << false << true << false << false;
        // Completed answers yes to two questions: the goods have arrived and the order is over. A
        // change that makes the two exclusive would break this row.
        QTest::newRow("completed") << u"completed"_s << false << false << true << true << false;
        QTest::newRow("canceled") << u"canceled"_s << false << false << false << true << true;
        // Statuses are matched with exact letter case, unlike the role texts, so "Completed" falls
        // through to no on each question.
        QTest::newRow("other case") << u"Completed"_s << false << false << false << false << false;
        // A status nobody knows is not closed, so the checks below expect such an order to be open
        // and still assignable.
        QTest::newRow("unknown") << u"on_hold"_s << false << false << false << false << false;
        QTest::newRow("empty") << QString() << false << false << false << false << false;
    }

    void orderQuestions()
    {
        QFETCH(QString, status);
        QFETCH(bool, isNew);
        QFETCH(bool, withDelivery);
        QFETCH(bool, delivered);
        QFETCH(bool, closed);
        QFETCH(bool, canceled);
        OrderModel order;
        order.status = status;
        QCOMPARE(order.isNew(), isNew);
        QCOMPARE(order.isWithDelivery(), withDelivery);
        QCOMPARE(order.isDelivered(), delivered);
        QCOMPARE(order.isClosed(), closed);
        QCOMPARE(order.isCanceled(), canceled);
        // The administration's record gets the same text, and its expectations are computed from
        // the order's columns instead of having columns of their own.
        AdminOrderModel listed;
        listed.status = status;
        QCOMPARE(listed.isOpen(), !closed);
        // Closed covers both endings, so the canceled one is taken out: "completed" gives true &&
        // !false = true, "canceled" gives true && !true = false.
        QCOMPARE(listed.isCompleted(), closed && !canceled);
        // A closed order takes no driver or company any more.
        order.deliveryMethod = u"merchant_delivery"_s;
        // The delivery method has to be set first because the rule also depends on it: the
        // merchant order rules refuse an assignment for self_delivery whatever the status.
        QCOMPARE(merchantorderrules::assignmentAllowed(order), !closed);
    }

    // A return is offered for goods that arrived and were paid, once.
    void canRequestReturn_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("refund");
        QTest::addColumn<bool>("returnable");
        QTest::newRow("delivered and paid") << u"delivered"_s << u"paid"_s << QString() << true;
        QTest::newRow("completed and paid") << u"completed"_s << u"paid"_s << QString() << true;
        // Arrival alone is not enough; with the payment still pending the answer is no. The next
        // row is the reverse case, paid but not yet arrived.
        QTest::newRow("delivered, payment pending") << u"delivered"_s << u"pending"_s << QString() << false;
        QTest::newRow("on the way") << u"out_for_delivery"_s << u"paid"_s << QString() << false;
        QTest::newRow("canceled and paid") << u"canceled"_s << u"paid"_s << QString() << false;
        // A request that is still waiting blocks a second one, although status and payment would
        // allow it.
        QTest::newRow("request waiting") << u"delivered"_s << u"paid"_s << u"requested"_s << false;
        // A refused request does not use up the right to return, so the customer may ask again.
        QTest::newRow("request refused") << u"delivered"_s << u"paid"_s << u"rejected"_s << true;
    }

    void canRequestReturn()
    {
        QFETCH(QString, status);
        QFETCH(QString, payment);
        QFETCH(QString, refund);
        QFETCH(bool, returnable);
        OrderModel order;
        order.status = status;
        order.paymentStatus = payment;
        // An empty refund text stands for an order without requests. Appending a request with an
        // empty status instead would test a different case.
        if (!refund.isEmpty()) {
            RefundRequestModel request;
            request.status = refund;
            order.refundRequests.append(request);
        }
        QCOMPARE(order.canRequestReturn(), returnable);
    }

    void shipmentQuestions_data()
    {
        // The finished column is checked on the driver's record, the other two on the
        // administration's record.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("recovery");
        QTest::addColumn<bool>("awaitingAssignment");
        QTest::newRow("pending assignment") << u"pending_assignment"_s << false << false << true;
        QTest::newRow("assigned") << u"assigned"_s << false << false << false;
        QTest::newRow("accepted") << u"accepted"_s << false << false << false;
        QTest::newRow("ready for pickup") << u"ready_for_pickup"_s << false << false << false;
        QTest::newRow("picked up") << u"picked_up"_s << false << false << false;
        QTest::newRow("in transit") << u"in_transit"_s << false << false << false;
        QTest::newRow("delivered") << u"delivered"_s << true << false << false;
        QTest::newRow("completed") << u"completed"_s << true << false << false;
        // Failed is an ending too, but the one among these rows that also needs recovery.
        // Delivered, completed and canceled end without it.
        QTest::newRow("failed") << u"failed"_s << true << true << false;
        QTest::newRow("canceled") << u"canceled"_s << true << false << false;
        // An unknown status counts as unfinished, so a shipment carrying one still belongs with
        // the running ones.
        QTest::newRow("unknown") << u"lost"_s << false << false << false;
    }

    void shipmentQuestions()
    {
        QFETCH(QString, status);
        QFETCH(bool, finished);
        QFETCH(bool, recovery);
        QFETCH(bool, awaitingAssignment);
        DriverShipmentModel shipment;
        shipment.currentStatus = status;
        QCOMPARE(shipment.isFinished(), finished);
        AdminShipmentModel listed;
        listed.currentStatus = status;
        QCOMPARE(listed.needsRecovery(), recovery);
        QCOMPARE(listed.isAwaitingAssignment(), awaitingAssignment);
    }

    // The administration's merchant filters: approved, flagged, waiting for a review.
    void merchantFilters_data()
    {
        // The three answers are independent of each other and may overlap, because they weigh the
        // merchant's status and the review of the papers together.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("kyc");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<bool>("awaitingReview");
        QTest::newRow("approved, papers approved")
            << u"approved"_s << u"approved"_s << true << false << false;
        // Refused papers flag a merchant even while the status stays approved, so this one matches
        // two filters at once.
        QTest::newRow("approved, papers refused") << u"approved"_s << u"rejected"_s << true << true << false;
        // Missing papers count as waiting for a review, just as the pending ones of the banned row
        // do.
        QTest::newRow("approved, no papers") << u"approved"_s << QString() << true << false << true;
        // Here the merchant's own status causes the wait, although the papers are already
        // approved.
        QTest::newRow("pending") << u"pending"_s << u"approved"_s << false << false << true;
        QTest::newRow("suspended") << u"suspended"_s << u"approved"_s << false << true << false;
        // Flagged comes from the status and waiting from the papers; a ban does not take the
        // merchant out of the review filter.
        QTest::newRow("banned") << u"banned"_s << u"pending"_s << false << true << true;
        QTest::newRow("rejected") << u"rejected"_s << u"approved"_s << false << true << false;
    }

    void merchantFilters()
    {
        QFETCH(QString, status);
        QFETCH(QString, kyc);
        QFETCH(bool, approved);
        QFETCH(bool, flagged);
        QFETCH(bool, awaitingReview);
        AdminMerchantModel merchant;
        merchant.status = status;
        merchant.kycReviewStatus = kyc;
        QCOMPARE(merchant.isApproved(), approved);
        QCOMPARE(merchant.isFlagged(), flagged);
        QCOMPARE(merchant.isAwaitingReview(), awaitingReview);
    }
};

KESTOVA_TEST(StatusVocabularyTest)
#include "status_vocabulary_test.moc"
