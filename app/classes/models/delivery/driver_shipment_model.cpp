/*
 * Builds a shipment from JSON and answers questions about its address and payment. The address is
 * not split into fields: the whole "customer_address_snapshot" object is kept, and the coordinate,
 * address and notes methods read it on each call. Nothing is cached, so these methods follow the
 * snapshot if it is replaced.
 */
#include "classes/models/delivery/driver_shipment_model.h"

#include "utils/helpers/json_read.h"

#include <QStringList>

using namespace Qt::StringLiterals;

DriverShipmentModel DriverShipmentModel::fromJson(const QJsonObject &json)
{
    // The initializers must stay in the struct's declaration order, so a new field goes in the
    // same position in both places.
    return {
        .id = JsonRead::text(json, "id"),
        .orderId = JsonRead::text(json, "order_id"),
        .trackingCode = JsonRead::text(json, "tracking_code"),
        .currentStatus = JsonRead::text(json, "current_status"),
        .driverId = JsonRead::text(json, "driver_id"),
        .driverName = JsonRead::text(json, "driver_name"),
        .customerPhoneNumber = JsonRead::text(json, "customer_phone_number"),
        .itemCount = JsonRead::integer(json, "item_count"),
        .paymentMethod = JsonRead::text(json, "payment_method"),
        .driverFeeMinor
        = JsonRead::money(json, JsonRead::elseKey(json, "driver_fee_minor", "delivery_fee_minor")),
        .customerAddressSnapshot = JsonRead::object(json, "customer_address_snapshot"),
        .pickupVerifiedCode = JsonRead::text(json, "pickup_verified_code"),
        .pickupItemCountVerified = JsonRead::optionalInteger(json, "pickup_item_count_verified"),
        .receiverName = JsonRead::text(json, "receiver_name"),
        .proofPhoto = JsonRead::text(json, "proof_photo"),
        .codCashCollected = JsonRead::flag(json, "cod_cash_collected"),
        .exceptionCode = JsonRead::text(json, "exception_code"),
        .failedReason = JsonRead::text(json, "failed_reason"),
        .createdAt = JsonRead::date(json, "created_at"),
        .events = JsonRead::list<DriverShipmentEventModel>(json, "events"),
    };
}

// Read from the address snapshot, not from the shipment's top level. The result may be empty, so
// test it before use.
std::optional<double> DriverShipmentModel::latitude() const
{
    return JsonRead::number(customerAddressSnapshot, "latitude");
}

// Looked up independently of the latitude, so one may be present without the other; a map point
// needs both tests.
std::optional<double> DriverShipmentModel::longitude() const
{
    return JsonRead::number(customerAddressSnapshot, "longitude");
}

QStringList DriverShipmentModel::addressParts() const
{
    QStringList parts;
    // The order of these keys fixes the order of the parts, and with it the order in the summary.
    for (const char *key : { "city", "district", "street", "building" }) {
        const QString part = JsonRead::text(customerAddressSnapshot, key);
        // Trimming serves only the blank test; the part is appended as it was read.
        if (!part.trimmed().isEmpty())
            parts.append(part);
    }
    return parts;
}

QString DriverShipmentModel::addressSummary() const
{
    // City "Erbil", a blank district, street "Main" and building "12" give "Erbil, Main, 12". With
    // no parts the result is an empty string.
    return addressParts().join(u", "_s);
}

QString DriverShipmentModel::deliveryNotes() const
{
    return JsonRead::text(customerAddressSnapshot, "delivery_notes");
}

bool DriverShipmentModel::isCashOnDelivery() const
{
    // The comparison is exact and case-sensitive, so an empty or differently spelled method does
    // not count as cash on delivery.
    return paymentMethod == QLatin1String("cash_on_delivery");
}
