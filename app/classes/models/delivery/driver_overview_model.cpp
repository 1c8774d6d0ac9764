/*
 * Turns the dashboard JSON into one DriverOverviewModel. The driver's own details come from the
 * nested "profile" object, while amounts, counts and lists come from the top level. Two file-local
 * helpers cover the irregular parts: one chooses between two key names for a fee, the other
 * flattens the list of other currencies into pairs.
 */
#include "classes/models/delivery/driver_overview_model.h"

#include "utils/helpers/json_read.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// The fee figures come as "<period>_driver_fees_minor", else "<period>_delivery_fees_minor".
qint64 fees(const QJsonObject &json, const char *driverKey, const char *deliveryKey)
{
    // elseKey settles which key to read and money then reads it, so the two names are alternatives
    // and their amounts are not added together.
    return JsonRead::money(json, JsonRead::elseKey(json, driverKey, deliveryKey));
}

// The cash in hand in other currencies: [{"currency", "cash_in_hand_minor"}...]; anything
// that is not such a list gives none.
QList<std::pair<QString, qint64>> otherCash(const QJsonObject &json)
{
    QList<std::pair<QString, qint64>> cash;
    // toArray() gives an empty array when the key is absent or holds something else, so the loop
    // body is then skipped.
    for (const QJsonValue &value : json.value(QLatin1String("other_currencies")).toArray()) {
        // An element that is not an object becomes an empty object here instead of stopping the
        // loop.
        const QJsonObject each = value.toObject();
        const qint64 amount = JsonRead::money(each, "cash_in_hand_minor");
        // Zero amounts are dropped and the rest keep their order: USD 500 followed by EUR 0 gives
        // the single pair (USD, 500). Entries are not merged, so a currency listed twice gives two
        // pairs.
        if (amount != 0)
            cash.append({ JsonRead::text(each, "currency", u"IQD"_s), amount });
    }
    return cash;
}

} // namespace

DriverOverviewModel DriverOverviewModel::fromJson(const QJsonObject &json)
{
    // Status, vehicle type, phone and service area are looked up only in this object; the same
    // keys at the top level would be ignored.
    const QJsonObject profile = JsonRead::object(json, "profile");
    return {
        .status = JsonRead::text(profile, "status", u"available"_s),
        .vehicleType = JsonRead::text(profile, "vehicle_type"),
        .phone = JsonRead::text(profile, "phone"),
        .serviceArea = JsonRead::text(profile, "service_area"),
        .completedDriverFeesMinor
        = fees(json, "completed_driver_fees_minor", "completed_delivery_fees_minor"),
        .pendingPayoutMinor = JsonRead::money(json, "pending_payout_minor"),
        .activeDriverFeesMinor = fees(json, "active_driver_fees_minor", "active_delivery_fees_minor"),
        .completedDeliveriesCount = JsonRead::integer(json, "completed_deliveries_count"),
        .openAssignmentsCount = JsonRead::integer(json, "open_assignments_count"),
        .todayDriverFeesMinor = fees(json, "today_driver_fees_minor", "today_delivery_fees_minor"),
        .weeklyDriverFeesMinor = fees(json, "weekly_driver_fees_minor", "weekly_delivery_fees_minor"),
        .failedDeliveriesCount = JsonRead::integer(json, "failed_deliveries_count"),
        .codCollectedOrdersCount = JsonRead::integer(json, "cod_collected_orders_count"),
        .codCollectedMinor = JsonRead::money(json, "cod_collected_minor"),
        .cashInHandMinor = JsonRead::money(json, "cash_in_hand_minor"),
        .otherCashInHand = otherCash(json),
        .recentEarnings = JsonRead::list<DriverEarningEntryModel>(json, "recent_earnings"),
    };
}
