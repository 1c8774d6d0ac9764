/*
 * Reads a merchant's payout request from JSON, along with the merchant's balances and payout
 * method. One currency applies to the amount and to all three balances.
 */
#include "classes/models/admin/admin_payout_model.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

AdminPayoutModel AdminPayoutModel::fromJson(const QJsonObject &json)
{
    // IQD is the fallback here and also the header's default; keep the two equal. The available
    // and pending balances use the signed reader and can be negative, while the amount and the
    // on-hold balance use the plain one.
    return {
        .id = JsonRead::text(json, "id"),
        .merchantName = JsonRead::text(json, "merchant_name"),
        .amountMinor = JsonRead::money(json, "amount_minor"),
        .currency = JsonRead::text(json, "currency", u"IQD"_s),
        .bankReference = JsonRead::text(json, "bank_reference"),
        .status = JsonRead::text(json, "status"),
        .notes = JsonRead::text(json, "notes"),
        .availableBalanceMinor = JsonRead::signedMoney(json, "available_balance_minor"),
        .onHoldBalanceMinor = JsonRead::money(json, "on_hold_balance_minor"),
        .pendingBalanceMinor = JsonRead::signedMoney(json, "pending_balance_minor"),
        .payoutMethod = JsonRead::text(json, "payout_method"),
        .payoutVerified = JsonRead::flag(json, "payout_verified"),
        .processedByName = JsonRead::text(json, "processed_by_name"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}
