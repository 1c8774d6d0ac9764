/*
 * Pins the words AppLocalizations gives for the codes that records carry, from order and refund
 * statuses to notification titles and bodies. For a plain label, a data slot lists codes with
 * their expected texts and the test slot of the same name hands a member pointer to check(), which
 * runs once for each row. Notification tests build a whole record through notification() instead,
 * because the answer may also come from the record's payload or its own texts. The translations
 * are those of localizationFixture(), put in place once before the first test, so expected texts
 * must agree with that fixture. What happens to an unlisted code differs from label to label, and
 * the last rows of the tables fix that choice.
 */
#include "classes/models/notification/in_app_notification_model.h"
#include "support/test_registry.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/localization_fixture.h"
#include "utils/localization/translation_table.h"

#include <QTest>

namespace {

using Label = QString (AppLocalizations::*)(const QString &) const;

// QFETCH finds a column by its name and type at run time, so renaming one here means changing
// check() and notificationTitle() as well. It has to run before the first row(), since a row can
// only fill columns that already exist.
void addColumns()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
}

// The code doubles as the row's name, so a failure names the code that went wrong and a single row
// can be picked on the command line. List a code once per table, or two rows become hard to tell
// apart.
void row(const char *code, const char *expected)
{
    QTest::newRow(code) << QString::fromUtf8(code) << QString::fromUtf8(expected);
}

// Runs inside the calling test slot, so QFETCH reads the current row of that slot's table. A
// failing QCOMPARE returns from check() alone and not from the slot, which is enough as long as
// the slot does nothing after the call.
void check(Label label)
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // A call binds tighter than .*, so the parentheses round the object and the pointer are
    // needed: without them the compiler would try to call label before it is tied to an object.
    QCOMPARE((AppLocalizations(QStringLiteral("en")).*label)(code), expected);
}

// The fixed title and body are recognisable texts: a test that gets "Server title" or "Server
// body" back knows that the record's own words were used and no translation. Leaving out the
// payload gives an empty object.
InAppNotificationModel notification(const QString &type, const QJsonObject &payload = {})
{
    InAppNotificationModel record;
    record.id = QStringLiteral("n1");
    record.notificationType = type;
    record.title = QStringLiteral("Server title");
    record.body = QStringLiteral("Server body");
    record.payload = payload;
    return record;
}

} // namespace

// Qt Test pairs a test slot with the slot of the same name plus _data and runs that one first to
// fill the table. A new label needs both, spelt alike; otherwise the test finds no columns to
// fetch.
class LabelFunctionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot before the others. The AppLocalizations objects are created later,
    // inside the tests, and are given only a language, so the table has to be in place by then.
    void initTestCase() { TranslationTable::replaceForTesting(localizationFixture()); }

    // Orders have a vocabulary of their own: confirmed reads as Processing, and handover_pending
    // addresses the customer. pending_assignment is a known shipment code, New in that table, yet
    // unknown here, so the two lists must not be merged.
    void orderStatusLabel_data()
    {
        addColumns();
        row("placed", "Placed");
        row("confirmed", "Processing");
        row("ready_for_pickup", "Ready for pickup");
        row("out_for_delivery", "On-deliver");
        row("handover_pending", "Delivered, awaiting your confirmation");
        row("delivered", "Delivered");
        row("completed", "Completed");
        row("canceled", "Canceled");
        // Codes compare exactly; an unknown code never shows as itself.
        row("pending_assignment", "Unknown status");
        row("Placed", "Unknown status");
        row("Out_For_Delivery", "Unknown status");
        row(" placed", "Unknown status");
        // No status is different from an unknown one: an empty code stays blank. The notification
        // body shows the same blank when its payload has no status.
        row("", "");
    }
    // Inside this class the bare name would mean the test slot, so the pointer has to be qualified
    // with AppLocalizations::. It must also fit Label, a const method that takes and returns a
    // QString.
    void orderStatusLabel() { check(&AppLocalizations::orderStatusLabel); }

    void paymentStatusLabel_data()
    {
        addColumns();
        row("pending", "Payment pending");
        row("paid", "Paid");
        row("failed", "Payment failed");
        row("refunded", "Refunded");
        // Contains the known code refunded, so a match on part of the text would wrongly give
        // Refunded. The whole code has to match.
        row("partially_refunded", "Unknown status");
    }
    void paymentStatusLabel() { check(&AppLocalizations::paymentStatusLabel); }

    // The fallback is not that of the statuses: an unlisted, non-empty method reads as Online
    // payment, so a new online method gets a sensible text without a row of its own. An empty
    // method stays blank.
    void paymentMethodLabel_data()
    {
        addColumns();
        row("cash_on_delivery", "Cash on delivery");
        row("debt", "Pay later");
        row("fib", "FIB App");
        row("qicard", "Qi Card");
        row("cash", "Cash");
        row("", "");
        row("online", "Online payment");
        // Ends in the known code cash but must not read as Cash, since whole codes are compared.
        // The next row does the same for case: FIB is not fib and loses the brand text.
        row("zain_cash", "Online payment");
        row("FIB", "Online payment");
    }
    void paymentMethodLabel() { check(&AppLocalizations::paymentMethodLabel); }

    // The two brands keep their Latin text in Arabic, while cash and the online fallback are
    // translated. The translated pair proves that the object really answers in Arabic; without it,
    // the brand checks would also pass on an object that answered in English.
    void paymentMethodBrandsInEveryLanguage()
    {
        const AppLocalizations arabic(QStringLiteral("ar"));
        QCOMPARE(arabic.paymentMethodLabel(QStringLiteral("fib")), QStringLiteral("FIB App"));
        QCOMPARE(arabic.paymentMethodLabel(QStringLiteral("qicard")), QStringLiteral("Qi Card"));
        QCOMPARE(arabic.paymentMethodLabel(QStringLiteral("cash")), QStringLiteral("نقداً"));
        QCOMPARE(arabic.paymentMethodLabel(QStringLiteral("online")), QStringLiteral("دفع إلكتروني"));
    }

    void deliveryMethodLabel_data()
    {
        addColumns();
        row("merchant_delivery", "Merchant delivery");
        row("platform_delivery", "Platform delivery");
        row("self_delivery", "Self delivery");
        // Comes out just as its code, not as Unknown status. Having no underscore, it leaves open
        // whether a longer unlisted code would be spaced.
        row("pickup", "pickup");
    }
    void deliveryMethodLabel() { check(&AppLocalizations::deliveryMethodLabel); }

    // The wording depends on what the code belongs to: delivered is Delivery done here but
    // Delivered for an order or a shipment, and handover_pending is shorter than the order's
    // sentence. out_for_delivery, known to orders, is unknown here.
    void deliveryStatusLabel_data()
    {
        addColumns();
        row("pending", "Delivery pending");
        row("processing", "Preparing");
        row("in_transit", "In transit");
        row("handover_pending", "Handover pending");
        row("delivered", "Delivery done");
        row("out_for_delivery", "Unknown status");
    }
    void deliveryStatusLabel() { check(&AppLocalizations::deliveryStatusLabel); }

    // in_transit is On the way here and In transit for a delivery, and pending_assignment has a
    // text only in this list. Folding the status labels into one shared lookup would break these
    // rows.
    void shipmentStatusLabel_data()
    {
        addColumns();
        row("pending_assignment", "New");
        row("assigned", "Assigned");
        row("ready_for_pickup", "Ready for pickup");
        row("accepted", "Accepted");
        row("picked_up", "Picked up");
        row("in_transit", "On the way");
        row("delivered", "Delivered");
        row("failed", "Failed");
        row("canceled", "Canceled");
        row("completed", "Completed");
        row("returned_to_sender", "Unknown status");
    }
    void shipmentStatusLabel() { check(&AppLocalizations::shipmentStatusLabel); }

    // The first code, pending_handover, has its words the other way round from the order's
    // handover_pending, and the two have different texts. Mixing them up would compile and run
    // without complaint.
    void cashCollectionStatusLabel_data()
    {
        addColumns();
        // Each step of the cash handover in its own words, not an order's.
        row("pending_handover", "Awaiting handover");
        row("awaiting_confirmations", "Awaiting confirmations");
        row("customer_confirmed", "Customer confirmed receipt");
        row("merchant_confirmed", "Merchant confirmed payment");
        row("completed", "Completed");
        row("disputed", "Unknown status");
    }
    void cashCollectionStatusLabel() { check(&AppLocalizations::cashCollectionStatusLabel); }

    // An action the list does not know reads as its words.
    void activityActionLabel_data()
    {
        addColumns();
        row("login", "Logged in");
        row("logout", "Logged out");
        row("order_placed", "Placed an order");
        // The fallback turns the underscore into a space and adds no capital, so password_changed
        // gives "password changed". The small first letter tells it apart from the listed labels
        // above.
        row("password_changed", "password changed");
    }
    void activityActionLabel() { check(&AppLocalizations::activityActionLabel); }

    void refundStatusLabel_data()
    {
        addColumns();
        row("requested", "Requested");
        row("approved", "Approved");
        row("rejected", "Rejected");
        row("processed", "Processed");
        // The same code goes through merchantStatusLabel as "under review", while here it is
        // replaced by Unknown status. The fallback is decided for each label, so look at the
        // tables before sharing code between two of them.
        row("under_review", "Unknown status");
    }
    void refundStatusLabel() { check(&AppLocalizations::refundStatusLabel); }

    // Payout codes overlap with other lists but not in wording: failed is Failed here and Payment
    // failed for a payment, and processing is In progress here and Preparing for a delivery.
    void payoutStatusLabel_data()
    {
        addColumns();
        row("requested", "Requested");
        row("processing", "In progress");
        row("paid", "Paid");
        row("failed", "Failed");
        row("rejected", "Rejected");
        row("on_hold", "Unknown status");
    }
    void payoutStatusLabel() { check(&AppLocalizations::payoutStatusLabel); }

    void payoutMethodLabel_data()
    {
        addColumns();
        row("bank_transfer", "Bank transfer");
        row("qi_card", "Qi Card");
        row("cash", "Cash");
        // Payments spell this code qicard, payouts qi_card. Given the payment spelling, the payout
        // label returns it unchanged, so a code must go to the label of its own list.
        row("qicard", "qicard");
    }
    void payoutMethodLabel() { check(&AppLocalizations::payoutMethodLabel); }

    // approved reads as Store approved, where the driver tables say plain Approved. An unlisted
    // status is spaced, under_review giving "under review".
    void merchantStatusLabel_data()
    {
        addColumns();
        row("draft", "Draft");
        row("pending", "Pending");
        row("approved", "Store approved");
        row("rejected", "Rejected");
        row("suspended", "Suspended");
        row("banned", "Banned");
        row("under_review", "under review");
    }
    void merchantStatusLabel() { check(&AppLocalizations::merchantStatusLabel); }

    void adminDriverStatusLabel_data()
    {
        addColumns();
        row("available", "Available");
        row("busy", "Busy");
        row("offline", "Offline");
        row("suspended", "Suspended");
        row("banned", "Banned");
        // Like a merchant's status, an unlisted driver status is shown spaced and not hidden
        // behind Unknown status.
        row("on_break", "on break");
    }
    void adminDriverStatusLabel() { check(&AppLocalizations::adminDriverStatusLabel); }

    void adminBrandStatusLabel_data()
    {
        addColumns();
        row("active", "Active");
        row("inactive", "Inactive");
        // A match that ignores case and a fallback that repeats the code would both give this
        // text, so the row fixes the result and not the way to it.
        row("Active", "Active");
        row("archived", "archived");
    }
    void adminBrandStatusLabel() { check(&AppLocalizations::adminBrandStatusLabel); }

    // Three codes share the word Pending, so this label does not tell whose review is awaited.
    // withdrawn_by_driver shows the fallback, which replaces both underscores.
    void driverApplicationStatusLabel_data()
    {
        addColumns();
        row("pending", "Pending");
        row("pending_merchant_review", "Pending");
        row("pending_admin_review", "Pending");
        row("approved", "Approved");
        row("rejected", "Rejected");
        row("withdrawn_by_driver", "withdrawn by driver");
    }
    void driverApplicationStatusLabel() { check(&AppLocalizations::driverApplicationStatusLabel); }

    // A decision knows pending but not the review stages of an application: pending_admin_review
    // is spaced here, whereas driverApplicationStatusLabel shortens it to Pending. not_required
    // reads as None.
    void driverApprovalDecisionLabel_data()
    {
        addColumns();
        row("pending", "Pending");
        row("approved", "Approved");
        row("rejected", "Rejected");
        row("not_required", "None");
        row("pending_admin_review", "pending admin review");
    }
    void driverApprovalDecisionLabel() { check(&AppLocalizations::driverApprovalDecisionLabel); }

    void driverApprovalPathLabel_data()
    {
        addColumns();
        row("platform", "Platform driver");
        row("merchant", "Merchant-linked driver");
        // As an actor this code reads as Delivery company, but it is no known approval path, so
        // its words are merely spaced.
        row("order_company", "order company");
    }
    void driverApprovalPathLabel() { check(&AppLocalizations::driverApprovalPathLabel); }

    // The codes are the names of address fields, and a text need not resemble its name: label
    // reads as Address, and delivery_notes includes its "(Optional)" note. An unlisted field such
    // as postal_code is spaced.
    void addressFieldLabel_data()
    {
        addColumns();
        row("full_name", "Full name");
        row("phone_number", "Phone number");
        row("city", "City");
        row("district", "District");
        row("street", "Street");
        row("building", "Building");
        row("landmark", "Landmark");
        row("delivery_notes", "Delivery Notes (Optional)");
        row("label", "Address");
        row("latitude", "Latitude");
        row("longitude", "Longitude");
        row("postal_code", "postal code");
    }
    void addressFieldLabel() { check(&AppLocalizations::addressFieldLabel); }

    // Case and outer spaces are ignored for the search alone, so "  HELP " finds Help. Without a
    // match the original comes back untouched: the spaces round "  Late Delivery " stay, and
    // damaged_order keeps its underscore, as it is not the same text as "damaged order".
    void supportSubjectLabel_data()
    {
        addColumns();
        row("help", "Help");
        row("  HELP ", "Help");
        row(" Damaged order", "Damaged order");
        row("damaged order", "Damaged order");
        row("damaged_order", "damaged_order");
        row("  Late Delivery ", "  Late Delivery ");
        row("", "");
    }
    void supportSubjectLabel() { check(&AppLocalizations::supportSubjectLabel); }

    // store and merchant are two codes for one label, found whatever their case and outer spaces.
    // Driver_One only begins like a code and must return whole, neither spaced nor cut to Driver.
    void actorNameLabel_data()
    {
        addColumns();
        row("customer", "Customer");
        row("store", "Store");
        row("merchant", "Store");
        row(" MERCHANT", "Store");
        row("Store ", "Store");
        // The order timeline's other actors.
        row("driver", "Driver");
        row("system", "System");
        row("admin", "Administrator");
        row("order_company", "Delivery company");
        row("Driver_One", "Driver_One");
    }
    void actorNameLabel() { check(&AppLocalizations::actorNameLabel); }

    // In English the result for Store equals the input, so a lookup could not be told from a
    // fallback. Arabic shows that the capitalised word is found as a code and translated.
    void actorNameInArabic()
    {
        QCOMPARE(AppLocalizations(QStringLiteral("ar")).actorNameLabel(QStringLiteral("Store")),
                 QStringLiteral("المتجر"));
    }

    // A delivery's failure: the driver's reason codes and the ones the logistics desk
    // sees by their labels; another code spaced, never raw; a reason in words as it is.
    void deliveryFailureReasonLabel_data()
    {
        addColumns();
        row("customer_not_home", "Customer not home");
        row("phone_unreachable", "Phone unreachable");
        row("refused_delivery", "Refused delivery");
        row("address_issue", "Address issue");
        row("address_not_found", "Address not found");
        row("other", "Other");
        row("gate_locked", "gate locked");
        // An unlisted code in capitals is lowered as well as spaced. The actor and refund reason
        // labels, by contrast, leave an unknown text as it came.
        row("NO_ANSWER", "no answer");
        row(" ADDRESS_NOT_FOUND ", "Address not found");
        // Prose must keep its capital G and its comma, so the lowering seen with NO_ANSWER cannot
        // be applied to every unknown text.
        row("Gate was locked, came back later", "Gate was locked, came back later");
        row("", "");
    }
    void deliveryFailureReasonLabel() { check(&AppLocalizations::deliveryFailureReasonLabel); }

    // An ad campaign's duration, as the merchant's screen words it.
    void campaignDurationLabel_data()
    {
        addColumns();
        row("weekly", "Weekly ad");
        row("monthly", "Monthly ad");
        // Outer spaces and case do not matter for a listed duration. An unlisted one such as
        // two_weeks is spaced.
        row(" Monthly ", "Monthly ad");
        row("quarterly", "quarterly");
        row("two_weeks", "two weeks");
    }
    void campaignDurationLabel() { check(&AppLocalizations::campaignDurationLabel); }

    // Several phrasings may lead to one label: "damaged item" and plain "Damaged" both give
    // Damaged item, whatever their case and outer spaces. An unmatched reason returns exactly as
    // received, with the underscore of wrong_size and the leading space of the last row.
    void refundReasonLabel_data()
    {
        addColumns();
        row("damaged item", "Damaged item");
        row("Damaged", "Damaged item");
        row(" product NOT as described ", "Product not as described");
        // Every reason the return request sends has its label.
        row("Wrong item delivered", "Wrong item came");
        row("Missing parts or accessories", "Parts missing");
        row("wrong_size", "wrong_size");
        row(" Wrong size", " Wrong size");
    }
    void refundReasonLabel() { check(&AppLocalizations::refundReasonLabel); }

    // The code column holds notification types here. Types for different readers may share a
    // title, as the three cancellations do, so a title cannot be turned back into a type.
    void notificationTitle_data()
    {
        addColumns();
        row("order_status_changed", "Order status updated");
        row("merchant_order_status_updated", "Order status updated");
        row("cod_handover_pending", "Confirm product receipt");
        row("cod_customer_confirmed", "Customer confirmed receipt");
        row("cod_merchant_confirmed_cash", "Merchant confirmed payment");
        row("cod_completed", "Order completed");
        row("order_created", "Order created");
        row("new_cod_order", "New cash order");
        row("new_debt_order", "New pay-later order");
        row("merchant_order_pending_payment", "Order created");
        row("payment_verified", "Payment received");
        row("merchant_order_paid", "New paid order");
        row("chat_message", "New chat message");
        row("order_canceled", "Order canceled");
        row("merchant_order_canceled", "Order canceled");
        row("driver_order_canceled", "Order canceled");
        row("refund_requested", "New refund request");
        row("admin_refund_requested", "New refund request");
        row("refund_approved", "Refund approved");
        row("refund_rejected", "Refund rejected");
        row("admin_refund_ready_to_process", "Refund approved");
        row("refund_processed", "Refund settled");
        row("merchant_refund_processed", "Refund settled");
        row("driver_shipment_assigned", "Shipment assigned");
        row("driver_shipment_status_changed", "Shipment updated");
        row("shipment_status_changed", "Shipment updated");
        row("merchant_shipment_status_changed", "Shipment updated");
        row("product_created", "Product created");
        row("product_updated", "Product updated");
        row("product_published", "Product published");
        row("product_rejected", "Product rejected");
        row("product_unpublished", "Product unpublished");
        row("product_suspended", "Product suspended");
        row("product_variant_updated", "Product updated");
        row("product_low_stock", "Low stock");
        row("product_out_of_stock", "Out of stock");
        row("product_media_uploaded", "Product media update");
        row("admin_product_pending_review", "Product review event");
        row("admin_product_update_review_required", "Product review event");
        row("admin_product_media_review_required", "Product review event");
        row("admin_new_merchant_application", "New application for review");
        row("admin_new_driver_application", "New application for review");
        row("quote_requested", "New price quote request");
        row("quote_answered", "Price quote answered");
        row("payout_decided", "Payout updated");
        row("ticket_answered", "Support replied");
        row("merchant_review_decided", "Store review decided");
        row("kyc_review_decided", "Identity review decided");
        row("driver_application_decided", "Driver application decided");
        // From here on the record's own title is expected: for an unlisted type, for a listed one
        // in the wrong case, and for an empty one. Types compare exactly, and a new kind still
        // shows a heading.
        row("promotion", "Server title");
        row("Chat_Message", "Server title");
        row("", "Server title");
    }

    // check() does not fit, because the method takes a record and not a code. The payload is left
    // empty, so the title has to follow from the type or be the record's own.
    void notificationTitle()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations(QStringLiteral("en")).notificationTitle(notification(code)), expected);
    }

    // A payload column is needed, so the slot declares its own columns and does without
    // addColumns(). Rows have descriptive names because several share a type. Qt Test turns the
    // streamed literals into QString, which is what the text columns hold.
    void notificationBody_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QString>("expected");
        const QJsonObject order { { "order_id", "KS-1042" } };
        // The id goes in as it is, but the status is worded as an order's label: out_for_delivery
        // becomes On-deliver.
        QTest::newRow("status change")
            << "order_status_changed"
            << QJsonObject { { "order_id", "KS-1042" }, { "status", "out_for_delivery" } }
            << "Order KS-1042 is now On-deliver.";
        // As a shipment code pending_assignment would read New. Unknown status shows that the
        // merchant's text uses the order wording too.
        QTest::newRow("merchant status change, unlisted status")
            << "merchant_order_status_updated"
            << QJsonObject { { "order_id", "7" }, { "status", "pending_assignment" } }
            << "Order 7 is now Unknown status.";
        // A missing order id is shown as "#" and a missing status as nothing, so the sentence ends
        // in "is now .".
        QTest::newRow("status change, empty payload")
            << "order_status_changed" << QJsonObject {} << "Order # is now .";
        // A key that is present with a JSON null must count as absent and give the same text as
        // the empty payload.
        QTest::newRow("status change, null values")
            << "order_status_changed"
            << QJsonObject { { "order_id", QJsonValue::Null }, { "status", QJsonValue::Null } }
            << "Order # is now .";
        // QJsonValue::toString() returns an empty string for a number, so an id sent as a number
        // needs a conversion of its own to appear as 1042 and not as "#".
        QTest::newRow("number as order id") << "refund_processed" << QJsonObject { { "order_id", 1042 } }
                                            << "Refund for order 1042 was marked as settled.";
        QTest::newRow("merchant refund")
            << "merchant_refund_processed" << order << "Refund for order KS-1042 was marked as settled.";
        QTest::newRow("handover")
            << "cod_handover_pending" << order
            << "Order KS-1042 was handed over. Please confirm that you received the product.";
        QTest::newRow("customer confirmed") << "cod_customer_confirmed" << order
                                            << "Customer confirmed receiving order KS-1042. Confirm cash "
                                               "collection to finalize the order.";
        QTest::newRow("merchant confirmed") << "cod_merchant_confirmed_cash" << order
                                            << "Merchant confirmed cash collection for order KS-1042. "
                                               "Confirm product receipt to finish the order.";
        QTest::newRow("completed") << "cod_completed" << order
                                   << "Cash-on-delivery order KS-1042 is fully completed.";
        QTest::newRow("created") << "order_created" << order
                                 << "Order KS-1042 has been created and sent to the merchant.";
        QTest::newRow("pending payment") << "merchant_order_pending_payment" << order
                                         << "Order KS-1042 has been created and sent to the merchant.";
        QTest::newRow("new cash order")
            << "new_cod_order" << order
            << "Order KS-1042 was placed as cash on delivery and is awaiting merchant confirmation.";
        QTest::newRow("new pay-later order")
            << "new_debt_order" << order
            << "Order KS-1042 was placed on a pay-later basis and is awaiting merchant processing.";
        QTest::newRow("payment verified")
            << "payment_verified" << order << "Payment for order KS-1042 was verified successfully.";
        QTest::newRow("paid order") << "merchant_order_paid" << order
                                    << "Order KS-1042 has been paid and is ready for merchant processing.";
        // The text of order_created has no place for a status, so the one given is ignored, and
        // the absent id becomes "#".
        QTest::newRow("status only filled for status changes")
            << "order_created" << QJsonObject { { "status", "delivered" } }
            << "Order # has been created and sent to the merchant.";
        // The text is a fixed sentence, so the id in the payload must not show up in it.
        QTest::newRow("quote answered") << "quote_answered" << QJsonObject { { "order_request_id", "oq-1" } }
                                        << "The store answered your price quote request.";
        QTest::newRow("payout decided") << "payout_decided" << QJsonObject { { "payout_id", "po-1" } }
                                        << "The administration decided on your payout request.";
        QTest::newRow("driver application decided")
            << "driver_application_decided" << QJsonObject {}
            << "Your driver application was reviewed. Open it to see the decision.";
        // A translated title does not imply a translated body: chat_message has the first but
        // keeps the server's text for the second, even with an order id at hand.
        QTest::newRow("title only: own body") << "chat_message" << order << "Server body";
        QTest::newRow("unknown kind: own body, no substitution") << "promotion" << order << "Server body";
    }

    void notificationBody()
    {
        QFETCH(QString, type);
        QFETCH(QJsonObject, payload);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations(QStringLiteral("en")).notificationBody(notification(type, payload)),
                 expected);
    }

    // The status inside the sentence must be translated along with the sentence, so placed appears
    // as its Arabic label. The id 12 is carried over with its digits unchanged.
    void notificationBodyInArabic()
    {
        const auto record = notification(QStringLiteral("order_status_changed"),
                                         QJsonObject { { "order_id", "12" }, { "status", "placed" } });
        QCOMPARE(AppLocalizations(QStringLiteral("ar")).notificationBody(record),
                 QStringLiteral("الطلب 12 أصبح حالته قيد الانتظار."));
    }
};

KESTOVA_TEST(LabelFunctionsTest)
#include "label_functions_test.moc"
