/*
 * Reads a shipment from JSON and works out which steps are still open on it. The cash checks build
 * on each other: needsCodReconciliation starts from isCashOnDelivery, and both confirmation checks
 * start from needsCodReconciliation. Nothing is cached, so each answer follows the current field
 * values.
 */
#include "classes/models/admin/admin_shipment_model.h"

#include "utils/helpers/json_read.h"

AdminShipmentModel AdminShipmentModel::fromJson(const QJsonObject &json)
{
    // pickupItemCountVerified stays optional, so a count that was not taken differs from a count
    // of 0.
    return {
        .id = JsonRead::text(json, "id"),
        .paymentMethod = JsonRead::text(json, "payment_method"),
        .paymentStatus = JsonRead::text(json, "payment_status"),
        .grandTotalMinor = JsonRead::money(json, "grand_total_minor"),
        .commissionMinor = JsonRead::money(json, "commission_minor"),
        .deliveryFeeMinor = JsonRead::money(json, "delivery_fee_minor"),
        .merchantName = JsonRead::text(json, "merchant_name"),
        .merchantPhoneNumber = JsonRead::text(json, "merchant_phone_number"),
        .customerName = JsonRead::text(json, "customer_name"),
        .customerPhoneNumber = JsonRead::text(json, "customer_phone_number"),
        .trackingCode = JsonRead::text(json, "tracking_code"),
        .currentStatus = JsonRead::text(json, "current_status"),
        .orderStatus = JsonRead::text(json, "order_status"),
        .orderCompanyName = JsonRead::text(json, "order_company_name"),
        .driverId = JsonRead::text(json, "driver_id"),
        .driverName = JsonRead::text(json, "driver_name"),
        .customerAddressSnapshot = JsonRead::object(json, "customer_address_snapshot"),
        .pickupVerifiedCode = JsonRead::text(json, "pickup_verified_code"),
        .pickupItemCountVerified = JsonRead::strictOptionalInteger(json, "pickup_item_count_verified"),
        .receiverName = JsonRead::text(json, "receiver_name"),
        .proofPhoto = JsonRead::text(json, "proof_photo"),
        .codCashCollected = JsonRead::flag(json, "cod_cash_collected"),
        .exceptionCode = JsonRead::text(json, "exception_code"),
        .failedReason = JsonRead::text(json, "failed_reason"),
        .codCollectionStatus = JsonRead::text(json, "cod_collection_status"),
        .codAdminNote = JsonRead::text(json, "cod_admin_note"),
        .codCustomerConfirmedAt = JsonRead::date(json, "cod_customer_confirmed_at"),
        .codMerchantConfirmedAt = JsonRead::date(json, "cod_merchant_confirmed_at"),
        .codAdminReconciledAt = JsonRead::date(json, "cod_admin_reconciled_at"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}

bool AdminShipmentModel::isCashOnDelivery() const
{
    // An exact, case-sensitive match; any other text, the empty one included, counts as not cash
    // on delivery.
    return paymentMethod == QLatin1String("cash_on_delivery");
}

bool AdminShipmentModel::needsRecovery() const
{
    // A failed delivery of an order that is over (canceled, completed) needs nothing more.
    return shipmentstatus::isFailed(currentStatus) && !orderstatus::isClosed(orderStatus);
}

bool AdminShipmentModel::canConfirmCustomerReceipt() const
{
    // An empty order status passes, so a shipment sent without it can still be confirmed.
    const bool atHandover = orderStatus.isEmpty() || orderstatus::isAwaitingHandover(orderStatus);
    // Tests only whether a confirmation time is present, not its value. The merchant's
    // confirmation is not looked at, so the two can come in either order.
    return needsCodReconciliation() && atHandover && !codCustomerConfirmedAt;
}

bool AdminShipmentModel::canConfirmMerchantCash() const
{
    // The same handover test as in canConfirmCustomerReceipt; change both together.
    const bool atHandover = orderStatus.isEmpty() || orderstatus::isAwaitingHandover(orderStatus);
    return needsCodReconciliation() && atHandover && !codMerchantConfirmedAt;
}

bool AdminShipmentModel::needsCodReconciliation() const
{
    // All four conditions must hold. A delivered cash order whose cash is not marked collected
    // gives false, and so does one whose collection status is completed. codAdminReconciledAt
    // plays no part: the status text decides.
    return isCashOnDelivery() && shipmentstatus::isDelivered(currentStatus) && codCashCollected
        && !cashcollectionstatus::isCompleted(codCollectionStatus);
}
