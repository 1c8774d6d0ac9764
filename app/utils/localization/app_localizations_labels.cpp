// The label functions of AppLocalizations: fixed mappings from server codes to
// translation keys, read through t().
#include "classes/enums/status_vocabulary.h"
#include "classes/models/notification/in_app_notification_model.h"
#include "utils/localization/app_localizations.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <span>

using namespace Qt::StringLiterals;

namespace {

// Both pointers refer to string literals, which live for the whole run, so the tables can be
// constexpr and a key stays valid after keyOf() returns it.
struct Entry
{
    const char16_t *code;
    const char16_t *key;
};

using Table = std::span<const Entry>;

// The key of a code, compared exactly; nullptr when the table does not list it.
const char16_t *keyOf(Table table, const QString &code)
{
    // A plain scan in which the first match wins: a second row with the same code would not be
    // reached. Case counts too, so callers that accept typed input fold it before they come here.
    for (const Entry &entry : table) {
        if (code == QStringView(entry.code))
            return entry.key;
    }
    return nullptr;
}

// fromUtf16() reads up to the terminating zero, so the key must not be null; the callers test the
// result of keyOf() first.
QString text(const AppLocalizations &texts, const char16_t *key)
{
    return texts.t(QString::fromUtf16(key));
}

// An unlisted code bypasses t() and comes out readable but untranslated: "in_review" gives "in
// review". An empty code matches no row and gives an empty text.
QString lookupOrSpaced(const AppLocalizations &texts, Table table, const QString &code)
{
    if (const char16_t *key = keyOf(table, code))
        return text(texts, key);
    // replace() works in place, so it needs a copy of the const argument.
    QString spaced = code;
    return spaced.replace(u'_', u' ');
}

// A status code's label; an empty code gives nothing and an unknown one a text that
// says so, never the code itself.
QString statusCodeLabel(const AppLocalizations &texts, StatusKind kind, const QString &code)
{
    // The kind goes along with the code because the mapping lives in the status vocabulary and not
    // in the tables below. An empty key ends here without a lookup.
    const QString key = statusvocabulary::labelKey(kind, code);
    return key.isEmpty() ? QString() : texts.t(key);
}

// For free-typed inputs: compared trimmed and lower-cased, returned unchanged when
// unlisted.
QString lookupOrInput(const AppLocalizations &texts, Table table, const QString &input)
{
    // Rows used with this function must be lower-case and without outer blanks, or the folded
    // input could not match them. " Damaged Item " is folded to "damaged item" and finds its row.
    if (const char16_t *key = keyOf(table, input.trimmed().toLower()))
        return text(texts, key);
    // The original goes back, not the folded copy, so a person's own words keep their capitals and
    // blanks.
    return input;
}

// A payload value in its text form: a number gives its digits, a missing or null value
// nothing.
QString textOf(const QJsonValue &value)
{
    // Missing and null both become an empty text, so callers need just one isEmpty() test.
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    // QJsonValue::toString() gives an empty text for a number, so an id sent as 42 goes through
    // QVariant to come out as "42".
    return value.toVariant().toString();
}

// A method without a row here reads as the general online payment text and not as its spaced code,
// so a new offline method needs a row to be named correctly.
constexpr Entry paymentMethods[] = {
    { u"cash_on_delivery", u"cash_on_delivery" },
    { u"debt", u"debt_payment" },
    { u"cash", u"cash" },
};

// Code and key may differ: "self_delivery" is read through "delivery_method_self_delivery".
constexpr Entry deliveryMethods[] = {
    { u"merchant_delivery", u"merchant_delivery" },
    { u"platform_delivery", u"platform_delivery" },
    { u"self_delivery", u"delivery_method_self_delivery" },
};

constexpr Entry activityActions[] = {
    { u"login", u"activity_login" },
    { u"logout", u"activity_logout" },
    { u"order_placed", u"activity_order_placed" },
};

// The "cash" row uses the same key as the one in paymentMethods, so a changed translation shows in
// both labels.
constexpr Entry payoutMethods[] = {
    { u"bank_transfer", u"bank_transfer" },
    { u"qi_card", u"qi_card" },
    { u"cash", u"cash" },
};

// "approved" has the key "approved" here, while the driver tables use "status_approved". These are
// separate entries, and a change to one leaves the other as it is.
constexpr Entry merchantStatuses[] = {
    { u"draft", u"status_draft" },         { u"pending", u"status_pending_generic" },
    { u"approved", u"approved" },          { u"rejected", u"status_rejected" },
    { u"suspended", u"status_suspended" }, { u"banned", u"status_banned" },
};

// The last two rows share their keys with merchantStatuses; the first three have keys of their
// own.
constexpr Entry adminDriverStatuses[] = {
    { u"available", u"admin_status_available" },
    { u"busy", u"admin_status_busy" },
    { u"offline", u"admin_status_offline" },
    { u"suspended", u"status_suspended" },
    { u"banned", u"status_banned" },
};

constexpr Entry adminBrandStatuses[] = {
    { u"active", u"admin_active" },
    { u"inactive", u"admin_inactive" },
};

// The three pending codes share one text, so the label does not tell whose review is awaited.
// Logic that depends on the stage must look at the code.
constexpr Entry driverApplicationStatuses[] = {
    { u"pending", u"status_pending_generic" },
    { u"pending_merchant_review", u"status_pending_generic" },
    { u"pending_admin_review", u"status_pending_generic" },
    { u"approved", u"status_approved" },
    { u"rejected", u"status_rejected" },
};

// "not_required" is shown through the key "admin_none", not as a decision of its own.
constexpr Entry driverApprovalDecisions[] = {
    { u"pending", u"status_pending_generic" },
    { u"approved", u"status_approved" },
    { u"rejected", u"status_rejected" },
    { u"not_required", u"admin_none" },
};

constexpr Entry driverApprovalPaths[] = {
    { u"platform", u"driver_application_platform" },
    { u"merchant", u"driver_application_merchant_sponsored" },
};

// Three keys differ from their field names: "label" reads as "address", "latitude" as "lat" and
// "longitude" as "lng".
constexpr Entry addressFields[] = {
    { u"full_name", u"full_name" }, { u"phone_number", u"phone_number" },
    { u"city", u"city" },           { u"district", u"district" },
    { u"street", u"street" },       { u"building", u"building" },
    { u"landmark", u"landmark" },   { u"delivery_notes", u"delivery_notes" },
    { u"label", u"address" },       { u"latitude", u"lat" },
    { u"longitude", u"lng" },
};

// Rows hold phrases with spaces, not codes, because lookupOrInput() changes nothing inside the
// input. Two spaces between "damaged" and "order" would already miss the row.
constexpr Entry supportSubjects[] = {
    { u"help", u"support_subject_help" },
    { u"damaged order", u"support_subject_damaged_order" },
};

// "store" and "merchant" give the same text. A name that matches no row is shown as given, but one
// that equals a row, such as "Driver", is translated.
constexpr Entry actorNames[] = {
    { u"customer", u"customer_generic" },   { u"store", u"merchant_generic" },
    { u"merchant", u"merchant_generic" },   { u"driver", u"driver" },
    { u"order_company", u"order_company" }, { u"admin", u"actor_admin" },
    { u"system", u"actor_system" },
};

// deliveryFailureReasonLabel() reads this table twice, to recognise a code and to find its label.
// "other" depends on its row: without an underscore it does not fit the code pattern and would
// come back as typed.
constexpr Entry deliveryFailureReasons[] = {
    { u"customer_not_home", u"customer_not_home" },
    { u"phone_unreachable", u"phone_unreachable" },
    { u"refused_delivery", u"refused_delivery" },
    { u"address_issue", u"address_issue" },
    { u"address_not_found", u"delivery_failure_address_not_found" },
    { u"other", u"support_category_other" },
};

constexpr Entry campaignDurations[] = {
    { u"weekly", u"weekly_ad" },
    { u"monthly", u"monthly_ad" },
};

// Two wordings, "damaged item" and "damaged", lead to one text. The whole reason must match, so
// "damaged box" is returned unchanged.
constexpr Entry refundReasons[] = {
    { u"damaged item", u"damaged_item" },
    { u"damaged", u"damaged_item" },
    { u"product not as described", u"product_not_as_described" },
    // The other two reasons the return request sends, as their English literals.
    { u"wrong item delivered", u"wrong_item_delivered" },
    { u"missing parts or accessories", u"missing_parts_accessories" },
};

// Keyed by notification type. Variants for different receivers can share a key, as the three
// canceled-order types do. Titles are shown just as translated, with no placeholder filled in, so
// their texts must not rely on "@order" or "@status". A type without a row keeps the record's own
// title.
constexpr Entry notificationTitles[] = {
    { u"order_status_changed", u"notification_order_status_updated" },
    { u"merchant_order_status_updated", u"notification_order_status_updated" },
    { u"cod_handover_pending", u"notification_confirm_product_receipt" },
    { u"cod_customer_confirmed", u"notification_customer_confirmed_receipt" },
    { u"cod_merchant_confirmed_cash", u"notification_merchant_confirmed_payment" },
    { u"cod_completed", u"notification_order_completed" },
    { u"order_created", u"notification_order_created" },
    { u"new_cod_order", u"notification_new_cash_order" },
    { u"new_debt_order", u"notification_new_pay_later_order" },
    { u"merchant_order_pending_payment", u"notification_order_created" },
    { u"payment_verified", u"notification_payment_received" },
    { u"merchant_order_paid", u"notification_new_paid_order" },
    { u"chat_message", u"notification_new_chat_message" },
    { u"order_canceled", u"notification_order_canceled" },
    { u"merchant_order_canceled", u"notification_order_canceled" },
    { u"driver_order_canceled", u"notification_order_canceled" },
    { u"refund_requested", u"notification_refund_requested" },
    { u"admin_refund_requested", u"notification_refund_requested" },
    { u"refund_approved", u"notification_refund_approved" },
    { u"refund_rejected", u"notification_refund_rejected" },
    { u"admin_refund_ready_to_process", u"notification_refund_approved" },
    { u"refund_processed", u"notification_refund_processed" },
    { u"merchant_refund_processed", u"notification_refund_processed" },
    { u"driver_shipment_assigned", u"notification_driver_shipment_assigned" },
    { u"driver_shipment_status_changed", u"notification_shipment_updated" },
    { u"shipment_status_changed", u"notification_shipment_updated" },
    { u"merchant_shipment_status_changed", u"notification_shipment_updated" },
    { u"product_created", u"notification_product_created" },
    { u"product_updated", u"notification_product_updated" },
    { u"product_published", u"notification_product_published" },
    { u"product_rejected", u"notification_product_rejected" },
    { u"product_unpublished", u"notification_product_unpublished" },
    { u"product_suspended", u"notification_product_suspended" },
    { u"product_variant_updated", u"notification_product_updated" },
    { u"product_low_stock", u"notification_product_low_stock" },
    { u"product_out_of_stock", u"notification_product_out_of_stock" },
    { u"product_media_uploaded", u"notification_product_media" },
    { u"admin_product_pending_review", u"notification_admin_product_event" },
    { u"admin_product_update_review_required", u"notification_admin_product_event" },
    { u"admin_product_media_review_required", u"notification_admin_product_event" },
    { u"admin_new_merchant_application", u"notification_admin_onboarding" },
    { u"admin_new_driver_application", u"notification_admin_onboarding" },
    { u"quote_requested", u"notification_quote_requested" },
    { u"quote_answered", u"notification_quote_answered" },
    { u"payout_decided", u"notification_payout_decided" },
    { u"ticket_answered", u"notification_ticket_answered" },
    { u"merchant_review_decided", u"notification_merchant_review_decided" },
    { u"kyc_review_decided", u"notification_kyc_review_decided" },
    { u"driver_application_decided", u"notification_driver_application_decided" },
    { u"driver_shipment_unassigned", u"notification_shipment_unassigned" },
    { u"company_shipment_assigned", u"notification_company_shipment_assigned" },
    { u"order_payment_returned", u"notification_payment_returned" },
    { u"payment_failed", u"notification_payment_failed" },
};

// Shorter than the title table: chat messages and product events have a title row but none here,
// so they show a translated title above the record's own body. These texts may contain "@order";
// "@status" is filled in only for the key "notification_body_order_status".
constexpr Entry notificationBodies[] = {
    { u"order_status_changed", u"notification_body_order_status" },
    { u"merchant_order_status_updated", u"notification_body_order_status" },
    { u"cod_handover_pending", u"notification_body_confirm_product_receipt" },
    { u"cod_customer_confirmed", u"notification_body_customer_confirmed_receipt" },
    { u"cod_merchant_confirmed_cash", u"notification_body_merchant_confirmed_payment" },
    { u"cod_completed", u"notification_body_order_completed" },
    { u"order_created", u"notification_body_order_created" },
    { u"merchant_order_pending_payment", u"notification_body_order_created" },
    { u"new_cod_order", u"notification_body_new_cash_order" },
    { u"new_debt_order", u"notification_body_new_pay_later_order" },
    { u"payment_verified", u"notification_body_payment_received" },
    { u"merchant_order_paid", u"notification_body_new_paid_order" },
    { u"refund_processed", u"notification_body_refund_processed" },
    { u"merchant_refund_processed", u"notification_body_refund_processed" },
    { u"quote_requested", u"notification_body_quote_requested" },
    { u"quote_answered", u"notification_body_quote_answered" },
    { u"payout_decided", u"notification_body_payout_decided" },
    { u"ticket_answered", u"notification_body_ticket_answered" },
    { u"merchant_review_decided", u"notification_body_merchant_review_decided" },
    { u"kyc_review_decided", u"notification_body_kyc_review_decided" },
    { u"driver_application_decided", u"notification_body_driver_application_decided" },
    { u"order_canceled", u"notification_body_order_canceled" },
    { u"merchant_order_canceled", u"notification_body_order_canceled" },
    { u"driver_order_canceled", u"notification_body_order_canceled" },
    { u"refund_requested", u"notification_body_refund_requested" },
    { u"admin_refund_requested", u"notification_body_refund_requested" },
    { u"refund_approved", u"notification_body_refund_approved" },
    { u"admin_refund_ready_to_process", u"notification_body_refund_approved" },
    { u"refund_rejected", u"notification_body_refund_rejected" },
    { u"driver_shipment_assigned", u"notification_body_driver_shipment_assigned" },
    { u"driver_shipment_status_changed", u"notification_body_shipment_updated" },
    { u"shipment_status_changed", u"notification_body_shipment_updated" },
    { u"merchant_shipment_status_changed", u"notification_body_shipment_updated" },
    { u"admin_new_merchant_application", u"notification_body_admin_onboarding" },
    { u"admin_new_driver_application", u"notification_body_admin_onboarding" },
    { u"driver_shipment_unassigned", u"notification_body_shipment_unassigned" },
    { u"company_shipment_assigned", u"notification_body_company_shipment_assigned" },
    { u"order_payment_returned", u"notification_body_payment_returned" },
    { u"payment_failed", u"notification_body_payment_failed" },
};

} // namespace

// notificationBody() also uses this for "@status", so a change to the order labels shows in
// notification texts too.
QString AppLocalizations::orderStatusLabel(const QString &code) const
{
    return statusCodeLabel(*this, StatusKind::order, code);
}

QString AppLocalizations::paymentStatusLabel(const QString &code) const
{
    return statusCodeLabel(*this, StatusKind::payment, code);
}

QString AppLocalizations::paymentMethodLabel(const QString &code) const
{
    // Two methods carry their brand names, the same in every language.
    if (code == u"fib")
        return u"FIB App"_s;
    if (code == u"qicard")
        return u"Qi Card"_s;
    // This has to come before the fallback at the end, which would otherwise label a missing
    // method as an online payment.
    if (code.isEmpty())
        return {};
    if (const char16_t *key = keyOf(paymentMethods, code))
        return text(*this, key);
    // The comparisons above are exact, so "Cash" with a capital letter also ends here and not at
    // the "cash" row.
    return t(u"online_payment"_s);
}

QString AppLocalizations::deliveryMethodLabel(const QString &code) const
{
    return lookupOrSpaced(*this, deliveryMethods, code);
}

QString AppLocalizations::deliveryStatusLabel(const QString &code) const
{
    return statusCodeLabel(*this, StatusKind::delivery, code);
}

QString AppLocalizations::shipmentStatusLabel(const QString &code) const
{
    return statusCodeLabel(*this, StatusKind::shipment, code);
}

QString AppLocalizations::activityActionLabel(const QString &code) const
{
    // An action without a row, such as "profile_updated", is shown as "profile updated".
    return lookupOrSpaced(*this, activityActions, code);
}

QString AppLocalizations::cashCollectionStatusLabel(const QString &code) const
{
    return statusCodeLabel(*this, StatusKind::cashCollection, code);
}

QString AppLocalizations::refundStatusLabel(const QString &code) const
{
    return statusCodeLabel(*this, StatusKind::refund, code);
}

QString AppLocalizations::payoutStatusLabel(const QString &code) const
{
    return statusCodeLabel(*this, StatusKind::payout, code);
}

QString AppLocalizations::payoutMethodLabel(const QString &code) const
{
    return lookupOrSpaced(*this, payoutMethods, code);
}

QString AppLocalizations::merchantStatusLabel(const QString &code) const
{
    // The code is used as it comes, without trimming or lower-casing: "Draft" misses the "draft"
    // row and is shown as "Draft".
    return lookupOrSpaced(*this, merchantStatuses, code);
}

QString AppLocalizations::adminDriverStatusLabel(const QString &code) const
{
    return lookupOrSpaced(*this, adminDriverStatuses, code);
}

QString AppLocalizations::adminBrandStatusLabel(const QString &code) const
{
    return lookupOrSpaced(*this, adminBrandStatuses, code);
}

QString AppLocalizations::driverApplicationStatusLabel(const QString &code) const
{
    // A new review stage needs a row of its own, since the spaced fallback would show the same
    // untranslated words in every language.
    return lookupOrSpaced(*this, driverApplicationStatuses, code);
}

QString AppLocalizations::driverApprovalDecisionLabel(const QString &code) const
{
    return lookupOrSpaced(*this, driverApprovalDecisions, code);
}

QString AppLocalizations::driverApprovalPathLabel(const QString &code) const
{
    return lookupOrSpaced(*this, driverApprovalPaths, code);
}

QString AppLocalizations::addressFieldLabel(const QString &code) const
{
    // Takes the name of an address field, not its content; an unlisted "postal_code" gives "postal
    // code".
    return lookupOrSpaced(*this, addressFields, code);
}

QString AppLocalizations::supportSubjectLabel(const QString &input) const
{
    return lookupOrInput(*this, supportSubjects, input);
}

QString AppLocalizations::actorNameLabel(const QString &input) const
{
    return lookupOrInput(*this, actorNames, input);
}

QString AppLocalizations::refundReasonLabel(const QString &input) const
{
    // The rows are written with spaces, so "damaged_item" with an underscore matches none and is
    // returned as it is.
    return lookupOrInput(*this, refundReasons, input);
}

// First decides whether the input is a code or a sentence, then labels only the code. "Customer
// moved away" contains spaces, fits neither test and comes back untouched. The pattern is static,
// so it is built once and reused by later calls.
QString AppLocalizations::deliveryFailureReasonLabel(const QString &input) const
{
    // A code in either case ("address_not_found", "NO_ANSWER"); words stay as written.
    static const QRegularExpression code(u"^[A-Za-z]+(?:_[A-Za-z]+)+$"_s);
    const QString trimmed = input.trimmed();
    // Both tests are needed. The table recognises single words such as "Other", and the pattern
    // recognises unlisted codes such as "NO_ANSWER", which then reads "no answer". An unlisted
    // code with a digit in it passes neither and counts as words.
    if (keyOf(deliveryFailureReasons, trimmed.toLower()) || code.match(trimmed).hasMatch())
        return lookupOrSpaced(*this, deliveryFailureReasons, trimmed.toLower());
    return input;
}

QString AppLocalizations::campaignDurationLabel(const QString &code) const
{
    // lookupOrSpaced() compares exactly, so the folding happens here; it also reaches the
    // fallback, where "Two_Weeks" becomes "two weeks".
    return lookupOrSpaced(*this, campaignDurations, code.trimmed().toLower());
}

QString AppLocalizations::notificationTitle(const InAppNotificationModel &notification) const
{
    // Only a listed type follows the language of this object; the record's own title stays in the
    // language it was written in.
    if (const char16_t *key = keyOf(notificationTitles, notification.notificationType))
        return text(*this, key);
    return notification.title;
}

QString AppLocalizations::notificationBody(const InAppNotificationModel &notification) const
{
    // The key is kept in a variable because it is needed twice: for the text and, further down, to
    // decide whether a status belongs in it.
    const char16_t *key = keyOf(notificationBodies, notification.notificationType);
    if (!key)
        return notification.body;

    // textOf() makes an id sent as a string and one sent as a number look the same.
    const QString orderId = textOf(notification.payload.value(QLatin1String("order_id")));
    QString body = text(*this, key);
    // With the order id 42, "@order" becomes "42"; without an id a "#" takes its place, so the
    // placeholder itself is not shown. A text that has no "@order" passes through unchanged.
    body.replace(QLatin1String("@order"), orderId.isEmpty() ? u"#"_s : orderId);
    // QStringView compares the characters. Comparing the pointers would not do, as equal literals
    // need not share an address. Both order status types in the table lead to this key.
    if (QStringView(key) == u"notification_body_order_status") {
        const QString status = textOf(notification.payload.value(QLatin1String("status")));
        // The code goes through orderStatusLabel() so that the status reads in the same language
        // as the sentence around it. Without a status in the payload the placeholder is simply
        // removed.
        body.replace(QLatin1String("@status"), status.isEmpty() ? QString() : orderStatusLabel(status));
    }
    return body;
}
